// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/search_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include <unistd.h>

#include "games/blank_pool.h"
#include "match/sequence_program.h"
#include "prefilter/anagram_prefilter.h"
#include "prefilter/blank_prefilter.h"
#include "prefilter/frequency_prefilter.h"
#include "prefilter/prefilter.h"
#include "prefilter/product_prefilter.h"
#include "prefilter/sequence_prefilter.h"
#include "prefilter/set_prefilter.h"
#include "prefilter/stack_prefilter.h"
#include "prefilter/subset_prefilter.h"
#include "prefilter/suffix_prefilter.h"
#include "prefilter/sum_prefilter.h"
#include "scan/reversal.h"
#include "scan/word_file.h"
#include "text/case_fold.h"
#include "text/ij_square.h"
#include "text/result_word.h"
#include "text/simd.h"

namespace lexikorn {

using namespace std::string_view_literals;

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

// The prefilter of the types that have none.
struct EveryWord {
    static constexpr bool kConfirms = false;
    static constexpr bool kSkipsLines = false;
    bool Padded(std::string_view) const { return true; }
};
static_assert(Prefilter<EveryWord>);

// These two fill the MatchState themselves where they can: the scan must see it.
static_assert(MatchingPrefilter<AnagramPrefilter> && MatchingPrefilter<SubsetPrefilter>);

}  // namespace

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

// A line with "IJ" or "ij" is left out while "IJ één letter" is on.
bool HoldsIJ(std::string_view text) {
    return text.find("IJ") != std::string_view::npos || text.find("ij") != std::string_view::npos;
}

// HoldsIJ for a text whose 32 bytes from text.data() can be read: a line of
// fewer than 33 bytes takes four compares.
bool HoldsIJPadded(std::string_view text) {
#if LEXIKORN_SSE2
    if (text.size() <= 32) {
        const bytes::Block block(text.data());
        auto bits = [&](char c) { return static_cast<std::uint32_t>(bytes::ByteBits(block, c)); };
        // An I whose next byte, still in the text, is a J.
        const std::uint32_t pairs = (bits('I') & bits('J') >> 1) | (bits('i') & bits('j') >> 1);
        const std::uint32_t inText =
            text.size() < 2
                ? 0
                : static_cast<std::uint32_t>((std::uint64_t{1} << (text.size() - 1)) - 1);
        return (pairs & inText) != 0;
    }
#endif
    return HoldsIJ(text);
}

// Writes "Met lengte"'s prefix for `number` at `at`, as "%2d. " would (five
// bytes up to 999); returns the end of what it wrote.
char* WriteLengthPrefix(char* at, std::size_t number) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    if (count == 1)
        *at++ = ' ';
    while (count > 0)
        *at++ = digits[--count];
    *at++ = '.';
    *at++ = ' ';
    return at;
}

// "Met lengte": the line's number in front of it.
std::string LengthPrefix(std::size_t number) {
    char prefix[24];
    return std::string(prefix, WriteLengthPrefix(prefix, number));
}

// Copies `piece`, whose 32 bytes from piece.data() can be read, to `at`,
// where 32 bytes can be written past the piece; returns the end of the copy.
// A piece of up to 32 bytes goes as one block of 32.
char* CopyPadded(char* at, std::string_view piece) {
    if (piece.size() <= 32)
        std::memcpy(at, piece.data(), 32);  // two moves, no call
    else
        std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
}

// The text of list lines, growing at its end.
class ListText {
  public:
    // Makes room for `count` bytes at the end and 32 more past them, and
    // returns where they go.
    char* Reserve(std::size_t count) {
        if (capacity - size < count + kSlack)
            Grow(count);
        return data.get() + size;
    }
    // Takes `count` bytes written where Reserve said into the text.
    void Extend(std::size_t count) { size += count; }
    std::size_t Size() const { return size; }
    std::string_view View() const { return {data.get(), size}; }
    void Clear() { size = 0; }

