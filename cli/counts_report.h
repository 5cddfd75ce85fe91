// SPDX-License-Identifier: GPL-3.0-or-later
// What making a count file found ("counts", "import --counts").
#pragma once

#include <cstdint>
#include <string>

namespace lexikorn {

struct CountsReport {
    bool ok = false;
    std::string error;              // for the user, in Dutch; empty when ok
    std::int64_t lexiconLines = 0;  // lines read
    std::int64_t formsUsed = 0;     // lines whose word is an entry of the set
    std::int64_t badLines = 0;      // no count and word, or a count that is no number
    std::int64_t entries = 0;       // entries of the set
    std::int64_t counted = 0;       // of them, entries that got a count
    bool folded = false;            // the set's accents were taken as folded
};

}  // namespace lexikorn
