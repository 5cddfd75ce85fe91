// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/sequence_program.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "quick/simd.h"

namespace lexikorn {

namespace {

bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

// Whether `bits` holds at least `need` bits; without a popcount
// instruction in the baseline target, for the one or two that count.
bool HasBits(std::uint64_t bits, int need) {
    for (int k = 1; k < need && bits != 0; ++k)
        bits &= bits - 1;
    return bits != 0 || need <= 0;
}

// The bytes before the first end byte, at most 64; eight at a time while
// eight are there.
std::size_t ShortWordLength(std::string_view text) {
    const std::size_t limit = std::min<std::size_t>(text.size(), 64);
    std::size_t n = 0;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    for (; n + 8 <= limit; n += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + n, 8);
        // High bit of a byte from 0x80 up, or below 0x20 (borrows from a
        // lower byte only follow a byte that is flagged itself).
        const std::uint64_t ends = (bytes | ((bytes - kOnes * 0x20) & ~bytes)) & kHigh;
        if (ends != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
            break;
        }
    }
    while (n < limit && !IsEndByte(text[n]))
        ++n;
    return n;
}

int VariableOf(char c, bool& capture) {
    switch (c) {
        case '\'':
            capture = true;
            return 0;
        case '%':
            capture = true;
            return 1;
        case '_':
            capture = true;
            return 2;
        case '&':
            capture = false;
            return 0;
        case '$':
            capture = false;
            return 1;
        case '^':
            capture = false;
            return 2;
        default:
            return -1;
    }
}

}  // namespace

