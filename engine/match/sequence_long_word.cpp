// SPDX-License-Identifier: GPL-3.0-or-later
// The runs between the stars of a pattern with letter variables, placed one
// after another on a line of 64 bytes and more.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <type_traits>

#include "match/sequence_bytes.h"
#include "match/sequence_program.h"

namespace lexikorn {

using sequence::LineLength;

namespace {

// Sets bit i of word k of row b (rows `stride` words apart) for each byte b
// at place 64 k + i of `text`; or, with kSet false, clears those words
// again, so that only the rows a line holds are ever touched.
template <bool kSet>
void MarkBytePlaces(std::uint64_t* rows, std::string_view text, std::size_t stride) {
    // The bytes are read as unsigned, so a byte above 127 picks one of the rows 128 to 255 and not
    // a negative index.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t k = 0; 64 * k < text.size(); ++k) {
        // Each byte has its own row, so word k of row b lies at rows[b * stride + k]; stepping the
        // base by k leaves one multiplication a byte.
        std::uint64_t* const column = rows + k;
        const unsigned char* const block = bytes + 64 * k;
        const std::size_t end = std::min<std::size_t>(text.size() - 64 * k, 64);
        // The clearing pass zeroes a whole word for each byte it meets, so it must be given the
        // very text that was marked: a byte missing from it would leave its row's bits for the
        // next line.
        for (std::size_t i = 0; i < end; ++i) {
            if constexpr (kSet)
                column[std::size_t{block[i]} * stride] |= std::uint64_t{1} << i;
            else
                column[std::size_t{block[i]} * stride] = 0;
        }
    }
}

// Whether every byte of the line is one of 64 to 95 ('@', A to Z, and
// five signs): then a class stands for one byte only.
bool OneByteAClass(const unsigned char* bytes, std::size_t n) {
    // A byte XORed with 0x40 has its top three bits clear just when it lies in 0x40 to 0x5F: 'A'
    // (0x41) gives 0x01, which passes, while 'a' (0x61) gives 0x21, whose bit 0x20 is gathered as
    // outside.
    std::size_t p = 0;
    unsigned others = 0;
#if LEXIKORN_SSE2
    __m128i outside = _mm_setzero_si128();
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i at = _mm_set1_epi8(0x40);
    for (; p + 16 <= n; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
        outside = _mm_or_si128(outside, _mm_and_si128(_mm_xor_si128(chunk, at), high));
    }
    // A lane still zero after all the chunks compares equal and gives a one in the mask, so 0xFFFF
    // means that none of the 16 lanes ever met an outside byte.
    others = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())));
    others = others != 0xFFFF ? 1 : 0;
#endif
    for (; p < n; ++p)
        others |= (bytes[p] ^ 0x40u) & 0xE0u;
    return others == 0;
}

}  // namespace

// Cuts the pattern into runs at its stars and lays out what the matching of a line reads. On the
// early return no run is added, and MatchesLongWord answers -1 for as long as lineRuns is empty.
void SequenceProgram::PlanLongWords(const std::vector<int>& itemAt) {
    // Each position of the pattern is an offset in at most 5 words of places.
    if (!anyStar || !anyLive || positions >= 64 * kLongWords)
        return;
    auto starAt = [&](std::size_t i) { return ((starBits[i / 64] >> (i % 64)) & 1) != 0; };
    // A slot stays at -1 until ReadLineRun meets its capture. As the runs are read in pattern
    // order, the entry then tells whether a letter comes from an earlier run, from the run being
    // read, or is not captured yet.
    captureRunOf.assign(slotVar.size(), -1);
    std::vector<std::vector<std::pair<std::uint8_t, std::uint8_t>>> apartOf;
    for (std::size_t begin = 0, i = 1; i <= positions; ++i) {
        // The end of the pattern is tested first, so no star bit is looked up for the position
        // after the last.
        if (i == positions || starAt(i)) {
            if (i > begin) {
                // The new run's own list must exist before the run is read, since a pair whose
                // later letter is captured in this run is filed under its index.
                apartOf.emplace_back();
                lineRuns.push_back(ReadLineRun(begin, i, itemAt, apartOf));
            }
            begin = i;
        }
    }
    // The pairs are laid out in one array only after all runs are read: a test in run 2 can add a
    // pair to run 1 when both letters are captured by then.
    for (std::size_t r = 0; r < lineRuns.size(); ++r) {
        lineRuns[r].firstApart = static_cast<std::uint16_t>(lineApart.size());
        lineApart.insert(lineApart.end(), apartOf[r].begin(), apartOf[r].end());
        lineRuns[r].endApart = static_cast<std::uint16_t>(lineApart.size());
    }
    // A letter captured and tested again within one run gives a pair of offsets that must hold
    // equal bytes. With a capture at offset 0 and its test at offset 3 the pair is (0, 3), which
    // SameWord checks for 64 places at once.
    for (LineRun& run : lineRuns) {
        run.firstSame = static_cast<std::uint16_t>(lineSame.size());
        for (std::size_t t = run.endStatic; t < run.endDynamic; ++t) {
            if (lineItems[t].kind != LineItem::kTestHere)
                continue;
            for (std::size_t c = run.endStatic; c < t; ++c) {
                if (lineItems[c].kind == LineItem::kCapture &&
                    lineItems[c].slot == lineItems[t].slot)
                    lineSame.emplace_back(lineItems[c].offset, lineItems[t].offset);
            }
        }
        run.endSame = static_cast<std::uint16_t>(lineSame.size());
    }
    std::size_t rest = 0;
    // Counted from the back, `rest` is the length of this run and all later ones. Runs of 3, 2 and
    // 4 bytes get 9, 6 and 4, so on a line of 100 bytes the first can stand at place 91 at the
    // latest.
    for (std::size_t r = lineRuns.size(); r-- > 0;) {
        rest += lineRuns[r].length;
        lineRuns[r].rest = static_cast<std::uint16_t>(rest);
    }
    // This needs a pass of its own: the plans of a run look at the items of later runs and at the
    // final captureRunOf, which are complete only once all runs are read.
    for (std::size_t r = 0; r < lineRuns.size(); ++r) {
        PlanGram(r);
        if (lineRuns[r].captures) {
            PlanAhead(r);
            PlanNear(r);
        }
    }
    PlanAnchoredBytes();
    // A row for each byte value, then the rows for loose letters, whose values start at 256.
    // SourceOf multiplies a slot's value by the stride, so both kinds are reached the same way.
    placesLong.assign((256 + kLooseMost) * kLongStride, 0);
    fixedLong.assign(fixedSets.size() * kLongStride, 0);
    aheadLong.assign(lineRuns.size() * kLongStride, 0);
    if (!gramShapes.empty()) {
        // One table may take more room in the cache: fewer collisions.
        gramLog = gramShapes.size() == 1 ? kGramLog + 1 : kGramLog;
        gramLast.assign(gramShapes.size() << gramLog, 0);
        // One hash for each place and shape, kept beside the tables so that a run capturing a gram
        // in the gram's own layout can reuse it.
        gramHashAt.assign(gramShapes.size() * 64 * kLongWords, 0);
    }
    seenChoices.assign(std::size_t{1} << kSeenLog, Seen{});
    PlanBindingRun();
    if (nearDeltas != 0)
        nearMasks.assign(kBetweenAt + 4096, 0);
    // The counts that switch the ahead and near checks on and off are kept per run and carried
    // from line to line.
    nearUse.assign(lineRuns.size(), NearUse{});
}

// Gives the first and last place a run may take when the bytes before `from` are used up, and
// false if there is none. The subtractions rely on the line being at least as long as the pattern,
// which MatchesLongWord tests beforehand.
bool SequenceProgram::RunPlaces(const LineRun& run, std::size_t from, std::size_t& lowest,
                                std::size_t& highest) const {
    const std::size_t n = longLength;
    lowest = highest = 0;
    // A run at the end has just one place. It fits only if the earlier runs stop at or before it.
    if (run.anchor == LineRun::kAtEnd) {
        lowest = highest = n - run.length;
        return lowest >= from;
    }
    // On a line of 100 bytes with `rest` 9, a run may start from `from` up to 91; with `from` at
    // 92 the sum is 101 and no place is left. A run at the start skips both branches and keeps
    // place 0.
    if (run.anchor == LineRun::kFloating) {
        if (from + run.rest > n)
            return false;
        lowest = from;
        highest = n - run.rest;
    }
    return true;
}

