// SPDX-License-Identifier: GPL-3.0-or-later
#include "anagrams_command.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>
#include "commands.h"

#include <unistd.h>

#include "import.h"
#include "pattern/search_request.h"
#include "rank/ranked_anagrams.h"
#include "scan/anagram_word_files.h"
#include "scan/word_file.h"
#include "text/cp1252.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// Text from the user in Windows-1252 capitals, as the window's boxes make it.
std::optional<std::string> Capitals(const std::string& text, bool raw) {
    std::optional<std::string> converted =
        raw ? std::optional<std::string>(text) : Utf8ToCp1252(text);
    if (converted)
        UpperCaseCp1252(*converted);
    return converted;
}

// The first character of `text` that is no anagram letter, for a message.
std::string FirstNonLetter(std::string_view text, bool raw, bool ijSquare = false) {
    for (const char c : text) {
        if (!IsAnagramLetter(static_cast<unsigned char>(c)) && !(ijSquare && c == kIjSquare)) {
            const std::string one(1, c);
            return raw ? one : Cp1252ToUtf8(one);
        }
    }
    return {};
}

std::optional<Fault> ReadLetters(const CommandLine& line, bool raw, bool ijSquare,
                                 std::string& letters) {
    if (line.positionals.empty())
        return Fault{"geen LETTERS gegeven"};
    std::string given;
    for (const auto& part : line.positionals)
        given += part + " ";
    const std::optional<std::string> text = Capitals(given, raw);
    if (!text) {
        return Fault{
            "LETTERS zijn geen geldige UTF-8 of bevatten een teken dat Windows-1252 niet kent"};
    }
    for (const char c : *text) {
        if (c != ' ' && c != '\t')
            letters += c;
    }
    if (letters.empty())
        return Fault{"geen LETTERS gegeven"};
    // A square given in raw bytes is no letter: only IJ makes one.
    if (const std::string bad = FirstNonLetter(letters, raw); !bad.empty()) {
        return Fault{"LETTERS mogen alleen letters en spaties bevatten, niet '" + bad + "'"};
    }
    if (ijSquare)
        ToIjSquares(letters);
    if (const std::string bad = FirstNonLetter(letters, raw, ijSquare); !bad.empty()) {
        return Fault{"LETTERS mogen alleen letters en spaties bevatten, niet '" + bad + "'"};
    }
    if (letters.size() > static_cast<std::size_t>(kMaxAnagramLetters)) {
        return Fault{"LETTERS tellen meer dan " + std::to_string(kMaxAnagramLetters) + " letters"};
    }
    return std::nullopt;
}

// "3,6" (or "3+6"): one to six word lengths of at least 1.
std::optional<std::vector<int>> ParseEnumeration(std::string_view text) {
    std::vector<int> lengths;
    while (true) {
        const auto separator = text.find_first_of(",+");
        const auto number = ParseWholeNumber(text.substr(0, separator));
        if (!number || *number < 1 || *number > kMaxAnagramLetters)
            return std::nullopt;
        lengths.push_back(static_cast<int>(*number));
        if (lengths.size() > static_cast<std::size_t>(kMaxAnagramWords))
            return std::nullopt;
        if (separator == std::string_view::npos)
            return lengths;
        text.remove_prefix(separator + 1);
    }
}

}  // namespace

std::optional<Fault> ReadAnagramRequest(const CommandLine& line, AnagramRequest& request) {
    AnagramQuery& query = request.query;
    request.raw = line.Has("raw");
    request.lower = line.Has("lower");
    request.rank = line.Has("rank");
    request.showCounts = line.Has("show-counts");
    if (auto fault = ReadScoreGame(line, request.game))
        return fault;
    query.ijSquare = line.Has("ij-square");
    query.leaveOutIJ = !line.Has("keep-ij") && !query.ijSquare;
    if (auto fault = ReadLetters(line, request.raw, query.ijSquare, query.letters))
        return fault;
    if (auto fault = ReadNumber(line, "words", 1, kMaxAnagramWords, query.maxWords))
        return fault;
    if (auto fault = ReadNumber(line, "min-length", 1, kMaxAnagramLetters, query.minLength))
        return fault;
    if (auto fault = ReadNumber(line, "max", 1, INT_MAX, request.maxLines))
        return fault;
    if (auto fault = ReadTimeLimit(line, request.timeLimitSeconds))
        return fault;
    if (const std::string* text = line.Get("with")) {
        const std::optional<std::string> word = Capitals(*text, request.raw);
        if (!word || word->empty() || !FirstNonLetter(*word, request.raw).empty()) {
            return Fault{"--with verwacht één woord van letters, niet: " + *text};
        }
        query.withWord = *word;
        if (query.ijSquare)
            ToIjSquares(query.withWord);
    }
    if (const std::string* text = line.Get("enumeration")) {
        if (line.Has("words"))
            return Fault{"--enumeration en --words gaan niet samen: de opsomming telt de woorden"};
        const auto lengths = ParseEnumeration(*text);
        if (!lengths) {
            return Fault{"--enumeration verwacht een tot zes woordlengtes, zoals 3,6, niet: " +
                         *text};
        }
        query.enumeration = *lengths;
    }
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
            query.lengthSelected[length] = true;
    }

    switch (AnagramFinder(query).Check()) {
        case AnagramQueryFault::None:
            return std::nullopt;
        case AnagramQueryFault::WithWordNotInLetters:
            return Fault{"de letters van --with " + *line.Get("with") +
                         " zitten niet allemaal in LETTERS"};
        case AnagramQueryFault::EnumerationLength:
            return Fault{"--enumeration " + *line.Get("enumeration") + " telt niet de " +
                         std::to_string(query.letters.size()) + " letters van LETTERS"};
        case AnagramQueryFault::WithWordNotInEnumeration:
            return Fault{"--with " + *line.Get("with") + " heeft geen lengte uit --enumeration " +
                         *line.Get("enumeration")};
    }
    return std::nullopt;
}

