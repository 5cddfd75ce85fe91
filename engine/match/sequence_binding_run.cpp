// SPDX-License-Identifier: GPL-3.0-or-later
// The letters of a long line bound from one run: each choice of the letters
// that run reads is taken once, and the letters it leaves to the other runs
// only from those the line holds next to letters already known. With every
// letter known the runs are literals, placed one after another.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "match/sequence_program.h"
#include "quick/simd.h"

namespace lexikorn {

namespace {

// The share of places that hold a letter pair a few places apart, in a line
// of random letters; for the plan's estimate only.
constexpr double kPairShare = 0.4;
constexpr double kLetters = 26;

}  // namespace

int SequenceProgram::LetterOf(const LineItem& item) const {
    if (item.kind != LineItem::kFixed)
        return !looseOf.empty() && looseOf[item.slot] != 0 ? -1 : item.slot;
    const FixedSet& set = fixedSets[item.fixedSet];
    return !set.others && set.end - set.begin == 1 ? 256 + fixedBytes[set.begin] : -1;
}

SequenceProgram::BindingPlan SequenceProgram::PlanBindingBy(std::size_t r) const {
    BindingPlan plan;
    plan.run = static_cast<int>(r);
    const LineRun& run = lineRuns[r];
    std::vector<bool> held(captureRunOf.size(), false);
    std::vector<std::uint16_t> offsetOf(captureRunOf.size(), 0);
    plan.fixedFirst = run.endStatic;
    double keys = 256;
    for (std::size_t k = run.firstStatic; k < run.endDynamic; ++k) {
        const LineItem& item = lineItems[k];
        if (item.kind == LineItem::kFixed) {
            plan.fixedFirst = std::min(plan.fixedFirst, static_cast<std::uint16_t>(k));
            keys /= LetterOf(item) >= 0 ? kLetters : 1.5;
            continue;
        }
        if (looseOf[item.slot] != 0)
            continue;  // the runs' places choose it
        if (held[item.slot]) {
            plan.same.emplace_back(offsetOf[item.slot], item.offset);
            keys /= kLetters;
            continue;
        }
        held[item.slot] = true;
        offsetOf[item.slot] = item.offset;
        plan.reads.push_back(BindingRead{item.offset, item.slot});
    }
    if (plan.reads.empty())
        return plan;
    keys = std::min(keys, std::pow(kLetters, static_cast<double>(plan.reads.size())));
    // A run at the line's start or end has one place: one choice a line.
    if (run.anchor != LineRun::kFloating)
        keys = 1;
    for (const auto& apart : lineApart) {
        if (held[apart.first] && held[apart.second])
            plan.apart.emplace_back(offsetOf[apart.first], offsetOf[apart.second]);
    }
    std::vector<std::uint8_t> rest;
    for (std::size_t slot = 0; slot < captureRunOf.size(); ++slot) {
        if (captureRunOf[slot] >= 0 && !held[slot] && looseOf[slot] == 0)
            rest.push_back(static_cast<std::uint8_t>(slot));
    }
    // Letters a few places apart in some run: (run, letter, letter, distance).
    struct Pair {
        std::size_t run;
        int first;
        int second;
        int delta;       // the second's offset less the first's
        std::size_t at;  // the first's offset
    };
    std::vector<Pair> pairs;
    for (std::size_t j = 0; j < lineRuns.size(); ++j) {
        const LineRun& other = lineRuns[j];
        for (std::size_t a = other.firstStatic; a < other.endDynamic; ++a) {
            for (std::size_t b = other.firstStatic; b < other.endDynamic; ++b) {
                const int delta = int{lineItems[b].offset} - int{lineItems[a].offset};
                const int first = LetterOf(lineItems[a]);
                const int second = LetterOf(lineItems[b]);
                if (delta > 0 && delta <= kNearMost && first >= 0 && second >= 0 &&
                    first != second && (first < 256 || second < 256))
                    pairs.push_back(Pair{j, first, second, delta, lineItems[a].offset});
            }
        }
    }
    auto known = [&](int letter, std::size_t restChosen) {
        if (letter >= 256 || held[static_cast<std::size_t>(letter)])
            return true;
        const auto at = std::find(rest.begin(), rest.end(), letter);
        return static_cast<std::size_t>(at - rest.begin()) < restChosen;
    };
    // The pairs of letters known with the run's, in other runs: a choice of
    // them goes on only where the line holds each pair far enough before or
    // after the run's place.
    double checks = 1;
    for (const Pair& pair : pairs) {
        if (pair.run == r || !known(pair.first, 0) || !known(pair.second, 0))
            continue;
        auto at = [&](int letter) {
            return static_cast<std::uint16_t>(
                letter < 256 ? offsetOf[static_cast<std::size_t>(letter)] : letter);
        };
        // Where the pair's first letter may stand, from the run's place q:
        // in a later run at q + gap or after, in an earlier one at q - gap
        // or before.
        const bool before = pair.run < r;
        std::size_t gap = 0;
        for (std::size_t j = std::min(pair.run, r); j < std::max(pair.run, r); ++j)
            gap += lineRuns[j].length;
        gap = before ? gap - pair.at : gap + pair.at;
        const BindingPlan::KeyPair keyPair{at(pair.first), at(pair.second),
                                           static_cast<std::uint8_t>(pair.delta), before,
                                           static_cast<std::uint16_t>(gap)};
        const bool fresh = std::none_of(
            plan.keyPairs.begin(), plan.keyPairs.end(), [&](const BindingPlan::KeyPair& p) {
                return p.first == keyPair.first && p.second == keyPair.second &&
                       p.delta == keyPair.delta && p.before == keyPair.before &&
                       p.gap == keyPair.gap;
            });
        if (fresh) {
            plan.keyPairs.push_back(keyPair);
            checks *= kPairShare;
        }
    }
    // The letters left, the one next to the most known letters first.
    double choices = 1;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::size_t best = i;
        std::size_t bestCount = 0;
        for (std::size_t c = i; c < rest.size(); ++c) {
            std::size_t count = 0;
            for (const Pair& pair : pairs) {
                const bool firstHere = pair.first == rest[c] && known(pair.second, i);
                const bool secondHere = pair.second == rest[c] && known(pair.first, i);
                count += firstHere || secondHere ? 1 : 0;
            }
            if (count > bestCount) {
                best = c;
                bestCount = count;
            }
        }
        std::swap(rest[i], rest[best]);
        BindingRest chosen;
        chosen.slot = rest[i];
        chosen.firstNear = static_cast<std::uint16_t>(plan.restNear.size());
        std::vector<BindingNear> found;
        for (const Pair& pair : pairs) {
            BindingNear near;
            near.run = static_cast<std::uint16_t>(pair.run);
            near.gap = static_cast<std::uint16_t>(pair.at);
            if (pair.first == rest[i] && known(pair.second, i)) {
                near.known = static_cast<std::uint16_t>(pair.second);
                near.delta = static_cast<std::int8_t>(-pair.delta);
            } else if (pair.second == rest[i] && known(pair.first, i)) {
                near.known = static_cast<std::uint16_t>(pair.first);
                near.delta = static_cast<std::int8_t>(pair.delta);
            } else {
                continue;
            }
            if (std::find(found.begin(), found.end(), near) == found.end())
                found.push_back(near);
        }
        plan.restNear.insert(plan.restNear.end(), found.begin(), found.end());
        chosen.endNear = static_cast<std::uint16_t>(plan.restNear.size());
        plan.anyRestFree = plan.anyRestFree || found.empty();
        chosen.firstApart = static_cast<std::uint16_t>(plan.restApart.size());
        for (const auto& apart : lineApart) {
            const int other = apart.first == rest[i]    ? apart.second
                              : apart.second == rest[i] ? apart.first
                                                        : -1;
            if (other >= 0 && looseOf[static_cast<std::size_t>(other)] == 0 && known(other, i))
                plan.restApart.push_back(static_cast<std::uint8_t>(other));
        }
        chosen.endApart = static_cast<std::uint16_t>(plan.restApart.size());
        plan.rest.push_back(chosen);
        double share = 1;
        for (std::size_t f = 0; f < found.size(); ++f)
            share *= kPairShare;
        choices *= std::max(1.0, kLetters * share);
    }
    // Per letter left, the runs that can be placed once it is chosen: those
    // before the first run that reads a letter chosen after it.
    // A letter left to the runs' places waits for the letters it differs
    // from.
    auto reads = [&](const LineItem& item, std::uint8_t slot) {
        if (item.kind == LineItem::kFixed)
            return false;
        if (item.slot == slot)
            return true;
        if (looseOf[item.slot] == 0)
            return false;
        const auto& partners = loosePartners[looseOf[item.slot] - 1u];
        return std::find(partners.begin(), partners.end(), slot) != partners.end();
    };
    auto firstRunOf = [&](std::size_t from) {
        std::size_t first = lineRuns.size();
        for (std::size_t i = from; i < plan.rest.size(); ++i) {
            for (std::size_t j = 0; j < lineRuns.size(); ++j) {
                const LineRun& other = lineRuns[j];
                for (std::size_t k = other.firstStatic; k < other.endDynamic; ++k) {
                    if (reads(lineItems[k], plan.rest[i].slot))
                        first = std::min(first, j);
                }
            }
        }
        return first;
    };
    plan.keyRuns = static_cast<std::uint16_t>(firstRunOf(0));
    std::size_t placed = plan.keyRuns;
    for (std::size_t i = 0; i < plan.rest.size(); ++i) {
        // A pair's first letter stands at least this far behind the runs
        // placed before the choice.
        for (std::size_t k = plan.rest[i].firstNear; k < plan.rest[i].endNear; ++k) {
            BindingNear& near = plan.restNear[k];
            for (std::size_t j = placed; j < near.run; ++j)
                near.gap = static_cast<std::uint16_t>(near.gap + lineRuns[j].length);
        }
        placed = std::max(placed, firstRunOf(i + 1));
        plan.rest[i].runsEnd = static_cast<std::uint16_t>(placed);
    }
    // The runs each stage makes wholly known, placed only later.
    auto wholly = [&](std::size_t j, std::size_t chosen) {
        const LineRun& other = lineRuns[j];
        for (std::size_t k = other.firstStatic; k < other.endDynamic; ++k) {
            const LineItem& item = lineItems[k];
            if (item.kind == LineItem::kFixed || held[item.slot])
                continue;
            if (looseOf[item.slot] != 0)
                return false;
            bool found = false;
            for (std::size_t i = 0; i < chosen && !found; ++i)
                found = plan.rest[i].slot == item.slot;
            if (!found)
                return false;
        }
        return true;
    };
    for (std::size_t j = plan.keyRuns; j < lineRuns.size(); ++j) {
        if (j != r && wholly(j, 0))
            plan.standing.push_back(static_cast<std::uint16_t>(j));
    }
    plan.standingKnown = static_cast<std::uint16_t>(plan.standing.size());
    for (std::size_t i = 0; i < plan.rest.size(); ++i) {
        plan.rest[i].firstStanding = static_cast<std::uint16_t>(plan.standing.size());
        for (std::size_t j = plan.rest[i].runsEnd; j < lineRuns.size(); ++j) {
            if (j != r && wholly(j, i + 1) && !wholly(j, i))
                plan.standing.push_back(static_cast<std::uint16_t>(j));
        }
        plan.rest[i].endStanding = static_cast<std::uint16_t>(plan.standing.size());
    }
    plan.estimate = keys * checks * choices;
    // The places of a run with more runs before it than after fit more
    // often the further on they are: there the line fits sooner.
    plan.downward = r > lineRuns.size() - 1 - r;
    return plan;
}

