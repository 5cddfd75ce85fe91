// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefilter/line_probe.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "text/simd.h"

namespace lexikorn {

namespace {

bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

// The probe at p, everything of it inside [from, to).
bool ProbeFits(const char* from, const char* to, const char* p, const LineProbe& probe) {
    if (to - p < static_cast<std::ptrdiff_t>(probe.text.size()))
        return false;
    if (probe.atLineStart && p != from && p[-1] != '\n')
        return false;
    for (std::size_t i = 0; i < probe.text.size(); ++i) {
        const char k = probe.text[i];
        if (k == LineProbe::kAnyByte)
            continue;
        if (k == LineProbe::kSetByte) {
            if (probe.sets[i].find(p[i]) == std::string::npos)
                return false;
            continue;
        }
        if (k == LineProbe::kEndByte ? !IsEndByte(p[i]) : p[i] != k)
            return false;
    }
    return true;
}

// The plan of FindProbe's search for `probe`.
LineProbe::Plan MakePlan(const LineProbe& probe) {
    LineProbe::Plan plan;
    plan.made = true;
    const std::string& text = probe.text;
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    auto byteAt = [&](std::ptrdiff_t i) {
        return i < 0 ? '\n' : text[static_cast<std::size_t>(i)];
    };
    std::ptrdiff_t firstAt = probe.atLineStart ? -1 : 0;
    while (firstAt < size && byteAt(firstAt) == LineProbe::kAnyByte)
        ++firstAt;
    if (firstAt >= size)
        return plan;  // nothing to look for
    std::ptrdiff_t lastAt = size - 1;
    while (lastAt > firstAt && byteAt(lastAt) == LineProbe::kAnyByte)
        --lastAt;
    std::ptrdiff_t middleAt = lastAt - 1;
    while (middleAt > firstAt && byteAt(middleAt) == LineProbe::kAnyByte)
        --middleAt;
    if (middleAt <= firstAt)
        middleAt = lastAt;
    plan.places[0] = firstAt;
    plan.places[1] = middleAt;
    plan.places[2] = lastAt;
    // When the three telling places are all the probe asks, a place that
    // shows them fits (if the probe's length is left before the end).
    plan.tellingOnly = true;
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        plan.tellingOnly = plan.tellingOnly && (byteAt(i) == LineProbe::kAnyByte || i == firstAt ||
                                                i == middleAt || i == lastAt);
    }
    for (int i = 0; i < 3; ++i) {
        const char k = byteAt(plan.places[i]);
        plan.endTests[i] = k == LineProbe::kEndByte;
        plan.withSets = plan.withSets || k == LineProbe::kSetByte;
        std::string_view bytes(&k, 1);
        if (k == LineProbe::kSetByte)
            bytes = probe.sets[static_cast<std::size_t>(plan.places[i])];
        else if (k == LineProbe::kEndByte)
            bytes = "\x80";
        for (std::size_t m = 0; m < LineProbe::kMostInSet; ++m)
            plan.members[i][m] = bytes[m < bytes.size() ? m : 0];
    }
    plan.reach = std::max<std::ptrdiff_t>(lastAt + 16, size);
    return plan;
}

// The start of the line after the one `candidate` stands in, when that line
// is shorter than 32 bytes, ends before `to` and holds a word `test` refuses;
// else null, and `passes` set when the test passed the line. `from` starts a
// line. Only the SSE2 search asks it: the plain one stops at every fit.
[[maybe_unused]] const char* AfterRefusedLine(const char* from, const char* to,
                                              const char* candidate, PrefilterRef& test,
                                              bool& passes) {
    passes = false;
    constexpr std::ptrdiff_t kShort = 32;
    const char* start = candidate;
    while (start > from && start[-1] != '\n') {
        if (candidate - --start >= kShort)
            return nullptr;
    }
    const auto* newline = static_cast<const char*>(std::memchr(
        candidate, '\n',
        static_cast<std::size_t>(std::min(to - candidate, kShort - (candidate - start)))));
    if (newline == nullptr)
        return nullptr;
    std::size_t length = static_cast<std::size_t>(newline - start);
    // CR LF reads as a newline.
    if (length > 0 && newline[-1] == '\r')
        --length;
    ++test.asked;
    if (test.refuses(test.test, std::string_view(start, length))) {
        ++test.refused;
        return newline + 1;
    }
    passes = true;
    return nullptr;
}

#if LEXIKORN_SSE2
// The kinds of test at a telling place besides "equals the byte"
// (std::false_type) and "is an end byte" (std::true_type): "is one of a few
// bytes or below a limit", at three places or, when the probe is one set,
// at one. Each mix of kinds is a search of its own, so that each test is one
// compare (four for a set) with no branch on its kind.
struct InSet {};
struct AloneInSet {};

// The tests of a plan's three telling places, for 16 places at a time.
class TellingTests {
  public:
    explicit TellingTests(const LineProbe::Plan& plan) : offsets(plan.places) {
        for (int i = 0; i < 3; ++i)
            values[i] = _mm_set1_epi8(plan.endTests[i] ? 0x20 : plan.members[i][0]);
        // A set takes "equals one of three bytes or is below a limit": a
        // literal thrice with no limit, an end byte as 0x80 (one itself) and
        // the limit 0x20, a set its members (the first repeated).
        if (plan.withSets) {
            for (int i = 0; i < 3; ++i) {
                for (std::size_t m = 0; m < LineProbe::kMostInSet; ++m)
                    members[i][m] = _mm_set1_epi8(plan.members[i][m]);
                limits[i] = _mm_set1_epi8(plan.endTests[i] ? 0x20 : -0x80);
            }
        }
    }

