// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli search": "&Ga zoeken" over a word-file set, the result list on stdout.
#include <climits>

#include "commands.h"
#include "line_writer.h"
#include "processor_placement.h"
#include "rank/ranked_search.h"
#include "scan/search_session.h"
#include "search_options.h"

namespace lexikorn {

namespace {

// search --rank / --show-counts / --clue: the session's lines pass through a
// RankingServices on their way to `services`.
int SearchByUse(CommandContext& context, const CommandLine& line, SearchOptions options,
                LineWriter& writer, StreamWindowServices& services, SearchSession& session,
                const std::optional<CountTable>& counts, std::optional<ClueOrder>& clue) {
    // Without counts, --rank lists as an unranked search does; a clue ranks
    // by use what it leaves level, without counts in the order found.
    const bool rank = (line.Has("rank") && counts.has_value()) || clue.has_value();
    const auto most = static_cast<std::size_t>(options.maxResults);
    RankingServices ranking(services, counts ? &*counts : nullptr, most, rank,
                            line.Has("show-counts"));
    if (clue)
        ranking.SetOrder(clue->Of(line.Has("clue-only"), line.Has("show-relation")));
    SearchSession ranked(ranking);
    services.session = &ranked;
    ranked.keepSavedResults = false;
    ranked.scanThreads = session.scanThreads;
    ranked.threadPlacement = session.threadPlacement;
    ranked.currentBase = session.currentBase;
    ranked.upperCaseOutput = session.upperCaseOutput;
    ranked.withLength = session.withLength;
    ranked.ijAsOneLetter = session.ijAsOneLetter;
    ranked.anagramMinusCount = session.anagramMinusCount;
    // The most common words may stand anywhere: every fitting word is examined.
    if (rank)
        options.maxResults = INT_MAX;
    switch (ranked.OnSearch(options)) {
        case SearchOutcome::NoWordFileSet:
            return context.Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return context.Refused("Patroon fout: " + line.positionals.front());
        case SearchOutcome::Completed:
            break;
    }
    if (std::string error; clue && !clue->AddMissing(ranked, options, ranking, error))
        std::fprintf(context.streams.err, "lexikorn-cli: %s; de woorden buiten de set ontbreken\n",
                     error.c_str());
    ranking.Finish(false);
    context.ShowOtherMessages(services.messages);
    context.WarnUnopenedWordFiles(ranked);
    return writer.Finish() ? kExitOk : context.WriteFailed(writer.Error());
}

int RunSearch(CommandContext& context, const CommandLine& line) {
    const bool raw = line.Has("raw");
    LineWriter writer(context.streams.out, raw);
    StreamWindowServices services(writer);
    SearchSession session(services);
    services.session = &session;
    session.keepSavedResults = false;
    session.scanThreads = ScanThreads(context.streams.err);
    ProcessorPlacement placement;
    session.threadPlacement = &placement;

    SearchOptions options;
    if (auto fault = ReadSearchOptions(line, options, session))
        return context.Usage(fault->message);

    if (auto fault = context.ChooseBase(line, session.currentBase))
        return context.Usage(fault->message);

    std::optional<ClueOrder> clue = context.LoadClue(line, session.currentBase);
    const std::optional<CountTable> counts = context.LoadCounts(line, session.currentBase);
    if (line.Has("rank") || line.Has("show-counts") || clue)
        return SearchByUse(context, line, options, writer, services, session, counts, clue);

    switch (session.OnSearch(options)) {
        case SearchOutcome::NoWordFileSet:
            return context.Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return context.Refused("Patroon fout: " + line.positionals.front());
        case SearchOutcome::Completed:
            break;
    }
    context.ShowOtherMessages(services.messages);
    context.WarnUnopenedWordFiles(session);
    return writer.Finish() ? kExitOk : context.WriteFailed(writer.Error());
}

}  // namespace

Command SearchCommand() {
    std::vector<OptionSpec> options = SearchSettingOptions();
    options.insert(options.end(), {{"lengths", true}, {"reversible", false}});
    return {
        .name = "search",
        .options = std::move(options),
        .summary =
            "  lexikorn-cli search [opties] PATROON      zoeken in een woordbestandenset "
            "(\"&Ga zoeken\")\n",
        .help =
            "Alleen voor search:\n"
            "  --reversible             alleen woorden die achterstevoren ook een woord van "
            "de set zijn\n"
            "  --lengths LIJST          woordlengtes, zoals 5,7 of 2-19 of 4,10-12; 19 staat "
            "voor 19+\n"
            "                           (standaard 2-19)\n"
            "  --base PAD               de woordbestanden PAD02.DOC tot PAD19.DOC\n"
            "  --source N               bron N (1 tot 4) uit lexikorn.ini (standaard 1): "
            "naast het\n"
            "                           programma, anders in ~/.config/lexikorn/ of "
            "/etc/xdg/lexikorn/\n",
        .run = RunSearch,
    };
}

}  // namespace lexikorn
