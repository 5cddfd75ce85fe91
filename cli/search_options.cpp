// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_options.h"

#include <climits>
#include <string>
#include <utility>

#include "command_context.h"
#include "match/letter_pattern.h"
#include "text/case_fold.h"

namespace lexikorn {

namespace {

// "Met:" and "Zonder:" hold at most as much as the pattern box.
constexpr std::size_t kMaxFilterChars = 299;

std::optional<Fault> ReadPattern(const CommandLine& line, SearchSettings& options) {
    if (line.positionals.size() != 1) {
        return Fault{line.positionals.empty() ? "geen PATROON gegeven"
                                              : "precies één PATROON verwacht"};
    }
    const std::string& given = line.positionals.front();
    // Upper-cased by the search itself, as the window's pattern is.
    std::optional<std::string> pattern = Letters(given, line.Has("raw"), false);
    if (!pattern) {
        return Fault{
            "het patroon is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet "
            "kent: " +
            given};
    }
    if (pattern->size() > static_cast<std::size_t>(kMaxPatternChars)) {
        return Fault{"het patroon is langer dan 299 tekens"};
    }
    options.patternText = *pattern;
    return std::nullopt;
}

std::optional<Fault> ReadType(const CommandLine& line, SearchSettings& options) {
    options.anagramMinusCount = 0;
    if (const std::string* name = line.Get("type")) {
        int count = 0;
        const std::optional<SearchType> type = SearchTypeFromName(*name, count);
        if (!type)
            return Fault{"onbekend zoektype: " + *name};
        options.type = *type;
        if (*type == SearchType::AnagramMinus)
            options.anagramMinusCount = count;
    }
    // The window's box cannot hold a bad letter pattern, so it has no message
    // for one; here the user learns what is wrong.
    if (options.type == SearchType::LetterPattern) {
        std::string upper = options.patternText;
        UpperCaseCp1252(upper);
        if (auto fault = LetterPatternFault(upper))
            return Fault{*fault + ": " + line.positionals.front()};
    }
    return std::nullopt;
}

std::optional<Fault> ReadLetterOptions(const CommandLine& line, SearchSettings& options) {
    const std::pair<std::string_view, std::string*> letterOptions[] = {
        {"with", &options.withLetters},
        {"without", &options.withoutLetters},
        {"slash-set", &options.slashSet},
        {"backslash-set", &options.backslashSet},
    };
    for (const auto& [name, target] : letterOptions) {
        const std::string* text = line.Get(name);
        if (text == nullptr)
            continue;
        std::optional<std::string> letters = Letters(*text, line.Has("raw"));
        if (!letters) {
            return Fault{"--" + std::string(name) +
                         " is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet kent"};
        }
        if ((name == "with" || name == "without") && letters->size() > kMaxFilterChars) {
            return Fault{"--" + std::string(name) + " is langer dan 299 tekens"};
        }
        *target = *letters;
    }
    return std::nullopt;
}

std::optional<Fault> ReadMax(const CommandLine& line, SearchSettings& options) {
    if (const std::string* max = line.Get("max")) {
        const auto value = ParseWholeNumber(*max);
        if (!value || *value < 1 || *value > INT_MAX) {
            return Fault{"--max verwacht een heel getal van 1 tot 2147483647, niet: " + *max};
        }
        options.maxResults = static_cast<int>(*value);
    }
    return std::nullopt;
}

std::optional<Fault> ReadLengths(const CommandLine& line, SearchSettings& options) {
    if (const std::string* lengths = line.Get("lengths")) {
        const auto selected = ParseLengths(*lengths);
        if (!selected) {
            return Fault{
                "--lengths verwacht lengtes van 2 tot 19, zoals 5,7 of 2-19 of 4,10-12, "
                "niet: " +
                *lengths};
        }
        options.lengthSelected = *selected;
    } else {
        for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
            options.lengthSelected[length] = true;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<OptionSpec> SearchSettingOptions() {
    return {
        {"type", true},         {"max", true},
        {"with", true},         {"without", true},
        {"slash-set", true},    {"backslash-set", true},
        {"lower", false},       {"with-length", false},
        {"keep-ij", false},     {"ij-square", false},
        {"raw", false},         {"base", true},
        {"source", true},       {"rank", false},
        {"show-counts", false}, {"reverse", false},
        {"score", true},        {"clue", true},
        {"clue-only", false},   {"show-relation", false},
        {"time-limit", true},
    };
}

const std::string_view kSearchSettingsHelp =
    "Opties van search en within:\n"
    "  --type T                 zoektype: volgorde (standaard), frequentie, anagram, anagram-1,\n"
    "                           anagram-2, anagram-3, stapel, set, product, subset, som, "
    "telefoon,\n"
    "                           patroon (letterpatroon: 1231, 12E21, 1?1; gelijke cijfers\n"
    "                           gelijke letters, verschillende cijfers verschillende letters)\n"
    "  --max N                  maximum aantal resultaten, 1 of meer (standaard 100)\n"
    "  --with LETTERS           \"Met:\": alleen woorden met deze letters\n"
    "  --without LETTERS        \"Zonder:\": alleen woorden zonder deze letters\n"
    "  --slash-set LETTERS      de letters van / (standaard AEIOU)\n"
    "  --backslash-set LETTERS  de letters van \\ (standaard BCDFGHJKLMNPQRSTVWXZ)\n"
    "  --lower                  uitvoer in kleine letters (\"Klein\")\n"
    "  --with-length            elke regel met de woordlengte ervoor (\"Met lengte\")\n"
    "  --keep-ij                regels met IJ of ij niet weglaten (\"IJ één letter\" uit)\n"
    "  --ij-square              IJ is één letter (één vakje): lengte, ?, groepen en letters\n"
    "                           tellen IJ als één; product, som en telefoon houden I en J\n"
    "  --raw                    patroon, letters, stdin en uitvoer als Windows-1252-bytes\n"
    "                           in plaats van UTF-8 (ook voor sort)\n"
    "  --rank                   op gebruik: het meest gebruikte woord eerst (ook voor sort en\n"
    "                           anagrams); met --max N de N meest gebruikte woorden\n"
    "  --show-counts            na elke regel een TAB en de telling (0: geen)\n"
    "  --base, --source         ook voor within en sort: de set waarvan de tellingen komen\n"
    "  --clue TEKST             de woorden die TEKST (een omschrijving) betekenen eerst, de\n"
    "                           nauwst verwante eerst, gelijke op gebruik; dan de rest op\n"
    "                           gebruik\n"
    "  --clue-only              met --clue: alleen de verwante woorden\n"
    "  --show-relation          met --clue: na elke regel een TAB en het verband (synoniem,\n"
    "                           soort, algemener, deel, afkorting, Engels, naam, -)\n"
    "  --reverse                het patroon geldt voor elk woord achterstevoren gelezen;\n"
    "                           de regel toont het woord zoals het is\n"
    "  --time-limit S           na S seconden stoppen: de regels tot dan, met de statusregel\n"
    "                           \"Tijdslimiet: N\"\n"
    "  --score SPEL             scrabble of wordfeud: na elke regel een TAB en de score naar\n"
    "                           de Nederlandse letterwaarden van dat spel (een blanco telt 0),\n"
    "                           de beste eerst; met --max N de N beste (ook voor sort en\n"
    "                           anagrams)\n"
    "  Een ? in de letters van anagram, anagram-N, set en subset is een blanco: hij staat\n"
    "  voor een letter, die de regel achter het woord toont als ?LETTER.\n";

std::optional<Fault> ReadSearchSettings(const CommandLine& line, SearchSettings& options) {
    for (const std::string_view name : {"clue-only", "show-relation"})
        if (line.Has(name) && !line.Has("clue"))
            return Fault{"--" + std::string(name) + " hoort bij --clue"};
    if (const std::string* clue = line.Get("clue");
        clue != nullptr && clue->find_first_not_of(" \t") == std::string::npos)
        return Fault{"--clue verwacht een omschrijving"};
    if (auto fault = ReadPattern(line, options))
        return fault;
    if (auto fault = ReadType(line, options))
        return fault;
    options.reverse = line.Has("reverse");
    options.reversible = line.Has("reversible");
    if (auto fault = ReadMax(line, options))
        return fault;
    if (auto fault = ReadLetterOptions(line, options))
        return fault;
    if (auto fault = ReadLengths(line, options))
        return fault;
    options.upperCaseOutput = !line.Has("lower");
    options.withLength = line.Has("with-length");
    options.ijAsOneLetter = !line.Has("keep-ij");
    options.ijSquare = line.Has("ij-square");
    return std::nullopt;
}

}  // namespace lexikorn