void SequenceProgram::PlanBindingRun() {
    std::size_t slots = 0;
    for (const int run : captureRunOf)
        slots += run >= 0 ? 1 : 0;
    // Eight letters make the key of a choice.
    if (slots == 0 || slots > 8 || lineRuns.size() < 2)
        return;
    // A letter captured and never tested matters only where a test of
    // another tells them apart: any byte but those letters will do, so the
    // runs' places choose it instead of a loop over the line's letters.
    looseOf.assign(captureRunOf.size(), 0);
    std::vector<bool> tested(captureRunOf.size(), false);
    for (const LineItem& item : lineItems) {
        if (item.kind == LineItem::kTestHere || item.kind == LineItem::kKnownTest)
            tested[item.slot] = true;
    }
    for (std::size_t slot = 0; slot < captureRunOf.size(); ++slot) {
        if (captureRunOf[slot] < 0 || tested[slot] || loosePartners.size() == kLooseMost)
            continue;
        std::vector<std::uint8_t> partners;
        for (const auto& apart : lineApart) {
            if (apart.first == slot || apart.second == slot)
                partners.push_back(apart.first == slot ? apart.second : apart.first);
        }
        loosePartners.push_back(std::move(partners));
        looseOf[slot] = static_cast<std::uint8_t>(loosePartners.size());
    }
    for (std::size_t r = 0; r < lineRuns.size(); ++r) {
        BindingPlan plan = PlanBindingBy(r);
        if (!plan.reads.empty() && plan.estimate <= kBindingMost)
            bindings.push_back(std::move(plan));
    }
    // Beyond kBindingMost letter choices a line, the run by run search,
    // which can give up on a choice before the later letters, does better.
    if (bindings.empty()) {
        looseOf.clear();
        loosePartners.clear();
        return;
    }
    std::stable_sort(
        bindings.begin(), bindings.end(),
        [](const BindingPlan& a, const BindingPlan& b) { return a.estimate < b.estimate; });
    if (bindings.size() > kBindingPlans)
        bindings.resize(kBindingPlans);
    // Per run, a pair of its letters to look up before its places.
    for (LineRun& run : lineRuns) {
        for (std::size_t a = run.firstStatic; a < run.endDynamic && run.pairDelta == 0; ++a) {
            for (std::size_t b = run.firstStatic; b < run.endDynamic; ++b) {
                const int delta = int{lineItems[b].offset} - int{lineItems[a].offset};
                const int first = LetterOf(lineItems[a]);
                const int second = LetterOf(lineItems[b]);
                if (delta <= 0 || delta > kNearMost || first < 0 || second < 0)
                    continue;
                run.pairFirst = static_cast<std::uint16_t>(first);
                run.pairSecond = static_cast<std::uint16_t>(second);
                run.pairAt = lineItems[a].offset;
                run.pairDelta = static_cast<std::uint8_t>(delta);
                break;
            }
        }
    }
    pairLast.assign(std::size_t{kNearMost} * 3 * 1024, 0);
}

