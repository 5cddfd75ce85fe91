// SPDX-License-Identifier: GPL-3.0-or-later
// The threads of a search that takes every processor the process may use,
// each on a processor of its own. Woken by another, a thread tends to be
// put on the processor of the one that woke it, and with no processor to
// spare the two then take turns on one: on two processors two threads gave
// 1.2 times one thread's speed, kept apart 1.8 times. With processors to
// spare the system is left to place them.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

#include "scan/thread_placement.h"

namespace lexikorn {

class ProcessorPlacement : public ThreadPlacement {
  public:
    void Begin(std::size_t count) override;
    void Place(std::thread& thread, std::size_t index) override;
    void End() override;

  private:
    std::vector<int> processors;            // those the process may use, while placing
    std::vector<unsigned char> callerMask;  // the calling thread's, as it was
};

}  // namespace lexikorn
