// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli search": "&Ga zoeken" over a word-file set, the result list on stdout.
#include "commands.h"
#include "games/rack.h"
#include "line_writer.h"
#include "processor_placement.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "search_options.h"
#include "text/cp1252.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// --rack LETTERS: the rack of a Volgorde search (the pattern is the board).
std::optional<Fault> ReadRack(const CommandLine& line, SearchSettings& settings) {
    const std::string* given = line.Get("rack");
    if (given == nullptr)
        return std::nullopt;
    const std::optional<std::string> rack = Letters(*given, line.Has("raw"));
    if (!rack || !games::RackIsValid(*rack))
        return Fault{"--rack mag alleen de letters A tot Z en ? (een blanco) bevatten: " + *given};
    if (settings.type != SearchType::Sequence)
        return Fault{"--rack hoort alleen bij het zoektype volgorde: daar is het patroon het bord"};
    if (!settings.patternText.empty() && settings.patternText.front() == '-')
        return Fault{"--rack gaat niet samen met een ontkend patroon (een - vooraan)"};
    settings.rack = *rack;
    return std::nullopt;
}

int RunSearch(CommandContext& context, const CommandLine& line) {
    const int threads = ScanThreads(context.streams.err);
    SearchSettings settings;
    if (auto fault = ReadSearchSettings(line, settings))
        return context.Usage(fault->message);
    int timeLimit = 0;
    if (auto fault = ReadTimeLimit(line, timeLimit))
        return context.Usage(fault->message);
    if (auto fault = ReadRack(line, settings))
        return context.Usage(fault->message);
    std::optional<games::Game> game;
    if (auto fault = ReadScoreGame(line, game))
        return context.Usage(fault->message);
    if (auto fault = context.ChooseBase(line, settings.base))
        return context.Usage(fault->message);
    // A set of which no file can be read is no set: an error, not an empty
    // list, so that a script can tell the two apart.
    if (!settings.base.empty()) {
        const bool squares = settings.ijSquare && IjSquareApplies(settings.type);
        const std::string read = squares ? IjSquareBase(settings.base) : settings.base;
        if (!AnyWordFile(read)) {
            return context.Failure(
                squares ? "Geen IJ-woordbestanden bij " + settings.base +
                              ": maak de set opnieuw met lexikorn-cli import"
                        : "geen enkel woordbestand van " + settings.base + " kan worden gelezen (" +
                              WordFileName(settings.base, kMinWordLength) + " ...)");
        }
    }
    std::optional<ClueOrder> clue = context.LoadClue(line, settings.base);
    const CountTable* counts = context.LoadCounts(line, settings.base);

    LineWriter writer(context.streams.out, line.Has("raw"));
    StreamWindowServices services(writer);
    ProcessorPlacement placement;
    SearchSession session(services,
                          {.threads = threads, .placement = &placement, .keepSavedResults = false});
    services.session = &session;
    if (timeLimit > 0)
        services.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
    // --rank, --show-counts, --score and --clue take the window's ranked
    // search; without counts, --rank lists as an unranked search does.
    RankedSearchShape shape{.rank = line.Has("rank") || clue.has_value(),
                            .showCounts = line.Has("show-counts"),
                            .score = game};
    if (clue) {
        shape.prepare = [&](RankingServices& ranking) {
            ranking.SetOrder(clue->Of(line.Has("clue-only"), line.Has("show-relation")));
        };
        shape.beforeFinish = [&](RankingServices& ranking, const SearchSettings& searched) {
            if (std::string error; !clue->AddMissing(searched, ranking, error))
                std::fprintf(context.streams.err,
                             "lexikorn-cli: %s; de woorden buiten de set ontbreken\n",
                             error.c_str());
        };
    }
    const SearchOutcome outcome = line.Has("rank") || line.Has("show-counts") || game || clue
                                      ? session.OnSearchRanked(settings, counts, shape)
                                      : session.OnSearch(settings);
    switch (outcome) {
        case SearchOutcome::NoWordFileSet:
            return context.Refused("Specificeer woordbestand");
        case SearchOutcome::PatternRefused:
            return context.Refused(RefusalText(line.positionals.front(), session.RefusalReason()));
        case SearchOutcome::Completed:
            break;
    }
    context.ShowOtherMessages(services.messages);
    if (!session.PatternNote().empty())
        std::fprintf(context.streams.err, "lexikorn-cli: %s\n",
                     Cp1252ToUtf8(session.PatternNote()).c_str());
    context.WarnUnopenedWordFiles(session);
    if (session.State().timedOut)
        SayTimeLimitReached(context.streams.err, timeLimit);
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
            "  --source N               bron N (1 tot 5) uit lexikorn.ini (standaard 1): "
            "naast het\n"
            "                           programma, anders in ~/.config/lexikorn/ of "
            "/etc/xdg/lexikorn/\n",
        .run = RunSearch,
    };
}

}  // namespace lexikorn
