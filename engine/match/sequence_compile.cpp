// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler of a Sequence pattern: the positions and their rows, the
// captures and the tests that compare with them, and the plans of each
// engine.
#include <algorithm>
#include <array>
#include <utility>

#include "match/sequence_program.h"

namespace lexikorn {

// The bytes a position takes.
struct SequenceProgram::PatternPosition {
    bool bytes[256] = {};
};

SequenceProgram::SequenceProgram(const SequencePattern& pattern, const MatchContext& context) {
    std::vector<PatternPosition> taken;
    std::vector<bool> starInFront;
    ReadPositions(pattern, context, taken, starInFront);
    BuildRows(taken, starInFront);
    PlanSlots();
    PlanAdjacentLetters();
    PlanApartLetters();
    PlanFixedItems();
    BuildLooseTable();
    followable = slotVar.size() <= static_cast<std::size_t>(kFollowSlots);
    if (followable)
        PlanSteps(taken);
}

void SequenceProgram::ReadPositions(const SequencePattern& pattern, const MatchContext& context,
                                    std::vector<PatternPosition>& taken,
                                    std::vector<bool>& starInFront) {
    using Kind = SequenceElement::Kind;
    // The bytes each position takes, as 256-bit rows per position.
    bool star = false;
    int currentSlot[3] = {-1, -1, -1};
    for (const SequenceElement& element : pattern.elements) {
        if (element.kind == Kind::kStar) {
            star = true;
            continue;
        }
        starInFront.push_back(star);
        star = false;
        PatternPosition& position = taken.emplace_back();
        if (element.IsVariable()) {
            AddVariable(element, taken.size() - 1, currentSlot);
            continue;
        }
        auto takeAll = [&](std::string_view bytes) {
            for (char c : bytes)
                position.bytes[static_cast<unsigned char>(c)] = true;
        };
        switch (element.kind) {
            case Kind::kNotGroup:
                std::fill(std::begin(position.bytes), std::end(position.bytes), true);
                for (char c : element.members)
                    position.bytes[static_cast<unsigned char>(c)] = false;
                break;
            case Kind::kGroup:
                takeAll(element.members);
                break;
            case Kind::kNotBlank:
                std::fill(std::begin(position.bytes), std::end(position.bytes), true);
                position.bytes[' '] = false;
                break;
            case Kind::kSlashSet:
                takeAll(context.slashSet);
                break;
            case Kind::kBackslashSet:
                takeAll(context.backslashSet);
                break;
            default:
                position.bytes[static_cast<unsigned char>(element.byte)] = true;
                break;
        }
    }
    positions = taken.size();
    endsInStar = star;
}

void SequenceProgram::AddVariable(const SequenceElement& element, std::size_t position,
                                  int (&currentSlot)[3]) {
    const int var = element.variable;
    VarItem item{position, var, element.kind == SequenceElement::Kind::kCapture, -1, {}};
    if (item.capture) {
        item.slot = static_cast<int>(slotVar.size());
        slotVar.push_back(var);
        slotAt.push_back(position);
        currentSlot[var] = item.slot;
    } else {
        // A test compares with its own letter and with the other two as far
        // as they are captured by then.
        item.slot = currentSlot[var];
        for (int other = 0; other < 3; ++other) {
            if (other != var && currentSlot[other] >= 0)
                item.others.push_back(currentSlot[other]);
        }
    }
    varItems.push_back(item);
}

void SequenceProgram::BuildRows(const std::vector<PatternPosition>& taken,
                                const std::vector<bool>& starInFront) {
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
}

bool SequenceProgram::AtFixedPlace(std::size_t position) const {
    return position < firstStar || (anyStar && position >= lastStar);
}

void SequenceProgram::PlanSlots() {
    // Which captures a test compares with, and how many tests have each as
    // their own.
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
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        if (AtFixedPlace(slotAt[s]))
            slotPlace[s] = slotAt[s];
    }
    for (const VarItem& item : varItems) {
        if (!item.capture && item.slot >= 0 && AtFixedPlace(item.position) &&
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
}

void SequenceProgram::PlanApartLetters() {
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
}

void SequenceProgram::PlanFixedItems() {
    // Whether every position of a variable stands at a fixed place, in the
    // order of the word (captures before the tests that compare with them).
    allFixed = slotVar.size() <= kFewSlots;
    for (const VarItem& item : varItems) {
        FixedItem fixed;
        fixed.capture = item.capture;
        fixed.slot = item.slot;
        for (std::size_t k = 0; k < item.others.size() && k < 2; ++k)
            fixed.others[k] = item.others[k];
        allFixed = allFixed && item.others.size() <= 2;
        if (AtFixedPlace(item.position)) {
            fixed.fromStart = item.position < firstStar;
            fixed.offset = fixed.fromStart ? item.position : positions - item.position;
        } else {
            allFixed = false;
        }
        fixedItems.push_back(fixed);
    }
}

void SequenceProgram::BuildLooseTable() {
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
}

void SequenceProgram::PlanSteps(const std::vector<PatternPosition>& taken) {
    // The steps of the way along the pattern, for at most kFollowSlots
    // captures (one per variable in a normalised pattern).
    std::vector<int> itemAt(positions, -1);
    for (std::size_t k = 0; k < varItems.size(); ++k)
        itemAt[varItems[k].position] = static_cast<int>(k);
    steps.assign(positions, Step{});
    const std::vector<std::size_t> fixedAt = PlanFixedSteps(taken, itemAt);
    const std::size_t firstLive = PlanVariableSteps(itemAt);
    // The loose way first when fixed bytes after a choice of letters may
    // refuse the word for every choice.
    for (std::size_t i : fixedAt)
        looseFirst = looseFirst || i > firstLive;
    maxLater = std::max(maxLater, std::min(static_cast<int>(apartNeed), kMaxLater));
    for (std::size_t s = 0; s < slotVar.size(); ++s) {
        if (slotPlace[s] != kNoPlace)
            placedSlots.push_back(s);
    }
}

std::vector<std::size_t> SequenceProgram::PlanFixedSteps(const std::vector<PatternPosition>& taken,
                                                         const std::vector<int>& itemAt) {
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
    return fixedAt;
}

std::size_t SequenceProgram::PlanVariableSteps(const std::vector<int>& itemAt) {
    std::size_t firstLive = positions;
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
    return firstLive;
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
        // Runs that test the same letters in the same order ask once.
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

}  // namespace lexikorn