// Places the runs from `first` up to `end`, each as far left as it goes, and moves `from` past the
// last of them. On false, `from` may already have moved past those that did fit.
bool SequenceProgram::PlaceLiteralRuns(std::size_t first, std::size_t end, std::size_t& from) {
    if (pairLineBegun) {
        // Most runs that do not fit miss their pair at or after their
        // first place: a look-up each before any run is placed.
        std::size_t least = from;
        // `least` grows by the bare lengths, so it is a lower bound of each run's place, reached
        // when the runs stand side by side. A pair whose last place lies before that bound rules
        // the whole set out.
        for (std::size_t r = first; r < end; ++r) {
            const LineRun& run = lineRuns[r];
            const std::size_t at = run.anchor == LineRun::kAtEnd ? longLength - run.length : least;
            // The comparison is made on signed values, so a negative last place counts as lying
            // before the first one too.
            if (run.pairDelta != 0 &&
                PairLastPlace(run.pairDelta, KnownLetter(run.pairFirst),
                              KnownLetter(run.pairSecond)) < static_cast<int>(at + run.pairAt))
                return false;
            least += run.length;
        }
    }
    // Taking the first place of each run loses nothing here: the letters are known already, so a
    // later place would only leave less room for the runs that follow.
    for (std::size_t r = first; r < end; ++r) {
        const std::size_t place = FirstKnownRunPlace(lineRuns[r], from);
        if (place == kNoPlace)
            return false;
        from = place + lineRuns[r].length;
    }
    return true;
}

// Finds the first place at or after `from` of a run whose letters all have values, or kNoPlace.
// The range comes from RunPlaces and is narrowed by the run's pair before the rows are searched.
std::size_t SequenceProgram::FirstKnownRunPlace(const LineRun& run, std::size_t from) {
    std::size_t lowest = 0;
    std::size_t highest = 0;
    if (!RunPlaces(run, from, lowest, highest))
        return kNoPlace;
    if (pairLineBegun && run.pairDelta != 0) {
        // No place of the run after the last of its pair.
        const int last =
            PairLastPlace(run.pairDelta, KnownLetter(run.pairFirst), KnownLetter(run.pairSecond));
        if (last < static_cast<int>(lowest + run.pairAt))
            return kNoPlace;
        // The test above makes `last` at least lowest + pairAt, so the subtraction can't wrap and
        // the range stays non-empty. With the pair last seen at 70 and pairAt 2, the run can start
        // at 68 at the latest.
        highest = std::min(highest, static_cast<std::size_t>(last) - run.pairAt);
    }
    return FirstLiteralPlace(run, lowest, highest);
}

std::size_t SequenceProgram::FirstLiteralPlace(const LineRun& run, std::size_t lowest,
                                               std::size_t highest) {
    // CandidateWord with each source looked up once, not once a word; a
    // loose letter's places are those of none of the letters it differs
    // from, each such source negated.
    constexpr std::size_t kMost = 16;
    const std::uint64_t* rows[kMost];
    unsigned shifts[kMost];
    std::uint64_t flips[kMost];
    std::size_t count = 0;
    bool fits = true;
    // The range runs on to endDynamic, so captures and tests within the run are looked up by their
    // present values as well. Those values must be set before the call.
    for (std::size_t i = run.firstStatic; i < run.endDynamic && fits; ++i) {
        const LineItem& item = lineItems[i];
        const bool loose = item.kind != LineItem::kFixed && values[item.slot] >= 256;
        if (!loose) {
            fits = count < kMost;
            // A source is stored as the word its offset reaches and the bits left over: offset 70
            // starts one word further on and shifts by 6.
            if (fits) {
                rows[count] = SourceOf(item) + item.offset / 64;
                shifts[count] = item.offset % 64;
                flips[count++] = 0;
            }
            continue;
        }
        // A loose letter takes one source for each partner, so a few of them can fill the arrays
        // even in a short run.
        for (const std::uint8_t partner :
             loosePartners[static_cast<std::size_t>(values[item.slot]) - 256]) {
            fits = fits && count < kMost;
            if (fits) {
                rows[count] = &placesLong[static_cast<std::size_t>(values[partner]) * kLongStride] +
                              item.offset / 64;
                shifts[count] = item.offset % 64;
                flips[count++] = ~std::uint64_t{0};
            }
        }
    }
    // With more sources than the arrays hold, the search goes through CandidateWord. That reads a
    // loose letter's own row at 256 and up, so MarkLooseLetters has to run before it.
    if (!fits) {
        MarkLooseLetters();
        for (std::size_t k = lowest / 64; k <= highest / 64; ++k) {
            const std::uint64_t bits =
                CandidateWord(run.firstStatic, run.endDynamic, k, lowest, highest);
            if (bits != 0)
                return 64 * k + static_cast<std::size_t>(std::countr_zero(bits));
        }
        return kNoPlace;
    }
    // Without any source, as in a run where any bytes will do, the mask of the range alone is left
    // and the answer is `lowest`.
    for (std::size_t k = lowest / 64; k <= highest / 64; ++k) {
        std::uint64_t bits = ~std::uint64_t{0};
        // Only the first and last word are cut. With places 70 to 130 allowed, word 1 loses its
        // low 6 bits and word 2 keeps bits 0 to 2; a range within one word gets both cuts.
        if (k == lowest / 64)
            bits &= ~std::uint64_t{0} << (lowest % 64);
        if (k == highest / 64)
            bits &= ~std::uint64_t{0} >> (63 - highest % 64);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t* const source = rows[i] + k;
            const unsigned shift = shifts[i];
            std::uint64_t places = source[0] >> shift;
            // A shift by 64 is undefined, hence the test for zero. The word after the one
            // addressed is read as well, so a row must reach at least one word past the last place
            // plus offset.
            if (shift != 0)
                places |= source[1] << (64 - shift);
            // A negated source also has ones past the end of the line. They do no harm, as
            // `highest` keeps each of the run's offsets within the line.
            bits &= places ^ flips[i];
        }
        if (bits != 0)
            return 64 * k + static_cast<std::size_t>(std::countr_zero(bits));
    }
    return kNoPlace;
}