  private:
    static constexpr std::size_t kSlack = 32;
    void Grow(std::size_t count) {
        const std::size_t wanted =
            std::max({2 * capacity, size + count + kSlack, std::size_t{4096}});
        // Not cleared: only what is written is ever read.
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (size > 0)
            std::memcpy(grown.get(), data.get(), size);
        data = std::move(grown);
        capacity = wanted;
    }
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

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

namespace {

// What the words of a search are examined with, the same for every word file.
struct WordScan {
    const SearchRequest& request;
    MatchContext context;
    std::string_view pattern;
    LineProbe probe;
    ResultFilter accept;
    const ReversibleWords* reversible;  // null: every word may be listed
    bool upperCaseOutput;
    bool withLength;
    bool ijAsOneLetter;
    // A pool pattern with blanks, or a rack: lines show the blanks' letters.
    bool blankPool;
    bool showsBlanks;
    std::string requiredLetters;  // of an Anagram pattern with blanks
};

WordScan MakeWordScan(const SearchRequest& request, const SearchSettings& options,
                      const SearchSession& session, const ReversibleWords* reversible) {
    const std::string_view pattern = UpToNul(request.pattern);
    const bool poolType = request.type == SearchType::Anagram || request.type == SearchType::Set ||
                          request.type == SearchType::Subset ||
                          request.type == SearchType::AnagramMinus;
    const bool blankPool =
        poolType && games::HoldsBlank(pattern, request.type == SearchType::Anagram);
    const std::string_view rack =
        request.type == SearchType::Sequence ? std::string_view(options.rack) : std::string_view{};
    return WordScan{request,
                    MatchContext{options.slashSet, options.backslashSet, request.numericTarget,
                                 request.anagramMinusCount, rack},
                    pattern,
                    [&] {
                        LineProbe probe =
                            request.type == SearchType::Sequence && !request.reverseWords
                                ? SequenceLineProbe(request.sequence)
                                : LineProbe{};
                        PlanProbe(probe);
                        return probe;
                    }(),
                    ResultFilter(options),
                    reversible,
                    session.Settings().upperCaseOutput,
                    session.Settings().withLength,
                    session.Settings().ijAsOneLetter && !session.Settings().ijSquare,
                    blankPool,
                    blankPool || !rack.empty(),
                    blankPool ? RequiredLetters(pattern) : std::string{}};
}

// Calls f with the prefilter of the search's type, made for this caller
// alone (a compiled Sequence pattern keeps scratch space).
template <class F>
void WithPrefilter(const WordScan& scan, F&& f) {
    const std::string_view pattern = scan.pattern;
    if (scan.request.reverseWords) {
        f(ReversedWordTest{});
        return;
    }
    // With a rack the board's prefilter passes words to the matcher, which
    // tries the rack.
    auto board = [&]<Prefilter Test>(Test&& test) {
        if (scan.context.rack.empty())
            f(std::forward<Test>(test));
        else
            f(Unconfirmed<std::remove_cvref_t<Test>>{std::forward<Test>(test)});
    };
    if (scan.blankPool) {
        if (scan.request.type == SearchType::Anagram)
            f(Unconfirmed<AnagramPrefilter>{AnagramPrefilter(scan.requiredLetters)});
        else if (scan.request.type == SearchType::Subset)
            f(BlankSubsetPrefilter(pattern));
        else
            f(EveryWord{});
        return;
    }
    switch (scan.request.type) {
        case SearchType::Anagram:
            f(AnagramPrefilter(pattern));
            break;
        case SearchType::Set:
            f(SetPrefilter(pattern));
            break;
        case SearchType::Subset:
            f(SubsetPrefilter(pattern));
            break;
        case SearchType::Frequency:
            f(FrequencyPrefilter(pattern));
            break;
        case SearchType::Stack:
            f(StackPrefilter(pattern));
            break;
        case SearchType::Product:
            f(ProductPrefilter(scan.request.numericTarget));
            break;
        case SearchType::Sum:
            f(SumPrefilter(scan.request.numericTarget));
            break;
        case SearchType::Sequence:
            // A pattern like *ING is decided by the end of the word alone.
            if (const SequencePattern& sequence = scan.request.sequence;
                SuffixPrefilter::Applies(sequence)) {
                board(SuffixPrefilter(sequence));
            } else {
                SequenceProgram program(sequence, scan.context);
                const VariablesPrefilter equalities(sequence);
                if (equalities.Applies() || equalities.Exact())
                    board(GuardedSequencePrefilter(SequencePrefilter(program, sequence.negated),
                                                   equalities));
                else
                    board(SequencePrefilter(program, sequence.negated));
            }
            break;
        default:
            f(EveryWord{});
            break;
    }
}

// Hands the line of a fitting word over to `out` (as ScanWords says): the
// word as read when nothing is added or converted, else the line made once,
// where it goes. "IJ één letter" may still leave it out.
template <class Out>
[[gnu::always_inline]] inline void ListFittingWord(const WordScan& scan, std::string_view word,
                                                   const MatchState& matchState, Out& out) {
    const SearchRequest& request = scan.request;
    // Left-over letters are valid only after these three matchers.
    const std::string_view rest = request.type == SearchType::Anagram ||
                                          request.type == SearchType::AnagramMinus ||
                                          request.type == SearchType::Subset
                                      ? matchState.restLetters.View()
                                      : std::string_view{};
    // The letters blanks stood for, behind the word as " ?LETTERS".
    const std::string_view blanks =
        scan.showsBlanks ? matchState.blankLetters.View() : std::string_view{};
    if (rest.empty() && blanks.empty() && scan.upperCaseOutput && !scan.withLength) {
        // Nothing to add or convert: the word goes out as read.
        if (!scan.ijAsOneLetter || !HoldsIJPadded(word))
            out.Add(word);
    } else {
        // The line is made once, where it goes (22 bytes leave room
        // for any length prefix). The rest letters' buffer holds more
        // than 32 bytes; the extra letters' not.
        const std::string_view extra = request.type == SearchType::AnagramMinus
                                           ? matchState.extraLetters.View()
                                           : std::string_view{};
        char* const line =
            out.Compose(22 + word.size() + 2 + blanks.size() + 3 + rest.size() + 3 + extra.size());
        char* at = line;
        if (scan.withLength)
            at = WriteLengthPrefix(at, word.size());
        const char* const wordAt = at;
        at = CopyPadded(at, word);
        if (!blanks.empty()) {
            std::memcpy(at, " ?", 2);
            std::memcpy(at + 2, blanks.data(), blanks.size());
            at += 2 + blanks.size();
        }
        if (!rest.empty()) {
            std::memcpy(at, request.type == SearchType::Subset ? " + " : " - ", 3);
            at = CopyPadded(at + 3, rest);
            if (!extra.empty()) {
                std::memcpy(at, " + ", 3);
                std::memcpy(at + 3, extra.data(), extra.size());
                at += 3 + extra.size();
            }
        }
        const auto length = static_cast<std::size_t>(at - line);
        if (!scan.upperCaseOutput)
            LowerCase(line, length);
        // The word as it goes out decides, not its left-over letters ("AS + IJ").
        if (!scan.ijAsOneLetter || !HoldsIJ({wordAt, word.size()}))
            out.Commit(length);
    }
}

// The prefilter as the probe asks it at each short line it stops at, so
// that a line refused there costs no stop. Not a suffix's: it stops only
// where the prefilter nearly always passes. Its counts live as long as the
// scan.
template <Prefilter Test>
PrefilterRef ProbePrefilter(const Test& prefilter) {
    PrefilterRef ref;
    if constexpr (Test::kSkipsLines) {
        ref.refuses = [](const void* test, std::string_view word) {
            return !static_cast<const Test*>(test)->Padded(word);
        };
        ref.test = &prefilter;
    }
    return ref;
}

// Passes over the lines ahead that cannot hold a fitting word, unread but
// counted in `lineCounter`, never past the line that brings the tick (every
// 10001st). True when the prefilter has already passed the next line.
template <Prefilter Test>
[[gnu::always_inline]] inline bool SkipHopelessLines(const LineProbe& probe, const Test& prefilter,
                                                     PrefilterRef& prefilterRef,
                                                     WordFileReader& reader, int& lineCounter) {
    bool passes = false;
    if (!probe.Empty() && lineCounter < kLinesBetweenPumps) {
        lineCounter += static_cast<int>(reader.SkipLinesFailing(
            probe, static_cast<std::size_t>(kLinesBetweenPumps - lineCounter), prefilterRef,
            passes));
    }
    // The prefilter then passes over lines too: without a probe as far
    // as it may, behind a probe's stop only the line stopped at (the
    // lines after it are mostly ones the probe passes over). The probe
    // of a suffix stops only in front of lines whose word nearly always
    // ends with it: the prefilter would pass them.
    if constexpr (Test::kSkipsLines) {
        if (!passes && lineCounter < kLinesBetweenPumps) {
            const int most = probe.Empty() ? kLinesBetweenPumps - lineCounter : 1;
            lineCounter += static_cast<int>(
                reader.SkipWordsFailing(prefilter, static_cast<std::size_t>(most), passes));
        }
    }
    return passes;
}

// Whether `word`, which the prefilter passed, fits the search; `matchState`
// is then as ListFittingWord reads it.
template <Prefilter Test>
[[gnu::always_inline]] inline bool WordFits(const WordScan& scan, const Test& prefilter,
                                            std::string_view word, MatchState& matchState) {
    // The file of 19 and more holds every longer length: a length above 19
    // asked for is that one.
    if (scan.request.exactLength > 0 &&
        word.size() != static_cast<std::size_t>(scan.request.exactLength))
        return false;
    if constexpr (Test::kConfirms) {
        matchState.matched = 1;
        matchState.ampLetter = 0;
        matchState.dollarLetter = 0;
        matchState.caretLetter = 0;
    } else {
        bool decided = false;
        if constexpr (MatchingPrefilter<Test>)
            decided = prefilter.Match(matchState, word);
        if (!decided) {
            // A search of words read backwards matches each word turned round.
            std::string_view tested = word;
            if constexpr (TurningPrefilter<Test>)
                tested = prefilter.Turned(word);
            MatchCleanWord(matchState, scan.context, scan.request.type, scan.pattern, tested);
        }
        if (!matchState.matched)
            return false;
    }
    return scan.reversible == nullptr || scan.reversible->HasReversalOf(word);
}

// Examines the words of `reader` and hands each result over as its line of
// the list: a bare word (32 bytes from its data() can be read) to out.Add,
// any other line written where out.Compose(most) says (at most `most` bytes,
// with room for 32 more) and then out.Commit(length)ed. `out` also says when
// to stop (Stopped, checked before each line), hears of every 10001st line
// (Tick, where the window is pumped) and of every word that fitted (Matched,
// after Add or Commit when it was listed).
template <Prefilter Test, class Out>
void ScanWords(const WordScan& scan, const Test& prefilter, WordFileReader& reader,
               MatchState& matchState, Out& out) {
    PrefilterRef prefilterRef = ProbePrefilter(prefilter);
    int lineCounter = 0;
    for (;;) {
        if (out.Stopped())
            break;
        const bool passes =
            SkipHopelessLines(scan.probe, prefilter, prefilterRef, reader, lineCounter);
        const std::string_view line = reader.NextWord();
        if (line.data() == nullptr)
            break;
        if (lineCounter == kLinesBetweenPumps) {
            lineCounter = 0;
            out.Tick(reader);
        } else {
            ++lineCounter;
        }

        const std::string_view word = reader.MayHoldNul() ? UpToNul(line) : line;
        if (!passes && !prefilter.Padded(word))
            continue;
        if (!WordFits(scan, prefilter, word, matchState))
            continue;
        if (scan.accept(word))
            ListFittingWord(scan, word, matchState, out);
        out.Matched();
    }
}

// A stretch of a word file, examined by one thread.
struct Stretch {
    std::size_t file;  // index into the files of the search
    std::int64_t from;
    std::int64_t to;
};

// Lines of a stretch, each followed by a newline.
struct LinePart {
    ListText text;
    std::vector<std::size_t> ends;  // one past each line's newline
    bool fromList = false;          // made by the list's own thread
    void Clear() {
        text.Clear();
        ends.clear();
    }
};

// What a stretch gave. The thread that examines it writes `filling` and
// `opened` (before its first part goes); the rest changes under the board's
// lock. Every line added writes the sizes of `filling`: two threads must not
// share a cache line.
struct alignas(64) StretchLines {
    LinePart filling;
    std::deque<LinePart> ready;  // handed over, for the list in this order
    bool opened = false;
    bool endOfData = false;  // a 0x1A ended the file's data in this stretch
    bool finished = false;   // its last part is among `ready`
};

// Where the threads of a search take their stretches and hand over their
// lines. A thread takes the next stretch while fewer than `ahead` stretches
// wait for the list, and hands its lines over in parts, going on with the
// next part at once; it waits only while the parts not yet listed hold more
// than `waitingBytes` and its stretch is not the one being listed. So memory
// stays flat, whatever the files hold.
class StretchBoard {
  public:
    // A part holds about `partBytes` bytes at most, and a line per 16 of them.
    StretchBoard(std::size_t stretches, std::size_t ahead, std::size_t partBytes)
        : partBytes(partBytes),
          partLines(std::max<std::size_t>(1, partBytes / 16)),
          stretches(stretches),
          ahead(ahead),
          waitingBytes(4 * partBytes),
          slots(ahead) {}

