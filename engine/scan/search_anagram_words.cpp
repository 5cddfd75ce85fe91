// SPDX-License-Identifier: GPL-3.0-or-later
// "&Ga zoeken" with "Anagram" at two words or more: the ways to write the
// pattern's letters as several words of the set, listed as a search lists.
#include <algorithm>
#include <chrono>

#include "anagrams/anagram_words.h"
#include "scan/anagram_word_files.h"
#include "scan/search_session.h"
#include "text/case_fold.h"

namespace lexikorn {

namespace {

// Finds lines of several words that together use up the letters of a pattern. The typed text is
// first split into letters and optional word lengths, and the finder is built from that query and
// checks it. Only then are the word files read and the walk started, which calls back for each
// line found and for progress. Both callbacks answer false once scanState.stopRequested is set,
// whether by the user during a message pump or by reaching the maximum.
bool IsEnumeration(std::string_view text) {
    // At least one digit is needed, so a lone "," is left to the letter check.
    if (text.empty() || text.find_first_of("0123456789") == std::string_view::npos)
        return false;
    return text.find_first_not_of("0123456789,+") == std::string_view::npos;
}

// The share of the progress bar that reading the word files takes.
constexpr int kReadingPercent = 10;

// How often the walk lets the window answer: often enough that "&Onderbreek"
// and the growing list feel immediate, seldom enough to cost nothing.
constexpr auto kPumpInterval = std::chrono::milliseconds(25);

// The window's turns during the walk, at most one per kPumpInterval unless
// one is asked for.
class WalkPump {
  public:
    explicit WalkPump(WindowServices& services) : services(services) {}
    void operator()() {
        last = std::chrono::steady_clock::now();
        services.PumpMessages();
    }
    bool Due() const { return std::chrono::steady_clock::now() - last >= kPumpInterval; }