SequenceProgram::SequenceProgram(std::string_view pattern, const MatchContext& context) {
    pattern = pattern.substr(0, std::min(pattern.size(), pattern.find('\0')));

    // First the bytes each position takes, as 256-bit rows per position.
    struct Position {
        bool bytes[256] = {};
    };
    std::vector<Position> taken;
    std::vector<bool> starInFront;
    bool star = false;
    int currentSlot[3] = {-1, -1, -1};
    auto addPosition = [&]() -> Position& {
        starInFront.push_back(star);
        star = false;
        return taken.emplace_back();
    };
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char k = pattern[p];
        bool capture = false;
        const int var = VariableOf(k, capture);
        if (k == '*') {
            star = true;
        } else if (k == '[' || k == '{') {
            const char close = k == '[' ? ']' : '}';
            const std::size_t closeAt = pattern.find(close, p + 1);
            Position& position = addPosition();
            if (closeAt == std::string_view::npos)
                break;  // never after validation: a position nothing passes
            for (int c = 0; c < 256; ++c)
                position.bytes[c] = k == '{';
            for (std::size_t i = p + 1; i < closeAt; ++i)
                position.bytes[static_cast<unsigned char>(pattern[i])] = k == '[';
            p = closeAt;
        } else if (var >= 0) {
            VarItem item{taken.size(), var, capture, -1, {}};
            if (capture) {
                item.slot = static_cast<int>(slotVar.size());
                slotVar.push_back(var);
                slotAt.push_back(taken.size());
                currentSlot[var] = item.slot;
            } else {
                // A test compares with its own letter and with the other two
                // as far as they are captured by then.
                item.slot = currentSlot[var];
                for (int other = 0; other < 3; ++other) {
                    if (other != var && currentSlot[other] >= 0)
                        item.others.push_back(currentSlot[other]);
                }
            }
            varItems.push_back(item);
            addPosition();
        } else {
            Position& position = addPosition();
            switch (k) {
                case '.':
                case '?':
                    std::fill(std::begin(position.bytes), std::end(position.bytes), true);
                    position.bytes[' '] = false;
                    break;
                case '@':
                    position.bytes[' '] = true;
                    break;
                case '/':
                    for (char c : context.slashSet)
                        position.bytes[static_cast<unsigned char>(c)] = true;
                    break;
                case '\\':
                    for (char c : context.backslashSet)
                        position.bytes[static_cast<unsigned char>(c)] = true;
                    break;
                default:
                    position.bytes[static_cast<unsigned char>(k)] = true;
                    break;
            }
        }
    }
    positions = taken.size();
    endsInStar = star;
    words = positions / 64 + 1;

    plainTable.assign(256 * words, 0);
    starBits.assign(words, 0);
    for (std::size_t i = 0; i < positions; ++i) {
        for (int c = 0; c < 256; ++c) {
            if (taken[i].bytes[c])
                plainTable[c * words + i / 64] |= std::uint64_t{1} << (i % 64);
        }
        if (starInFront[i])
            starBits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    if (endsInStar)
        starBits[positions / 64] |= std::uint64_t{1} << (positions % 64);
    if (words == 1 && endsInStar)
        finalStar = std::uint64_t{1} << positions;

    firstStar = positions;
    lastStar = positions;
    for (std::size_t i = 0; i <= positions; ++i) {
        const bool here = i < positions ? starInFront[i] : endsInStar;
        if (here) {
            anyStar = true;
            firstStar = std::min(firstStar, i);
            lastStar = i;
        }
    }

    // Which captures a test reads, and how many tests read each as their own.
    slotLive.assign(slotVar.size(), false);
    slotTests.assign(slotVar.size(), 0);
    slotDiffers.assign(slotVar.size(), {});
    for (const VarItem& item : varItems) {
        if (item.capture)
            continue;
        if (item.slot >= 0) {
            slotLive[static_cast<std::size_t>(item.slot)] = true;
            ++slotTests[static_cast<std::size_t>(item.slot)];
        }
        for (int other : item.others) {
            slotLive[static_cast<std::size_t>(other)] = true;
            // The test takes its own letter, which must differ from the other's.
            if (item.slot >= 0) {
                slotDiffers[static_cast<std::size_t>(item.slot)].push_back(other);
                slotDiffers[static_cast<std::size_t>(other)].push_back(item.slot);
            }
        }
    }
    // A letter is known from the word as soon as its capture or one of its
    // tests stands at a fixed distance from the word's start or end.
    slotPlace.assign(slotVar.size(), kNoPlace);
    auto fixedPlace = [&](std::size_t position) {
        return position < firstStar || (anyStar && position >= lastStar);
    };
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        if (fixedPlace(slotAt[s]))
            slotPlace[s] = slotAt[s];
    }
    for (const VarItem& item : varItems) {
        if (!item.capture && item.slot >= 0 && fixedPlace(item.position) &&
            slotPlace[static_cast<std::size_t>(item.slot)] == kNoPlace)
            slotPlace[static_cast<std::size_t>(item.slot)] = item.position;
    }
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        anyLive = anyLive || slotLive[s];
        needsEnd = needsEnd || (slotPlace[s] != kNoPlace && slotPlace[s] >= firstStar);
        if (slotLive[s] && slotPlace[s] == kNoPlace)
            order.push_back(static_cast<int>(s));
    }
    for (const VarItem& item : varItems)
        needsEnd = needsEnd || (anyStar && item.position >= lastStar);
    PlanAdjacentLetters();
    if (order.size() >= 2) {
        auto apart = [&](int a, int b) {
            const std::vector<int>& differs = slotDiffers[static_cast<std::size_t>(a)];
            return std::find(differs.begin(), differs.end(), b) != differs.end();
        };
        bool allApart = true;
        apartNeed = static_cast<std::uint32_t>(-1);
        for (std::size_t i = 0; i < order.size(); ++i) {
            apartNeed = std::min(apartNeed, static_cast<std::uint32_t>(
                                                1 + slotTests[static_cast<std::size_t>(order[i])]));
            for (std::size_t j = 0; j < i; ++j)
                allApart = allApart && (apart(order[i], order[j]) || apart(order[j], order[i]));
        }
        if (!allApart)
            apartNeed = 0;
    }

    // Whether every position of a variable stands at a fixed place, in the
    // order of the word (captures before the tests that read them).
    allFixed = slotVar.size() <= kFewSlots;
    for (const VarItem& item : varItems) {
        FixedItem fixed;
        fixed.capture = item.capture;
        fixed.slot = item.slot;
        for (std::size_t k = 0; k < item.others.size() && k < 2; ++k)
            fixed.others[k] = item.others[k];
        allFixed = allFixed && item.others.size() <= 2;
        if (fixedPlace(item.position)) {
            fixed.fromStart = item.position < firstStar;
            fixed.offset = fixed.fromStart ? item.position : positions - item.position;
        } else {
            allFixed = false;
        }
        fixedItems.push_back(fixed);
    }

    // With every letter unknown: a test takes any byte, as long as its
    // variable is captured at all.
    looseTable = plainTable;
    values.assign(slotVar.size(), kUnknown);
    slotOwnBits.assign(slotVar.size(), 0);
    slotApartBits.assign(slotVar.size(), 0);
    for (const VarItem& item : varItems) {
        if (words != 1 || item.slot < 0)
            continue;
        const std::uint64_t bit = std::uint64_t{1} << item.position;
        slotOwnBits[static_cast<std::size_t>(item.slot)] |= bit;
        if (!item.capture) {
            for (int other : item.others)
                slotApartBits[static_cast<std::size_t>(other)] |= bit;
        }
    }
    for (const VarItem& item : varItems) {
        for (int c = 0; c < 256; ++c) {
            if (Accepts(item, static_cast<unsigned char>(c), values))
                looseTable[c * words + item.position / 64] |= std::uint64_t{1}
                                                              << (item.position % 64);
        }
    }
    table.assign(256 * words, 0);

    // The steps of the way along the pattern, for at most kFollowSlots
    // captures (one per variable in a normalised pattern).
    followable = slotVar.size() <= static_cast<std::size_t>(kFollowSlots);
    if (!followable)
        return;
    std::vector<int> itemAt(positions, -1);
    for (std::size_t k = 0; k < varItems.size(); ++k)
        itemAt[varItems[k].position] = static_cast<int>(k);
    steps.assign(positions, Step{});
    std::size_t firstLive = positions;
    std::vector<std::size_t> fixedAt;
    for (std::size_t i = 0; i < positions; ++i) {
        Step& step = steps[i];
        step.star = ((starBits[i / 64] >> (i % 64)) & 1) != 0;
        step.rest = static_cast<std::uint16_t>(positions - i);
        if (itemAt[i] >= 0)
            continue;
        // The bytes of a fixed position, or those it refuses when fewer.
        FixedSet set;
        set.begin = fixedBytes.size();
        int count = 0;
        for (int c = 0; c < 256; ++c)
            count += taken[i].bytes[c] ? 1 : 0;
        set.others = count > 128;
        fewBytesFixed = fewBytesFixed || count <= kFewBytes;
        for (int c = 0; c < 256; ++c) {
            if (taken[i].bytes[c] != set.others)
                fixedBytes.push_back(static_cast<unsigned char>(c));
        }
        set.end = fixedBytes.size();
        step.source = static_cast<std::uint16_t>(fixedSets.size());
        fixedSets.push_back(set);
        fixedAt.push_back(i);
    }
    // After the fixed sets: any byte, then each slot's letter.
    const std::size_t anyByte = fixedSets.size();
    sources.assign(anyByte + 1 + slotVar.size(), 0);
    for (std::size_t i = 0; i < positions; ++i) {
        if (itemAt[i] < 0)
            continue;
        Step& step = steps[i];
        const VarItem& item = varItems[static_cast<std::size_t>(itemAt[i])];
        if (item.slot < 0) {
            // A test of a variable never captured: a fixed set of no byte.
            step.source = static_cast<std::uint16_t>(sources.size());
            sources.push_back(0);
            continue;
        }
        const auto slot = static_cast<std::size_t>(item.slot);
        step.slot = static_cast<std::uint8_t>(slot);
        if (item.capture && !slotLive[slot]) {
            step.source = static_cast<std::uint16_t>(anyByte);
            continue;
        }
        // A test takes its own letter: the captures make it differ from
        // the others' it refuses.
        step.source = static_cast<std::uint16_t>(anyByte + 1 + slot);
        if (item.capture) {
            step.capture = true;
            firstLive = std::min(firstLive, i);
            const int later = std::min(slotTests[slot], kMaxLater);
            step.later = static_cast<std::uint8_t>(later);
            maxLater = std::max(maxLater, later);
            for (int other : slotDiffers[slot])
                step.differs |= static_cast<std::uint8_t>(1u << other);
        }
    }
    // The loose way first when fixed bytes after a choice of letters may
    // refuse the word for every choice.
    for (std::size_t i : fixedAt)
        looseFirst = looseFirst || i > firstLive;
    maxLater = std::max(maxLater, std::min(static_cast<int>(apartNeed), kMaxLater));
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        if (slotPlace[s] != kNoPlace)
            placedSlots.push_back(s);
    }
    PlanLongWords(itemAt);
}