    const std::size_t partBytes;
    const std::size_t partLines;

    // The next stretch for a thread, or false when there is none or the
    // search is over. Waits while `ahead` stretches wait for the list. The
    // list's own thread (`forList`) does not wait, and takes none while more
    // than a part of the others' or of its own waits for it: its own parts
    // wait until the list comes to its stretch, so it takes one only when the
    // list keeps up.
    bool Take(std::size_t& index, bool forList = false) {
        std::unique_lock lock(mutex);
        auto mayTake = [&] {
            return next < listed + ahead &&
                   (!forList || (waiting <= partBytes && ownWaiting <= partBytes));
        };
        if (!forList)
            changed.wait(lock, [&] { return abandoned.load() || next >= stretches || mayTake(); });
        if (abandoned.load() || next >= stretches || !mayTake())
            return false;
        index = next++;
        StretchLines& lines = Slot(index);
        lines.finished = false;
        lines.opened = false;
        lines.endOfData = false;
        lines.filling.Clear();
        return true;
    }
    StretchLines& Slot(std::size_t index) { return slots[index % ahead]; }

    // From the thread that examines stretch `index`: the lines in `filling`
    // are ready, and `last` says whether more follow. Unless `last` or not
    // `mayWait`, waits while too much waits for the list, but never when the
    // list waits for this stretch. With `last`, `endOfData` says whether a
    // 0x1A ended the file's data in the stretch.
    void Hand(std::size_t index, bool last, bool mayWait, bool endOfData = false) {
        StretchLines& lines = Slot(index);
        std::unique_lock lock(mutex);
        lines.endOfData = endOfData;
        // The list's own parts wait apart: the others must not wait for
        // those, which the list's thread makes instead of listing.
        lines.filling.fromList = !mayWait;
        (mayWait ? waiting : ownWaiting) += lines.filling.text.Size();
        lines.ready.push_back(std::move(lines.filling));
        lines.filling = TakeSpare();
        lines.finished = last;
        changed.notify_all();
        if (!last && mayWait)
            changed.wait(lock, [&] {
                return waiting <= waitingBytes || index == listed || abandoned.load();
            });
    }

