// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory window, opened with a result list (and a selection) already
// in it, for tests of the commands that work on the list.
#pragma once

#include <string>
#include <vector>

#include "services/memory_window_services.h"

namespace lexikorn::testing {

class ListWindow : public MemoryWindowServices {
  public:
    explicit ListWindow(std::vector<std::string> initial = {}, std::vector<int> selection = {});

    // Reading past the list is a fault in the command under test: this throws,
    // and the test fails, where the window would quietly give an empty line.
    std::string LineText(int index) const override;
};

}  // namespace lexikorn::testing
