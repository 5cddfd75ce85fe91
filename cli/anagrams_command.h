// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli anagrams": the options read into a query, and the anagrams
// written as a result list (lines, then the status line).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "anagrams/anagrams.h"
#include "command_line.h"
#include "games/letter_values.h"
#include "rank/count_table.h"

namespace lexikorn {

struct AnagramRequest {
    AnagramQuery query;
    int maxLines = 100;
    bool lower = false;
    bool raw = false;          // Windows-1252 bytes in and out instead of UTF-8
    int timeLimitSeconds = 0;  // 0: no limit
    bool rank = false;         // --rank: the lines with the most common words first
    bool showCounts = false;   // --show-counts: each line's count after a TAB
    // --score: each line's score after a TAB. Every line uses all the
    // letters, so all score alike and the list keeps its order.
    std::optional<games::Game> game;
};

// Reads LETTERS and the options of the anagrams command. A fault is a usage
// fault (exit status 2); the word-file set is not looked at.
std::optional<Fault> ReadAnagramRequest(const CommandLine& line, AnagramRequest& request);

// Reads the word files of `base`, writes the anagrams and the status line to
// `out` and warnings to `err`. `counts` (may be null) ranks the lines with
// request.rank and gives --show-counts its numbers. When `err` is a terminal,
// a walk that takes more than a second shows how far it has come on a line of
// its own there. With a time limit, a walk that reaches it ends with the
// status line "Tijdslimiet: N" (ranked: the best lines found until then).
// False when writing to `out` failed.
bool ListAnagrams(const AnagramRequest& request, const std::string& base, const CountTable* counts,
                  std::FILE* out, std::FILE* err);

}  // namespace lexikorn
