// SPDX-License-Identifier: GPL-3.0-or-later
// The loop over the lines of a word file that hands each fitting word over as
// its line of the list, and the byte-level helpers of those lines; inlined
// into both scans, as a call per line would cost more than the line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "prefilter/line_probe.h"
#include "prefilter/prefilter.h"
#include "scan/word_file.h"
#include "scan/word_scan.h"
#include "text/case_fold.h"
#include "text/simd.h"

namespace lexikorn {

// A word file is pumped once every 10001 lines.
constexpr int kLinesBetweenPumps = 10000;

// A line with "IJ" or "ij" is left out while "IJ één letter" is on.
inline bool HoldsIJ(std::string_view text) {
    return text.find("IJ") != std::string_view::npos || text.find("ij") != std::string_view::npos;
}

// HoldsIJ for a text whose 32 bytes from text.data() can be read: a line of
// fewer than 33 bytes takes four compares.
inline bool HoldsIJPadded(std::string_view text) {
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
inline char* WriteLengthPrefix(char* at, std::size_t number) {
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

// Copies `piece`, whose 32 bytes from piece.data() can be read, to `at`,
// where 32 bytes can be written past the piece; returns the end of the copy.
// A piece of up to 32 bytes goes as one block of 32.
inline char* CopyPadded(char* at, std::string_view piece) {
    if (piece.size() <= 32)
        std::memcpy(at, piece.data(), 32);  // two moves, no call
    else
        std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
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

}  // namespace lexikorn