    // What the list learns with a part of a stretch.
    struct PartNews {
        bool last = false;       // it ends the stretch
        bool opened = false;     // the stretch's file opened
        bool endOfData = false;  // with `last`: a 0x1A ended the file's data
    };
    // From the list: moves the next part of stretch `index` into `part`
    // (whose buffers are kept for later parts). Without `wait`, false when no
    // part is ready.
    bool TakePart(std::size_t index, LinePart& part, PartNews& news, bool wait) {
        StretchLines& lines = Slot(index);
        std::unique_lock lock(mutex);
        if (wait)
            changed.wait(lock, [&] { return !lines.ready.empty(); });
        if (lines.ready.empty())
            return false;
        part.Clear();
        spare.push_back(std::move(part));
        part = std::move(lines.ready.front());
        lines.ready.pop_front();
        (part.fromList ? ownWaiting : waiting) -= part.text.Size();
        // Read before the slot may go to another stretch.
        news.last = lines.finished && lines.ready.empty();
        news.opened = lines.opened;
        news.endOfData = lines.endOfData;
        if (news.last)
            listed = index + 1;
        changed.notify_all();
        return true;
    }
    void Abandon() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        changed.notify_all();
    }
    const std::atomic<bool>& Abandoned() const { return abandoned; }

  private:
    LinePart TakeSpare() {
        if (spare.empty())
            return {};
        LinePart part = std::move(spare.back());
        spare.pop_back();
        return part;
    }