  private:
    WindowServices& services;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// The query of `options` for up to `maxWords` words: the pattern's letters
// and enumeration, "Met:" as the word every line holds. A fault is said as
// the "Patroon fout" box says it; `pattern` is the pattern as the history
// keeps it.
std::optional<std::string> ReadAnagramWordsQuery(const SearchSettings& options, int maxWords,
                                                 bool leaveOutIJ, std::string& pattern,
                                                 AnagramQuery& query) {
    pattern = options.patternText;
    UpperCaseCp1252(pattern);
    query.maxWords = std::clamp(maxWords, 1, kMaxAnagramWords);
    query.minLength = kMinWordLength;
    query.lengthSelected = options.lengthSelected;
    query.leaveOutIJ = leaveOutIJ;
    for (const char c : options.withLetters) {
        if (c != ' ')
            query.withWord += c;
    }
    UpperCase(query.withWord);
    std::optional<std::string> fault = ReadAnagramWordsPattern(pattern, query);
    if (!fault && !query.withWord.empty() &&
        !std::all_of(query.withWord.begin(), query.withWord.end(),
                     [](char c) { return IsAnagramLetter(static_cast<unsigned char>(c)); }))
        fault = "Met: " + query.withWord + " is geen woord van letters";
    return fault;
}

}  // namespace

// Returns std::nullopt when the text is accepted, else the message to show; the query may then be
// partly filled. The caller upper-cases the text first.
std::optional<std::string> ReadAnagramWordsPattern(std::string_view text, AnagramQuery& query) {
    query.letters.clear();
    query.enumeration.clear();
    // The last part behind a blank is an enumeration when it is made of
    // numbers and separators only.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Without a blank in front, as in a bare "4,3", the numbers are not taken as an enumeration
    // and go through the letter check.
    if (const auto blank = text.rfind(' '); blank != std::string_view::npos) {
        const std::string_view last = text.substr(blank + 1);
        if (IsEnumeration(last)) {
            text = text.substr(0, blank);
            std::size_t start = 0;
            // The bound includes last.size() so that a separator at the end yields an empty
            // number, which is refused. "11,4" gives 11 from start 0 and 4 from start 3, and start
            // 5 ends the loop.
            while (start <= last.size()) {
                const auto end = std::min(last.find_first_of(",+", start), last.size());
                const std::string_view number = last.substr(start, end - start);
                int length = 0;
                // The cap keeps a long row of digits from overflowing the int.
                for (const char digit : number)
                    length = std::min(length * 10 + (digit - '0'), 1000);
                if (number.empty() || length < 1 || length > kMaxAnagramLetters)
                    return "de opsomming " + std::string(last) +
                           " moet uit woordlengtes van 1 of meer bestaan, zoals 11,4";
                query.enumeration.push_back(length);
                start = end + 1;
            }
            // The message spells the limit out as a word, so changing kMaxAnagramWords means
            // changing the text too.
            if (query.enumeration.size() > static_cast<std::size_t>(kMaxAnagramWords))
                return "de opsomming " + std::string(last) + " telt meer dan zes woorden";
        }
    }
    // Blanks between letters carry no meaning: "DE KAT 3,2" leaves the letters DEKAT and the
    // lengths 3 and 2.
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (!IsAnagramLetter(static_cast<unsigned char>(c)))
            return "het patroon mag voor een anagram van meer woorden alleen letters en spaties "
                   "bevatten, en aan het eind een opsomming zoals 11,4";
        query.letters += c;
    }
    if (query.letters.empty())
        return "het patroon bevat geen letters";
    if (query.letters.size() > static_cast<std::size_t>(kMaxAnagramLetters))
        return "het patroon telt meer dan " + std::to_string(kMaxAnagramLetters) + " letters";
    return std::nullopt;
}

// An empty text stands for no fault, and the caller relies on that.
std::string AnagramQueryFaultText(AnagramQueryFault fault, const AnagramQuery& query) {
    switch (fault) {
        case AnagramQueryFault::None:
            return {};
        case AnagramQueryFault::WithWordNotInLetters:
            return "de letters van Met: " + query.withWord + " zitten niet allemaal in het patroon";
        case AnagramQueryFault::EnumerationLength:
            return "de opsomming telt niet de " + std::to_string(query.letters.size()) +
                   " letters van het patroon";
        case AnagramQueryFault::WithWordNotInEnumeration:
            return "Met: " + query.withWord + " heeft geen lengte uit de opsomming";
    }
    return {};
}

SearchOutcome SearchSession::OnSearchAnagramWords(const SearchSettings& options, int maxWords) {
    SearchingScope busy(searching);
    settings = options;

    savedResults.clear();
    sortState = 0;
    if (settings.base.empty()) {
        services.ShowMessage("Specificeer woordbestand", "Fout", MessageIcon::Warning);
        return SearchOutcome::NoWordFileSet;
    }
    services.ClearLines();

    std::string pattern;
    AnagramQuery query;
    std::optional<std::string> fault =
        ReadAnagramWordsQuery(options, maxWords, settings.ijAsOneLetter, pattern, query);
    AnagramFinder finder(query);
    if (!fault) {
        if (std::string text = AnagramQueryFaultText(finder.Check(), query); !text.empty())
            fault = std::move(text);
    }
    if (fault) {
        services.ShowMessage(*fault, "Patroon fout", MessageIcon::Warning);
        return SearchOutcome::PatternRefused;
    }
    if (services.FindHistoryPrefix(pattern) < 0)
        services.AddHistory(pattern);

    scanState = ScanState{};
    services.SetProgressRange(0, 100);
    services.SetProgressPosition(0);
    AddWordFiles(finder, settings.base, options.lengthSelected);
    services.SetProgressPosition(kReadingPercent);

    const int letterCount = static_cast<int>(query.letters.size());
    WalkPump pump(services);
    // A press of "&Onderbreek" while the word files were read ends the search
    // before the walk begins.
    pump();
    auto progress = [&](const AnagramProgress& walk) {
        if (pump.Due()) {
            // Each number of words a walk of its own, its share by the first words done.
            double done = walk.wordsPerLine - 1;
            if (walk.firstTotal > 0)
                done += static_cast<double>(walk.firstDone) / static_cast<double>(walk.firstTotal);
            done /= std::max(1, walk.mostWordsPerLine);
            services.SetProgressPosition(kReadingPercent +
                                         static_cast<int>(done * (100 - kReadingPercent)));
            pump();
        }
        return scanState.stopRequested == 0;
    };
    std::string line;
    if (!scanState.stopRequested) {
        finder.Find(
            [&](const std::vector<std::string_view>& words) {
                line.clear();
                for (const std::string_view word : words) {
                    if (!line.empty())
                        line += ' ';
                    line += word;
                }
                if (!settings.upperCaseOutput)
                    LowerCase(line);
                AddResult(line, letterCount, true);
                if (scanState.resultCount >= options.maxResults)
                    scanState.stopRequested = 1;
                // The first line shows at once, the others as time goes by.
                else if (scanState.resultCount == 1 || pump.Due())
                    pump();
                return scanState.stopRequested == 0;
            },
            progress);
    }

    services.AppendLine(EndOfScan());
    return SearchOutcome::Completed;
}

}  // namespace lexikorn
