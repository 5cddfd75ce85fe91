// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli counts": a frequency lexicon's counts put beside a word-file set.
#include <cstdio>
#include <string>

#include "commands.h"
#include "counts.h"

namespace lexikorn {

namespace {

int RunCounts(CommandContext& context, const CommandLine& line) {
    if (line.positionals.size() != 2)
        return context.Usage("counts verwacht LEXICON en BASIS");
    const CountsReport report = MakeCountFile(
        line.positionals[0], line.positionals[1], {}, [&context](const std::string& message) {
            std::fprintf(context.streams.err, "lexikorn-cli: %s\n", message.c_str());
            std::fflush(context.streams.err);
        });
    if (!report.ok)
        return context.Failure(report.error);
    return context.WriteText(FormatCountsSummary(report, line.positionals[1]));
}

}  // namespace

Command CountsCommand() {
    return {
        .name = "counts",
        .options = {},
        .summary =
            "  lexikorn-cli counts LEXICON BASIS         de tellingen van een "
            "frequentielexicon bij een\n"
            "                                            woordbestandenset zetten\n",
        .help = "",
        .run = RunCounts,
    };
}

}  // namespace lexikorn
