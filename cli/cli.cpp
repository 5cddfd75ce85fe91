// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "command_context.h"
#include "commands.h"
#include "search_options.h"

#ifndef LEXIKORN_VERSION
#define LEXIKORN_VERSION "0"
#endif

namespace lexikorn {

namespace {

std::vector<Command> AllCommands() {
    std::vector<Command> commands;
    for (auto* make : {SearchCommand, WithinCommand, SortCommand, ImportCommand, AnagramsCommand,
                       CountsCommand, HiddenCommand, CluesCommand}) {
        commands.push_back(make());
    }
    return commands;
}

std::string UsageText(const std::vector<Command>& commands) {
    std::string text = "Gebruik:\n";
    for (const Command& command : commands)
        text += command.summary;
    text += "  lexikorn-cli --help | --version\n\n";
    text += kSearchSettingsHelp;
    for (const Command& command : commands)
        text += command.help;
    text +=
        "\n"
        "Na -- volgen geen opties meer (voor een patroon dat met -- begint).\n"
        "Afsluitstatus: 0 lijst geschreven, 1 zoekopdracht geweigerd (\"Patroon fout\",\n"
        "\"Specificeer woordbestand\"), 2 verkeerd gebruik of onleesbare invoer.\n";
    return text;
}

int PrintUsage(const std::vector<Command>& commands, std::FILE* out) {
    std::fputs(UsageText(commands).c_str(), out);
    return std::fflush(out) == 0 ? kExitOk : kExitUsage;
}

int Run(const std::vector<std::string>& args, CommandContext& context) {
    const std::vector<Command> commands = AllCommands();
    if (args.empty()) {
        std::fputs(UsageText(commands).c_str(), context.streams.err);
        return kExitUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h")
        return PrintUsage(commands, context.streams.out);
    if (first == "--version") {
        std::fprintf(context.streams.out, "lexikorn-cli %s\n", LEXIKORN_VERSION);
        return std::fflush(context.streams.out) == 0 ? kExitOk : kExitUsage;
    }
    const Command* command = nullptr;
    std::vector<OptionSpec> otherOptions;
    for (const Command& candidate : commands) {
        if (candidate.name == first)
            command = &candidate;
        else
            otherOptions.insert(otherOptions.end(), candidate.options.begin(),
                                candidate.options.end());
    }
    if (command == nullptr)
        return context.Usage("onbekende opdracht: " + first);

    CommandLine line;
    if (auto fault = ParseCommandLine(args, command->options, otherOptions, first, line))
        return context.Usage(fault->message);
    if (line.help)
        return PrintUsage(commands, context.streams.out);
    return command->run(context, line);
}

}  // namespace

std::vector<OptionSpec> WordListOptions(std::initializer_list<OptionSpec> own) {
    std::vector<OptionSpec> options = {{"max", true},        {"lower", false}, {"keep-ij", false},
                                       {"ij-square", false}, {"raw", false},   {"lengths", true},
                                       {"base", true},       {"source", true}};
    options.insert(options.end(), own.begin(), own.end());
    return options;
}

int RunCli(const std::vector<std::string>& args, const std::string& programDir,
           const CliStreams& streams) {
    CommandContext context(programDir, streams);
    return Run(args, context);
}

std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().string();
}

}  // namespace lexikorn