void SequenceProgram::MarkLooseLetters() {
    // Row 256 + i of placesLong: the places of any byte but the letters
    // the ith loose letter differs from; its slot reads that row.
    for (std::size_t i = 0; i < loosePartners.size(); ++i) {
        std::uint64_t* const row = &placesLong[(256 + i) * kLongStride];
        for (std::size_t k = 0; k < longWords; ++k) {
            std::uint64_t places = k + 1 < longWords || longLength % 64 == 0
                                       ? ~std::uint64_t{0}
                                       : (std::uint64_t{1} << (longLength % 64)) - 1;
            for (const std::uint8_t partner : loosePartners[i])
                places &= ~placesLong[static_cast<std::size_t>(values[partner]) * kLongStride + k];
            row[k] = places;
        }
        for (std::size_t k = longWords; k < kLongStride; ++k)
            row[k] = 0;
    }
}

bool SequenceProgram::ChooseRest(std::size_t i, std::size_t from) {
    const BindingPlan& binding = bindings[bindingAt];
    const BindingRest& rest = binding.rest[i];
    if (!lineClassesKnown)
        KnowLineClasses();
    std::uint32_t classes = binding.anyRestFree ? lineClasses : ~std::uint32_t{0};
    for (std::size_t k = rest.firstNear; k < rest.endNear && classes != 0; ++k) {
        const BindingNear& near = binding.restNear[k];
        classes &= PairClasses(near.delta, KnownLetter(near.known), from + near.gap);
    }
    const std::size_t runsBefore = i == 0 ? binding.keyRuns : binding.rest[i - 1].runsEnd;
    const std::uint8_t stamp = static_cast<std::uint8_t>(pairStamp);
    for (; classes != 0; classes &= classes - 1) {
        const auto byteClass = static_cast<unsigned>(std::countr_zero(classes));
        // The bytes of the class that the line holds.
        for (unsigned c = lineOneByteAClass ? 64 + byteClass : byteClass; c < 256; c += 32) {
            if (lineOneByteAClass && c >= 96)
                break;
            if (!lineOneByteAClass && lineHolds[c] != stamp)
                continue;
            values[rest.slot] = static_cast<int>(c);
            bool apart = true;
            for (std::size_t k = rest.firstApart; k < rest.endApart && apart; ++k)
                apart = values[binding.restApart[k]] != static_cast<int>(c);
            if (!apart)
                continue;
            std::size_t end = from;
            if (!PlaceLiteralRuns(runsBefore, rest.runsEnd, end))
                continue;
            const std::uint16_t* const standing = binding.standing.data();
            if (!RunsStand(standing + rest.firstStanding, standing + rest.endStanding, rest.runsEnd,
                           end))
                continue;
            if (i + 1 == binding.rest.size() || ChooseRest(i + 1, end))
                return true;
        }
    }
    return false;
}

