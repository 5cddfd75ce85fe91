// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/search_session.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "scan/reversal.h"
#include "scan/scan_words.h"
#include "scan/word_file.h"
#include "scan/word_scan.h"
#include "text/case_fold.h"
#include "text/ij_square.h"
#include "text/result_word.h"

namespace lexikorn {

using namespace std::string_view_literals;

ResultFilter::ResultFilter(const SearchSettings& options) {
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

bool SearchSession::AcceptResult(const SearchSettings& options, std::string_view text) {
    return ResultFilter(options)(text);
}

namespace {

// "Met lengte": the line's number in front of it.
std::string LengthPrefix(std::size_t number) {
    char prefix[24];
    return std::string(prefix, WriteLengthPrefix(prefix, number));
}

// Turns a result into its line of the list: its length in front with "Met
// lengte". False when "IJ één letter" leaves it out. `text` may be `buffer`.
bool ListLine(std::string_view& text, int number, bool withLength, bool ijAsOneLetter,
              std::string& buffer) {
    if (withLength) {
        if (text.data() == buffer.data() && text.size() == buffer.size()) {
            buffer.insert(0, LengthPrefix(static_cast<std::size_t>(number)));
        } else {
            buffer.assign(LengthPrefix(static_cast<std::size_t>(number)));
            buffer.append(text);
        }
        text = buffer;
    }
    // The word decides, not its decoration: "AS + IJ" has no IJ of its own.
    return !ijAsOneLetter || !HoldsIJ(ResultWord(text));
}

}  // namespace

const SearchSettings& SearchSession::PrepareIjSquares(const SearchSettings& options,
                                                      SearchSettings& squared) {
    squares = settings.ijSquare && IjSquareApplies(options.type);
    if (!squares)
        return options;
    squared = options;
    for (std::string* letters : {&squared.withLetters, &squared.withoutLetters, &squared.slashSet,
                                 &squared.backslashSet, &squared.rack})
        ToIjSquares(*letters);
    return squared;
}

std::string_view SearchSession::Listed(std::string_view text) {
    // Most lines hold no square: they go out as they are.
    if (!squares || std::memchr(text.data(), kIjSquare, text.size()) == nullptr)
        return text;
    squareLine.clear();
    ExpandIjSquares(text, !settings.upperCaseOutput, squareLine);
    return squareLine;
}

void SearchSession::AddResult(std::string_view text, int number, bool save) {
    if (!ListLine(text, number, settings.withLength, LeavesOutIJ(), lineBuffer))
        return;
    text = Listed(text);
    services.AppendLine(text);
    if (save && config.keepSavedResults)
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

std::optional<ParseResult> SearchSession::GatherRequest(const SearchSettings& options,
                                                        bool newSearch, SearchRequest& request) {
    request.type = options.type;
    request.maxResults = options.maxResults;
    request.anagramMinusCount = settings.anagramMinusCount;
    // The one place where the pattern is upper-cased, as Windows-1252 has
    // capitals (é as É too).
    request.historyPattern = options.patternText;
    UpperCaseCp1252(request.historyPattern);
    if (newSearch && request.type == SearchType::Sequence)
        ExpandEnumeration(request.historyPattern);
    request.pattern = request.historyPattern;
    // The square's own byte typed into the pattern would stand for IJ.
    if (squares && request.pattern.find(kIjSquare) != std::string::npos) {
        refusalReason = "het teken 0x7F (DEL) staat voor het IJ-vakje en kan in geen patroon staan";
        services.ShowMessage(options.patternText, "Patroon fout", MessageIcon::Warning);
        return std::nullopt;
    }
    if (squares)
        ToIjSquares(request.pattern);
    request.numericTarget = settings.numericTarget;
    const ParseResult parsed = ParseRequestPattern(request);
    if (!parsed.valid) {
        refusalReason = parsed.reason;
        services.ShowMessage(options.patternText, "Patroon fout", MessageIcon::Warning);
        return std::nullopt;
    }
    if (options.reverse)
        request.reverseWords = !TurnRequestPattern(request);
    settings.numericTarget = request.numericTarget;

    if (services.FindHistoryPrefix(request.historyPattern) < 0)
        services.AddHistory(request.historyPattern);
    return parsed;
}

std::vector<SearchSession::PlannedFile> SearchSession::PlanWordFiles(
    const std::string& base, const SearchRequest& request, const SearchSettings& options) {
    openedWordFiles = 0;
    unopenedWordFiles.clear();
    std::vector<PlannedFile> planned;
    for (int length = request.minLength; length <= request.maxLength; ++length) {
        if (!options.lengthSelected[static_cast<std::size_t>(length)])
            continue;
        std::string fileName = WordFileName(base, length);
        int error = 0;
        const std::int64_t size = WordFileSize(fileName, error);
        if (size < 0) {
            unopenedWordFiles.push_back({std::move(fileName), error});
            continue;
        }
        ++openedWordFiles;
        scanState.totalBytes += size;
        planned.push_back({std::move(fileName), size});
    }
    return planned;
}

bool AnyWordFile(const std::string& base) {
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        if (WordFileSize(WordFileName(base, length)) >= 0)
            return true;
    }
    return false;
}

namespace {

// The signs of a Sequence pattern, which stand for no character of their own.
bool IsSequenceSign(char c) {
    return std::string_view(".?/\\[]{}*@&$^-'%_").find(c) != std::string_view::npos;
}

}  // namespace

std::string SearchSession::UnheldCharacterNote(std::string_view pattern, const std::string& base,
                                               const SearchRequest& request,
                                               const SearchSettings& options) {
    // The characters that stand for themselves and are no letter: a ( or |
    // typed as if it grouped or chose is sought as itself.
    std::array<bool, 256> wanted{};
    std::size_t left = 0;
    for (const char c : UpToNul(pattern)) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsSequenceSign(c) || (c >= 'A' && c <= 'Z') || byte >= 0xC0 || byte < 0x20 ||
            c == kIjSquare || wanted[byte])
            continue;
        wanted[byte] = true;
        ++left;
    }
    // Those that some word of the files searched holds are no mistake.
    char block[65536];
    for (int length = request.minLength; length <= request.maxLength && left > 0; ++length) {
        if (!options.lengthSelected[static_cast<std::size_t>(length)])
            continue;
        std::int64_t size = 0;
        int error = 0;
        const int fd = OpenRegularFile(WordFileName(base, length), size, error);
        if (fd < 0)
            continue;
        for (ssize_t got; left > 0 && (got = ::read(fd, block, sizeof block)) > 0;) {
            for (ssize_t i = 0; i < got; ++i) {
                bool& sought = wanted[static_cast<unsigned char>(block[i])];
                if (sought) {
                    sought = false;
                    --left;
                }
            }
        }
        ::close(fd);
    }
    if (left == 0)
        return {};
    std::string unheld;
    for (int byte = 0; byte < 256; ++byte) {
        if (wanted[static_cast<std::size_t>(byte)]) {
            unheld += unheld.empty() ? "" : " ";
            unheld += static_cast<char>(byte);
        }
    }
    return "geen woord van de set bevat " + unheld +
           ": zulke tekens zijn geen patroontekens en staan voor zichzelf";
}

