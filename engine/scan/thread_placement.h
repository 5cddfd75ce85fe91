// SPDX-License-Identifier: GPL-3.0-or-later
// Where the threads of a search run: a hook for the front, which knows the
// system. Without one they go where the system puts them.
#pragma once

#include <cstddef>
#include <thread>

namespace lexikorn {

class ThreadPlacement {
  public:
    virtual ~ThreadPlacement() = default;
    // Before the other threads of a search start; `count` threads in all,
    // the calling one among them (number 0).
    virtual void Begin(std::size_t count) = 0;
    // Thread `index` (1 to count - 1) has started.
    virtual void Place(std::thread& thread, std::size_t index) = 0;
    // After they have all stopped: the calling thread goes back to where it
    // could run before Begin.
    virtual void End() = 0;
};

}  // namespace lexikorn
