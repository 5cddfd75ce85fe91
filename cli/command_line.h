// SPDX-License-Identifier: GPL-3.0-or-later
// What the subcommands of lexikorn-cli share: the parsed command line, usage
// faults, exit statuses and the readers of numbers and length lists.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
    std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""
    std::vector<std::string> positionals;
    bool help = false;

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
    const std::string* Get(std::string_view name) const {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
};

// A usage fault: its message goes to stderr and the exit status is 2.
struct Fault {
    std::string message;
};

// An option that a command takes: "--name", with a value (after a blank or
// "=") when `takesValue`, else a flag.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

// Reads `args` (args[0] is the command's name, `commandName`) into `line`:
// options of `options` and positionals. An option that only `otherOptions`
// (those of the other commands) know is refused as belonging elsewhere.
std::optional<Fault> ParseCommandLine(const std::vector<std::string>& args,
                                      std::span<const OptionSpec> options,
                                      std::span<const OptionSpec> otherOptions,
                                      std::string_view commandName, CommandLine& line);

// Reads option --`name` into `value` when it is given: a whole number from
// `low` to `high`, else a fault that names the option and the range.
std::optional<Fault> ReadNumber(const CommandLine& line, std::string_view name, long long low,
                                long long high, int& value);

// --time-limit S: from 1 second to a day; 0 when it is not given.
std::optional<Fault> ReadTimeLimit(const CommandLine& line, int& seconds);

// Said on `err` when --time-limit stopped a command: the list may lack lines.
void SayTimeLimitReached(std::FILE* err, int seconds);

// A whole decimal number and nothing else.
std::optional<long long> ParseWholeNumber(std::string_view text);

// "5,7", "2-19", "4,10-12": the lengths 2 to 19 to tick.
std::optional<std::array<bool, 20>> ParseLengths(std::string_view text);

}  // namespace lexikorn