// Turns the positions from `begin` up to `end` into items: first the static ones, whose sources
// are known before the run is placed, then the dynamic ones. Must be called in pattern order, as
// it reads and extends captureRunOf.
SequenceProgram::LineRun SequenceProgram::ReadLineRun(
    std::size_t begin, std::size_t end, const std::vector<int>& itemAt,
    std::vector<std::vector<std::pair<std::uint8_t, std::uint8_t>>>& apartOf) {
    // The index the run will have once the caller appends it to lineRuns.
    const auto r = static_cast<int>(lineRuns.size());
    auto starAt = [&](std::size_t i) { return ((starBits[i / 64] >> (i % 64)) & 1) != 0; };
    LineRun run;
    // A run is held to the start only as the first one with no star before it, and to the end only
    // as the last one with no star after it. The others float.
    run.anchor = begin == 0 && !starAt(0)          ? LineRun::kAtStart
                 : end == positions && !endsInStar ? LineRun::kAtEnd
                                                   : LineRun::kFloating;
    run.length = static_cast<std::uint16_t>(end - begin);
    run.firstStatic = static_cast<std::uint16_t>(lineItems.size());
    std::vector<LineItem> knownTests;
    std::vector<LineItem> fixed;
    std::vector<LineItem> dynamic;
    for (std::size_t i = begin; i < end; ++i) {
        LineItem item;
        item.offset = static_cast<std::uint16_t>(i - begin);
        if (itemAt[i] < 0) {
            item.kind = LineItem::kFixed;
            item.fixedSet = steps[i].source;
            fixed.push_back(item);
            continue;
        }
        const VarItem& var = varItems[static_cast<std::size_t>(itemAt[i])];
        // Such a position can't be met by any byte, so one of them settles the whole pattern:
        // MatchesLongWord answers 0 for each line in its range of lengths once lineNever is set.
        if (var.slot < 0) {
            lineNever = true;
            continue;
        }
        const auto slot = static_cast<std::size_t>(var.slot);
        item.slot = static_cast<std::uint8_t>(slot);
        // A capture that isn't live yields no item, yet its position still counts in the run's
        // length and in the offsets after it.
        if (var.capture) {
            if (!slotLive[slot])
                continue;  // any byte
            captureRunOf[slot] = r;
            item.kind = LineItem::kCapture;
            dynamic.push_back(item);
            run.captures = true;
            continue;
        }
        // The letters a test sets apart from its own differ from it as
        // soon as the later of the two is chosen; given that, the test
        // takes its own letter alone.
        for (int other : var.others) {
            const int later =
                std::max(captureRunOf[slot], captureRunOf[static_cast<std::size_t>(other)]);
            // The pair is ordered, so (a, b) and (b, a) are stored once. Its written-out type
            // matters: std::minmax returns references to the two temporaries, which end with this
            // statement, and the conversion copies the values in time.
            const std::pair<std::uint8_t, std::uint8_t> pair =
                std::minmax(static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(other));
            auto& pairs = apartOf[static_cast<std::size_t>(later)];
            if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
                pairs.push_back(pair);
        }
        // A letter captured earlier in this same run has no value yet when the candidate places
        // are gathered, so its test must wait among the dynamic items. One from an earlier run can
        // be looked up as a row of places.
        item.kind = captureRunOf[slot] == r ? LineItem::kTestHere : LineItem::kKnownTest;
        (item.kind == LineItem::kTestHere ? dynamic : knownTests).push_back(item);
    }
    // The sources that refuse the most places first.
    auto width = [&](const LineItem& item) {
        // The number of byte values a set takes: a set listing one byte has width 1, and the set
        // of all bytes but that one has width 255.
        const FixedSet& set = fixedSets[item.fixedSet];
        return set.others ? 256 - (set.end - set.begin) : set.end - set.begin;
    };
    // CandidateWord stops as soon as no place is left, so putting the narrow sets first saves it
    // look-ups.
    std::stable_sort(fixed.begin(), fixed.end(),
                     [&](const LineItem& a, const LineItem& b) { return width(a) < width(b); });
    lineItems.insert(lineItems.end(), knownTests.begin(), knownTests.end());
    lineItems.insert(lineItems.end(), fixed.begin(), fixed.end());
    run.endStatic = static_cast<std::uint16_t>(lineItems.size());
    // The dynamic items keep the pattern's order. The per-place loop depends on this: a capture
    // must store its letter before a test of that letter reads it.
    lineItems.insert(lineItems.end(), dynamic.begin(), dynamic.end());
    run.endDynamic = static_cast<std::uint16_t>(lineItems.size());
    return run;
}

// Whether the item's source can be looked up once the runs up to `placed` stand. Captures, and
// tests of a letter from their own run, are never counted as known.
bool SequenceProgram::KnownBy(const LineItem& item, int placed) const {
    return item.kind == LineItem::kFixed ||
           (item.kind == LineItem::kKnownTest && captureRunOf[item.slot] <= placed);
}

// Looks in run `j` for two or three known letters close together and keeps the best such gram in
// `run`. The score is passed from call to call, so that several runs can compete.
void SequenceProgram::FindGram(LineRun& run, std::size_t j, int placed, std::size_t& gramScore) {
    const LineRun& target = lineRuns[j];
    // An entry is -1 for a place that isn't known, the slot for a letter variable, and 256 plus
    // the byte for a fixed letter. GramMayFit and PlaceCapturingRun take the entries apart again
    // at 256.
    std::vector<int> letterAt(target.length, -1);
    for (std::size_t k = target.firstStatic; k < target.endStatic; ++k) {
        const LineItem& item = lineItems[k];
        if (!KnownBy(item, placed))
            continue;
        if (item.kind == LineItem::kKnownTest) {
            letterAt[item.offset] = item.slot;
        } else {
            const FixedSet& set = fixedSets[item.fixedSet];
            // Only a set of exactly one byte has a letter that can go into a hash.
            if (!set.others && set.end - set.begin == 1)
                letterAt[item.offset] = 256 + fixedBytes[set.begin];
        }
    }
    // Up to three known letters within four places; more letters
    // first, then the narrower.
    for (std::size_t at = 0; at < target.length; ++at) {
        if (letterAt[at] < 0)
            continue;
        std::size_t taken[3] = {at, 0, 0};
        std::size_t length = 1;
        // The last letter is at most 3 places after the first, so each distance fits the two bits
        // it gets in the shape.
        for (std::size_t o = at + 1; o < at + 4 && o < target.length && length < 3; ++o) {
            if (letterAt[o] >= 0)
                taken[length++] = o;
        }
        if (length < 2)
            continue;
        const std::size_t span = taken[length - 1] - at;
        // Three letters side by side score 24 - 2 = 22, three over four places 21 and two side by
        // side 15, so three letters beat two whatever their spread. On a tie the gram found first
        // stays.
        const std::size_t score = 8 * length - span;
        if (run.gramLength != 0 && score <= gramScore)
            continue;
        gramScore = score;
        run.gramLength = static_cast<std::uint8_t>(length);
        run.gramRun = static_cast<std::uint16_t>(j);
        run.gramOffset = static_cast<std::uint16_t>(at);
        for (std::size_t k = 0; k < length; ++k)
            run.gram[k] = static_cast<std::uint16_t>(letterAt[taken[k]]);
        const std::size_t second = taken[1] - at;
        const std::size_t third = length == 3 ? taken[2] - at : 0;
        // Two bits for the second letter's distance, two for the third's and the count above them.
        // Letters at 0, 1 and 3 give 1 + 12 + 48 = 61, and two neighbours give 1 + 32 = 33; a
        // third distance of 0 means there is no third letter.
        run.gramShape = static_cast<std::uint8_t>(second | third << 2 | length << 4);
    }
}

void SequenceProgram::PlanGram(std::size_t r) {
    LineRun& run = lineRuns[r];
    const int placed = static_cast<int>(r);
    // The longest row of single letters known once this run is placed,
    // in this run (a literal) or a later one (a capturing run).
    std::size_t gramScore = 0;
    // A run without captures is tested by its own gram before it is placed. A capturing run learns
    // letters by being placed, so its gram is sought in the runs after it, where a miss shows
    // early that the choice leads nowhere.
    for (std::size_t j = run.captures ? r + 1 : r; j < lineRuns.size(); ++j) {
        FindGram(run, j, placed, gramScore);
        if (!run.captures)
            break;
    }
    if (run.gramLength != 0) {
        // The lengths of the runs between this one and the gram's run. They must fit in between,
        // which moves the first possible place of the gram that much further on.
        std::size_t gap = 0;
        for (std::size_t j = r + 1; j < run.gramRun; ++j)
            gap += lineRuns[j].length;
        run.gramGap = static_cast<std::uint16_t>(gap);
    }
    if (run.captures && run.gramLength != 0) {
        // Stays true only if each letter of the gram is captured in this run. A fixed byte is
        // stored as 256 or more and matches no slot, so it makes the gram one that has to be
        // looked up choice by choice.
        run.ownGram = true;
        for (std::size_t g = 0; g < run.gramLength; ++g) {
            const LineItem* capture = nullptr;
            for (std::size_t d = run.endStatic; d < run.endDynamic; ++d) {
                if (lineItems[d].kind == LineItem::kCapture && lineItems[d].slot == run.gram[g])
                    capture = &lineItems[d];
            }
            run.ownGram = run.ownGram && capture != nullptr;
            if (capture != nullptr)
                run.ownGramAt[g] = capture->offset;
        }
        // Captured in the gram's own layout: the hash of the line's gram at
        // each place, from the table's set-up, is the one to look up.
        const std::size_t second = run.gramShape & 3;
        const std::size_t third = (run.gramShape >> 2) & 3;
        // With distances 1 and 3 in the shape and captures at offsets 4, 5 and 7, the hash stored
        // for place p + 4 is that of the very letters captured at p.
        run.ownGramHashed = run.ownGram && run.ownGramAt[1] == run.ownGramAt[0] + second &&
                            (run.gramLength == 2 || run.ownGramAt[2] == run.ownGramAt[0] + third);
    }
    if (run.gramLength != 0) {
        // Runs whose grams have the same shape share a table, so the line is hashed once for each
        // shape and not once for each run.
        const auto known = std::find(gramShapes.begin(), gramShapes.end(), run.gramShape);
        run.gramTable = static_cast<std::uint8_t>(known - gramShapes.begin());
        if (known == gramShapes.end())
            gramShapes.push_back(run.gramShape);
    }
}

