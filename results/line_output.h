// SPDX-License-Identifier: GPL-3.0-or-later
// Where a result list goes line by line when it is too long to hold as a
// list of strings: the command line's stdout, or a test's string.
#pragma once

#include <string_view>

namespace lexikorn {

class LineOutput {
  public:
    virtual ~LineOutput() = default;
    // One line of Windows-1252 text, without its line end.
    virtual void Write(std::string_view line) = 0;
};

}  // namespace lexikorn