bool SequenceProgram::RunsStand(const std::uint16_t* first, const std::uint16_t* end,
                                std::size_t placed, std::size_t from) {
    for (const std::uint16_t* at = first; at != end; ++at) {
        std::size_t least = from;
        for (std::size_t j = placed; j < *at; ++j)
            least += lineRuns[j].length;
        if (FirstKnownRunPlace(lineRuns[*at], least) == kNoPlace)
            return false;
    }
    return true;
}

std::uint32_t SequenceProgram::PairClasses(int delta, unsigned known, std::size_t least) {
    constexpr std::uint32_t kClassLooks = 8;
    const auto d = static_cast<std::size_t>(std::abs(delta));
    const PairKind kind = delta > 0 ? kLastForward : kLastBackward;
    std::uint32_t classes = 0;
    // A look-up in the line here reads all places of the known byte: as
    // much as a few of the other look-ups.
    if (!PairTableReady(d, kind, kClassLooks)) {
        // From the places of the known byte: after it, the pair's first
        // letter is the known one; before it, the one d places before it.
        const std::size_t n = longLength;
        const std::size_t from = delta > 0 ? least : least + d;
        const std::size_t end = delta > 0 ? n - std::min(n, d) : n;  // of the known byte
        const std::uint64_t* const row = &placesLong[std::size_t{known} * kLongStride];
        const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
        const unsigned char* const other = delta > 0 ? bytes + d : bytes - d;
        for (std::size_t k = from / 64; 64 * k < end; ++k) {
            std::uint64_t bits = row[k];
            if (k == from / 64)
                bits &= ~std::uint64_t{0} << (from % 64);
            if (64 * k + 64 > end)
                bits &= (std::uint64_t{1} << (end % 64)) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const std::size_t at = 64 * k + static_cast<std::size_t>(std::countr_zero(bits));
                classes |= std::uint32_t{1} << (other[at] & 31);
            }
        }
        return classes;
    }
    // After the known letter: its row of the table forward; before it: its
    // row of the table backward. Either way the entry is the last place of
    // the pair's first letter.
    const std::uint16_t* const row = &pairLast[PairTable(d, kind) + ((known & 31u) << 5)];
    const std::uint32_t bound =
        (pairStamp << 9) + static_cast<std::uint32_t>(std::min<std::size_t>(least, 512));
