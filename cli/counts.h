// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli counts" and "import --counts": a word-file set's count file
// made from a frequency lexicon.
//
// A lexicon line is "COUNT WORD ..." (blanks or TABs between the fields; what
// follows the word, such as word-class tags, is not read). Each WORD is
// folded as the set's entries were: converted to Windows-1252 and
// upper-cased, and, when the set was made with its accents folded, folded the
// same way; the counts of the forms that fold to one entry of the set add up
// ("de" and "De"; "één" and "een" in a folded set). Forms that are no entry
// of the set, or that Windows-1252 cannot write, are passed over.
#pragma once

#include <cstdint>
#include <optional>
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

// Writes the count file of the set `base` from `lexicon`. `foldAccents`:
// whether the set was imported with --fold-accents; unknown (std::nullopt),
// it is taken as folded when no entry holds a letter that folding changes.
CountsReport MakeCountFile(const std::string& lexicon, const std::string& base,
                           std::optional<bool> foldAccents);

// Whether `lexicon` can be opened for reading; `error` says why not.
bool LexiconReadable(const std::string& lexicon, std::string& error);

// The summary for stdout, in Dutch.
std::string FormatCountsSummary(const CountsReport& report, const std::string& base);

}  // namespace lexikorn
