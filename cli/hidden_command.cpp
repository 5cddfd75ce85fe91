// SPDX-License-Identifier: GPL-3.0-or-later
#include "hidden_command.h"

#include <climits>
#include "commands.h"

#include "import.h"
#include "pattern/search_request.h"
#include "text/cp1252.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// As long as the pattern box may be.
constexpr std::size_t kMaxPhraseChars = 299;

}  // namespace

std::optional<Fault> ReadHiddenRequest(const CommandLine& line, HiddenRequest& request) {
    HiddenQuery& query = request.query;
    request.raw = line.Has("raw");
    request.lower = line.Has("lower");
    request.ijSquare = line.Has("ij-square");
    // With IJ as one square no line is left out for its IJ.
    query.leaveOutIJ = !line.Has("keep-ij") && !request.ijSquare;
    query.across = line.Has("across");
    query.reverse = line.Has("reverse");
    if (line.positionals.empty())
        return Fault{"geen ZIN gegeven"};
    // Several arguments are one phrase, as the shell split it.
    std::string given;
    for (const auto& part : line.positionals) {
        if (!given.empty())
            given += ' ';
        given += part;
    }
    std::optional<std::string> phrase =
        request.raw ? std::optional<std::string>(given) : Utf8ToCp1252(given);
    if (!phrase)
        return Fault{"ZIN is geen geldige UTF-8 of bevat een teken dat Windows-1252 niet kent"};
    if (phrase->size() > kMaxPhraseChars)
        return Fault{"ZIN is langer dan 299 tekens"};
    UpperCaseCp1252(*phrase);
    query.phrase = *phrase;
    if (auto fault = ReadNumber(line, "min-length", 1, kMaxPhraseChars, query.minLength))
        return fault;
    if (auto fault = ReadNumber(line, "max", 1, INT_MAX, request.maxLines))
        return fault;
    if (const std::string* text = line.Get("lengths")) {
        const auto selected = ParseLengths(*text);
        if (!selected) {
            return Fault{
                "--lengths verwacht lengtes van 2 tot 19, zoals 5,7 of 2-19 of 4,10-12, niet: " +
                *text};
        }
        query.lengthSelected = *selected;
    } else {
        for (int length = kMinWordLength; length <= kMaxWordLength; ++length)
            query.lengthSelected[static_cast<std::size_t>(length)] = true;
    }
    if (HiddenWordFinder(query).LetterCount() == 0)
        return Fault{"ZIN bevat geen letters: " + given};
    return std::nullopt;
}

bool ListHiddenWords(const HiddenRequest& request, const std::string& base, std::FILE* out,
                     std::FILE* err) {
    HiddenWordFinder finder(request.query);
    const std::string readBase = request.ijSquare ? IjSquareBase(base) : base;
    if (AddHiddenWordFiles(finder, readBase, request.query.lengthSelected) == 0) {
        std::fprintf(err, "lexikorn-cli: geen enkel woordbestand van %s kan worden gelezen\n",
                     readBase.c_str());
        if (request.ijSquare) {
            std::fprintf(err,
                         "lexikorn-cli: de set %s heeft geen IJ-woordbestanden; maak hem opnieuw "
                         "met lexikorn-cli import\n",
                         base.c_str());
        }
    }
    std::string text;
    int lines = 0;
    std::string expanded;
    for (std::string word : finder.Words()) {
        if (lines >= request.maxLines)
            break;
        if (word.find(kIjSquare) != std::string::npos) {
            expanded.clear();
            ExpandIjSquares(word, false, expanded);
            word = expanded;
        }
        if (request.lower)
            LowerCase(word);
        text += request.raw ? word : Cp1252ToUtf8(word);
        text += '\n';
        ++lines;
    }
    text += (lines >= request.maxLines ? "Maximum: " : "Totaal: ") + std::to_string(lines) + "\n";
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
           std::ferror(out) == 0;
}

namespace {

int RunHidden(CommandContext& context, const CommandLine& line) {
    HiddenRequest request;
    if (auto fault = ReadHiddenRequest(line, request))
        return context.Usage(fault->message);
    std::string base;
    if (auto fault = context.ChooseBase(line, base))
        return context.Usage(fault->message);
    if (base.empty())
        return context.Refused("Specificeer woordbestand");
    context.WarnUnreadableWordFiles(request.ijSquare ? IjSquareBase(base) : base,
                                    request.query.lengthSelected);
    errno = 0;
    return ListHiddenWords(request, base, context.streams.out, context.streams.err)
               ? kExitOk
               : context.WriteFailed(errno);
}

}  // namespace

Command HiddenCommand() {
    return {
        .name = "hidden",
        .options = WordListOptions({{"min-length", true}, {"reverse", false}, {"across", false}}),
        .summary =
            "  lexikorn-cli hidden [opties] ZIN         de woorden van de set die in ZIN "
            "verborgen staan\n",
        .help =
            "Opties van hidden:\n"
            "  --across                 alleen woorden over een woordgrens van ZIN heen\n"
            "  --reverse                ook woorden die achterstevoren in ZIN staan\n"
            "  --min-length L           woorden van minstens L letters (standaard 3)\n"
            "  --max, --lengths, --base, --source, --lower, --keep-ij, --ij-square, --raw\n"
            "                           als bij search\n",
        .run = RunHidden,
    };
}

}  // namespace lexikorn