#if LEXIKORN_SSE2
    const __m128i below = _mm_set1_epi16(static_cast<short>(bound - 1));
    for (std::size_t c = 0; c < 32; c += 16) {
        const __m128i low =
            _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c)), below);
        const __m128i high =
            _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c + 8)), below);
        classes |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) << c;
    }
#else
    for (std::size_t c = 0; c < 32; ++c)
        classes |= std::uint32_t{row[c] >= bound} << c;
#endif
    return classes;
}

int SequenceProgram::PairPlaceInLine(std::size_t delta, unsigned first, unsigned second, bool last,
                                     std::size_t bound) const {
    // The rows have zero words after the line's, so word k + 1 is there.
    const std::uint64_t* const firsts = &placesLong[std::size_t{first} * kLongStride];
    const std::uint64_t* const seconds = &placesLong[std::size_t{second} * kLongStride];
    auto both = [&](std::size_t k) {
        return firsts[k] & (seconds[k] >> delta | seconds[k + 1] << (64 - delta));
    };
    if (last) {
        for (std::size_t k = longWords; k-- > bound / 64;) {
            if (const std::uint64_t bits = both(k); bits != 0)
                return static_cast<int>(64 * k + 63 -
                                        static_cast<std::size_t>(std::countl_zero(bits)));
        }
    } else {
        for (std::size_t k = 0; k <= bound / 64 && k < longWords; ++k) {
            if (const std::uint64_t bits = both(k); bits != 0)
                return static_cast<int>(64 * k + static_cast<std::size_t>(std::countr_zero(bits)));
        }
    }
    return -1;
}

int SequenceProgram::PairLastInLineOrTable(std::size_t delta, unsigned first, unsigned second) {
    if (!PairTableReady(delta, kLastForward, 1))
        return PairPlaceInLine(delta, first, second, true, 0);
    return PairLastPlace(delta, first, second);
}

bool SequenceProgram::PairTableReady(std::size_t delta, PairKind kind, std::uint32_t looks) {
    const std::size_t t = (delta - 1) * 3 + kind;
    if ((pairTablesBuilt >> t & 1) != 0)
        return true;
    pairLooks[t] += looks;
    if (pairLooks[t] <= pairLooksInLine)
        return false;
    BuildPairTables(delta, 1u << kind);
    pairTablesBuilt |= 1u << t;
    return true;
}

namespace {

// Per place p below `count`: the table index of the pair (firsts[p],
// seconds[p]) forward, first class << 5 | second class, and backward,
// second << 5 | first, unless `backward` is null.
void PairIndexes(const unsigned char* firsts, const unsigned char* seconds, std::size_t count,
                 std::uint16_t* forward, std::uint16_t* backward) {
    std::size_t p = 0;
#if LEXIKORN_SSE2
    const __m128i classMask = _mm_set1_epi8(31);
    const __m128i zero = _mm_setzero_si128();
    for (; p + 16 <= count; p += 16) {
        const __m128i first =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(firsts + p)), classMask);
        const __m128i second = _mm_and_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(seconds + p)), classMask);
        const __m128i halves[2][2] = {
            {_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero)},
            {_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero)}};
        for (std::size_t h = 0; h < 2; ++h) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(forward + p + 8 * h),
                             _mm_or_si128(_mm_slli_epi16(halves[h][0], 5), halves[h][1]));
            if (backward != nullptr)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(backward + p + 8 * h),
                                 _mm_or_si128(_mm_slli_epi16(halves[h][1], 5), halves[h][0]));
        }
    }
