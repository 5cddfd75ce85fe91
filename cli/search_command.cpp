// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli search": "&Ga zoeken" over a word-file set, the result list on stdout.
#include <climits>

#include "commands.h"
#include "games/rack.h"
#include "line_writer.h"
#include "processor_placement.h"
#include "rank/ranked_search.h"
#include "scan/search_session.h"
#include "search_options.h"

namespace lexikorn {

namespace {

// search --rank / --show-counts / --score: the session's lines pass through
// `ranking` on their way to `services`; with `rank` every fitting word is
// examined, and `ranking` keeps the best.
int SearchRanked(CommandContext& context, const CommandLine& line, SearchOptions options,
                 LineWriter& writer, StreamWindowServices& services, SearchSession& session,
                 RankingServices& ranking, bool rank, bool scored = false) {
    SearchSession ranked(ranking);
    services.session = &ranked;
    ranked.keepSavedResults = false;
    ranked.scanThreads = session.scanThreads;
    ranked.threadPlacement = session.threadPlacement;
    ranked.currentBase = session.currentBase;
    ranked.upperCaseOutput = session.upperCaseOutput;
    ranked.withLength = session.withLength;
    ranked.ijAsOneLetter = session.ijAsOneLetter;
    // A score counts the IJ square's letters as the line shows them.
    if (scored)
        ranked.ijSquare = session.ijSquare;
    ranked.anagramMinusCount = session.anagramMinusCount;
    // The best words may stand anywhere: every fitting word is examined.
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
    ranking.Finish(false);
    context.ShowOtherMessages(services.messages);
    context.WarnUnopenedWordFiles(ranked);
    return writer.Finish() ? kExitOk : context.WriteFailed(writer.Error());
}

// --rack LETTERS: the rack of a Volgorde search (the pattern is the board).
std::optional<Fault> ReadRack(const CommandLine& line, SearchOptions& options) {
    const std::string* given = line.Get("rack");
    if (given == nullptr)
        return std::nullopt;
    const std::optional<std::string> rack = Letters(*given, line.Has("raw"));
    if (!rack || !games::RackIsValid(*rack))
        return Fault{"--rack mag alleen de letters A tot Z en ? (een blanco) bevatten: " + *given};
    if (options.type != SearchType::Sequence)
        return Fault{"--rack hoort alleen bij het zoektype volgorde: daar is het patroon het bord"};
    if (!options.patternText.empty() && options.patternText.front() == '-')
        return Fault{"--rack gaat niet samen met een ontkend patroon (een - vooraan)"};
    options.rack = *rack;
    return std::nullopt;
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
    if (auto fault = ReadRack(line, options))
        return context.Usage(fault->message);
    std::optional<games::Game> game;
    if (auto fault = ReadScoreGame(line, game))
        return context.Usage(fault->message);

    if (auto fault = context.ChooseBase(line, session.currentBase))
        return context.Usage(fault->message);

    const auto most = static_cast<std::size_t>(options.maxResults);
    if (game) {
        RankingServices ranking(services, *game, most);
        return SearchRanked(context, line, options, writer, services, session, ranking, true, true);
    }
    const std::optional<CountTable> counts = context.LoadCounts(line, session.currentBase);
    if (line.Has("rank") || line.Has("show-counts")) {
        // Without counts, --rank lists as an unranked search does.
        const bool rank = line.Has("rank") && counts.has_value();
        RankingServices ranking(services, counts ? &*counts : nullptr, most, rank,
                                line.Has("show-counts"));
        return SearchRanked(context, line, options, writer, services, session, ranking, rank);
    }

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
    options.insert(options.end(), {{"lengths", true}, {"reversible", false}, {"rack", true}});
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
            "  --rack LETTERS           volgorde: het patroon is het bord, de letters van de open\n"
            "                           vakjes (?, *, groepen) komen uit LETTERS, elk hoogstens\n"
            "                           zo vaak als ze er staan, ? een blanco; minstens één\n"
            "                           letter van het rek wordt gelegd\n"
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