bool SequenceProgram::Accepts(const VarItem& item, unsigned char c,
                              const std::vector<int>& letters) const {
    if (item.slot < 0)
        return false;  // a test of a variable never captured
    const int own = letters[static_cast<std::size_t>(item.slot)];
    if (own != kUnknown && own != c)
        return false;
    if (item.capture)
        return true;
    for (int other : item.others) {
        if (letters[static_cast<std::size_t>(other)] == c)
            return false;
    }
    return true;
}

bool SequenceProgram::RunOne(const std::uint64_t* rows, std::string_view word) const {
    return RunOneWith(word, [rows](unsigned char c) { return rows[c]; });
}

template <class Row>
bool SequenceProgram::RunOneWith(std::string_view word, const Row& row) const {
    const std::uint64_t stars = starBits[0];
    const std::uint64_t accept = std::uint64_t{1} << positions;
    std::uint64_t state = 1;
    for (char c : word) {
        if (IsEndByte(c))
            break;
        state = ((state & row(static_cast<unsigned char>(c))) << 1) | (state & stars);
        if ((state & finalStar) != 0)
            return true;  // the rest of the word fits whatever it holds
        if (state == 0)
            return false;
    }
    return (state & accept) != 0;
}

bool SequenceProgram::Run(const std::uint64_t* rows, std::string_view word) const {
    if (words == 1)
        return RunOne(rows, word);
    // At most 300 positions after validation; longer patterns take the heap.
    std::uint64_t local[8];
    std::vector<std::uint64_t> heap;
    std::uint64_t* state = local;
    if (words > 8) {
        heap.assign(words, 0);
        state = heap.data();
    }
    std::fill(state, state + words, 0);
    state[0] = 1;
    const std::size_t lastWord = positions / 64;
    const std::uint64_t accept = std::uint64_t{1} << (positions % 64);
    for (char c : word) {
        if (IsEndByte(c))
            break;
        const std::uint64_t* row = rows + static_cast<unsigned char>(c) * words;
        std::uint64_t carry = 0;
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < words; ++k) {
            const std::uint64_t moved = state[k] & row[k];
            const std::uint64_t next = (moved << 1) | carry | (state[k] & starBits[k]);
            carry = moved >> 63;
            state[k] = next;
            any |= next;
        }
        if (endsInStar && (state[lastWord] & accept) != 0)
            return true;
        if (any == 0)
            return false;
    }
    return (state[lastWord] & accept) != 0;
}