#endif
    for (; p < count; ++p) {
        const unsigned first = firsts[p] & 31u;
        const unsigned second = seconds[p] & 31u;
        forward[p] = static_cast<std::uint16_t>(first << 5 | second);
        if (backward != nullptr)
            backward[p] = static_cast<std::uint16_t>(second << 5 | first);
    }
}

}  // namespace

void SequenceProgram::BeginPairLine() {
    if (++pairStamp > kPairStamps) {
        std::fill(pairLast.begin(), pairLast.end(), std::uint16_t{0});
        std::fill(std::begin(lineHolds), std::end(lineHolds), std::uint8_t{0});
        pairStamp = 1;
    }
    // The tables that most lines of late came to build, built at once.
    for (std::size_t t = 0; t < kPairTables; ++t)
        pairLinesBuilt[t] += pairTablesBuilt >> t & 1;
    if (++pairLines == kPairLinesTold && pinnedWay == LongLineWay::kTimed) {
        pairTablesAtOnce = 0;
        for (std::size_t t = 0; t < kPairTables; ++t) {
            pairTablesAtOnce |= std::uint32_t{2 * pairLinesBuilt[t] > kPairLinesTold} << t;
            pairLinesBuilt[t] = 0;
        }
        pairLines = 0;
    }
    pairTablesBuilt = 0;
    std::fill(std::begin(pairLooks), std::end(pairLooks), std::uint32_t{0});
    for (std::size_t d = 1; d <= kNearMost; ++d) {
        if (const std::uint32_t kinds = pairTablesAtOnce >> (3 * (d - 1)) & 7; kinds != 0)
            BuildPairTables(d, kinds);
    }
    pairTablesBuilt = pairTablesAtOnce;
    lineClassesKnown = false;
    pairLineBegun = true;
}

void SequenceProgram::KnowLineClasses() {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    const std::size_t n = longLength;
    // The line's classes from the rows of its bytes where a class is one
    // byte; else from the bytes, which also mark lineHolds.
    std::uint32_t classes = 0;
    if (lineOneByteAClass) {
        for (unsigned c = 0; c < 32; ++c) {
            const std::uint64_t* const row = &placesLong[(64 + c) * kLongStride];
            std::uint64_t any = 0;
            for (std::size_t k = 0; k < longWords; ++k)
                any |= row[k];
            classes |= std::uint32_t{any != 0} << c;
        }
    } else {
        const auto holds = static_cast<std::uint8_t>(pairStamp);
        for (std::size_t p = 0; p < n; ++p) {
            const unsigned char c = bytes[p];
            lineHolds[c] = holds;
            classes |= std::uint32_t{1} << (c & 31);
        }
    }
    lineClasses = classes;
    lineClassesKnown = true;
}

void SequenceProgram::BuildPairTables(std::size_t delta, std::uint32_t kinds) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    const std::size_t n = longLength;
    const std::uint32_t stamp = pairStamp << 9;
    // The indexes first, 16 places at once; then a store a place, going up
    // so that the last place stays, down for the first.
    std::uint16_t forwardAt[64 * kLongWords];
    std::uint16_t backwardAt[64 * kLongWords];
    const bool wantBackward = (kinds >> kLastBackward & 1) != 0;
    PairIndexes(bytes, bytes + delta, n - delta, forwardAt, wantBackward ? backwardAt : nullptr);
    std::uint16_t* const forward = &pairLast[PairTable(delta, kLastForward)];
    std::uint16_t* const backward = &pairLast[PairTable(delta, kLastBackward)];
    const std::size_t places = n - delta;
    const bool wantForward = (kinds >> kLastForward & 1) != 0;
    if (wantForward && wantBackward) {
        for (std::size_t p = 0; p < places; ++p)
            forward[forwardAt[p]] = backward[backwardAt[p]] = static_cast<std::uint16_t>(stamp | p);
    } else if (wantForward || wantBackward) {
        std::uint16_t* const table = wantForward ? forward : backward;
        const std::uint16_t* const at = wantForward ? forwardAt : backwardAt;
        for (std::size_t p = 0; p < places; ++p)
            table[at[p]] = static_cast<std::uint16_t>(stamp | p);
    }
    if ((kinds >> kFirstForward & 1) != 0) {
        std::uint16_t* const firsts = &pairLast[PairTable(delta, kFirstForward)];
        for (std::size_t p = places; p-- > 0;)
            firsts[forwardAt[p]] = static_cast<std::uint16_t>(stamp | p);
    }
}