namespace {

// The count of a word as the count file holds it: squares written as IJ.
std::uint64_t WordCount(const CountTable& counts, std::string_view word, bool ijSquare,
                        std::string& expanded) {
    if (!ijSquare)
        return counts.Count(word);
    expanded.clear();
    ExpandIjSquares(word, false, expanded);
    return counts.Count(expanded);
}

// A line's count: its least common word's, the --with word left out.
std::uint64_t LeastCount(const CountTable& counts, const std::vector<std::string_view>& words,
                         const std::string& withWord, bool ijSquare) {
    std::uint64_t least = UINT64_MAX;
    bool withSkipped = withWord.empty();
    std::string expanded;
    for (const std::string_view word : words) {
        if (!withSkipped && word == withWord) {
            withSkipped = true;
            continue;
        }
        least = std::min(least, WordCount(counts, word, ijSquare, expanded));
    }
    return least == UINT64_MAX ? 0 : least;
}

}  // namespace

namespace {

// The anagrams written as they are found, or ranked once found, with a line
// on the terminal of `err` that says how far the walk has come.
class AnagramListing {
  public:
    AnagramListing(const AnagramRequest& request, const std::string& givenBase,
                   const CountTable* counts, std::FILE* out, std::FILE* err)
        : request(request),
          givenBase(givenBase),
          base(request.query.ijSquare ? IjSquareBase(givenBase) : givenBase),
          counts(counts),
          out(out),
          err(err),
          showProgress(isatty(fileno(err)) == 1),
          outToTerminal(isatty(fileno(out)) == 1) {}

    bool List() {
        const AnagramFinder::Progress progress = [this](const AnagramProgress& state) {
            return Progress(state);
        };
        if (request.rank && counts != nullptr)
            ListRanked(progress);
        else
            ListAsFound(progress);
        HideProgress();
        const char* status = timedOut ? "Tijdslimiet: " : atMaximum ? "Maximum: " : "Totaal: ";
        text += status + std::to_string(lines) + "\n";
        Flush();
        if (timedOut)
            SayTimeLimitReached(err, request.timeLimitSeconds);
        return !failed && std::fflush(out) == 0 && std::ferror(out) == 0;
    }

  private:
    using Clock = std::chrono::steady_clock;

    void NoFiles() const {
        std::fprintf(err, "lexikorn-cli: geen enkel woordbestand van %s kan worden gelezen\n",
                     base.c_str());
        if (request.query.ijSquare) {
            std::fprintf(err,
                         "lexikorn-cli: de set %s heeft geen IJ-woordbestanden; maak hem opnieuw "
                         "met lexikorn-cli import\n",
                         givenBase.c_str());
        }
    }

    // Lines go out in blocks, so that a large --max needs no memory for them.
    void Flush() {
        if (!failed && !text.empty() &&
            std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
            failed = true;
        }
        text.clear();
    }

    void HideProgress() {
        if (shown) {
            std::fputs("\r\033[K", err);
            std::fflush(err);
            shown = false;
        }
    }

    // From a second on, renewed at most five times a second; false once the
    // time limit has passed.
    bool Progress(const AnagramProgress& state) {
        const Clock::time_point now = Clock::now();
        if (request.timeLimitSeconds > 0 &&
            now - start >= std::chrono::seconds(request.timeLimitSeconds)) {
            timedOut = true;
            return false;
        }
        if (showProgress && now - start >= std::chrono::seconds(1) &&
            now - shownAt >= std::chrono::milliseconds(200)) {
            const int percent = state.firstTotal == 0
                                    ? 0
                                    : static_cast<int>(state.firstDone * 100 / state.firstTotal);
            std::fprintf(err,
                         "\r\033[Klexikorn-cli: zoekt regels van %d van hoogstens %d woorden: "
                         "eerste woord %zu van %zu (%d%%)",
                         state.wordsPerLine, state.mostWordsPerLine, state.firstDone,
                         state.firstTotal, percent);
            std::fflush(err);
            shown = true;
            shownAt = now;
        }
        return true;
    }

