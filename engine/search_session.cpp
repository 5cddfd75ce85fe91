#include "search_session.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "match_clean.h"
#include "sequence_program.h"
#include "word_file.h"

namespace lexikorn {

namespace {

// A word file is pumped once every 10001 lines.
constexpr int kLinesBetweenPumps = 10000;

// A word is a C string to the rest of the program: it ends at a NUL byte.
std::string_view UpToNul(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul == nullptr
               ? text
               : text.substr(0,
                             static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

// The quick test of the types that have none.
struct EveryWord {
    static constexpr bool kDecides = false;
    bool Padded(std::string_view) const { return true; }
};

}  // namespace

ResultFilter::ResultFilter(const SearchOptions& options) {
    for (const char c : options.withLetters) {
        std::uint8_t& role = roles[static_cast<unsigned char>(c)];
        if ((role & kWith) == 0)
            ++withCount;
        role |= kWith;
    }
    for (const char c : options.withoutLetters)
        roles[static_cast<unsigned char>(c)] |= kWithout;
    empty = options.withLetters.empty() && options.withoutLetters.empty();
}

bool SearchSession::AcceptResult(const SearchOptions& options, std::string_view text) {
    return ResultFilter(options)(text);
}

void SearchSession::AddResult(std::string_view text, int number, bool save) {
    if (withLength) {
        char prefix[24];
        const int prefixLength = std::snprintf(prefix, sizeof prefix, "%2d. ", number);
        if (text.data() == lineBuffer.data() && text.size() == lineBuffer.size()) {
            lineBuffer.insert(0, prefix, static_cast<std::size_t>(prefixLength));
        } else {
            lineBuffer.assign(prefix, static_cast<std::size_t>(prefixLength));
            lineBuffer.append(text);
        }
        text = lineBuffer;
    }
    if (ijAsOneLetter &&
        (text.find("IJ") != std::string_view::npos || text.find("ij") != std::string_view::npos)) {
        return;
    }
    services.AppendLine(text);
    if (save && keepSavedResults)
        savedResults.emplace_back(text);
    ++scanState.resultCount;
}

void SearchSession::SetProgress(std::int64_t done, std::int64_t total) {
    // Files may have grown, shrunk or gone between the two passes.
    int position = 0;
    if (total > 0) {
        done = std::clamp<std::int64_t>(done, 0, total);
        position = static_cast<int>(done * 100 / total);
    }
    services.SetProgressPosition(position);
}

std::optional<ParseResult> SearchSession::GatherRequest(const SearchOptions& options,
                                                        bool newSearch, SearchRequest& request) {
    request.type = options.type;
    request.maxResults = options.maxResults;
    request.anagramMinusCount = anagramMinusCount;
    request.historyPattern = options.patternText;
    UpperCase(request.historyPattern);
    if (newSearch && request.type == SearchType::Sequence)
        ExpandEnumeration(request.historyPattern);
    request.pattern = request.historyPattern;
    request.numericTarget = numericTarget;
    const ParseResult parsed = ParsePattern(request.pattern, request.type, request.numericTarget);
    if (!parsed.valid) {
        services.ShowMessage(options.patternText, "Patroon fout", MessageIcon::Warning);
        return std::nullopt;
    }
    numericTarget = request.numericTarget;

    if (services.FindHistoryPrefix(request.historyPattern) < 0)
        services.AddHistory(request.historyPattern);
    return parsed;
}

SearchOutcome SearchSession::OnSearch(const SearchOptions& options) {
    SearchingScope busy(searching);

    savedResults.clear();
    sortState = 0;
    if (currentBase.empty()) {
        services.ShowMessage("Specificeer woordbestand", "Fout", MessageIcon::Warning);
        return SearchOutcome::NoWordFileSet;
    }
    services.ClearLines();

    SearchRequest request;
    const auto parsed = GatherRequest(options, true, request);
    if (!parsed)
        return SearchOutcome::PatternRefused;
    request.minLength = std::max(parsed->minLength, kMinWordLength);
    request.maxLength = std::min(parsed->maxLength, kMaxWordLength);

    scanState = ScanState{};
    services.SetProgressRange(0, 100);
    services.SetProgressPosition(0);

    openedWordFiles = 0;
    unopenedWordFiles.clear();
    for (int length = request.minLength; length <= request.maxLength; ++length) {
        if (!options.lengthSelected[static_cast<std::size_t>(length)])
            continue;
        std::string fileName = WordFileName(currentBase, length);
        int error = 0;
        const std::int64_t size = WordFileSize(fileName, error);
        if (size < 0) {
            unopenedWordFiles.push_back({std::move(fileName), error});
            continue;
        }
        ++openedWordFiles;
        scanState.totalBytes += size;
    }
    for (int length = request.minLength; length <= request.maxLength; ++length) {
        if (scanState.stopRequested)
            break;
        if (!options.lengthSelected[static_cast<std::size_t>(length)])
            continue;
        ScanWordFile(request, options, WordFileName(currentBase, length), length);
    }

    const int count = services.LineCount();
    char status[96];
    if (!scanState.stopRequested) {
        std::snprintf(status, sizeof status, "Totaal: %d", count);
        services.SetProgressPosition(100);
    } else if (scanState.userInterrupted) {
        std::snprintf(status, sizeof status, "Onderbroken: %de", count);
    } else {
        std::snprintf(status, sizeof status, "Maximum: %d", count);
    }
    std::string statusLine = status;
    if (request.type == SearchType::Product || request.type == SearchType::Sum) {
        std::snprintf(status, sizeof status, ", n = %" PRId64, request.numericTarget);
        statusLine += status;
    } else if (request.type == SearchType::Telephone) {
        statusLine += ", n = ";
        statusLine += UpToNul(request.pattern);
    }
    services.AppendLine(statusLine);

    if (request.type != SearchType::AnagramMinus)
        anagramMinusCount = 0;
    return SearchOutcome::Completed;
}

void SearchSession::ScanWordFile(const SearchRequest& request, const SearchOptions& options,
                                 const std::string& fileName, int length) {
    (void)length;  // the files hold what they hold; the matchers decide what fits
    WordFileReader reader;
    if (!reader.Open(fileName))
        return;

    std::string title(titlePrefix);
    title += fileName;
    services.SetTitle(title);

    const MatchContext context{options.slashSet, options.backslashSet, request.numericTarget,
                               request.anagramMinusCount};
    // Lines that cannot hold a fitting word are passed over unread, but
    // counted: the pump still comes with every 10001st line.
    const LineProbe probe =
        request.type == SearchType::Sequence ? SequenceLineProbe(request.pattern) : LineProbe{};
    const std::string_view pattern = UpToNul(request.pattern);
    const ResultFilter accept(options);
    int lineCounter = 0;
    // One loop per kind of quick test, so that the test of each word is
    // inlined; only the words that pass it meet the matcher.
    auto scan = [&](const auto& mayMatch) {
        for (;;) {
            if (scanState.stopRequested)
                break;
            if (!probe.Empty() && lineCounter < kLinesBetweenPumps) {
                lineCounter += static_cast<int>(reader.SkipLinesFailing(
                    probe, static_cast<std::size_t>(kLinesBetweenPumps - lineCounter)));
            }
            // The probe of a suffix stops only in front of lines whose word
            // nearly always ends with it: the quick test would pass them.
            if constexpr (!std::is_same_v<std::decay_t<decltype(mayMatch)>, EveryWord> &&
                          !std::is_same_v<std::decay_t<decltype(mayMatch)>, SuffixPrefilter>) {
                if (lineCounter < kLinesBetweenPumps) {
                    lineCounter += static_cast<int>(reader.SkipWordsFailing(
                        mayMatch, static_cast<std::size_t>(kLinesBetweenPumps - lineCounter)));
                }
            }
            const std::string_view line = reader.NextWord();
            if (line.data() == nullptr)
                break;
            if (lineCounter == kLinesBetweenPumps) {
                lineCounter = 0;
                SetProgress(scanState.bytesDone + reader.Position(), scanState.totalBytes);
                services.PumpMessages();
            } else {
                ++lineCounter;
            }

            const std::string_view word = reader.MayHoldNul() ? UpToNul(line) : line;
            if (!mayMatch.Padded(word))
                continue;
            if constexpr (std::decay_t<decltype(mayMatch)>::kDecides) {
                matchState.matched = 1;
                matchState.ampLetter = 0;
                matchState.dollarLetter = 0;
                matchState.caretLetter = 0;
            } else {
                bool decided = false;
                if constexpr (std::is_same_v<std::decay_t<decltype(mayMatch)>, AnagramPrefilter>)
                    decided = mayMatch.Match(matchState, word);
                if (!decided)
                    MatchCleanWord(matchState, context, request.type, pattern, word);
                if (!matchState.matched)
                    continue;
            }

            if (accept(word)) {
                // Left-over letters are valid only after these three matchers.
                const std::string_view rest = request.type == SearchType::Anagram ||
                                                      request.type == SearchType::AnagramMinus ||
                                                      request.type == SearchType::Subset
                                                  ? matchState.restLetters.View()
                                                  : std::string_view{};
                if (rest.empty() && upperCaseOutput) {
                    // Nothing to add or convert: the word goes out as read.
                    AddResult(word, static_cast<int>(word.size()), true);
                } else {
                    lineBuffer.assign(word);
                    if (!rest.empty()) {
                        lineBuffer += request.type == SearchType::Subset ? " + " : " - ";
                        lineBuffer += rest;
                        if (request.type == SearchType::AnagramMinus) {
                            lineBuffer += " + ";
                            lineBuffer += matchState.extraLetters.View();
                        }
                    }
                    if (!upperCaseOutput)
                        LowerCase(lineBuffer);
                    AddResult(lineBuffer, static_cast<int>(word.size()), true);
                }
            }
            if (scanState.resultCount >= request.maxResults)
                scanState.stopRequested = 1;
        }
    };
    switch (request.type) {
        case SearchType::Anagram:
            scan(AnagramPrefilter(pattern));
            break;
        case SearchType::Set:
            scan(SetPrefilter(pattern));
            break;
        case SearchType::Subset:
            scan(SubsetPrefilter(pattern));
            break;
        case SearchType::Frequency:
            scan(FrequencyPrefilter(pattern));
            break;
        case SearchType::Stack:
            scan(StackPrefilter(pattern));
            break;
        case SearchType::Product:
            scan(ProductPrefilter(request.numericTarget));
            break;
        case SearchType::Sum:
            scan(SumPrefilter(request.numericTarget));
            break;
        case SearchType::Sequence:
            // A pattern like *ING is decided by the end of the word alone.
            if (SuffixPrefilter::Applies(pattern)) {
                scan(SuffixPrefilter(pattern));
            } else {
                const bool negated = !pattern.empty() && pattern.front() == '-';
                SequenceProgram program(negated ? pattern.substr(1) : pattern, context);
                scan(SequenceDecider(program, negated));
            }
            break;
        default:
            scan(EveryWord{});
            break;
    }

    // A file that changed since the first pass only skews the bar, which
    // SetProgress keeps in bounds.
    scanState.bytesDone += reader.Size();
}

void SearchSession::OnInterrupt() {
    scanState.stopRequested = 1;
    scanState.userInterrupted = 1;
}

void SearchSession::OnToggleCase() {
    upperCaseOutput = !upperCaseOutput;
}

void SearchSession::OnToggleWithLength() {
    withLength = !withLength;
}

void SearchSession::OnToggleIJ() {
    ijAsOneLetter = !ijAsOneLetter;
}

int SearchSession::OnAnagramMinus() {
    ++anagramMinusCount;
    if (anagramMinusCount > 3)
        anagramMinusCount = 1;
    return anagramMinusCount;
}

}  // namespace lexikorn