void SequenceProgram::FillTable(const std::vector<int>& letters) {
    // A position of a variable takes either every byte, every byte but the
    // known letters of the others, or its own known letter alone.
    if (words == 1) {
        // The same per slot rather than per position and its other slots:
        // this runs for every choice of letters.
        std::uint64_t any = 0;
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] == kUnknown)
                any |= slotOwnBits[s];
        }
        for (unsigned char c : present)
            table[c] = plainTable[c] | any;
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] != kUnknown)
                table[static_cast<std::size_t>(letters[s])] |= slotOwnBits[s];
        }
        for (std::size_t s = 0; s < letters.size(); ++s) {
            if (letters[s] != kUnknown)
                table[static_cast<std::size_t>(letters[s])] &= ~slotApartBits[s];
        }
        return;
    }
    std::uint64_t anyBits[8] = {};
    for (const VarItem& item : varItems) {
        if (item.slot >= 0 && letters[static_cast<std::size_t>(item.slot)] == kUnknown)
            anyBits[item.position / 64 % 8] |= std::uint64_t{1} << (item.position % 64);
    }
    for (unsigned char c : present) {
        std::uint64_t* row = &table[c * words];
        const std::uint64_t* plain = &plainTable[c * words];
        for (std::size_t k = 0; k < words; ++k)
            row[k] = plain[k] | (words <= 8 ? anyBits[k] : 0);
    }
    for (const VarItem& item : varItems) {
        if (item.slot < 0)
            continue;
        const std::size_t word = item.position / 64;
        const std::uint64_t bit = std::uint64_t{1} << (item.position % 64);
        const int own = letters[static_cast<std::size_t>(item.slot)];
        if (own == kUnknown && words > 8) {
            for (unsigned char c : present)
                table[c * words + word] |= bit;
        }
        if (own != kUnknown)
            table[static_cast<std::size_t>(own) * words + word] |= bit;
        if (item.capture)
            continue;
        for (int other : item.others) {
            const int value = letters[static_cast<std::size_t>(other)];
            if (value != kUnknown)
                table[static_cast<std::size_t>(value) * words + word] &= ~bit;
        }
    }
}

void SequenceProgram::PlanAdjacentLetters() {
    std::vector<int> slotOfPosition(positions, -1);
    for (const VarItem& item : varItems)
        slotOfPosition[item.position] = item.slot;
    auto joined = [&](std::size_t i) {  // positions i - 1 and i, no '*' between
        return i > 0 && ((starBits[i / 64] >> (i % 64)) & 1) == 0 && slotOfPosition[i - 1] >= 0 &&
               slotOfPosition[i] >= 0;
    };
    for (std::size_t i = 1; i < positions; ++i) {
        if (!joined(i))
            continue;
        // Runs that read the same letters in the same order ask once.
        const std::pair<int, int> pair{slotOfPosition[i - 1], slotOfPosition[i]};
        if (std::find(pairSlots.begin(), pairSlots.end(), pair) == pairSlots.end())
            pairSlots.push_back(pair);
        if (!joined(i - 1))
            continue;
        const std::array<int, 3> triple{slotOfPosition[i - 2], slotOfPosition[i - 1],
                                        slotOfPosition[i]};
        if (std::find(tripleSlots.begin(), tripleSlots.end(), triple) == tripleSlots.end())
            tripleSlots.push_back(triple);
    }
    // A slot of `order` whose capture follows that of the slot chosen just
    // before it takes only a letter that follows that one somewhere in the
    // word.
    chainFrom.assign(order.size(), -1);
    for (std::size_t level = 1; level < order.size(); ++level) {
        const std::size_t at = slotAt[static_cast<std::size_t>(order[level])];
        // The capture itself, not a test: the run's letters then stand at
        // places one after another.
        if (joined(at) && slotAt[static_cast<std::size_t>(order[level - 1])] == at - 1)
            chainFrom[level] = order[level - 1];
    }
    if (!pairSlots.empty()) {
        pairSeen.assign(65536 / 64, 0);
        tripleSeen.assign(kTripleBits / 64, 0);
    }
}

