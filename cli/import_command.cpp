// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli import": a word-file set made from a word list, and perhaps its counts.
#include <new>
#include <string>

#include "commands.h"
#include "counts.h"
#include "import.h"

namespace lexikorn {

namespace {

ImportOptions ReadImportOptions(const CommandContext& context, const CommandLine& line) {
    const std::string* lexicon = line.Get("counts");
    return {.force = line.Has("force"),
            .foldAccents = line.Has("fold-accents"),
            .onWait =
                [&context](const std::string& message) {
                    std::fprintf(context.streams.err, "lexikorn-cli: %s\n", message.c_str());
                    std::fflush(context.streams.err);
                },
            .names = line.Has("without-names") ? NameChoice::WithoutNames
                     : line.Has("names-only")  ? NameChoice::NamesOnly
                                               : NameChoice::All,
            .game = line.Has("game"),
            .countsLexicon = lexicon != nullptr ? *lexicon : std::string()};
}

int RunImport(CommandContext& context, const CommandLine& line) {
    if (line.positionals.size() != 2)
        return context.Usage("import verwacht BRON en BASIS");
    if (line.Has("without-names") && line.Has("names-only"))
        return context.Usage("--without-names en --names-only sluiten elkaar uit");
    if (line.Has("game") && line.Has("names-only"))
        return context.Usage(
            "--game en --names-only sluiten elkaar uit: een spel neemt geen namen");
    // A lexicon that fails is found before the set is written.
    const bool counted = line.Has("counts");
    ImportReport report;
    try {
        report = ImportWordList(line.positionals[0], line.positionals[1],
                                ReadImportOptions(context, line));
    } catch (const std::bad_alloc&) {
        // The temporary files went with the unwinding; an earlier set stands.
        return context.Failure(
            "onvoldoende geheugen voor de lijst; de woordbestanden zijn niet geschreven");
    }
    if (!report.ok)
        return context.Failure(report.error);
    std::string summary = FormatImportSummary(report);
    if (counted) {
        if (!report.counts.ok) {
            std::fwrite(summary.data(), 1, summary.size(), context.streams.out);
            return context.Failure("de woordbestanden zijn geschreven, de tellingen niet: " +
                                   report.counts.error);
        }
        summary += FormatCountsSummary(report.counts, line.positionals[1]);
    }
    return context.WriteText(summary);
}

}  // namespace

Command ImportCommand() {
    return {
        .name = "import",
        .options = {{"counts", true},
                    {"force", false},
                    {"fold-accents", false},
                    {"without-names", false},
                    {"names-only", false},
                    {"game", false}},
        .summary =
            "  lexikorn-cli import [--force] [--fold-accents] [--without-names | --names-only]\n"
            "                      [--game] [--counts LEXICON] BRON BASIS\n"
            "                                            een woordbestandenset maken uit een "
            "woordenlijst\n",
        .help =
            "Alleen voor import:\n"
            "  --force                  bestaande woordbestanden overschrijven\n"
            "  --fold-accents           letters met accenten als hun kale hoofdletter (É als "
            "E, Æ als AE)\n"
            "  --without-names          alleen de woorden die in BRON met een kleine letter "
            "beginnen\n"
            "  --names-only             alleen de namen: de woorden die met een hoofdletter "
            "beginnen\n"
            "  --counts LEXICON         ook de tellingen van LEXICON erbij (zoals bij "
            "counts)\n"
            "  --game                   alleen woorden voor een letterspel: geen namen, 2 tot 15\n"
            "                           letters A-Z na het weglaten van accenten (geen punten,\n"
            "                           koppeltekens, apostrofs, spaties of cijfers)\n",
        .run = RunImport,
    };
}

}  // namespace lexikorn
