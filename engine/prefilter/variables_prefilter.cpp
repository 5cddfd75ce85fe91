// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/variables_prefilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "prefilter/word_bytes.h"
#include "text/simd.h"

namespace lexikorn {

// What reading the pattern leaves for the constructor's later steps.
struct VariablesPrefilter::Reading {
    std::vector<Run> all{Run{0, Run::kAtStart, {}, {}, {}, {}, 0, 0}};
    // Where each variable stands first in the run, and in the first run.
    std::ptrdiff_t first[3] = {-1, -1, -1};
    std::ptrdiff_t inStartRun[3] = {-1, -1, -1};
    int capturesAfterStart[3] = {};  // a variable captured anew after the first run
    bool capturedInStartRun[3] = {};
    // The run and place of each variable's capture, how often it is
    // captured, and the tests in other runs than the capture's: {run,
    // offset, variable}.
    std::size_t captureRun[3] = {kNone, kNone, kNone};
    std::size_t captureOffset[3] = {};
    int captures[3] = {};
    std::vector<std::array<std::size_t, 3>> testsElsewhere;
    // Whether the pattern holds only what the runs test exactly: literal
    // bytes, '?' and one variable (so that no test of a letter has another
    // to differ from).
    bool onlyExactItems = true;
    bool used[3] = {};
};

VariablesPrefilter::VariablesPrefilter(const SequencePattern& pattern) {
    if (pattern.negated || pattern.elements.empty())
        return;
    Reading reading;
    ReadRuns(pattern, reading);
    AnchorRuns(reading);
    NumberDistances(reading);
    ChooseBindingRun(reading);
    DecideExact(reading);
    KeepRunsWithPlaces(reading);
}

void VariablesPrefilter::ReadRuns(const SequencePattern& pattern, Reading& reading) {
    using Kind = SequenceElement::Kind;
    std::vector<Run>& all = reading.all;
    for (const SequenceElement& element : pattern.elements) {
        Run& run = all.back();
        if (element.kind == Kind::kStar) {
            if (all.size() == 1)
                std::copy(std::begin(reading.first), std::end(reading.first),
                          std::begin(reading.inStartRun));
            all.push_back(Run{0, Run::kFloating, {}, {}, {}, {}, 0, 0});
            std::fill(std::begin(reading.first), std::end(reading.first), -1);
            continue;
        }
        const std::size_t at = run.length++;
        switch (element.kind) {
            case Kind::kCapture:
                ReadCapture(element.variable, at, reading);
                break;
            case Kind::kTest:
                ReadTest(element.variable, at, reading);
                break;
            case Kind::kNotBlank:
                run.notBlank.push_back(at);
                break;
            case Kind::kByte:
                ReadLiteral(element.byte, at, reading);
                break;
            default:  // a group or a letter set
                reading.onlyExactItems = false;
                break;
        }
    }
}

// A variable is captured where it stands first and tested where it stands
// again.
void VariablesPrefilter::ReadCapture(std::size_t var, std::size_t at, Reading& reading) {
    reading.first[var] = static_cast<std::ptrdiff_t>(at);
    if (reading.all.size() == 1)
        reading.capturedInStartRun[var] = true;
    else
        ++reading.capturesAfterStart[var];
    reading.captureRun[var] = reading.all.size() - 1;
    reading.captureOffset[var] = at;
    ++reading.captures[var];
    reading.used[var] = true;
}

void VariablesPrefilter::ReadTest(std::size_t var, std::size_t at, Reading& reading) {
    Run& run = reading.all.back();
    reading.used[var] = true;
    if (reading.captureRun[var] != kNone && reading.captureRun[var] != reading.all.size() - 1)
        reading.testsElsewhere.push_back({reading.all.size() - 1, at, var});
    std::ptrdiff_t& where = reading.first[var];
    if (where >= 0)
        run.equal.push_back({static_cast<std::size_t>(where), at, 0});
    else
        where = static_cast<std::ptrdiff_t>(at);
}

void VariablesPrefilter::ReadLiteral(char byte, std::size_t at, Reading& reading) {
    Run& run = reading.all.back();
    const auto known = std::find(literalBytes.begin(), literalBytes.end(), byte);
    if (known != literalBytes.end() || literalBytes.size() < kMostLiterals) {
        run.literals.push_back({at, static_cast<std::size_t>(known - literalBytes.begin())});
        if (known == literalBytes.end())
            literalBytes.push_back(byte);
    } else {
        reading.onlyExactItems = false;
    }
}

void VariablesPrefilter::AnchorRuns(Reading& reading) {
    // The last run, behind a '*', ends at the word's end; without a '*' the
    // one run is the whole word.
    std::vector<Run>& all = reading.all;
    if (all.size() == 1) {
        all.front().anchor = Run::kWhole;
        return;
    }
    all.back().anchor = Run::kAtEnd;
    // A variable of the first run that stands in the last run too: both
    // places are fixed, one from the start and one from the end. Only while
    // the variable keeps the letter it was captured with there.
    for (int v = 0; v < 3; ++v) {
        if (reading.inStartRun[v] >= 0 && reading.first[v] >= 0 && reading.capturedInStartRun[v] &&
            reading.capturesAfterStart[v] == 0) {
            acrossWord.emplace_back(static_cast<std::size_t>(reading.inStartRun[v]),
                                    all.back().length - static_cast<std::size_t>(reading.first[v]));
        }
    }
}

void VariablesPrefilter::NumberDistances(Reading& reading) {
    for (Run& run : reading.all) {
        for (Run::Equal& equal : run.equal) {
            const std::size_t distance = equal.second - equal.first;
            const auto known = std::find(distances.begin(), distances.end(), distance);
            equal.distance = static_cast<std::size_t>(known - distances.begin());
            if (known == distances.end())
                distances.push_back(distance);
            anyEqual = true;
        }
    }
    for (Run& run : reading.all) {
        run.firstTest = ownTests.size();
        for (const Run::Equal& equal : run.equal)
            ownTests.push_back({equal.distance, equal.first});
        for (const Run::Literal& literal : run.literals)
            ownTests.push_back({kMostDistances + literal.index, literal.offset});
        for (const std::size_t offset : run.notBlank)
            ownTests.push_back({kNotBlank, offset});
        anyNotBlank = anyNotBlank || !run.notBlank.empty();
        run.endTest = ownTests.size();
    }
}

void VariablesPrefilter::ChooseBindingRun(Reading& reading) {
    // The run whose captures the most tests in later runs see: it is tried
    // at each of its places, and those tests then ask for its letters. Only
    // a variable captured once keeps that letter for all its later tests.
    std::size_t testsOf[3] = {};
    for (const auto& [run, offset, var] : reading.testsElsewhere) {
        if (reading.captures[var] == 1)
            ++testsOf[var];
    }
    // A run with nothing of its own to hold fits at most places, each a try
    // of the later runs: the matcher does better there.
    std::vector<Run>& all = reading.all;
    const std::size_t* const captureRun = reading.captureRun;
    std::size_t best = 0;
    for (std::size_t var = 0; var < 3; ++var) {
        if (captureRun[var] == kNone ||
            (all[captureRun[var]].equal.empty() && all[captureRun[var]].literals.empty()))
            continue;
        std::size_t count = 0;
        for (std::size_t other = 0; other < 3; ++other)
            count += captureRun[other] == captureRun[var] ? testsOf[other] : 0;
        if (count > best) {
            best = count;
            bindingRun = captureRun[var];
        }
    }
    if (bindingRun == kNone)
        return;
    for (std::size_t var = 0; var < 3; ++var) {
        if (captureRun[var] == bindingRun && testsOf[var] > 0)
            bound.push_back({reading.captureOffset[var], bound.size()});
        for (const auto& [run, offset, testVar] : reading.testsElsewhere) {
            if (testVar == var && captureRun[var] == bindingRun && reading.captures[var] == 1)
                all[run].boundTests.push_back({offset, bound.size() - 1});
        }
    }
}

void VariablesPrefilter::DecideExact(const Reading& reading) {
    // Exact: one variable, captured once, every test of it in another run
    // than the capture's seen by the binding run or by the first and the
    // last run; and the word can go the scan's way (MayFit asks the binding
    // run's letters only there).
    const bool* const used = reading.used;
    const int kinds = int{used[0]} + int{used[1]} + int{used[2]};
    const std::size_t var = used[0] ? 0 : used[1] ? 1 : 2;
    exact = reading.onlyExactItems && kinds == 1 && reading.captures[var] == 1 &&
            distances.size() <= kMostDistances;
#if !LEXIKORN_SSE2
    exact = false;
#endif
    for (const auto& [run, offset, testVar] : reading.testsElsewhere) {
        const bool seen = reading.captureRun[testVar] == bindingRun ||
                          (reading.captureRun[testVar] == 0 && run == reading.all.size() - 1 &&
                           !acrossWord.empty());
        exact = exact && seen;
    }
}

void VariablesPrefilter::KeepRunsWithPlaces(Reading& reading) {
    // A run of no places holds nothing: the runs around it fit as they
    // would without it.
    std::vector<Run>& all = reading.all;
    const std::size_t binding = bindingRun;
    for (std::size_t r = 0; r < all.size(); ++r) {
        if (all[r].length > 0 || all[r].anchor == Run::kWhole) {
            if (r == binding)
                bindingRun = runs.size();
            runs.push_back(std::move(all[r]));
        }
    }
}

bool VariablesPrefilter::Span(const Run& run, std::size_t from, std::size_t end,
                              std::size_t& lowest, std::size_t& highest) const {
    if (from + run.length > end || (run.anchor == Run::kWhole && run.length != end))
        return false;
    const std::size_t last = end - run.length;
    lowest = run.anchor == Run::kFloating ? from : run.anchor == Run::kAtEnd ? last : 0;
    highest = run.anchor == Run::kFloating || run.anchor == Run::kAtEnd ? last : 0;
    return true;
}

bool VariablesPrefilter::AcrossWordHolds(std::string_view word, std::size_t end) const {
    for (const auto& [fromStart, fromEnd] : acrossWord) {
        if (word[fromStart] != word[end - fromEnd])
            return false;
    }
    return true;
}

bool VariablesPrefilter::MayFit(std::string_view word) const {
    const std::size_t end = bytes::EndOfWord(word);
#if LEXIKORN_SSE2
    // A short word goes the scan's way, from a copy with room behind it.
    if (end < kExactBelow && distances.size() <= kMostDistances) {
        char padded[32] = {};
        std::memcpy(padded, word.data(), std::min<std::size_t>(word.size(), sizeof padded));
        return Padded(std::string_view(padded, end));
    }
#endif
    // A longer one: each run at its first place behind the one before (if
    // the runs fit in order at all, they also do there), without the binding
    // run's letters: trying each of its places would cost a pass over the
    // rest each.
    std::size_t from = 0;
    for (const Run& run : runs) {
        std::size_t lowest = 0;
        std::size_t highest = 0;
        if (!Span(run, from, end, lowest, highest))
            return false;
        auto holds = [&](std::size_t at) {
            for (const Run::Equal& equal : run.equal) {
                if (word[at + equal.first] != word[at + equal.second])
                    return false;
            }
            for (const Run::Literal& literal : run.literals) {
                if (word[at + literal.offset] != literalBytes[literal.index])
                    return false;
            }
            for (const std::size_t offset : run.notBlank) {
                if (word[at + offset] == ' ')
                    return false;
            }
            return true;
        };
        std::size_t at = lowest;
        while (at <= highest && !holds(at))
            ++at;
        if (at > highest)
            return false;
        from = at + run.length;
    }
    return AcrossWordHolds(word, end);
}

#if LEXIKORN_SSE2
namespace {

// Bit i when byte i of the 32 equals byte i + D (zeros behind the 32): the
// bytes shifted in registers, as a load from a copy would wait for the
// copy's stores.
template <int D>
std::uint32_t EqualBitsAt(const bytes::Block& block) {
    __m128i low;
    __m128i high;
    if constexpr (D < 16) {
        low = _mm_or_si128(_mm_srli_si128(block.low, D), _mm_slli_si128(block.high, 16 - D));
        high = _mm_srli_si128(block.high, D);
    } else {
        low = _mm_srli_si128(block.high, D - 16);
        high = _mm_setzero_si128();
    }
    return bytes::Bits(_mm_cmpeq_epi8(block.low, low), _mm_cmpeq_epi8(block.high, high));
}

template <std::size_t... D>
constexpr auto EqualBitsTable(std::index_sequence<D...>) {
    return std::array<std::uint32_t (*)(const bytes::Block&), sizeof...(D)>{
        &EqualBitsAt<static_cast<int>(D)>...};
}

constexpr auto kEqualBitsAt = EqualBitsTable(std::make_index_sequence<32>());

// EqualBitsAt for any distance; the short ones, the most asked, in line.
std::uint32_t EqualBits(const bytes::Block& block, std::size_t d) {
    switch (d) {
        case 1:
            return EqualBitsAt<1>(block);
        case 2:
            return EqualBitsAt<2>(block);
        case 3:
            return EqualBitsAt<3>(block);
        default:
            return d >= 32 ? 0 : kEqualBitsAt[d](block);
    }
}

}  // namespace
#endif

bool VariablesPrefilter::Padded(std::string_view word) const {
#if LEXIKORN_SSE2
    if (word.size() < 32 && distances.size() <= kMostDistances) {
        const bytes::Block block(word.data());
        const std::size_t end = bytes::EndOfShortWord(word);
        const auto bitsOf = [&](char c) { return bytes::ByteBits(block, c); };
        // Bit i of source k: the word holds the same byte at i and at i plus
        // distance k; from kMostDistances on, literal byte k at i.
        std::uint32_t source[kNotBlank + 1];
        for (std::size_t k = 0; k < distances.size(); ++k) {
            // A distance of 32 or more fits in no word of under 32 bytes.
            const std::size_t d = distances[k];
            source[k] = EqualBits(block, d);
        }
        for (std::size_t k = 0; k < literalBytes.size(); ++k)
            source[kMostDistances + k] = bitsOf(literalBytes[k]);
        if (anyNotBlank)
            source[kNotBlank] = ~bitsOf(' ');
        // The places at which run r may stand behind a run ending at `from`.
        const auto placesOf = [&](std::size_t r, std::size_t from) -> std::uint32_t {
            const Run& run = runs[r];
            std::size_t lowest = 0;
            std::size_t highest = 0;
            if (!Span(run, from, end, lowest, highest))
                return 0;
            std::uint32_t places =
                (~std::uint32_t{0} << lowest) & (~std::uint32_t{0} >> (31 - highest));
            // Where the run holds its equal bytes and its own.
            for (std::size_t k = run.firstTest; k < run.endTest; ++k)
                places &= source[ownTests[k].source] >> ownTests[k].offset;
            return places;
        };
        // Each run as far to the left as it fits behind the one before: if
        // the runs fit in order at all, they also do at these places.
        std::size_t from = 0;
        std::size_t r = 0;
        for (; r < runs.size() && r != bindingRun; ++r) {
            const std::uint32_t places = placesOf(r, from);
            if (places == 0)
                return false;
            from = static_cast<std::size_t>(std::countr_zero(places)) + runs[r].length;
        }
        if (r == runs.size())
            return AcrossWordHolds(word, end);
        // The binding run at each of its places, but once for the same
        // letters: a later place with them leaves the later runs less room.
        std::uint32_t letterAt[3] = {};  // bit i: the word holds capture t's letter at i
        for (std::uint32_t places = placesOf(r, from); places != 0;) {
            const auto at = static_cast<std::size_t>(std::countr_zero(places));
            std::uint32_t same = ~std::uint32_t{0};
            for (const Run::Literal& capture : bound) {
                letterAt[capture.index] = bitsOf(word[at + capture.offset]);
                same &= letterAt[capture.index] >> capture.offset;
            }
            std::size_t later = r + 1;
            for (std::size_t after = at + runs[r].length; later < runs.size(); ++later) {
                std::uint32_t laterPlaces = placesOf(later, after);
                // Only a run that has places fits the word, so its tests do.
                for (const Run::Literal& test : runs[later].boundTests) {
                    if (laterPlaces != 0)
                        laterPlaces &= letterAt[test.index] >> test.offset;
                }
                if (laterPlaces == 0)
                    break;
                after =
                    static_cast<std::size_t>(std::countr_zero(laterPlaces)) + runs[later].length;
            }
            if (later == runs.size())
                return AcrossWordHolds(word, end);
            places &= ~same;
        }
        return false;
    }
#endif
    return MayFit(word);
}

}  // namespace lexikorn
