// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers for the tests' failure messages.
#pragma once

#include <string>
#include <string_view>

namespace lexikorn::testing {

// The text with control characters, DEL and bytes 0x80 and above written as
// \xHH, so that a failing row can be read in the test log.
std::string Printable(std::string_view text);

}  // namespace lexikorn::testing
