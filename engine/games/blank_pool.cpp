// SPDX-License-Identifier: GPL-3.0-or-later
// The pools are counted, not searched: a tally of each byte of the word and
// of the pattern tells how many blanks a word needs, and one more walk over
// the word says which of its letters the blanks took.
#include "games/blank_pool.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace lexikorn::games {

namespace {

constexpr std::size_t kCopySize = 300;
using Tally = std::array<std::uint16_t, 256>;

std::size_t At(char c) {
    return static_cast<unsigned char>(c);
}

bool IsAboveSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 && byte <= 0x7F;
}

// The tally of `text` without its blanks; their number in `blanks`.
Tally TallyOf(std::string_view text, int* blanks = nullptr) {
    Tally tally{};
    for (const char c : text) {
        if (c == kBlank && blanks != nullptr)
            ++*blanks;
        else
            ++tally[At(c)];
    }
    return tally;
}

// Walks the word: its first `required` copies of each byte are the
// pattern's own letters, the next `blanked` the blanks'; what is left goes to
// the rest.
void Distribute(std::string_view word, const Tally& required, Tally blanked, PoolFit& fit) {
    Tally taken{};
    for (const char c : word) {
        const std::size_t at = At(c);
        if (taken[at] < required[at]) {
            ++taken[at];
        } else if (blanked[at] > 0) {
            --blanked[at];
            fit.blanks.Put(c);
        } else if (IsAboveSpace(c)) {
            fit.rest.Put(c);
        }
    }
}

// Anagram with a '-': every letter the pattern names (before or after the
// '-', and any letter a blank becomes) must be used up exactly, so a blank
// either covers the spare copies of a named letter or all copies of a letter
// the pattern does not name. Which free letters together take the blanks
// left is a small subset sum.
bool FitAnagramExact(std::string_view word, std::string_view pattern, std::size_t dash,
                     PoolFit& fit) {
    int blanks = 0;
    const Tally required = TallyOf(pattern.substr(0, dash), &blanks);
    const Tally have = TallyOf(word);
    std::array<bool, 256> named{};
    for (const char c : pattern.substr(0, dash)) {
        if (c != kBlank)
            named[At(c)] = true;
    }
    for (const char c : pattern.substr(dash))
        named[At(c)] = true;

    Tally blanked{};
    int forced = 0;
    for (std::size_t c = 0; c < 256; ++c) {
        if (have[c] < required[c])
            return false;
        if (!named[c] || have[c] == required[c])
            continue;
        if (!BlankMayBe(static_cast<char>(c)))
            return false;
        blanked[c] = static_cast<std::uint16_t>(have[c] - required[c]);
        forced += blanked[c];
    }
    if (forced > blanks)
        return false;

    // The letters the pattern leaves free, and the sums of blanks that the
    // ones from each on can take.
    std::array<std::size_t, 27> free{};
    std::size_t freeCount = 0;
    for (std::size_t c = 0; c < 256; ++c) {
        if (!named[c] && have[c] > 0 && BlankMayBe(static_cast<char>(c)))
            free[freeCount++] = c;
    }
    std::array<std::bitset<kCopySize>, 28> reach{};
    reach[freeCount].set(0);
    for (std::size_t i = freeCount; i-- > 0;)
        reach[i] = reach[i + 1] | (reach[i + 1] << have[free[i]]);
    auto need = static_cast<std::size_t>(blanks - forced);
    if (!reach[0].test(need))
        return false;
    for (std::size_t i = 0; i < freeCount && need > 0; ++i) {
        if (reach[i + 1].test(need))
            continue;
        blanked[free[i]] = have[free[i]];
        need -= have[free[i]];
    }
    Distribute(word, required, blanked, fit);
    return true;
}

// FitAnagram without a '-', for a pattern of many different letters: a
// table of every byte.
bool FitAnagramWide(std::string_view word, std::string_view pattern, PoolFit& fit) {
    int blanks = 0;
    const Tally required = TallyOf(pattern, &blanks);
    Tally taken{};
    for (const char c : word) {
        const std::size_t at = At(c);
        if (taken[at] < required[at]) {
            ++taken[at];
        } else if (blanks > 0 && BlankMayBe(c)) {
            --blanks;
            fit.blanks.Put(c);
        } else if (IsAboveSpace(c)) {
            fit.rest.Put(c);
        }
    }
    if (blanks > 0)
        return false;
    for (std::size_t c = 0; c < 256; ++c) {
        if (taken[c] < required[c])
            return false;
    }
    return true;
}

}  // namespace

bool HoldsBlank(std::string_view pattern, bool anagram) {
    if (anagram)
        pattern = pattern.substr(0, pattern.find('-'));
    return pattern.find(kBlank) != std::string_view::npos;
}