// Picks a later run that can narrow this run's places before they are tried: its known items say
// where it may stand, and the letters found there at its test are the ones worth capturing here.
void SequenceProgram::PlanAhead(std::size_t r) {
    LineRun& run = lineRuns[r];
    const int placed = static_cast<int>(r);
    // The later run that tests a letter captured here and holds the most
    // sources known before this run.
    std::size_t best = 0;
    for (std::size_t d = run.endStatic; d < run.endDynamic; ++d) {
        const LineItem& capture = lineItems[d];
        if (capture.kind != LineItem::kCapture)
            continue;
        // The distance from this run's place to the first possible place of the later run, with
        // all runs between them side by side.
        std::size_t gap = run.length;
        for (std::size_t j = r + 1; j < lineRuns.size(); gap += lineRuns[j++].length) {
            const LineRun& target = lineRuns[j];
            std::size_t known = 0;
            const LineItem* test = nullptr;
            for (std::size_t k = target.firstStatic; k < target.endStatic; ++k) {
                const LineItem& item = lineItems[k];
                // Known up to the run before this one, because AheadPlaces runs before this run
                // has captured anything.
                if (KnownBy(item, placed - 1))
                    ++known;
                else if (item.kind == LineItem::kKnownTest && item.slot == capture.slot)
                    test = &item;
            }
            // `best` starts at 0, so a later run without any known source is passed over: it could
            // stand anywhere and would leave nearly all letters in play.
            if (test == nullptr || known <= best)
                continue;
            best = known;
            run.aheadRun = static_cast<std::uint16_t>(j);
            run.aheadGap = static_cast<std::uint16_t>(gap);
            run.aheadTest = test->offset;
            run.aheadCapture = capture.offset;
        }
    }
    if (best == 0)
        return;
    const LineRun& target = lineRuns[run.aheadRun];
    // CandidateWord takes one unbroken range, while the target's static items also hold tests not
    // known yet. The known ones are therefore copied to the end, behind the ranges of all runs.
    run.aheadFirst = static_cast<std::uint16_t>(lineItems.size());
    for (std::size_t k = target.firstStatic; k < target.endStatic; ++k) {
        if (KnownBy(lineItems[k], placed - 1))
            lineItems.push_back(lineItems[k]);
    }
    run.aheadEnd = static_cast<std::uint16_t>(lineItems.size());
}

// Lists, for each letter still to be captured after this run, the known letters close to it in the
// pattern. A choice of letters that never stand at those distances from a common byte can then be
// dropped without placing the later runs.
void SequenceProgram::PlanNear(std::size_t r) {
    LineRun& run = lineRuns[r];
    const int placed = static_cast<int>(r);
    // The same coding as in FindGram: a slot, 256 plus a fixed byte, or -1 if the letter isn't
    // known once this run is placed.
    auto knownAs = [&](const LineItem& item) {
        if (item.kind == LineItem::kFixed) {
            const FixedSet& set = fixedSets[item.fixedSet];
            return !set.others && set.end - set.begin == 1 ? 256 + fixedBytes[set.begin] : -1;
        }
        return captureRunOf[item.slot] <= placed ? int{item.slot} : -1;
    };
    std::vector<NearLetter> found;
    // Each check once; `bit` marks the distance it asks about.
    const auto keep = [&](const NearLetter& near, int bit) {
        if (std::find(found.begin(), found.end(), near) == found.end())
            found.push_back(near);
        // The bits of nearDeltas collect the distances asked for by all runs, so BuildNear makes
        // just those tables for a line.
        nearDeltas |= 1u << bit;
    };
    for (std::size_t slot = 0; slot < captureRunOf.size(); ++slot) {
        // This also skips slots that are never captured, whose entry is -1.
        if (captureRunOf[slot] <= placed)
            continue;
        for (auto j = static_cast<std::size_t>(captureRunOf[slot]); j < lineRuns.size(); ++j) {
            const LineRun& target = lineRuns[j];
            for (std::size_t a = target.firstStatic; a < target.endDynamic; ++a) {
                const LineItem& own = lineItems[a];
                if (own.kind == LineItem::kFixed || own.slot != slot)
                    continue;
                int beforeKnown = -1;
                int afterKnown = -1;
                for (std::size_t b = target.firstStatic; b < target.endDynamic; ++b) {
                    const LineItem& other = lineItems[b];
                    if (other.offset + 1 == own.offset && knownAs(other) >= 0)
                        beforeKnown = knownAs(other);
                    if (other.offset == own.offset + 1 && knownAs(other) >= 0)
                        afterKnown = knownAs(other);
                }
                // With both neighbours known, the byte must stand between that very pair in one
                // spot. This is stricter than two separate checks, which may be met at two
                // different spots. Distance 0 can't occur otherwise, so its bit is free to stand
                // for this check.
                if (beforeKnown >= 0 && afterKnown >= 0) {
                    NearLetter near;
                    near.slot = static_cast<std::uint8_t>(slot);
                    near.known = static_cast<std::uint16_t>(beforeKnown);
                    near.known2 = static_cast<std::uint16_t>(afterKnown);
                    keep(near, kNearMost);
                }
                for (std::size_t b = target.firstStatic; b < target.endDynamic; ++b) {
                    const LineItem& other = lineItems[b];
                    // Positive if the unknown letter comes after the known one: offsets 5 and 3
                    // give 2, so the letter is looked for two places after the known one.
                    const int delta = int{own.offset} - int{other.offset};
                    const int known = knownAs(other);
                    if (known < 0 || delta == 0 || delta < -kNearMost || delta > kNearMost)
                        continue;
                    NearLetter near;
                    near.slot = static_cast<std::uint8_t>(slot);
                    near.known = static_cast<std::uint16_t>(known);
                    near.delta = static_cast<std::int8_t>(delta);
                    keep(near, delta + kNearMost);
                }
            }
        }
    }
    // NearLettersFit joins the entries of one slot for as long as the slot stays the same, so they
    // must lie side by side.
    std::stable_sort(found.begin(), found.end(),
                     [](const NearLetter& a, const NearLetter& b) { return a.slot < b.slot; });
    run.firstNear = static_cast<std::uint16_t>(lineNear.size());
    lineNear.insert(lineNear.end(), found.begin(), found.end());
    run.endNear = static_cast<std::uint16_t>(lineNear.size());
}

// Fills the tables of neighbours for the present line. Bytes are folded to their low six bits, so
// 'A' (65) and the byte 1 share class 1; such a clash can let a choice through but can't refuse a
// good one.
void SequenceProgram::BuildNear(std::uint32_t deltas) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    const std::size_t n = longLength;
    // What has been built for this line is left alone. MatchesLongWord resets nearBuilt for each
    // line, and without that the tables would describe an earlier one.
    deltas &= ~nearBuilt;
    nearBuilt |= deltas;
    // Per distance d: the classes d places after each class (row
    // kNearMost + d), and d places before it (row kNearMost - d); a row of
    // 64 words, each direction only where it is asked.
    for (int d = 1; d <= kNearMost; ++d) {
        const auto ahead = static_cast<std::size_t>(d);
        if ((deltas >> (kNearMost + d) & 1) != 0) {
            std::uint64_t* const after = &nearMasks[(kNearMost + ahead) * 64];
            std::fill(after, after + 64, std::uint64_t{0});
            // For the line part "AX" at distance 1, row entry 1 ('A') gets bit 24 ('X', 88 & 63).
            for (std::size_t p = 0; p + ahead < n; ++p)
                after[bytes[p] & 63] |= std::uint64_t{1} << (bytes[p + ahead] & 63);
        }
        if ((deltas >> (kNearMost - d) & 1) != 0) {
            std::uint64_t* const before = &nearMasks[(kNearMost - ahead) * 64];
            std::fill(before, before + 64, std::uint64_t{0});
            for (std::size_t p = 0; p + ahead < n; ++p)
                before[bytes[p + ahead] & 63] |= std::uint64_t{1} << (bytes[p] & 63);
        }
    }
    if ((deltas >> kNearMost & 1) != 0) {
        // The classes between two bytes a place apart, by their classes.
        std::uint64_t* const between = &nearMasks[kBetweenAt];
        auto pair = [&](std::size_t p) {
            return std::size_t{bytes[p] & 63u} << 6 | (bytes[p + 2] & 63u);
        };
        // Only the entries of pairs found in this line are cleared, which spares a fill of 4096
        // words. Other entries may still hold bits of earlier lines; that can only let a choice
        // through, and placing the later runs then decides. The clearing needs its own pass, as a
        // pair met twice would otherwise lose its first bits.
        for (std::size_t p = 0; p + 2 < n; ++p)
            between[pair(p)] = 0;
        for (std::size_t p = 0; p + 2 < n; ++p)
            between[pair(p)] |= std::uint64_t{1} << (bytes[p + 1] & 63);
    }
}

