// SPDX-License-Identifier: GPL-3.0-or-later
// The reason a system call failed, in the words the user reads: Dutch.
#pragma once

#include <string>

namespace lexikorn {

// A short Dutch text for the errno value `error`, such as "bestaat niet" or
// "geen toegang", to follow a colon in a message. An error without a Dutch
// text gets the system's own text.
std::string SystemErrorText(int error);

}  // namespace lexikorn
