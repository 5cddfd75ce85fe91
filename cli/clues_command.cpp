// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli clues": a word-file set's clue file made from the Dutch
// wordnet tables and WordNet's relations.
#include <cstdio>
#include <string>

#include "clue/clue_build.h"
#include "commands.h"

#ifndef LEXIKORN_CLUE_DATA_DIR
#define LEXIKORN_CLUE_DATA_DIR "/usr/share/lexikorn/wordnet"
#endif

namespace lexikorn {

namespace {

int RunClues(CommandContext& context, const CommandLine& line) {
    if (line.positionals.size() != 1)
        return context.Usage("clues verwacht BASIS");
    ClueSources sources;
    const std::string* omw = line.Get("omw");
    const std::string folder = omw != nullptr ? *omw : std::string(LEXIKORN_CLUE_DATA_DIR);
    sources.dutchTables = {folder + "/wn-data-nld.tab", folder + "/wn-wikt-nld.tab"};
    const std::string* wordnet = line.Get("wordnet");
    sources.wordnetFolder = wordnet != nullptr ? *wordnet : std::string("/usr/share/wordnet");
    if (const std::string* names = line.Get("names"))
        sources.namesBase = *names;
    ClueBuildReport report;
    std::string error;
    if (!MakeClueFile(line.positionals[0], sources, report, error))
        return context.Failure(error);
    return context.WriteText(ClueFileName(line.positionals[0]) + ": " +
                             std::to_string(report.synsets) + " synsets, " +
                             std::to_string(report.dutchLemmas) + " Nederlandse woorden, " +
                             std::to_string(report.inSet) + " woorden van de set, " +
                             std::to_string(report.names) + " namen\n");
}

}  // namespace

Command CluesCommand() {
    return {
        .name = "clues",
        .options = {{"omw", true}, {"wordnet", true}, {"names", true}},
        .summary =
            "  lexikorn-cli clues [--omw MAP] [--wordnet MAP] [--names BASIS] BASIS\n"
            "                                            de omschrijvingen (betekenissen) bij een\n"
            "                                            woordbestandenset zetten\n",
        .help =
            "Alleen voor clues:\n"
            "  --omw MAP                de Nederlandse wordnettabellen (wn-data-nld.tab,\n"
            "                           wn-wikt-nld.tab; standaard " LEXIKORN_CLUE_DATA_DIR
            ")\n"
            "  --wordnet MAP            WordNet 3.0 (data.noun enz.; standaard "
            "/usr/share/wordnet)\n"
            "  --names BASIS            een set van alleen namen (import --names-only)\n",
        .run = RunClues,
    };
}

}  // namespace lexikorn