// False if for some later letter no byte class meets all its listed neighbours. True proves
// nothing yet, since the neighbours may have been seen in different spots of the line. With no
// entries the answer is true.
bool SequenceProgram::NearLettersFit(const LineRun& run) {
    if ((nearBuilt & nearDeltas) != nearDeltas)
        BuildNear(nearDeltas);
    // Per later slot (its entries side by side): some byte class stands next
    // to every letter known.
    std::uint64_t classes = ~std::uint64_t{0};
    int current = -1;
    for (std::size_t i = run.firstNear; i < run.endNear; ++i) {
        const NearLetter& near = lineNear[i];
        // A new slot closes the group before it. The last group has no successor and is judged by
        // the return at the end.
        if (near.slot != current) {
            if (classes == 0)
                return false;
            classes = ~std::uint64_t{0};
            current = near.slot;
        }
        auto letter = [&](std::uint16_t known) {
            return known < 256 ? static_cast<std::size_t>(values[known]) : known - 256u;
        };
        const std::size_t known = letter(near.known);
        classes &=
            near.delta != 0
                ? nearMasks[static_cast<std::size_t>(kNearMost + near.delta) * 64 + (known & 63)]
                : nearMasks[kBetweenAt + ((known & 63) << 6 | (letter(near.known2) & 63))];
    }
    return classes != 0;
}

// Collects the fixed positions whose place in the line is certain before any run is placed, so
// that a line can be refused by single byte tests before its rows are even marked.
void SequenceProgram::PlanAnchoredBytes() {
    for (const LineRun& run : lineRuns) {
        if (run.anchor == LineRun::kFloating)
            continue;
        for (std::size_t k = run.firstStatic; k < run.endStatic; ++k) {
            const LineItem& item = lineItems[k];
            if (item.kind != LineItem::kFixed)
                continue;
            AnchoredByte fixed;
            fixed.fromEnd = run.anchor == LineRun::kAtEnd;
            // Counted back from the end: in a last run of 3 bytes, offset 0 becomes 3 and is read
            // as text[n - 3].
            fixed.place = fixed.fromEnd ? run.length - item.offset : item.offset;
            const FixedSet& set = fixedSets[item.fixedSet];
            // The set is spread into 256 bits, one for each byte value, with a set of `others`
            // turned round, so the test for a line is a single bit.
            for (int c = 0; c < 256; ++c) {
                const bool listed =
                    std::find(fixedBytes.begin() + static_cast<std::ptrdiff_t>(set.begin),
                              fixedBytes.begin() + static_cast<std::ptrdiff_t>(set.end),
                              static_cast<unsigned char>(c)) !=
                    fixedBytes.begin() + static_cast<std::ptrdiff_t>(set.end);
                if (listed != set.others)
                    fixed.takes[c / 64] |= std::uint64_t{1} << (c % 64);
            }
            anchoredBytes.push_back(fixed);
        }
    }
}

// False if the run's gram surely doesn't stand at or after the run's lowest place. It reads the
// tables of the present line, so BuildGramTables must have run first.
inline bool SequenceProgram::GramMayFit(const LineRun& run, std::size_t lowest) const {
    std::uint32_t key = 0;
    for (std::size_t k = 0; k < run.gramLength; ++k) {
        const std::uint16_t entry = run.gram[k];
        // The first letter ends up highest in the key, as in GramHashes; another order would look
        // up another hash.
        key = key << 8 | static_cast<std::uint32_t>(entry < 256 ? values[entry] : entry - 256);
    }
    const std::uint32_t last =
        gramLast[(std::size_t{run.gramTable} << gramLog) + GramHash(key, run.gramShape)];
    // One comparison tests both the line and the place, as an entry is the stamp times 512 plus
    // the place. Under stamp 3 a gram at 70 is stored as 1606, while an entry left from stamp 2 is
    // at most 1535 and so falls below any bound of this line.
    return last >= (gramStamp << 9) + lowest + run.gramOffset;
}

// Answers 1 if the line fits, 0 if it doesn't, and -1 if this way of matching doesn't apply: no
// runs were planned, or the line has fewer than 64 bytes or too many.
int SequenceProgram::MatchesLongWord(std::string_view text) {
    if (lineRuns.empty())
        return -1;
    // The length is looked for only up to the limit, so a very long text isn't read through. A
    // result that reaches the limit counts as too long.
    const std::size_t n = LineLength(text, std::min(text.size(), 64 * kLongWords));
    if (n < 64 || n >= 64 * kLongWords)
        return -1;
    // A line shorter than the pattern must stop here, because the later steps subtract run lengths
    // from the line's length without testing for a wrap.
    if (lineNever || n < positions)
        return 0;
    // The fixed bytes at the line's start and end refuse most lines at once.
    for (const AnchoredByte& fixed : anchoredBytes) {
        const auto c =
            static_cast<unsigned char>(text[fixed.fromEnd ? n - fixed.place : fixed.place]);
        if (((fixed.takes[c / 64] >> (c % 64)) & 1) == 0)
            return 0;
    }
    // From here on the rows hold this line's bits, so each path must go through the clearing below
    // before it returns.
    MarkLongWord(text.substr(0, n));
    // Where lines fit often, they mostly do so with the first letters each
    // run may capture: such a try without the tables costs less than their
    // set-up. Kept up while one try in four succeeds, and else made on one
    // line in 32 to see whether the lines have changed.
    nearBuilt = 0;
    pairLineBegun = false;
    bool fits = false;
    // probeSkipped is counted only while the probe is off, as the condition stops at probeOn
    // otherwise.
    if (probeOn || (++probeSkipped & 31) == 0) {
        probing = true;
        // A success of the probe is a true fit. A failure tells nothing, since the probe breaks
        // off after a few choices, and the full search below has to decide.
        fits = PlaceRuns(0, 0);
        probing = false;
        probeHits += fits ? 1 : 0;
        if (++probeTries == 256) {
            // With 256 tries, 64 successes keep the probe on.
            probeOn = probeHits * 4 >= probeTries;
            probeTries = probeHits = 0;
        }
    }
    if (!fits) {
        // Without a binding plan there is nothing to choose between, and no time is taken.
        fits = bindings.empty() ? PlaceRunByRun() : PlaceByQuickerWay();
    }
    if (lineOneByteAClass) {
        // Fewer stores than a byte at a time: the rows of 64 to 95 whole.
        // All kLongWords: a count the compiler knows, so no call a row.
        for (std::size_t c = 64; c < 96; ++c) {
            std::uint64_t* const row = &placesLong[c * kLongStride];
            for (std::size_t k = 0; k < kLongWords; ++k)
                row[k] = 0;
        }
    } else {
        // Marking only ever adds bits, so a row left set would show bytes of this line in the next
        // one.
        MarkBytePlaces<false>(placesLong.data(), text.substr(0, n), kLongStride);
    }
    return fits ? 1 : 0;
}

// The tables come first: with `probing` off, PlaceRuns compares their entries with the present
// stamp and would read an older line's places.
bool SequenceProgram::PlaceRunByRun() {
    if (!gramShapes.empty())
        BuildGramTables();
    return PlaceRuns(0, 0);
}

// Way 0 places run by run, and way w uses binding plan w - 1.
bool SequenceProgram::PlaceByWay(std::size_t way) {
    if (way == 0)
        return PlaceRunByRun();
    bindingAt = way - 1;
    return PlaceByBindingRun();
}

