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
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "counts_report.h"

namespace lexikorn {

// Writes the count file of the set `base` from `lexicon`. `foldAccents`:
// whether the set was imported with --fold-accents; unknown (std::nullopt),
// it is taken as folded when no entry holds a letter that folding changes.
// Holds the set's lock (SetLock) throughout; `onWait` as for it. The count
// file records the word files as they were before their words were read,
// and the files are checked again after writing: a set changed meanwhile is
// an error. Nothing is written when the lexicon gives no count.
CountsReport MakeCountFile(const std::string& lexicon, const std::string& base,
                           std::optional<bool> foldAccents,
                           const std::function<void(const std::string&)>& onWait = {});

// Adds the counts of `lexicon` to the entries of `counts` (the set's entries,
// as they stand in its word files), each form folded as `folded` says. A
// lexicon is a regular file or a pipe, not in UTF-16 or UTF-32; a line is
// held up to 4096 bytes, the rest of a longer one passed over. False with
// `report.error` set when it cannot be read, or gives no count at all.
bool AddLexiconCounts(const std::string& lexicon, bool folded,
                      std::unordered_map<std::string, std::uint64_t>& counts, CountsReport& report);

// The entries of `counts` with a count, for WriteCountFile.
std::vector<std::pair<std::string, std::uint64_t>> CountedWords(
    const std::unordered_map<std::string, std::uint64_t>& counts);

// The summary for stdout, in Dutch.
std::string FormatCountsSummary(const CountsReport& report, const std::string& base);

}  // namespace lexikorn