    void WriteRow(std::string_view line, std::uint64_t count) {
        row.assign(line);
        if (request.lower)
            LowerCase(row);
        if (request.query.ijSquare) {
            expanded.clear();
            ExpandIjSquares(row, request.lower, expanded);
            row.swap(expanded);
        }
        text += request.raw ? row : Cp1252ToUtf8(row);
        if (request.game) {
            text += '\t';
            text += std::to_string(games::LineScore(*request.game, row));
        } else if (request.showCounts) {
            text += '\t';
            text += std::to_string(count);
        }
        text += '\n';
        if (text.size() >= 64 * 1024)
            Flush();
    }

    void ListRanked(const AnagramFinder::Progress& progress) {
        int opened = 0;
        const std::vector<AnagramCandidate> candidates =
            CollectAnagramCandidates(base, request.query, opened);
        if (opened == 0)
            NoFiles();
        std::string lookUp;
        const RankedAnagrams ranked = FindRankedAnagrams(
            request.query, candidates,
            [&](std::string_view word) {
                return WordCount(*counts, word, request.query.ijSquare, lookUp);
            },
            static_cast<std::size_t>(request.maxLines), progress);
        HideProgress();
        for (const RankedLines::Line& line : ranked.lines)
            WriteRow(line.text, line.count);
        lines = static_cast<int>(ranked.lines.size());
        atMaximum = ranked.cut;
    }

    void ListAsFound(const AnagramFinder::Progress& progress) {
        AnagramFinder finder(request.query);
        if (AddWordFiles(finder, base, request.query.lengthSelected) == 0)
            NoFiles();
        std::string joined;
        finder.Find(
            [&](const std::vector<std::string_view>& words) {
                joined.clear();
                for (const auto word : words) {
                    if (!joined.empty())
                        joined += ' ';
                    joined += word;
                }
                WriteRow(joined, request.showCounts && counts != nullptr
                                     ? LeastCount(*counts, words, request.query.withWord,
                                                  request.query.ijSquare)
                                     : 0);
                // A person watching sees each line as it is found.
                if (shown && outToTerminal) {
                    HideProgress();
                    Flush();
                    std::fflush(out);
                }
                return ++lines < request.maxLines && !failed;
            },
            progress);
        atMaximum = lines >= request.maxLines;
    }

    const AnagramRequest& request;
    const std::string& givenBase;
    const std::string base;
    const CountTable* counts;
    std::FILE* out;
    std::FILE* err;
    const bool showProgress;
    const bool outToTerminal;
    const Clock::time_point start = Clock::now();
    Clock::time_point shownAt = start;
    bool shown = false;
    bool timedOut = false;
    bool failed = false;
    std::string text;
    std::string row;
    std::string expanded;
    int lines = 0;
    bool atMaximum = false;
};

}  // namespace

bool ListAnagrams(const AnagramRequest& request, const std::string& givenBase,
                  const CountTable* counts, std::FILE* out, std::FILE* err) {
    return AnagramListing(request, givenBase, counts, out, err).List();
}

namespace {

int RunAnagrams(CommandContext& context, const CommandLine& line) {
    AnagramRequest request;
    if (auto fault = ReadAnagramRequest(line, request))
        return context.Usage(fault->message);
    std::string base;
    if (auto fault = context.ChooseBase(line, base))
        return context.Usage(fault->message);
    if (base.empty())
        return context.Refused("Specificeer woordbestand");
    const CountTable* counts = context.LoadCounts(line, base);
    context.WarnUnreadableWordFiles(request.query.ijSquare ? IjSquareBase(base) : base,
                                    request.query.lengthSelected);
    errno = 0;
    return ListAnagrams(request, base, counts, context.streams.out, context.streams.err)
               ? kExitOk
               : context.WriteFailed(errno);
}

}  // namespace

Command AnagramsCommand() {
    return {
        .name = "anagrams",
        .options = WordListOptions({{"with", true},
                                    {"rank", false},
                                    {"show-counts", false},
                                    {"score", true},
                                    {"words", true},
                                    {"min-length", true},
                                    {"enumeration", true},
                                    {"time-limit", true}}),
        .summary =
            "  lexikorn-cli anagrams [opties] LETTERS    LETTERS schrijven als een tot N "
            "woorden van de set\n",
        .help =
            "Opties van anagrams:\n"
            "  --words N                hoogstens N woorden per regel, 1 tot 6 (standaard "
            "3)\n"
            "  --min-length L           woorden van minstens L letters (standaard 2)\n"
            "  --with WOORD             elke regel bevat WOORD; zijn letters gaan van LETTERS "
            "af\n"
            "  --enumeration LIJST      precies deze woordlengtes in deze volgorde, zoals "
            "3,6\n"
            "                           (niet samen met --words)\n"
            "  --time-limit S           na S seconden stoppen, met de statusregel "
            "\"Tijdslimiet: N\"\n"
            "  --max, --lengths, --base, --source, --lower, --keep-ij, --ij-square, --raw,\n"
            "  --rank, --show-counts    als bij search; met --rank telt een regel als zijn "
            "minst\n"
            "                           gebruikte woord\n"
            "  --score SPEL             als bij search; elke regel gebruikt alle letters en\n"
            "                           scoort dus even hoog: de volgorde blijft\n",
        .run = RunAnagrams,
    };
}

}  // namespace lexikorn