bool SequenceProgram::PlaceByQuickerWay() {
    const std::size_t ways = 1 + bindings.size();
    if (pinnedWay == LongLineWay::kRunByRun)
        return PlaceRunByRun();
    if (pinnedWay == LongLineWay::kBinding) {
        // The plans in turns, and each looks its pairs up in the line's
        // rows, then in the tables.
        const std::uint32_t turn = pinnedTurn++;
        // With three plans, turns 0 to 2 set all the bits and turns 3 to 5 clear them, so each
        // plan is tried both ways within six lines.
        pairLooksInLine = turn / bindings.size() % 2 == 0 ? ~std::uint32_t{0} : 0;
        return PlaceByWay(1 + turn % bindings.size());
    }
    if (wayKeptFor > 0) {
        --wayKeptFor;
        return PlaceByWay(wayChosen);
    }
    // The answer is the same each way; only the time differs.
    const std::size_t way = waySampled % ways;
    const auto start = std::chrono::steady_clock::now();
    const bool fits = PlaceByWay(way);
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    // The cap keeps one line that took very long, say because the thread was interrupted, from
    // deciding the choice alone.
    wayTime[way] += std::min<std::int64_t>(took, kWayLineMost);
    if (++waySampled == kWaySample * ways) {
        // On equal times the lower number wins, so placing run by run is preferred. wayTime needs
        // an entry for each way.
        wayChosen = static_cast<std::size_t>(std::min_element(wayTime, wayTime + ways) - wayTime);
        std::fill(std::begin(wayTime), std::end(wayTime), std::int64_t{0});
        waySampled = 0;
        wayKeptFor = kWayKept;
    }
    return fits;
}

// Sets up the line's rows: first those of the single bytes, then those of the fixed sets, which
// are put together from them. The rows of bytes must be clear on entry, and the text must outlive
// the match, as longWord only views it.
void SequenceProgram::MarkLongWord(std::string_view text) {
    const std::size_t n = text.size();
    longWord = text;
    longLength = n;
    longWords = (n + 63) / 64;
    lineOneByteAClass = OneByteAClass(reinterpret_cast<const unsigned char*>(text.data()), n);
    MarkBytePlaces<true>(placesLong.data(), text, kLongStride);
    for (std::size_t f = 0; f < fixedSets.size(); ++f) {
        const FixedSet& set = fixedSets[f];
        std::uint64_t* row = &fixedLong[f * kLongStride];
        // All kLongWords are written, with zeros past the line's end, so the rows of fixed sets
        // need no clearing between lines.
        for (std::size_t k = 0; k < kLongWords; ++k) {
            std::uint64_t mask = 0;
            if (k < longWords) {
                for (std::size_t b = set.begin; b < set.end; ++b)
                    mask |= placesLong[fixedBytes[b] * kLongStride + k];
                if (set.others) {
                    // A negated set must not take places past the end: with 70 bytes, word 1 keeps
                    // its low 6 bits. A length divisible by 64 needs its own case, as the shifted
                    // form would give 0 and lose the whole last word.
                    const std::uint64_t all = k + 1 < longWords || n % 64 == 0
                                                  ? ~std::uint64_t{0}
                                                  : (std::uint64_t{1} << (n % 64)) - 1;
                    mask = all & ~mask;
                }
            }
            row[k] = mask;
        }
    }
}

namespace {

// GramHash of the gram at each place p with p + its last offset < n, into
// hashes[p]: keys (first << 8 | second, then << 8 | third where `third`)
// tagged and multiplied four places at once.
void GramHashes(const unsigned char* bytes, std::size_t n, std::size_t second, std::size_t third,
                std::uint32_t tag, int shift, std::uint16_t* hashes) {
    // The offset of the last letter, which bounds the places: a gram must end within the line.
    const std::size_t last = third != 0 ? third : second;
    std::size_t p = 0;
#if LEXIKORN_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i tags = _mm_set1_epi32(static_cast<int>(tag));
    const __m128i factor = _mm_set1_epi32(static_cast<int>(0x9E3779B1u));
    const __m128i count = _mm_cvtsi32_si128(shift);
    // Four bytes of each 16 as 32-bit lanes.
    auto lanes = [&](__m128i chunk, int quarter) {
        // Unpacking with zero widens bytes to 16 and then to 32 bits; the quarter picks the low or
        // high half at each step.
        const __m128i halves =
            quarter < 2 ? _mm_unpacklo_epi8(chunk, zero) : _mm_unpackhi_epi8(chunk, zero);
        return quarter % 2 == 0 ? _mm_unpacklo_epi16(halves, zero)
                                : _mm_unpackhi_epi16(halves, zero);
    };
    // The low 32 bits of each lane's product (SSE2 multiplies two lanes).
    auto times = [&](__m128i keys) {
        // The multiplication reads lanes 0 and 2, so lanes 1 and 3 are shifted down for a second
        // one. The shuffles then take the low half of each product, and the unpacking puts the
        // four back in order.
        const __m128i even = _mm_mul_epu32(keys, factor);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(keys, 32), factor);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    };
    // The furthest load starts at p + last and takes 16 bytes, so the bound keeps it within the
    // line.
    for (; p + last + 16 <= n; p += 16) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
        const __m128i seconds =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p + second));
        const __m128i thirds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p + third));
        __m128i hash[4];
        for (int q = 0; q < 4; ++q) {
            __m128i keys = _mm_or_si128(_mm_slli_epi32(lanes(firsts, q), 8), lanes(seconds, q));
            if (third != 0)
                keys = _mm_or_si128(_mm_slli_epi32(keys, 8), lanes(thirds, q));
            // A key fills at most 24 bits and the tag lies above them, so the two never mix.
            hash[q] = _mm_srl_epi32(times(_mm_or_si128(keys, tags)), count);
        }
        // Hashes stay below 2^13: the signed pack keeps them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hashes + p), _mm_packs_epi32(hash[0], hash[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hashes + p + 8),
                         _mm_packs_epi32(hash[2], hash[3]));
    }
#endif
    // Takes the places left over, or all of them without SSE2. It must give the same hashes as the
    // lanes above, since a table mixes entries from both.
    for (; p + last < n; ++p) {
        std::uint32_t key = std::uint32_t{bytes[p]} << 8 | bytes[p + second];
        if (third != 0)
            key = key << 8 | bytes[p + third];
        hashes[p] = static_cast<std::uint16_t>(((key | tag) * 0x9E3779B1u) >> shift);
    }
}

}  // namespace

void SequenceProgram::BuildGramTables() {
    const std::size_t n = longLength;
    // A new stamp makes all entries of earlier lines too small to pass, which saves clearing the
    // tables for each line. The place takes 9 of an entry's 16 bits, so the stamps run out; then
    // the tables are zeroed and counting restarts at 1, above any zero entry.
    if (++gramStamp > kGramStamps) {
        std::fill(gramLast.begin(), gramLast.end(), std::uint16_t{0});
        gramStamp = 1;
    }
    const std::uint32_t stamp = gramStamp << 9;
    const auto* bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    // A table per shape, the places going up: the entry of a hash is the
    // last place of any gram with it, so a collision only lets more
    // through. The hashes first, then a store a place.
    for (std::size_t t = 0; t < gramShapes.size(); ++t) {
        const std::uint8_t shape = gramShapes[t];
        std::uint16_t* const table = &gramLast[t << gramLog];
        std::uint16_t* const hashes = &gramHashAt[t * 64 * kLongWords];
        const std::size_t second = shape & 3;
        const std::size_t third = (shape >> 2) & 3;
        GramHashes(bytes, n, second, third, std::uint32_t{shape} << 24, 32 - gramLog, hashes);
        const std::size_t last = third != 0 ? third : second;
        // Places go up, so the last store for a hash is its furthest place. A test "at or after"
        // then needs just this one entry.
        for (std::size_t p = 0; p + last < n; ++p)
            table[hashes[p]] = static_cast<std::uint16_t>(stamp | p);
    }
}

// The row of places where the item's byte may stand. For a letter variable it follows the slot's
// present value, so the slot must have been given one.
const std::uint64_t* SequenceProgram::SourceOf(const LineItem& item) const {
    if (item.kind == LineItem::kFixed)
        return &fixedLong[item.fixedSet * kLongStride];
    return &placesLong[static_cast<std::size_t>(values[item.slot]) * kLongStride];
}