#if LEXIKORN_SSE2
std::uint64_t SequenceProgram::PairPassAtOnce(const std::uint16_t* table,
                                              const unsigned char* firsts,
                                              const unsigned char* seconds, bool before, int base,
                                              int q, int gap) {
    alignas(16) std::uint16_t at[64];
    alignas(16) std::uint16_t entries[64];
    PairIndexes(firsts, seconds, 64, at, nullptr);
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < 64; ++i)
        entries[i] = table[at[i]];
    // Entries stay below 2^15 (kPairStamps), so signed compares hold; less
    // the base, an earlier line's entry is below zero.
    const __m128i steps = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i bases = _mm_set1_epi16(static_cast<short>(base));
    const __m128i none = _mm_set1_epi16(-1);
    std::uint64_t kept = 0;
    for (int i = 0; i < 64; i += 8) {
        const __m128i entry = _mm_load_si128(reinterpret_cast<const __m128i*>(entries + i));
        __m128i fits;
        if (before) {
            // The first place at most q + bit - gap.
            const __m128i place = _mm_sub_epi16(entry, bases);
            const __m128i most =
                _mm_add_epi16(_mm_set1_epi16(static_cast<short>(q + i - gap)), steps);
            fits = _mm_andnot_si128(_mm_cmpgt_epi16(place, most), _mm_cmpgt_epi16(place, none));
        } else {
            // The last place at least q + bit + gap.
            const int least = std::min(base + q + gap + i - 1, 32767 - 8);
            fits = _mm_cmpgt_epi16(entry,
                                   _mm_add_epi16(_mm_set1_epi16(static_cast<short>(least)), steps));
        }
        kept |=
            std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(fits, zero))) &
                          0xFFu}
            << i;
    }
    return kept;
}
#endif