bool FitAnagram(std::string_view word, std::string_view pattern, PoolFit& fit) {
    if (word.size() >= kCopySize || pattern.size() >= kCopySize)
        return false;
    const std::size_t dash = pattern.find('-');
    if (dash != std::string_view::npos)
        return FitAnagramExact(word, pattern, dash, fit);

    // The pattern's letters as a few slots, each with the copies still
    // needed: a word is matched in one pass without a table of every byte.
    constexpr std::size_t kSlots = 32;
    std::array<char, kSlots> letter{};
    std::array<std::uint16_t, kSlots> needed{};
    std::size_t slots = 0;
    std::size_t missing = 0;
    int blanks = 0;
    for (const char c : pattern) {
        if (c == kBlank) {
            ++blanks;
            continue;
        }
        std::size_t j = 0;
        while (j < slots && letter[j] != c)
            ++j;
        if (j == slots) {
            if (slots == kSlots)
                return FitAnagramWide(word, pattern, fit);
            letter[slots++] = c;
        }
        ++needed[j];
        ++missing;
    }
    for (const char c : word) {
        std::size_t j = 0;
        while (j < slots && letter[j] != c)
            ++j;
        if (j < slots && needed[j] > 0) {
            --needed[j];
            --missing;
        } else if (blanks > 0 && BlankMayBe(c)) {
            --blanks;
            fit.blanks.Put(c);
        } else if (IsAboveSpace(c)) {
            fit.rest.Put(c);
        }
    }
    return missing == 0 && blanks == 0;
}

bool FitAnagramMinus(std::string_view word, std::string_view pattern, int missing, PoolFit& fit) {
    if (word.size() >= kCopySize || pattern.size() >= kCopySize)
        return false;
    Tally left = TallyOf(word);
    int blanks = 0;
    int realMissing = 0;
    for (const char c : pattern) {
        if (c == kBlank)
            ++blanks;
        else if (left[At(c)] > 0)
            --left[At(c)];
        else
            ++realMissing;
    }
    // The blanks that find a letter of the word: as many as leave exactly
    // `missing` letters of the pattern without one.
    const int hits = realMissing + blanks - missing;
    if (hits < 0 || hits > blanks)
        return false;

    Tally used = TallyOf(word);
    for (std::size_t c = 0; c < 256; ++c)
        used[c] = static_cast<std::uint16_t>(used[c] - left[c]);
    int toHit = hits;
    Tally blanked{};
    for (const char c : word) {
        if (toHit > 0 && left[At(c)] > 0 && BlankMayBe(c)) {
            --left[At(c)];
            ++blanked[At(c)];
            --toHit;
        }
    }
    if (toHit > 0)
        return false;
    if (hits < blanks) {
        // A blank that finds nothing stands for a letter the word has no
        // copy of to spare.
        bool someLetterSpent = false;
        for (char c = 'A'; c <= 'Z' && !someLetterSpent; ++c)
            someLetterSpent = left[At(c)] == 0;
        if (!someLetterSpent)
            return false;
    }
    Distribute(word, used, blanked, fit);
    // The pattern's letters without a copy, in pattern order; a blank that
    // found none as '?'.
    Tally spare = TallyOf(word);
    int blanksSeen = 0;
    for (const char c : pattern) {
        if (c == kBlank) {
            if (++blanksSeen > hits)
                fit.extra.Put(kBlank);
        } else if (spare[At(c)] > 0) {
            --spare[At(c)];
        } else {
            fit.extra.Put(c);
        }
    }
    return true;
}

bool FitSet(std::string_view word, std::string_view pattern, PoolFit& fit) {
    std::array<bool, 256> member{};
    int blanks = 0;
    for (const char c : pattern) {
        if (c == kBlank)
            ++blanks;
        member[At(c)] = true;
    }
    for (const char c : word) {
        if (member[At(c)])
            continue;
        if (blanks == 0 || !BlankMayBe(c))
            return false;
        // A blank takes this letter wherever it stands.
        --blanks;
        member[At(c)] = true;
        fit.blanks.Put(c);
    }
    return true;
}

bool FitSubset(std::string_view word, std::string_view pattern, PoolFit& fit) {
    if (pattern.size() >= kCopySize)
        return false;
    int blanks = 0;
    Tally left = TallyOf(pattern, &blanks);
    Tally taken{};
    int blanksUsed = 0;
    for (const char c : word) {
        const std::size_t at = At(c);
        if (left[at] > 0) {
            --left[at];
            ++taken[at];
        } else if (blanksUsed < blanks && BlankMayBe(c)) {
            ++blanksUsed;
            fit.blanks.Put(c);
        } else {
            return false;
        }
    }
    // The pattern's letters in its order, less the first copies taken.
    for (const char c : pattern) {
        if (c == kBlank) {
            if (blanksUsed > 0)
                --blanksUsed;
            else
                fit.rest.Put(c);
        } else if (taken[At(c)] > 0) {
            --taken[At(c)];
        } else if (IsAboveSpace(c)) {
            fit.rest.Put(c);
        }
    }
    return true;
}

int BlanksNeeded(std::string_view word, std::string_view pool) {
    Tally left = TallyOf(pool, nullptr);
    int needed = 0;
    for (const char c : word) {
        if (left[At(c)] > 0) {
            --left[At(c)];
        } else if (BlankMayBe(c)) {
            ++needed;
        } else {
            return -1;
        }
    }
    return needed;
}

}  // namespace lexikorn::games