// Bit i of the result says that the run may start at 64 k + i, as far as the given items tell.
// Only the words of `lowest` and `highest` are cut, so k has to lie between them.
std::uint64_t SequenceProgram::CandidateWord(std::size_t first, std::size_t end, std::size_t k,
                                             std::size_t lowest, std::size_t highest,
                                             const std::uint64_t* extra,
                                             std::size_t extraOffset) const {
    std::uint64_t bits = ~std::uint64_t{0};
    if (k == lowest / 64)
        bits &= ~std::uint64_t{0} << (lowest % 64);
    if (k == highest / 64)
        bits &= ~std::uint64_t{0} >> (63 - highest % 64);
    // Moves a row back by the item's offset, so that bit i speaks of the run's start and not of
    // the byte. Offset 70 for word 1 takes word 2 shifted by 6 and fills the top with the low 6
    // bits of word 3.
    auto shifted = [k](const std::uint64_t* source, std::size_t offset) {
        source += k + offset / 64;
        const unsigned shift = offset % 64;
        std::uint64_t places = source[0] >> shift;
        if (shift != 0)
            places |= source[1] << (64 - shift);
        return places;
    };
    if (extra != nullptr)
        bits &= shifted(extra, extraOffset);
    // Once no place is left the remaining items can't bring one back, so the loop ends.
    for (std::size_t i = first; i < end && bits != 0; ++i)
        bits &= shifted(SourceOf(lineItems[i]), lineItems[i].offset);
    return bits;
}

// Bit i says that the bytes a and b places after 64 k + i are equal, whatever they are. This tests
// a repeated letter before its value is known.
std::uint64_t SequenceProgram::SameWord(std::size_t k, std::size_t a, std::size_t b) const {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(longWord.data());
    const std::size_t base = 64 * k;
    std::uint64_t bits = 0;
#if LEXIKORN_SSE2
    // The vector path is taken only if both bytes lie within the line for all 64 places; near the
    // end the loop below does the work.
    if (base + 64 + std::max(a, b) <= longLength) {
        for (std::size_t j = 0; j < 64; j += 16) {
            const __m128i x =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base + a + j));
            const __m128i y =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base + b + j));
            bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))}
                    << j;
        }
        return bits;
    }
#endif
    // Places whose bytes would lie past the end get a zero. The caller loses nothing by it, as a
    // run can't start there.
    for (std::size_t i = 0; i < 64 && base + i + std::max(a, b) < longLength; ++i)
        bits |= std::uint64_t{bytes[base + i + a] == bytes[base + i + b]} << i;
    return bits;
}

// Marks in `places` where a letter stands that the later run could accept at its test. The capture
// of this run must fall on such a place, or the later run can't be placed afterwards.
bool SequenceProgram::AheadPlaces(const LineRun& run, std::size_t from, std::uint64_t* places) {
    const LineRun& target = lineRuns[run.aheadRun];
    const std::size_t n = longLength;
    const std::size_t highest = n - target.rest;
    // This run stands at `from` or later, so the later run starts no earlier than from + aheadGap.
    // For a run at the end, `highest` is already its one place, as nothing follows it.
    const std::size_t lowest = target.anchor == LineRun::kAtEnd ? highest : from + run.aheadGap;
    std::fill(places, places + kLongWords, std::uint64_t{0});
    if (lowest > highest)
        return false;
    // One bit for each byte value, so that a letter found at many places adds its row just once.
    std::uint64_t letters[4] = {};
    bool any = false;
    for (std::size_t k = lowest / 64; k <= highest / 64; ++k) {
        for (std::uint64_t bits = CandidateWord(run.aheadFirst, run.aheadEnd, k, lowest, highest);
             bits != 0; bits &= bits - 1) {
            const std::size_t q = 64 * k + static_cast<std::size_t>(std::countr_zero(bits));
            const auto c = static_cast<unsigned char>(longWord[q + run.aheadTest]);
            if (((letters[c / 64] >> (c % 64)) & 1) != 0)
                continue;
            letters[c / 64] |= std::uint64_t{1} << (c % 64);
            any = true;
            for (std::size_t w = 0; w < longWords; ++w)
                places[w] |= placesLong[c * kLongStride + w];
        }
    }
    return any;
}

// Places run `r` and all after it at or after `from`. Runs without captures take their first
// place, while capturing runs go through their choices and call back here for the rest.
bool SequenceProgram::PlaceRuns(std::size_t r, std::size_t from) {
    if (r == lineRuns.size())
        return true;
    const LineRun& run = lineRuns[r];
    std::size_t lowest = 0;
    std::size_t highest = 0;
    if (!RunPlaces(run, from, lowest, highest))
        return false;
    // Without captures there are no dynamic items either, so the static range describes the whole
    // run.
    if (!run.captures) {
        // Its first place leaves the later runs the most room.
        if (run.gramLength != 0 && !probing && !GramMayFit(run, lowest))
            return false;
        for (std::size_t k = lowest / 64; k <= highest / 64; ++k) {
            const std::uint64_t bits =
                CandidateWord(run.firstStatic, run.endStatic, k, lowest, highest);
            // The answer of the later runs is passed on even if it is false: no other place of
            // this run is tried, as it would change no letter.
            if (bits != 0)
                return PlaceRuns(
                    r + 1, 64 * k + static_cast<std::size_t>(std::countr_zero(bits)) + run.length);
        }
        return false;
    }
    return PlaceCapturingRun(r, from, lowest, highest);
}