bool SequenceProgram::PlaceByBindingRun() {
    const BindingPlan& binding = bindings[bindingAt];
    const LineRun& run = lineRuns[static_cast<std::size_t>(binding.run)];
    std::size_t lowest = 0;
    std::size_t highest = 0;
    if (!RunPlaces(run, lineRuns[0].rest - run.rest, lowest, highest) || lowest > highest)
        return false;
    BeginPairLine();
    for (std::size_t slot = 0; slot < looseOf.size(); ++slot) {
        if (looseOf[slot] != 0)
            values[slot] = 255 + looseOf[slot];
    }
    seenStamp = seenStamp + 1;
    if (seenStamp == 0) {
        std::fill(seenChoices.begin(), seenChoices.end(), Seen{});
        seenStamp = 1;
    }
    const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    int* const letters = values.data();
    // A fixed byte of a pair, as if the line held it at every place.
    unsigned char fixedRow[64];
    int fixedRowByte = -1;
    auto fixedBytes = [&](std::uint16_t known) -> const unsigned char* {
        const int byte = known - 256;
        if (fixedRowByte != byte) {
            fixedRowByte = byte;
            std::fill(std::begin(fixedRow), std::end(fixedRow), static_cast<unsigned char>(byte));
        }
        return fixedRow;
    };
    const std::size_t firstWord = lowest / 64;
    const std::size_t lastWord = highest / 64;
    for (std::size_t w = firstWord; w <= lastWord; ++w) {
        const std::size_t k = binding.downward ? firstWord + lastWord - w : w;
        std::uint64_t candidates =
            CandidateWord(binding.fixedFirst, run.endStatic, k, lowest, highest);
        for (const auto& same : binding.same) {
            if (candidates != 0)
                candidates &= SameWord(k, same.first, same.second);
        }
        for (const auto& apart : binding.apart) {
            if (candidates != 0)
                candidates &= ~SameWord(k, apart.first, apart.second);
        }
        // A pass per pair over the places left: no branch in it that the
        // line's letters decide.
        for (const BindingPlan::KeyPair& pair : binding.keyPairs) {
            if (candidates == 0)
                break;
            const unsigned char* const block = bytes + 64 * k;
            const unsigned char* const firsts =
                pair.first < 256 ? block + pair.first : fixedBytes(pair.first);
            const unsigned char* const seconds =
                pair.second < 256 ? block + pair.second : fixedBytes(pair.second);
            const PairKind kind = pair.before ? kFirstForward : kLastForward;
            const auto q = static_cast<std::uint32_t>(64 * k);
            if (!PairTableReady(pair.delta, kind,
                                static_cast<std::uint32_t>(std::popcount(candidates)))) {
                // Few places: each looked up in the line's rows.
                std::uint64_t kept = 0;
                for (std::uint64_t bits = candidates; bits != 0; bits &= bits - 1) {
                    const auto bit = static_cast<unsigned>(std::countr_zero(bits));
                    // Before: the first place at most q + bit - gap; after:
                    // the last at least q + bit + gap.
                    const std::size_t place = q + bit;
                    bool fits = false;
                    if (!pair.before) {
                        fits =
                            PairPlaceInLine(pair.delta, firsts[bit], seconds[bit], true,
                                            place + pair.gap) >= static_cast<int>(place + pair.gap);
                    } else if (place >= pair.gap) {
                        const int at = PairPlaceInLine(pair.delta, firsts[bit], seconds[bit], false,
                                                       place - pair.gap);
                        fits = at >= 0 && static_cast<std::size_t>(at) + pair.gap <= place;
                    }
                    kept |= std::uint64_t{fits} << bit;
                }
                candidates = kept;
                continue;
            }
            const std::uint16_t* const table = &pairLast[PairTable(pair.delta, kind)];
            // Entries as place + the line's base; q of the word's first bit.
            const std::uint32_t base = pairStamp << 9;
            std::uint64_t kept = 0;
#if LEXIKORN_SSE2
            // Most places of the word left, and its bytes all in the line:
            // every place at once, eight a compare.
            const std::size_t reach = std::max<std::size_t>(pair.first < 256 ? pair.first : 0,
                                                            pair.second < 256 ? pair.second : 0);
            if (64 * k + 64 + reach <= longLength && std::popcount(candidates) >= 32) {
                candidates &=
                    PairPassAtOnce(table, firsts, seconds, pair.before, static_cast<int>(base),
                                   static_cast<int>(q), static_cast<int>(pair.gap));
                continue;
            }
#endif
            if (pair.before) {
                // One unsigned compare, no branch: an entry of an earlier
                // line wraps to far above any place. Places before the gap
                // cannot have the pair before them at all.
                const std::uint64_t room = q >= pair.gap ? ~std::uint64_t{0}
                                           : q + 64 <= pair.gap
                                               ? 0
                                               : ~std::uint64_t{0} << (pair.gap - q);
                const std::uint32_t most = q - pair.gap;  // at bit 0, wraps below the gap
                for (std::uint64_t bits = candidates & room; bits != 0; bits &= bits - 1) {
                    const auto bit = static_cast<unsigned>(std::countr_zero(bits));
                    const std::uint32_t entry =
                        table[(firsts[bit] & 31u) << 5 | (seconds[bit] & 31u)];
                    kept |= std::uint64_t{entry - base <= most + bit} << bit;
                }
            } else {
                const std::uint32_t least = base + q + pair.gap;  // at bit 0
                for (std::uint64_t bits = candidates; bits != 0; bits &= bits - 1) {
                    const auto bit = static_cast<unsigned>(std::countr_zero(bits));
                    const std::uint32_t entry =
                        table[(firsts[bit] & 31u) << 5 | (seconds[bit] & 31u)];
                    kept |= std::uint64_t{entry >= least + bit} << bit;
                }
            }
            candidates = kept;
        }
        while (candidates != 0) {
            const auto bit =
                static_cast<unsigned>(binding.downward ? 63 - std::countl_zero(candidates)
                                                       : std::countr_zero(candidates));
            candidates &= ~(std::uint64_t{1} << bit);
            const std::size_t q = 64 * k + bit;
            std::uint64_t key = 0;
            for (const BindingRead& read : binding.reads) {
                const unsigned char c = bytes[q + read.offset];
                letters[read.slot] = c;
                key = key << 8 | c;
            }
            // Each choice once: at a later place it gives the same literals.
            Seen& seen = seenChoices[(key * 0x9E3779B97F4A7C15u) >> (64 - kSeenLog)];
            if (seen.stamp == seenStamp && seen.key == key)
                continue;
            seen = Seen{key, seenStamp};
            std::size_t end = 0;
            if (!PlaceLiteralRuns(0, binding.keyRuns, end))
                continue;
            const std::uint16_t* const standing = binding.standing.data();
            if (!RunsStand(standing, standing + binding.standingKnown, binding.keyRuns, end))
                continue;
            if (binding.rest.empty() || ChooseRest(0, end))
                return true;
        }
    }
    return false;
}

}  // namespace lexikorn