void SequenceProgram::MarkAdjacentLetters(std::string_view word, bool set) {
    for (std::size_t i = 1; i < word.size(); ++i) {
        const std::size_t pair =
            PairKey(static_cast<unsigned char>(word[i - 1]), static_cast<unsigned char>(word[i]));
        if (set)
            pairSeen[pair / 64] |= std::uint64_t{1} << (pair % 64);
        else
            pairSeen[pair / 64] = 0;
        if (i < 2 || tripleSlots.empty())
            continue;
        const std::size_t triple =
            TripleKey(static_cast<unsigned char>(word[i - 2]),
                      static_cast<unsigned char>(word[i - 1]), static_cast<unsigned char>(word[i]));
        if (set)
            tripleSeen[triple / 64] |= std::uint64_t{1} << (triple % 64);
        else
            tripleSeen[triple / 64] = 0;
    }
}

bool SequenceProgram::AdjacentLettersOccur() const {
    // Positions side by side whose letters are known take those letters side
    // by side somewhere in the word. Triples first: they refuse the most.
    auto known = [&](int slot) { return values[static_cast<std::size_t>(slot)]; };
    for (const auto& slots : tripleSlots) {
        const int x = known(slots[0]);
        const int y = known(slots[1]);
        const int z = known(slots[2]);
        if (x == kUnknown || y == kUnknown || z == kUnknown)
            continue;
        const std::size_t triple =
            TripleKey(static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                      static_cast<unsigned char>(z));
        if (((tripleSeen[triple / 64] >> (triple % 64)) & 1) == 0)
            return false;  // no false refusal: a hash only lets more through
    }
    for (const auto& [a, b] : pairSlots) {
        const int x = known(a);
        const int y = known(b);
        if (x == kUnknown || y == kUnknown)
            continue;
        const std::size_t pair =
            PairKey(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
        if (((pairSeen[pair / 64] >> (pair % 64)) & 1) == 0)
            return false;
    }
    return true;
}

bool SequenceProgram::Choose(std::size_t level, std::string_view word, bool check) {
    if (check || level == order.size()) {
        if (!pairSlots.empty() && !AdjacentLettersOccur())
            return false;
        if (check) {
            FillTable(values);
            if (!Run(table.data(), word))
                return false;
        }
    }
    if (level == order.size())
        return true;
    const auto slot = static_cast<std::size_t>(order[level]);
    // A run of captures side by side takes the letters standing side by
    // side at one of its places: while the run goes on, its next letter
    // follows the last one in the word and the pass over the word waits for
    // the run's end, so a run costs at most a pass per place of the word
    // rather than one per combination of its letters.
    const bool runGoesOn = level + 1 < order.size() && chainFrom[level + 1] >= 0;
    const int before =
        chainFrom[level] >= 0 ? values[static_cast<std::size_t>(chainFrom[level])] : kUnknown;
    if (runGoesOn && before == kUnknown) {
        // The run's first letter: take the run's letters at each place.
        std::size_t length = 1;
        while (level + length < order.size() && chainFrom[level + length] >= 0)
            ++length;
        for (std::size_t p = 0; p + length <= word.size(); ++p) {
            bool fits = true;
            for (std::size_t k = 0; k < length; ++k)
                values[static_cast<std::size_t>(order[level + k])] = kUnknown;
            for (std::size_t k = 0; k < length && fits; ++k) {
                const auto own = static_cast<std::size_t>(order[level + k]);
                const auto c = static_cast<unsigned char>(word[p + k]);
                fits = counts[c] >= static_cast<std::uint32_t>(1 + slotTests[own]);
                for (int other : slotDiffers[own])
                    fits = fits && values[static_cast<std::size_t>(other)] != c;
                values[own] = c;
            }
            if (fits && Choose(level + length, word, true))
                return true;
        }
        for (std::size_t k = 0; k < length; ++k)
            values[static_cast<std::size_t>(order[level + k])] = kUnknown;
        return false;
    }
    for (unsigned char c : present) {
        // The capture and each of its tests take one of the word's letters.
        if (counts[c] < static_cast<std::uint32_t>(1 + slotTests[slot]))
            continue;
        if (before != kUnknown) {
            const std::size_t pair = PairKey(static_cast<unsigned char>(before), c);
            if (((pairSeen[pair / 64] >> (pair % 64)) & 1) == 0)
                continue;
        }
        bool clash = false;
        for (int other : slotDiffers[slot])
            clash = clash || values[static_cast<std::size_t>(other)] == c;
        if (clash)
            continue;
        values[slot] = c;
        if (Choose(level + 1, word, !runGoesOn))
            return true;
    }
    values[slot] = kUnknown;
    return false;
}

bool SequenceProgram::MatchesAgain(std::string_view word, bool again) {
    if (word.data() == againData && word == againWord)
        return again;
    // The way of Matches without its other ways' set-up.
    int fits = followable && !fewBytesFixed ? MatchesShortWord(word, nullptr) : -1;
    if (fits < 0)
        fits = Matches(word) ? 1 : 0;
    const bool answer = fits != 0;
    if (answer == again) {
        againWord.assign(word);
        againData = word.data();
    }
    return answer;
}

bool SequenceProgram::Matches(std::string_view word, MatchState* letters) {
    if (varItems.empty()) {
        if (!Run(plainTable.data(), word))
            return false;
        if (letters != nullptr)
            letters->ampLetter = letters->dollarLetter = letters->caretLetter = 0;
        return true;
    }
    if (allFixed && letters == nullptr) {
        // Every position of a variable takes the same byte of the word on
        // every way through the pattern: test them there, then the rest.
        std::size_t n = 0;
        if (needsEnd) {
            while (n < word.size() && !IsEndByte(word[n]))
                ++n;
            if (n < positions)
                return false;
        }
        int known[kFewSlots];
        for (const FixedItem& item : fixedItems) {
            const std::size_t at = item.fromStart ? item.offset : n - item.offset;
            if (at >= word.size() || IsEndByte(word[at]))
                return false;
            const auto c = static_cast<unsigned char>(word[at]);
            if (item.capture) {
                known[item.slot] = c;
                continue;
            }
            if (item.slot < 0 || known[item.slot] != c)
                return false;
            for (int other : item.others) {
                if (other >= 0 && known[other] == c)
                    return false;
            }
        }
        return Run(looseTable.data(), word);
    }
    if (letters == nullptr && !lineRuns.empty() && ShortWordLength(word) == 64) {
        const int fits = MatchesLongWord(word);
        if (fits >= 0)
            return fits != 0;
    }
    if (followable && anyLive) {
        // A fixed position of few bytes refuses most words in a few steps.
        if (fewBytesFixed && !Run(looseTable.data(), word))
            return false;
        const int fits = MatchesShortWord(word, letters);
        if (fits >= 0)
            return fits != 0;
    }
    if (!Run(looseTable.data(), word))
        return false;
    if (!anyLive && letters == nullptr)
        return true;  // no test reads a letter: the loose run decides

    std::size_t n = 0;
    if (order.empty() && letters == nullptr && words == 1 && slotVar.size() <= kFewSlots) {
        // Every letter that counts stands at a fixed place: look them up and
        // correct the rows of the few bytes they are.
        if (needsEnd) {
            while (n < word.size() && !IsEndByte(word[n]))
                ++n;
        }
        for (std::size_t s = 0; s < slotVar.size(); ++s) {
            const std::size_t place = slotPlace[s];
            values[s] = place == kNoPlace
                            ? kUnknown
                            : static_cast<unsigned char>(
                                  word[place < firstStar ? place : n - positions + place]);
        }
        std::uint64_t any = 0;
        int known[kFewSlots];
        std::uint64_t add[kFewSlots] = {};
        std::uint64_t drop[kFewSlots] = {};
        std::size_t count = 0;
        auto entry = [&](int value) -> std::size_t {
            for (std::size_t k = 0; k < count; ++k) {
                if (known[k] == value)
                    return k;
            }
            known[count] = value;
            return count++;
        };
        for (const VarItem& item : varItems) {
            if (item.slot < 0)
                continue;
            const std::uint64_t bit = std::uint64_t{1} << item.position;
            const int own = values[static_cast<std::size_t>(item.slot)];
            if (own == kUnknown)
                any |= bit;
            else
                add[entry(own)] |= bit;
            if (item.capture)
                continue;
            for (int other : item.others) {
                const int value = values[static_cast<std::size_t>(other)];
                if (value != kUnknown)
                    drop[entry(value)] |= bit;
            }
        }
        return RunOneWith(word, [&](unsigned char c) {
            std::uint64_t row = plainTable[c] | any;
            for (std::size_t k = 0; k < count; ++k) {
                if (known[k] == c)
                    row = (row | add[k]) & ~drop[k];
            }
            return row;
        });
    }
    while (n < word.size() && !IsEndByte(word[n]))
        ++n;
    word = word.substr(0, n);
    present.clear();
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (counts[c]++ == 0)
            present.push_back(c);
    }
    std::fill(values.begin(), values.end(), kUnknown);
    // The loose run passed, so the word is at least as long as the positions.
    bool known = false;
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        const std::size_t place = slotPlace[s];
        if (place == kNoPlace)
            continue;
        values[s] =
            static_cast<unsigned char>(word[place < firstStar ? place : n - positions + place]);
        known = true;
    }
    // Each letter still to choose needs a letter of the word often enough
    // for its capture and its tests.
    bool fits = true;
    for (int slot : order) {
        const auto need = static_cast<std::uint32_t>(1 + slotTests[static_cast<std::size_t>(slot)]);
        bool some = false;
        for (unsigned char c : present)
            some = some || counts[c] >= need;
        fits = fits && some;
    }
    if (fits && apartNeed > 0) {
        std::size_t different = 0;
        for (unsigned char c : present)
            different += counts[c] >= apartNeed ? 1 : 0;
        fits = different >= order.size();
    }
    // Without a known letter the first check would be the loose run again.
    if (fits && !pairSlots.empty()) {
        MarkAdjacentLetters(word, true);
        fits = Choose(0, word, known);
        MarkAdjacentLetters(word, false);
    } else {
        fits = fits && Choose(0, word, known);
    }
    if (fits && letters != nullptr)
        ReportLetters(word, *letters);
    for (unsigned char c : present)
        counts[c] = 0;
    return fits;
}