// Tries the run's places from the left, stores the captured letters in `values` and asks PlaceRuns
// for the rest. After a failure the last letters tried stay in `values`; the next choice
// overwrites them.
bool SequenceProgram::PlaceCapturingRun(std::size_t r, std::size_t from, std::size_t lowest,
                                        std::size_t highest) {
    // One piece: the loop over the candidate places is the hot part of a
    // long line, and its set-up (the locals below) is hoisted out of it.
    const LineRun& run = lineRuns[r];
    const std::size_t n = longLength;
    NearUse& use = nearUse[r];
    const std::uint64_t* ahead = nullptr;
    // The range is empty if PlanAhead found no later run to use. A probe leaves the step out to
    // stay cheap.
    if (run.aheadEnd != run.aheadFirst && !probing &&
        (use.aheadOn || (++use.aheadSkipped & 31) == 0)) {
        std::uint64_t* places = &aheadLong[r * kLongStride];
        const bool any = AheadPlaces(run, from, places);
        // Kept up while it leaves out half the line's places or more: where
        // the later run's letters are most of the line's, it costs more
        // than it saves. Else made on one call in 32. Told after a few
        // calls, as the timing of the ways samples a few lines only.
        std::size_t kept = 0;
        for (std::size_t k = 0; any && k < longWords; ++k)
            kept += static_cast<std::size_t>(std::popcount(places[k]));
        // The share is scaled so that 64 means the whole line: 32 places kept of 128 bytes count
        // as 16. After 32 calls, a sum below 32 * 32 means that less than half was kept on
        // average.
        use.aheadKept += static_cast<std::uint32_t>(kept * 64 / n);
        if (++use.aheadTries == 32) {
            use.aheadOn = use.aheadKept < 32 * 32;
            use.aheadTries = use.aheadKept = 0;
        }
        // No letter at all would suit the later run, so no place of this run can lead to a fit.
        if (!any)
            return false;
        ahead = places;
    }
    // Choices noted in another call were made with other earlier letters or another `from` and say
    // nothing here, so each call gets a new stamp. At the wrap to 0 the table is emptied, or very
    // old entries could pass as new.
    seenStamp = seenStamp + 1;
    if (seenStamp == 0) {
        std::fill(seenChoices.begin(), seenChoices.end(), Seen{});
        seenStamp = 1;
    }
    // The stamp is kept in a local because capturing runs placed further down raise seenStamp.
    const std::uint32_t stamp = seenStamp;
    // The per-place work from locals: the letters written here could
    // otherwise be the run's own fields for all the compiler knows.
    int* const letters = values.data();
    const char* const text = longWord.data();
    const LineItem* const dynamicBegin = lineItems.data() + run.endStatic;
    const LineItem* const dynamicEnd = lineItems.data() + run.endDynamic;
    const auto* const apartBegin = lineApart.data() + run.firstApart;
    const auto* const apartEnd = lineApart.data() + run.endApart;
    const std::uint16_t nearFirst = run.firstNear;
    const std::uint16_t nearEnd = run.endNear;
    const auto* const sameBegin = lineSame.data() + run.firstSame;
    const auto* const sameEnd = lineSame.data() + run.endSame;
    const std::size_t length = run.length;
    const std::size_t gramLength = run.gramLength;
    const std::uint8_t gramShape = run.gramShape;
    const std::uint16_t gram[3] = {run.gram[0], run.gram[1], run.gram[2]};
    const LineRun& gramTarget = lineRuns[run.gramRun];
    // The gram's lowest place: fixed for a run at the end, else behind p.
    const bool gramAtEnd = gramTarget.anchor == LineRun::kAtEnd;
    // With a run of 3 bytes, a gap of 2 and the gram at offset 1, the gram stands at p + 6 or
    // later. For a run at the end the bound is one fixed place of the line.
    const std::size_t gramFrom =
        gramAtEnd ? n - gramTarget.length + run.gramOffset : length + run.gramGap + run.gramOffset;
    const std::uint16_t* const grams =
        gramLength != 0 ? &gramLast[std::size_t{run.gramTable} << gramLog] : nullptr;
    const std::uint32_t gramBase = gramStamp << 9;
    Seen* const seenTable = seenChoices.data();
    // A gram with a letter that isn't captured here can't be read at fixed offsets from p, so it
    // is put together from `values` after the captures of each choice.
    const bool gramEach = gramLength != 0 && !run.ownGram && !probing;
    // The gram of a run that captures all its letters, from the line's own
    // bytes; a word of places at a time, as a line that fits often does so
    // at its first places.
    const bool ownGram = gramLength != 0 && run.ownGram && !probing;
    // The count goes down once for each choice handed to the later runs without success, so places
    // refused earlier cost a probe none of its tries.
    std::size_t tries = probing ? kProbeChoices : kNoPlace;
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t at0 = run.ownGramAt[0];
    const std::size_t at1 = run.ownGramAt[1];
    const std::size_t at2 = run.ownGramAt[2];
    // Moved on by the first capture's offset, so hashes[p] belongs to the letters captured when
    // the run stands at p.
    const std::uint16_t* const hashes =
        run.ownGramHashed ? &gramHashAt[run.gramTable * 64 * kLongWords + at0] : nullptr;
    // Keeps those candidate places whose captured gram also turns up far enough on for the later
    // run. Hash clashes may keep a few too many.
    auto ownGramHolds = [&](std::size_t k, std::uint64_t bits) {
        std::uint64_t keep = 0;
        if (hashes != nullptr) {
            // The gram at each place is in the table: only its last place
            // counts.
#if LEXIKORN_SSE2
            // Eight places at once, every place up to the last candidate:
            // the entries are this line's, so less the base they are places.
            if (bits == 0)
                return keep;
            // One past the highest candidate: with bit 9 on top, 54 leading zeros give 10.
            // Stopping there keeps the reads within the hashes made for this line.
            const std::size_t end = 64 - static_cast<std::size_t>(std::countl_zero(bits));
            alignas(16) std::uint16_t entries[64];
            const std::uint16_t* const from = hashes + 64 * k;
            for (std::size_t i = 0; i < end; ++i)
                entries[i] = grams[from[i]];
            for (std::size_t i = end; i % 8 != 0; ++i)
                entries[i] = 0;  // read with the rest, then left out
            const __m128i base = _mm_set1_epi16(static_cast<short>(gramBase));
            const __m128i steps = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
            const std::size_t least = gramAtEnd ? gramFrom : 64 * k + gramFrom;
            for (std::size_t i = 0; i < end; i += 8) {
                const __m128i places = _mm_sub_epi16(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(entries + i)), base);
                // Places below 512, bounds below 2^15: signed compares.
                __m128i below = _mm_set1_epi16(static_cast<short>(least + (gramAtEnd ? 0 : i) - 1));
                // The bound grows with the place unless the gram's run is at the end. With
                // gramFrom 6, the lanes from place 8 on compare against 13, 14 and so on, so place
                // 8 needs an entry of 14 or more.
                if (!gramAtEnd)
                    below = _mm_add_epi16(below, steps);
                const __m128i fits = _mm_cmpgt_epi16(places, below);
                const auto mask = static_cast<std::uint64_t>(
                    _mm_movemask_epi8(_mm_packs_epi16(fits, _mm_setzero_si128())));
                keep |= mask << i;
            }
            // Entries were looked up for places that are no candidates too, and those are dropped
            // here.
            return keep & bits;
#else
            for (; bits != 0; bits &= bits - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(bits));
                const std::size_t p = 64 * k + bit;
                const std::uint32_t last = grams[hashes[p]];
                keep |= std::uint64_t{last >= gramBase + (gramAtEnd ? gramFrom : p + gramFrom)}
                        << bit;
            }
            return keep;
#endif
        }
        for (; bits != 0; bits &= bits - 1) {
            const auto bit = static_cast<unsigned>(std::countr_zero(bits));
            const std::size_t p = 64 * k + bit;
            // The captures may lie in another order or at other distances than the gram's letters,
            // so the key is read letter by letter in the gram's order.
            std::uint32_t gramKey = std::uint32_t{bytes[p + at0]} << 8 | bytes[p + at1];
            if (gramLength == 3)
                gramKey = gramKey << 8 | bytes[p + at2];
            const std::uint32_t last = grams[GramHash(gramKey, gramShape)];
            const bool may = last >= gramBase + (gramAtEnd ? gramFrom : p + gramFrom);
            keep |= std::uint64_t{may} << bit;
        }
        return keep;
    };
    for (std::size_t k = lowest / 64; k <= highest / 64; ++k) {
        std::uint64_t candidates = CandidateWord(run.firstStatic, run.endStatic, k, lowest, highest,
                                                 ahead, run.aheadCapture);
        // The tests that work on 64 places at once come before the loop over single places, which
        // then sees far fewer of them.
        for (const auto* same = sameBegin; same != sameEnd && candidates != 0; ++same)
            candidates &= SameWord(k, same->first, same->second);
        if (ownGram)
            candidates = ownGramHolds(k, candidates);
        for (std::uint64_t bits = candidates; bits != 0; bits &= bits - 1) {
            const std::size_t p = 64 * k + static_cast<std::size_t>(std::countr_zero(bits));
            bool fits = true;
            std::uint64_t key = 0;
            for (const LineItem* item = dynamicBegin; item != dynamicEnd && fits; ++item) {
                const auto c = static_cast<unsigned char>(text[p + item->offset]);
                if (item->kind == LineItem::kCapture) {
                    letters[item->slot] = c;
                    // The captured letters side by side name the choice: 'A' then 'B' gives
                    // 0x4142.
                    key = key << 8 | c;
                } else {
                    fits = letters[item->slot] == c;
                }
            }
            if (!fits)
                continue;
            if (gramEach) {
                std::uint32_t gramKey = 0;
                for (std::size_t g = 0; g < gramLength; ++g)
                    gramKey = gramKey << 8 | static_cast<std::uint32_t>(
                                                 gram[g] < 256 ? letters[gram[g]] : gram[g] - 256);
                const std::uint32_t last = grams[GramHash(gramKey, gramShape)];
                if (last < gramBase + (gramAtEnd ? gramFrom : p + gramFrom))
                    continue;
            }
            // Letters that must differ are compared as soon as the later of the two is captured,
            // which is in this run for the pairs listed here.
            for (const auto* pair = apartBegin; pair != apartEnd && fits; ++pair)
                fits = letters[pair->first] != letters[pair->second];
            if (!fits)
                continue;
            // The same letters at a later place leave the later runs less room.
            Seen& seen = seenTable[(key * 0x9E3779B97F4A7C15u) >> (64 - kSeenLog)];
            // A choice noted under this stamp has failed already, as a success would have
            // returned. The full key is compared, so a clash in the table never skips a new
            // choice; it only overwrites an old one, which may then be tried again.
            if (seen.stamp == stamp && seen.key == key)
                continue;
            seen = Seen{key, stamp};
            // While switched off, the check is still made on one choice in 32, so that it can
            // prove useful again on other lines.
            if (nearFirst != nearEnd && !probing && (use.on || (++use.skipped & 31) == 0)) {
                const bool refused = !NearLettersFit(run);
                // Kept up while it refuses one choice in four.
                use.refused += refused ? 1 : 0;
                // After 1024 checks, 256 refusals keep it on.
                if (++use.tries == 1024) {
                    use.on = use.refused * 4 >= use.tries;
                    use.tries = use.refused = 0;
                }
                if (refused)
                    continue;
            }
            // The later runs start right after this one. They read this run's letters from
            // `values`, which stay as they are until the next choice.
            if (PlaceRuns(r + 1, p + length))
                return true;
            if (--tries == 0)
                return false;
        }
    }
    // All places were tried or refused. Under a probe this means no more than that the tries in
    // range led to nothing.
    return false;
}

}  // namespace lexikorn