    const std::size_t stretches;
    const std::size_t ahead;
    const std::size_t waitingBytes;
    std::vector<StretchLines> slots;
    std::vector<LinePart> spare;  // emptied parts, their buffers kept
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;        // the stretch a thread takes next
    std::size_t listed = 0;      // stretches the list has taken whole
    std::size_t waiting = 0;     // bytes of the parts handed over, not yet listed
    std::size_t ownWaiting = 0;  // the same of the list's own parts
    std::atomic<bool> abandoned{false};
};

// A scan's results when they go to a stretch's lines.
class StretchOut {
  public:
    // `mayWait` is false for the list's own thread: it cannot wait for itself.
    // `afterPart`, when given, is called after each part handed over, and
    // says whether to stop.
    StretchOut(StretchBoard& board, std::size_t index, int maxResults, bool mayWait,
               const std::function<bool()>* afterPart)
        : board(board),
          index(index),
          lines(board.Slot(index)),
          maxResults(maxResults),
          mayWait(mayWait),
          afterPart(afterPart) {}
    bool Stopped() const { return stopped; }
    void Tick(const WordFileReader&) {
        if (board.Abandoned().load(std::memory_order_relaxed))
            stopped = true;
    }
    void Add(std::string_view word) {
        char* const at = lines.filling.text.Reserve(word.size() + 1);
        CopyPadded(at, word);
        Commit(word.size());
    }
    // A line is written at the end of the text, and then committed or not.
    char* Compose(std::size_t most) { return lines.filling.text.Reserve(most + 1); }
    void Commit(std::size_t length) {
        LinePart& part = lines.filling;
        part.text.Reserve(length + 1)[length] = '\n';
        part.text.Extend(length + 1);
        part.ends.push_back(part.text.Size());
        ++listed;
        if (part.text.Size() >= board.partBytes || part.ends.size() >= board.partLines) {
            board.Hand(index, false, mayWait);
            if (board.Abandoned().load() || (afterPart != nullptr && (*afterPart)()))
                stopped = true;
        }
    }
    // The list never takes more than maxResults lines of one stretch.
    void Matched() {
        if (listed >= maxResults)
            stopped = true;
    }