template <bool choose>
bool SequenceProgram::Follow(std::size_t from, std::uint64_t reached) {
    for (std::size_t i = from; i < positions; ++i) {
        const Step& step = steps[i];
        // A '*' in front: every place from the first one reached on.
        const std::uint64_t starred = reachable & (reached | (std::uint64_t{0} - reached));
        reached = step.star ? starred : reached;
        if (choose && step.capture)
            return ChooseAt(i, reached);
        reached = (reached & sources[step.source]) << 1;
        if (reached == 0)
            return false;
    }
    if (endsInStar)
        return true;  // the final '*' takes the rest of the word
    return ((reached >> wordLength) & 1) != 0;
}

bool SequenceProgram::ChooseAt(std::size_t at, std::uint64_t reached) {
    const Step& step = steps[at];
    // Cut short when no choice of the letters still to choose gets the word
    // through.
    if (anyChosen && !Follow<false>(at, reached))
        return false;
    // A way on for each letter at a place reached from which the rest of the
    // pattern still fits and after which the letter occurs as often as the
    // tests need; in the order the letters first stand there.
    if (wordLength < step.rest)
        return false;
    std::uint64_t candidates =
        reached & laterPlaces[step.later] & ((std::uint64_t{2} << (wordLength - step.rest)) - 1);
    for (unsigned others = step.differs; others != 0; others &= others - 1)
        candidates &= ~knownPlaces[std::countr_zero(others)];
    const int placed = placedLetter[step.slot];
    if (placed != kUnknown)
        candidates &= placesOf[placed];
    std::uint64_t& source = sources[step.source];
    std::uint64_t& known = knownPlaces[step.slot];
    const std::uint64_t knownBefore = known;
    while (candidates != 0) {
        const auto c = static_cast<unsigned char>(shortWord[std::countr_zero(candidates)]);
        const std::uint64_t places = placesOf[c];
        candidates &= ~places;
        letterOf[step.slot] = c;
        source = places;
        known = places;
        anyChosen = anyChosen || placed == kUnknown;
        if (Follow<true>(at + 1, (reached & places) << 1))
            return true;
    }
    letterOf[step.slot] = placed;
    known = knownBefore;
    source = placed == kUnknown ? placesBefore : knownBefore;
    return false;
}

