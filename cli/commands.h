// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of lexikorn-cli, a file each: the options each takes, its
// lines of the usage text, and what it does.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "command_context.h"
#include "command_line.h"

namespace lexikorn {

struct Command {
    std::string_view name;
    std::vector<OptionSpec> options;
    // Its lines in the usage text's list of commands.
    std::string_view summary;
    // Its part of the usage text's options, after those of search and within; may be empty.
    std::string_view help;
    int (*run)(CommandContext& context, const CommandLine& line);
};

// The options of the commands that list words of a set other than search's
// (anagrams, hidden): --max, --lower, --keep-ij, --ij-square, --raw,
// --lengths, --base and --source, followed by `own`.
std::vector<OptionSpec> WordListOptions(std::initializer_list<OptionSpec> own);

// In the order of the usage text.
Command SearchCommand();
Command WithinCommand();
Command SortCommand();
Command ImportCommand();
Command AnagramsCommand();
Command CountsCommand();
Command HiddenCommand();
Command CluesCommand();

}  // namespace lexikorn
