// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli hidden": the options read into a query, and the hidden words
// written as a result list (lines, then the status line).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "command_line.h"
#include "hidden/hidden_words.h"

namespace lexikorn {

struct HiddenRequest {
    HiddenQuery query;
    int maxLines = 100;
    bool lower = false;
    bool ijSquare = false;  // read the IJ-square sibling set; lengths count IJ as one
    bool raw = false;       // Windows-1252 bytes in and out instead of UTF-8
};

// Reads PHRASE and the options of the hidden command. A fault is a usage
// fault (exit status 2); the word-file set is not looked at.
std::optional<Fault> ReadHiddenRequest(const CommandLine& line, HiddenRequest& request);

// Reads the word files of `base`, writes the hidden words and the status line
// to `out` and warnings to `err`. False when writing to `out` failed.
bool ListHiddenWords(const HiddenRequest& request, const std::string& base, std::FILE* out,
                     std::FILE* err);

}  // namespace lexikorn