  private:
    StretchBoard& board;
    const std::size_t index;
    StretchLines& lines;
    const int maxResults;
    const bool mayWait;
    const std::function<bool()>* afterPart;
    int listed = 0;  // lines of this stretch, in all its parts
    bool stopped = false;
};

// The other threads of a search in stretches, each running `work`. However
// the search ends, they are told to stop and waited for on the way out.
class WorkerThreads {
  public:
    WorkerThreads(std::size_t count, StretchBoard& board, const std::function<void()>& work,
                  ThreadPlacement* placement)
        : board(board), placement(placement) {
        threads.reserve(count);
        if (placement != nullptr)
            placement->Begin(count + 1);
        for (std::size_t i = 0; i < count; ++i) {
            threads.emplace_back(work);
            if (placement != nullptr)
                placement->Place(threads.back(), i + 1);
        }
    }
    ~WorkerThreads() {
        board.Abandon();
        for (std::thread& thread : threads)
            thread.join();
        if (placement != nullptr)
            placement->End();
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

  private:
    StretchBoard& board;
    ThreadPlacement* placement;
    std::vector<std::thread> threads;
};

}  // namespace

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

// The examining side of a search in stretches: each thread takes stretches
// from the board and hands their lines over to it.
class SearchSession::StretchWork {
  public:
    StretchWork(const WordScan& scan, const std::vector<PlannedFile>& files,
                const std::vector<Stretch>& stretches, StretchBoard& board, int maxResults)
        : scan(scan), files(files), stretches(stretches), board(board), maxResults(maxResults) {}

    // The files cut into stretches of `bytes` at the most, in file order; an
    // empty file is one empty stretch.
    static std::vector<Stretch> Cut(const std::vector<PlannedFile>& files, std::int64_t bytes) {
        std::vector<Stretch> stretches;
        bytes = std::max<std::int64_t>(1, bytes);
        for (std::size_t file = 0; file < files.size(); ++file) {
            const std::int64_t size = files[file].size;
            std::int64_t from = 0;
            do {
                const std::int64_t to = size - from > bytes ? from + bytes : size;
                stretches.push_back({file, from, to});
                from = to;
            } while (from < size);
        }
        return stretches;
    }

    // A thread of its own: stretch after stretch, until the board has none.
    void Work() const {
        WordFileReader reader;
        MatchState state;
        WithPrefilter(scan, [&](const auto& prefilter) {
            std::size_t index = 0;
            while (board.Take(index))
                Scan(prefilter, reader, state, index, true, nullptr);
        });
    }

