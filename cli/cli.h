// SPDX-License-Identifier: GPL-3.0-or-later
// lexikorn-cli: the command-line front to the engine.
//
// Prints exactly the lines that the window's result list would hold after the
// same command with the same settings. Exit status: 0 a list was printed, 1 the
// search was refused as the window refuses it, 2 wrong usage or unreadable
// input (stdout then stays empty).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lexikorn {

struct CliStreams {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs one command line; `args` excludes the program name. `programDir` is the
// folder searched first for "lexikorn.ini" when no --base is given (then the
// XDG configuration folders, see file_locations.h).
int RunCli(const std::vector<std::string>& args, const std::string& programDir,
           const CliStreams& streams);

// Folder of the running program (read from /proc/self/exe); empty when unknown,
// in which case the settings file is looked for in the current folder.
std::string ProgramDirectory();

}  // namespace lexikorn
