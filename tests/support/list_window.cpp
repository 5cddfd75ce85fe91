// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_window.h"

#include <utility>

namespace lexikorn::testing {

ListWindow::ListWindow(std::vector<std::string> initial, std::vector<int> selection) {
    lines = std::move(initial);
    selected = std::move(selection);
}

std::string ListWindow::LineText(int index) const {
    return lines.at(static_cast<std::size_t>(index));
}

}  // namespace lexikorn::testing