    // All ones in the lanes of the places from `at` whose telling bytes
    // pass.
    template <class Kind0, class Kind1, class Kind2>
    [[gnu::always_inline]] __m128i Places(const char* at) const {
        if constexpr (std::is_same_v<Kind0, AloneInSet>)
            return Passes<Kind0>(at, 0);
        else
            return _mm_and_si128(_mm_and_si128(Passes<Kind0>(at, 0), Passes<Kind1>(at, 1)),
                                 Passes<Kind2>(at, 2));
    }

  private:
    template <class Kind>
    [[gnu::always_inline]] __m128i Passes(const char* at, int i) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offsets[i]));
        if constexpr (std::is_same_v<Kind, InSet> || std::is_same_v<Kind, AloneInSet>) {
            static_assert(LineProbe::kMostInSet == 3);
            return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, members[i][0]),
                                             _mm_cmpeq_epi8(bytes, members[i][1])),
                                _mm_or_si128(_mm_cmpeq_epi8(bytes, members[i][2]),
                                             _mm_cmplt_epi8(bytes, limits[i])));
        } else if constexpr (Kind::value) {
            return _mm_cmplt_epi8(bytes, values[i]);
        } else {
            return _mm_cmpeq_epi8(bytes, values[i]);
        }
    }

    const std::ptrdiff_t* offsets;
    __m128i values[3];
    __m128i members[3][LineProbe::kMostInSet];
    __m128i limits[3];
};

// The newlines of the 32-byte steps a search passes over, counted in byte
// lanes, one register for each half of a step; a window is at most 4 KB,
// 128 steps, so no lane overflows. A step without a newline ends the count
// (maybe a long line: counted the careful way).
class NewlineLanes {
  public:
    NewlineLanes(bool counting, const char* counted) : counting(counting), countedTo(counted) {}

    // Counts the step at `at` into `low` and `high`, which the caller keeps
    // in registers over a run of steps.
    [[gnu::always_inline]] void Step(const char* at, __m128i& low, __m128i& high) {
        if (!counting)
            return;
        const __m128i newline = _mm_set1_epi8('\n');
        const __m128i lowLines =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), newline);
        const __m128i highLines =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), newline);
        if (_mm_movemask_epi8(_mm_or_si128(lowLines, highLines)) != 0) {
            low = _mm_sub_epi8(low, lowLines);
            high = _mm_sub_epi8(high, highLines);
            countedTo = at + 32;
        } else {
            counting = false;
        }
    }

    // Hands over where the count reached and, when it has not ended, the
    // newlines counted.
    void Take(const char*& counted, std::size_t& newlines) const {
        counted = countedTo;
        if (!counting)
            return;
        const __m128i zero = _mm_setzero_si128();
        const __m128i sums = _mm_add_epi64(_mm_sad_epu8(low, zero), _mm_sad_epu8(high, zero));
        newlines = static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }

    __m128i low = _mm_setzero_si128();
    __m128i high = _mm_setzero_si128();

  private:
    bool counting;
    const char* countedTo;
};

// One call of FindProbe's search by the telling places, 32 places a step.
class TellingSearch {
  public:
    TellingSearch(const char* from, const char* to, const LineProbe& probe,
                  const LineProbe::Plan& plan, PrefilterRef* prefilterRef, bool& linePasses)
        : from(from),
          to(to),
          probe(probe),
          tests(plan),
          tellingOnly(plan.tellingOnly),
          reach(plan.reach),
          size(static_cast<std::ptrdiff_t>(probe.text.size())),
          prefilterRef(prefilterRef),
          linePasses(linePasses) {}

    // The first fit from `p` on, or null with `p` where the plain search
    // goes on; `counted` and `newlines` as FindProbe says.
    template <class Kind0, class Kind1, class Kind2>
    const char* Run(const char*& p, const char*& counted, std::size_t& newlines);

  private:
    template <class Kind0, class Kind1, class Kind2>
    [[gnu::always_inline]] __m128i Places(const char* at) const {
        return tests.Places<Kind0, Kind1, Kind2>(at);
    }
    // The first place of `mask` (lanes from `at`) that fits and whose line
    // the word test does not refuse.
    const char* FirstFit(const char* at, unsigned mask);