    // Examines stretch `index` (taken from the board) and hands over its
    // lines; `mayWait` and `afterPart` as StretchOut takes them.
    template <Prefilter Test>
    void Scan(const Test& prefilter, WordFileReader& reader, MatchState& state, std::size_t index,
              bool mayWait, const std::function<bool()>* afterPart) const {
        const Stretch& stretch = stretches[index];
        StretchLines& lines = board.Slot(index);
        // Read by the list only after the first part is handed over.
        lines.opened = reader.OpenStretch(files[stretch.file].name, stretch.from, stretch.to,
                                          files[stretch.file].size);
        bool endOfData = false;
        if (lines.opened) {
            StretchOut out(board, index, maxResults, mayWait, afterPart);
            ScanWords(scan, prefilter, reader, state, out);
            endOfData = reader.EndOfDataSeen();
            reader.Close();
        }
        board.Hand(index, true, mayWait, endOfData);
    }

  private:
    const WordScan& scan;
    const std::vector<PlannedFile>& files;
    const std::vector<Stretch>& stretches;
    StretchBoard& board;
    const int maxResults;
};

// The listing side of a search in stretches, on the calling thread: the
// lines of stretch after stretch in file order, each file's name in the
// title when its first lines come, the bar moved on with each stretch done,
// the window pumped with each part.
class SearchSession::StretchList {
  public:
    StretchList(SearchSession& session, const std::vector<PlannedFile>& files,
                const std::vector<Stretch>& stretches, StretchBoard& board, int maxResults)
        : session(session),
          files(files),
          stretches(stretches),
          board(board),
          maxResults(maxResults),
          titled(files.size()),
          endedFile(files.size()) {}

    // Every stretch listed, or the search stopped.
    bool Over() const { return index >= stretches.size() || session.scanState.stopRequested; }

    // Lists the next part of the stretch listed next, waiting for it with
    // `wait`. False when none was ready.
    bool ListPart(bool wait) {
        StretchBoard::PartNews news;
        if (!board.TakePart(index, part, news, wait))
            return false;
        const Stretch& stretch = stretches[index];
        if (stretch.file != endedFile && news.opened) {
            if (titled != stretch.file) {
                titled = stretch.file;
                std::string title(titlePrefix);
                title += files[stretch.file].name;
                session.services.SetTitle(title);
            }
            if (news.last && news.endOfData)
                endedFile = stretch.file;
            session.TakeStretchLines(part.text.View(), part.ends, maxResults);
        }
        if (news.last) {
            session.scanState.bytesDone += stretch.to - stretch.from;
            session.SetProgress(session.scanState.bytesDone, session.scanState.totalBytes);
            ++index;
        }
        session.services.PumpMessages();
        return true;
    }

    // Lists what is ready, also while this thread examines a stretch of its
    // own (which may be the next to list); true when the search is over.
    bool ListReady() {
        while (!Over() && ListPart(false)) {
        }
        return session.scanState.stopRequested != 0;
    }

