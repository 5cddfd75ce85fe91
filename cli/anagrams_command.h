// "lexikorn-cli anagrams": the options read into a query, and the anagrams
// written as a result list (lines, then the status line).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "anagrams/anagrams.h"
#include "command_line.h"

namespace lexikorn {

struct AnagramRequest {
    AnagramQuery query;
    int maxLines = 100;
    bool lower = false;
    bool raw = false;          // Windows-1252 bytes in and out instead of UTF-8
    int timeLimitSeconds = 0;  // 0: no limit
};

// Reads LETTERS and the options of the anagrams command. A fault is a usage
// fault (exit status 2); the word-file set is not looked at.
std::optional<Fault> ReadAnagramRequest(const CommandLine& line, AnagramRequest& request);

// Reads the word files of `base`, writes the anagrams and the status line to
// `out` and warnings to `err`. When `err` is a terminal, a walk that takes more
// than a second shows how far it has come on a line of its own there. With a
// time limit, a walk that reaches it ends with the status line "Tijdslimiet: N".
// False when writing to `out` failed.
bool ListAnagrams(const AnagramRequest& request, const std::string& base, std::FILE* out,
                  std::FILE* err);

}  // namespace lexikorn
