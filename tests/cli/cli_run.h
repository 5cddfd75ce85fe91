// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built lexikorn-cli as a user would, with stdin, stdout and stderr in
// files, and reads back what it printed and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn::testing {

struct CliRun {
    int status = -1;  // exit status; -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` in folder `workDir`, `input` on stdin. With
// `stdoutPath` set, stdout goes to that file instead (such as /dev/full).
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, std::string_view input = {},
                  const std::string& stdoutPath = {});

// The arguments as a shell would show them quoted, for a failing row.
std::string Describe(const std::vector<std::string>& args);

// The program under test.
inline std::string CliPath() {
    return LEXIKORN_CLI_PATH;
}

}  // namespace lexikorn::testing