  private:
    SearchSession& session;
    const std::vector<PlannedFile>& files;
    const std::vector<Stretch>& stretches;
    StretchBoard& board;
    const int maxResults;
    LinePart part;          // its buffers kept from part to part
    std::size_t index = 0;  // the stretch listed next
    std::size_t titled;     // the file in the title
    std::size_t endedFile;  // its data ended at a 0x1A
};

bool SearchSession::ScanCostsMore(const SearchRequest& request, const SearchSettings& options,
                                  const std::vector<PlannedFile>& files) {
    // Only a Volgorde pattern costs more than its bytes, on long lines.
    if (request.type != SearchType::Sequence || files.empty())
        return false;
    const auto largest = std::max_element(
        files.begin(), files.end(),
        [](const PlannedFile& a, const PlannedFile& b) { return a.size < b.size; });
    const std::int64_t bytes = std::min(largest->size, kCostSampleBytes);
    WordFileReader reader;
    if (bytes <= 0 || !reader.OpenStretch(largest->name, 0, bytes, bytes))
        return false;
    const WordScan scan = MakeWordScan(request, options, *this, reversibleWords.get());
    const auto start = std::chrono::steady_clock::now();
    std::size_t fits = 0;
    WithPrefilter(scan, [&](const auto& prefilter) {
        std::string_view word;
        while (reader.NextLine(word))
            fits += prefilter.Padded(word) ? 1 : 0;
    });
    const auto took = std::chrono::steady_clock::now() - start;
    reader.Close();
    // A search that reaches its maximum soon reads only that far.
    const std::int64_t toRead =
        fits == 0 ? scanState.totalBytes
                  : std::min<std::int64_t>(
                        scanState.totalBytes,
                        std::int64_t{request.maxResults} * bytes / static_cast<std::int64_t>(fits));
    return took * toRead / bytes > config.threadsPayAfter;
}

void SearchSession::ScanInStretches(const SearchRequest& request, const SearchSettings& options,
                                    const std::vector<PlannedFile>& files, int threadCount,
                                    std::int64_t stretchBytes) {
    const WordScan scan = MakeWordScan(request, options, *this, reversibleWords.get());
    const std::vector<Stretch> stretches = StretchWork::Cut(files, stretchBytes);
    const auto threads = static_cast<std::size_t>(std::max(1, threadCount));
    StretchBoard board(stretches.size(), 2 * threads + 2,
                       static_cast<std::size_t>(std::max<std::int64_t>(1, config.partBytes)));
    const StretchWork work(scan, files, stretches, board, request.maxResults);
    StretchList list(*this, files, stretches, board, request.maxResults);
    const std::function<bool()> listReady = [&] { return list.ListReady(); };

    // This thread lists the lines and, while the next lines to list are not
    // ready, examines a stretch of its own: one thread per processor in all.
    const WorkerThreads workers(
        threads - 1, board, [&] { work.Work(); }, config.placement);
    WordFileReader ownReader;
    WithPrefilter(scan, [&](const auto& prefilter) {
        while (!list.Over()) {
            if (list.ListPart(false))
                continue;
            std::size_t own = 0;
            if (board.Take(own, true)) {
                work.Scan(prefilter, ownReader, matchState, own, false, &listReady);
                continue;
            }
            // The stretch listed next has been taken: its lines will come.
            list.ListPart(true);
        }
    });
}

namespace {

// The squares of a part of list lines (line i ends in the newline before
// ends[i]) written as `pair` in one pass over the part, into `expanded` and
// `expandedEnds`: each square moves the ends of the lines after it on by one.
void ExpandPartSquares(std::string_view text, std::span<const std::size_t> ends, const char* pair,
                       std::string& expanded, std::vector<std::size_t>& expandedEnds) {
    expanded.reserve(text.size() + text.size() / 8);
    expandedEnds.assign(ends.begin(), ends.end());
    std::size_t from = 0;
    std::size_t line = 0;
    const char* square;
    while ((square = static_cast<const char*>(
                std::memchr(text.data() + from, kIjSquare, text.size() - from))) != nullptr) {
        const auto at = static_cast<std::size_t>(square - text.data());
        for (; line < ends.size() && ends[line] <= at; ++line)
            expandedEnds[line] += expanded.size() - from;
        expanded.append(text.substr(from, at - from));
        expanded.append(pair, 2);
        from = at + 1;
    }
    for (; line < ends.size(); ++line)
        expandedEnds[line] += expanded.size() - from;
    expanded.append(text.substr(from));
}

}  // namespace

void SearchSession::TakeStretchLines(std::string_view text, std::span<const std::size_t> ends,
                                     int maxResults) {
    if (ends.empty())
        return;
    // Only the lines up to the maximum.
    const auto room = static_cast<std::size_t>(std::max(0, maxResults - scanState.resultCount));
    if (ends.size() > room) {
        ends = ends.first(room);
        text = text.substr(0, room == 0 ? 0 : ends.back());
    }
    std::string expanded;
    std::vector<std::size_t> expandedEnds;
    if (squares && std::memchr(text.data(), kIjSquare, text.size()) != nullptr) {
        ExpandPartSquares(text, ends, settings.upperCaseOutput ? "IJ" : "ij", expanded,
                          expandedEnds);
        text = expanded;
        ends = expandedEnds;
    }
    services.AppendLines(text, ends);
    if (config.keepSavedResults) {
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            savedResults.emplace_back(text.substr(start, end - 1 - start));
            start = end;
        }
    }
    scanState.resultCount += static_cast<int>(ends.size());
    if (scanState.resultCount >= maxResults)
        scanState.stopRequested = 1;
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