void SearchSession::WarnMissingSquareFiles(const SearchRequest& request,
                                           const SearchSettings& options) {
    // A sibling file missing beside its plain file would leave its words out
    // without a word: the set was made before the sibling, or damaged.
    for (int length = request.minLength; length <= request.maxLength; ++length) {
        if (!options.lengthSelected[static_cast<std::size_t>(length)])
            continue;
        const std::string square = WordFileName(IjSquareBase(settings.base), length);
        if (WordFileSize(square) < 0 && WordFileSize(WordFileName(settings.base, length)) >= 0) {
            services.ShowMessage("IJ-woordbestand " + square +
                                     " ontbreekt of kan niet gelezen worden; de woorden van " +
                                     std::to_string(length) +
                                     " vakjes ontbreken: maak de set opnieuw met lexikorn-cli "
                                     "import",
                                 "Fout", MessageIcon::Warning);
            return;
        }
    }
}

std::string SearchSession::EndOfScan() {
    const int count = services.LineCount();
    char status[64];
    if (!scanState.stopRequested) {
        std::snprintf(status, sizeof status, "Totaal: %d", count);
        services.SetProgressPosition(100);
    } else if (scanState.timedOut) {
        std::snprintf(status, sizeof status, "Tijdslimiet: %d", count);
    } else if (scanState.userInterrupted) {
        std::snprintf(status, sizeof status, "Onderbroken: %de", count);
    } else {
        std::snprintf(status, sizeof status, "Maximum: %d", count);
    }
    return status;
}

void SearchSession::ScanFiles(const SearchRequest& request, const SearchSettings& options,
                              const std::vector<PlannedFile>& planned, const std::string& base) {
    // Several threads pay only when each has a few stretches to do: starting
    // them and handing lines over costs more than a stretch or two. Below
    // that many bytes they still pay where the words cost more than their
    // bytes (long lines with letter variables), as a sample tells: then
    // every thread, with stretches small enough that each takes several and
    // none is left waiting for the last.
    std::int64_t stretchBytes = std::max<std::int64_t>(1, config.stretchBytes);
    int threads =
        scanState.totalBytes > 2 * std::int64_t{config.threads} * stretchBytes ? config.threads : 1;
    const std::int64_t leastBytes = std::max<std::int64_t>(1, stretchBytes / 16);
    if (threads == 1 && config.threads > 1 && scanState.totalBytes > 4 * leastBytes &&
        ScanCostsMore(request, options, planned)) {
        stretchBytes = std::clamp<std::int64_t>(scanState.totalBytes / (4 * config.threads),
                                                leastBytes, stretchBytes);
        threads = static_cast<int>(
            std::min<std::int64_t>(config.threads, scanState.totalBytes / stretchBytes));
    }
    if (threads > 1 && request.maxResults > 0) {
        ScanInStretches(request, options, planned, threads, stretchBytes);
    } else {
        for (int length = request.minLength; length <= request.maxLength; ++length) {
            if (scanState.stopRequested)
                break;
            if (!options.lengthSelected[static_cast<std::size_t>(length)])
                continue;
            ScanWordFile(request, options, WordFileName(base, length), length);
        }
    }
}