int SequenceProgram::MatchesShortWord(std::string_view text, MatchState* letters) {
    // The places of each byte, and the places after which the same byte
    // occurs k more times (k up to what a capture's tests need): a place
    // gets one more each time its byte comes again.
    const std::size_t n = ShortWordLength(text);
    if (n == 64)
        return -1;  // too long for a machine word of places: the other way
    if (n < positions)
        return 0;  // every position takes a byte
    std::uint64_t bit = 1;
    if (maxLater <= 1) {
        std::uint64_t once = 0;
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            once |= before;
            places = before | bit;
        }
        laterPlaces[1] = once;
    } else if (maxLater == 2) {
        // The common counts in registers.
        std::uint64_t once = 0;
        std::uint64_t twice = 0;
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            twice |= before & once;
            once |= before;
            places = before | bit;
        }
        laterPlaces[1] = once;
        laterPlaces[2] = twice;
    } else {
        std::fill(laterPlaces + 1, laterPlaces + 1 + maxLater, std::uint64_t{0});
        for (std::size_t p = 0; p < n; ++p, bit <<= 1) {
            std::uint64_t& places = placesOf[static_cast<unsigned char>(text[p])];
            const std::uint64_t before = places;
            for (int k = maxLater; k > 1; --k)
                laterPlaces[k] |= before & laterPlaces[k - 1];
            laterPlaces[1] |= before;
            places = before | bit;
        }
    }
    placesBefore = (std::uint64_t{1} << n) - 1;
    laterPlaces[0] = placesBefore;
    // Letters that must all differ need that many different letters, each
    // often enough: one last place with apartNeed - 1 after it per letter.
    // Asked before the rest is set up, as it refuses many words.
    if (apartNeed > 0 && !(apartNeed < static_cast<std::uint32_t>(kMaxLater) &&
                           HasBits(laterPlaces[apartNeed - 1] & ~laterPlaces[apartNeed],
                                   static_cast<int>(order.size())))) {
        for (std::size_t p = 0; p < n; ++p)
            placesOf[static_cast<unsigned char>(text[p])] = 0;
        return 0;
    }
    text = text.substr(0, n);
    shortWord = text;
    wordLength = n;
    reachable = placesBefore | (std::uint64_t{1} << n);
    for (std::size_t f = 0; f < fixedSets.size(); ++f) {
        const FixedSet& set = fixedSets[f];
        std::uint64_t mask = 0;
        for (std::size_t k = set.begin; k < set.end; ++k)
            mask |= placesOf[fixedBytes[k]];
        sources[f] = set.others ? placesBefore & ~mask : mask;
    }
    sources[fixedSets.size()] = placesBefore;
    // A letter known from its place in the word is the only choice; the
    // others take any byte until chosen.
    const std::size_t slots = slotVar.size();
    for (std::size_t s = 0; s < slots; ++s) {
        placedLetter[s] = kUnknown;
        letterOf[s] = kUnknown;
        knownPlaces[s] = 0;
        sources[fixedSets.size() + 1 + s] = placesBefore;
    }
    bool anyPlaced = false;
    if (n >= positions) {
        for (std::size_t s : placedSlots) {
            const std::size_t place = slotPlace[s];
            const auto placed =
                static_cast<unsigned char>(text[place < firstStar ? place : n - positions + place]);
            placedLetter[s] = placed;
            letterOf[s] = placed;
            knownPlaces[s] = placesOf[placed];
            sources[fixedSets.size() + 1 + s] = placesOf[placed];
            anyPlaced = true;
        }
    }
    bool fits = !((looseFirst && !fewBytesFixed) || anyPlaced) || Follow<false>(0, 1);
    anyChosen = false;
    fits = fits && Follow<true>(0, 1);
    if (fits && letters != nullptr) {
        present.clear();
        for (std::size_t p = 0; p < n; ++p) {
            const auto c = static_cast<unsigned char>(text[p]);
            if ((placesOf[c] & ((std::uint64_t{1} << p) - 1)) == 0)
                present.push_back(c);
        }
        for (std::size_t s = 0; s < slotVar.size(); ++s)
            values[s] = letterOf[s];
        ReportLetters(text, *letters);
    }
    for (std::size_t p = 0; p < n; ++p)
        placesOf[static_cast<unsigned char>(text[p])] = 0;
    return fits ? 1 : 0;
}

void SequenceProgram::ReportLetters(std::string_view word, MatchState& letters) {
    // The letter of a variable is that of its last capture. One that no test
    // reads is free: the first of the word's letters that still lets the
    // word through.
    int last[3] = {-1, -1, -1};
    for (std::size_t s = 0; s < slotVar.size(); ++s)
        last[slotVar[s]] = static_cast<int>(s);
    int* fields[3] = {&letters.ampLetter, &letters.dollarLetter, &letters.caretLetter};
    for (int var = 0; var < 3; ++var) {
        *fields[var] = 0;
        if (last[var] < 0)
            continue;
        const auto slot = static_cast<std::size_t>(last[var]);
        if (values[slot] == kUnknown) {
            for (unsigned char c : present) {
                values[slot] = c;
                FillTable(values);
                if (Run(table.data(), word))
                    break;
            }
        }
        *fields[var] = static_cast<signed char>(values[slot]);
    }
}

}  // namespace lexikorn
