// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli search": "&Ga zoeken" over a word-file set, the result list on stdout.
#include "commands.h"
#include "line_writer.h"
#include "processor_placement.h"
#include "scan/search_session.h"
#include "search_options.h"

namespace lexikorn {

namespace {

int RunSearch(CommandContext& context, const CommandLine& line) {
    const int threads = ScanThreads(context.streams.err);
    SearchSettings settings;
    if (auto fault = ReadSearchSettings(line, settings))
        return context.Usage(fault->message);
    if (auto fault = context.ChooseBase(line, settings.base))
        return context.Usage(fault->message);
    const std::optional<CountTable> counts = context.LoadCounts(line, settings.base);

    LineWriter writer(context.streams.out, line.Has("raw"));
    StreamWindowServices services(writer);
    ProcessorPlacement placement;
    SearchSession session(services,
                          {.threads = threads, .placement = &placement, .keepSavedResults = false});
    services.session = &session;
    // --rank and --show-counts take the window's ranked search; without
    // counts, --rank lists as an unranked search does.
    const SearchOutcome outcome =
        line.Has("rank") || line.Has("show-counts")
            ? session.OnSearchRanked(
                  settings, counts ? &*counts : nullptr,
                  {.rank = line.Has("rank"), .showCounts = line.Has("show-counts")})
            : session.OnSearch(settings);
    switch (outcome) {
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