SearchOutcome SearchSession::OnSearch(const SearchSettings& given) {
    SearchingScope busy(searching);
    settings = given;
    const SearchSettings& options = PrepareIjSquares(given, squaredSettings);

    savedResults.clear();
    sortState = 0;
    if (settings.base.empty()) {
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
    request.exactLength = parsed->exactLength;

    scanState = ScanState{};
    services.SetProgressRange(0, 100);
    services.SetProgressPosition(0);

    const std::string base = squares ? IjSquareBase(settings.base) : settings.base;

    reversibleWords.reset();
    if (options.reversible) {
        auto entries = std::make_shared<ReversibleWords>();
        entries->Load(base, options.lengthSelected, request.minLength, request.maxLength);
        reversibleWords = std::move(entries);
    }

    if (squares && !AnyWordFile(base)) {
        services.ShowMessage("Geen IJ-woordbestanden bij " + settings.base +
                                 ": maak de set opnieuw met lexikorn-cli import",
                             "Fout", MessageIcon::Warning);
    }
    const std::vector<PlannedFile> planned = PlanWordFiles(base, request, options);
    if (squares)
        WarnMissingSquareFiles(request, options);
    ScanFiles(request, options, planned, base);

    patternNote = services.LineCount() == 0 && request.type == SearchType::Sequence
                      ? UnheldCharacterNote(request.pattern, base, request, options)
                      : std::string();
    std::string statusLine = EndOfScan();
    char status[96];
    if (request.type == SearchType::Product || request.type == SearchType::Sum) {
        std::snprintf(status, sizeof status, ", n = %" PRId64, request.numericTarget);
        statusLine += status;
    } else if (request.type == SearchType::Telephone) {
        statusLine += ", n = ";
        statusLine += UpToNul(request.pattern);
    }
    services.AppendLine(statusLine);
    reversibleWords.reset();

    if (request.type != SearchType::AnagramMinus)
        settings.anagramMinusCount = 0;
    return SearchOutcome::Completed;
}

void SearchSession::ScanWordFile(const SearchRequest& request, const SearchSettings& options,
                                 const std::string& fileName, int length) {
    (void)length;  // the files hold what they hold; the matchers decide what fits
    WordFileReader reader;
    if (!reader.Open(fileName))
        return;

    std::string title(titlePrefix);
    title += fileName;
    services.SetTitle(title);

    const WordScan scan = MakeWordScan(request, options, *this, reversibleWords.get());
    // The results go straight to the list; the window is pumped with every
    // 10001st line.
    struct SessionOut {
        SearchSession& session;
        const SearchRequest& request;
        bool Stopped() const { return session.scanState.stopRequested != 0; }
        void Tick(const WordFileReader& reader) {
            session.SetProgress(session.scanState.bytesDone + reader.Position(),
                                session.scanState.totalBytes);
            session.services.PumpMessages();
        }
        void Add(std::string_view text) {
            text = session.Listed(text);
            session.services.AppendLine(text);
            if (session.config.keepSavedResults)
                session.savedResults.emplace_back(text);
            ++session.scanState.resultCount;
        }
        char* Compose(std::size_t most) {
            if (session.lineBuffer.size() < most + 32)
                session.lineBuffer.resize(most + 32);
            return session.lineBuffer.data();
        }
        void Commit(std::size_t length) { Add({session.lineBuffer.data(), length}); }
        void Matched() {
            if (session.scanState.resultCount >= request.maxResults)
                session.scanState.stopRequested = 1;
        }
    } out{*this, request};
    WithPrefilter(
        scan, [&](const auto& prefilter) { ScanWords(scan, prefilter, reader, matchState, out); });

    // A file that changed since the first pass only skews the bar, which
    // SetProgress keeps in bounds.
    scanState.bytesDone += reader.Size();
}

void SearchSession::OnInterrupt() {
    scanState.stopRequested = 1;
    scanState.userInterrupted = 1;
}

void SearchSession::OnTimeLimit() {
    scanState.stopRequested = 1;
    scanState.timedOut = 1;
}

void SearchSession::OnToggleCase() {
    settings.upperCaseOutput = !settings.upperCaseOutput;
}

void SearchSession::OnToggleWithLength() {
    settings.withLength = !settings.withLength;
}

void SearchSession::OnToggleIJ() {
    settings.ijAsOneLetter = !settings.ijAsOneLetter;
}

int SearchSession::OnAnagramMinus() {
    ++settings.anagramMinusCount;
    if (settings.anagramMinusCount > 3)
        settings.anagramMinusCount = 1;
    return settings.anagramMinusCount;
}

}  // namespace lexikorn