    const char* from;
    const char* to;
    const LineProbe& probe;
    const TellingTests tests;
    const bool tellingOnly;
    const std::ptrdiff_t reach;
    const std::ptrdiff_t size;
    PrefilterRef* prefilterRef;
    bool& linePasses;
    // Places before `resume` lie in a line the word test refused.
    const char* resume = from;
};

const char* TellingSearch::FirstFit(const char* at, unsigned mask) {
    while (mask != 0) {
        const char* candidate = at + std::countr_zero(mask);
        mask &= mask - 1;
        if (candidate < resume ||
            !(tellingOnly ? to - candidate >= size : ProbeFits(from, to, candidate, probe)))
            continue;
        if (prefilterRef != nullptr) {
            if (const char* next =
                    AfterRefusedLine(from, to, candidate, *prefilterRef, linePasses)) {
                resume = next;
                continue;
            }
        }
        return candidate;
    }
    return nullptr;
}

template <class Kind0, class Kind1, class Kind2>
const char* TellingSearch::Run(const char*& p, const char*& counted, std::size_t& newlines) {
    // Most stretches between two lines that fit are long: 32 places a step,
    // looked at more closely only when one of them may fit.
    NewlineLanes lanes(!probe.atLineStart, counted);
    while (to - p >= reach + 16) {
        // Steps in which no place may fit, with nothing called, so that the
        // counts stay in registers.
        __m128i low = lanes.low;
        __m128i high = lanes.high;
        unsigned mask = 0;
        for (; to - p >= reach + 16; p += 32) {
            mask = static_cast<unsigned>(_mm_movemask_epi8(Places<Kind0, Kind1, Kind2>(p))) |
                   static_cast<unsigned>(_mm_movemask_epi8(Places<Kind0, Kind1, Kind2>(p + 16)))
                       << 16;
            if (mask != 0)
                break;
            lanes.Step(p, low, high);
        }
        lanes.low = low;
        lanes.high = high;
        if (mask == 0)
            break;
        if (const char* fit = FirstFit(p, mask)) {
            lanes.Take(counted, newlines);
            return fit;
        }
        lanes.Step(p, lanes.low, lanes.high);
        p += 32;
    }
    lanes.Take(counted, newlines);
    while (to - p >= reach) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(Places<Kind0, Kind1, Kind2>(p)));
        if (const char* fit = FirstFit(p, mask))
            return fit;
        p += 16;
    }
    return nullptr;
}

// The search of the kinds of the plan's telling places: each mix is a
// search of its own.
const char* SearchTellingPlaces(TellingSearch& search, const LineProbe::Plan& plan, const char*& p,
                                const char*& counted, std::size_t& newlines) {
    using Yes = std::true_type;
    using No = std::false_type;
    switch (plan.withSets ? 8 : plan.endTests[0] * 4 + plan.endTests[1] * 2 + plan.endTests[2]) {
        case 8:
            if (plan.places[0] == plan.places[2])
                return search.Run<AloneInSet, AloneInSet, AloneInSet>(p, counted, newlines);
            return search.Run<InSet, InSet, InSet>(p, counted, newlines);
        case 0:
            return search.Run<No, No, No>(p, counted, newlines);
        case 1:
            return search.Run<No, No, Yes>(p, counted, newlines);
        case 2:
            return search.Run<No, Yes, No>(p, counted, newlines);
        case 3:
            return search.Run<No, Yes, Yes>(p, counted, newlines);
        case 4:
            return search.Run<Yes, No, No>(p, counted, newlines);
        case 5:
            return search.Run<Yes, No, Yes>(p, counted, newlines);
        case 6:
            return search.Run<Yes, Yes, No>(p, counted, newlines);
        default:
            return search.Run<Yes, Yes, Yes>(p, counted, newlines);
    }
}
#endif

}  // namespace

void PlanProbe(LineProbe& probe) {
    probe.plan = MakePlan(probe);
}

const char* FindProbe(const char* from, const char* to, const LineProbe& probe,
                      [[maybe_unused]] PrefilterRef* prefilterRef, const char*& counted,
                      std::size_t& newlines, bool& linePasses) {
    counted = from;
    newlines = 0;
    linePasses = false;
    const auto size = static_cast<std::ptrdiff_t>(probe.text.size());
    const char* p = from;
#if LEXIKORN_SSE2
    LineProbe::Plan madeHere;
    const LineProbe::Plan& plan = probe.plan.made ? probe.plan : (madeHere = MakePlan(probe));
    if (size == 0)
        return from;  // nothing to look for: never made so
    if (probe.atLineStart) {
        // The first line of the stretch has no newline in front of it here.
        if (ProbeFits(from, to, p, probe))
            return p;
        ++p;
    }
    TellingSearch search(from, to, probe, plan, prefilterRef, linePasses);
    if (const char* fit = SearchTellingPlaces(search, plan, p, counted, newlines))
        return fit;
#endif
    for (; to - p >= size; ++p) {
        if (ProbeFits(from, to, p, probe))
            return p;
    }
    return nullptr;
}

}  // namespace lexikorn
