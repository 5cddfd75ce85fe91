// SPDX-License-Identifier: GPL-3.0-or-later
#include "anagrams/anagrams.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <numeric>

#include "text/ij_square.h"
#include "text/simd.h"

namespace lexikorn {

namespace {

// Every count of `word` at most the one of `rest`.
bool Fits(const std::uint8_t* word, const std::uint8_t* rest, int width) {
#if LEXIKORN_SSE2
    // The saturating subtraction leaves 0 where the word needs no more than there is: 2 - 3 gives
    // 0, but 3 - 2 gives 1. All 16 bytes must be 0 for the mask to be 0xFFFF. Rows are 16, 32 or
    // 64 bytes wide, so no load runs past a row.
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < width; i += 16) {
        const __m128i over =
            _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word + i)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest + i)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, zero)) != 0xFFFF)
            return false;
    }
    return true;
#else
    for (int i = 0; i < width; ++i) {
        if (word[i] > rest[i])
            return false;
    }
    return true;
#endif
}

// The counts `a` and `b` are equal.
bool Same(const std::uint8_t* a, const std::uint8_t* b, int width) {
#if LEXIKORN_SSE2
    for (int i = 0; i < width; i += 16) {
        const __m128i equal =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        if (_mm_movemask_epi8(equal) != 0xFFFF)
            return false;
    }
    return true;
#else
    return std::memcmp(a, b, width) == 0;
#endif
}

// Needs a word that Fits has accepted, or one otherwise known to fit: a count below zero would
// wrap to a large byte, 1 - 2 to 255.
void Subtract(const std::uint8_t* rest, const std::uint8_t* word, std::uint8_t* out, int width) {
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<std::uint8_t>(rest[i] - word[i]);
}

// Takes eight counts at a time, which the width, a multiple of 16, allows. The shift folds the
// upper half into the lower bits, from which the table slot is taken.
std::uint64_t Hash(const std::uint8_t* counts, int width) {
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < width; i += 8) {
        std::uint64_t part;
        std::memcpy(&part, counts + i, sizeof part);
        hash = (hash ^ part) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    return hash;
}

// Bit i stands for letter number i. Two such masks show at once whether a word has a letter that
// is used up, before its counts are compared.
std::uint64_t MaskOf(const std::uint8_t* counts, int letterCount) {
    std::uint64_t mask = 0;
    for (int i = 0; i < letterCount; ++i) {
        if (counts[i] != 0)
            mask |= std::uint64_t{1} << i;
    }
    return mask;
}

}  // namespace

// Numbers the distinct letters of the phrase in byte order, so that a word becomes a short row of
// counts. TAAL gives A = 0, L = 1, T = 2 and the counts 2, 1, 1. A phrase that is not valid leaves
// every number at -1, and AddWord and Find then do nothing.
AnagramFinder::AnagramFinder(AnagramQuery givenQuery) : query(std::move(givenQuery)) {
    letterNumber.fill(-1);
    std::array<int, 256> tally{};
    for (const char c : query.letters) {
        const auto letter = static_cast<unsigned char>(c);
        if (!IsAnagramLetter(letter) && !(query.ijSquare && c == kIjSquare))
            phraseValid = false;
        ++tally[letter];
    }
    if (query.letters.size() > static_cast<std::size_t>(kMaxAnagramLetters))
        phraseValid = false;
    for (int c = 0; c < 256; ++c) {
        if (tally[c] != 0 && phraseValid)
            letterNumber[c] = letterCount++;
    }
    // Padded to whole 16-byte blocks for Fits. 64 is enough: IsAnagramLetter accepts 26 + 3 + 27 =
    // 56 bytes, and the IJ square adds at most one. The padding stays zero in every row, so whole
    // rows can be compared and hashed.
    width = letterCount <= 16 ? 16 : letterCount <= 32 ? 32 : 64;
    phraseCounts.assign(width, 0);
    withCounts.assign(width, 0);
    if (!phraseValid)
        return;
    for (int c = 0; c < 256; ++c) {
        if (letterNumber[c] >= 0)
            phraseCounts[letterNumber[c]] = static_cast<std::uint8_t>(tally[c]);
    }
}

// Reports the first fault found, the --with word's letters before the enumeration. Find calls it
// too and yields nothing on a fault, so Prepare can rely on these conditions.
AnagramQueryFault AnagramFinder::Check() const {
    std::array<int, 256> need{};
    for (const char c : query.withWord)
        ++need[static_cast<unsigned char>(c)];
    for (int c = 0; c < 256; ++c) {
        // The test for -1 must come first, as the number is then used as an index.
        if (need[c] != 0 && (letterNumber[c] < 0 || need[c] > phraseCounts[letterNumber[c]])) {
            return AnagramQueryFault::WithWordNotInLetters;
        }
    }
    if (!query.enumeration.empty()) {
        // For NEDERLANDSETAAL the enumeration 11,4 adds up to its 15 letters; 11,3 is refused.
        const int sum = std::accumulate(query.enumeration.begin(), query.enumeration.end(), 0);
        if (sum != static_cast<int>(query.letters.size()))
            return AnagramQueryFault::EnumerationLength;
        if (!query.withWord.empty() &&
            std::find(query.enumeration.begin(), query.enumeration.end(),
                      static_cast<int>(query.withWord.size())) == query.enumeration.end()) {
            return AnagramQueryFault::WithWordNotInEnumeration;
        }
    }
    return AnagramQueryFault::None;
}

// Keeps a word only if it could stand in some line, which keeps the later walk small. `fileLength`
// is the number of the word file, not the word's length: file 19 also holds longer words. Once
// Prepare has run, further words are ignored because its tables would not know them.
void AnagramFinder::AddWord(std::string_view word, int fileLength) {
    if (!phraseValid || prepared || fileLength < 2 || fileLength > 19 ||
        !query.lengthSelected[fileLength]) {
        return;
    }
    // The minimum of 1 drops empty words even when minLength is 0.
    if (word.size() < static_cast<std::size_t>(std::max(query.minLength, 1)) ||
        word.size() > query.letters.size()) {
        return;
    }
    if (!query.enumeration.empty() &&
        std::find(query.enumeration.begin(), query.enumeration.end(),
                  static_cast<int>(word.size())) == query.enumeration.end()) {
        return;
    }
    // Stops at the first letter that the phrase lacks or has too few of: for TAAL, LAAT passes and
    // ALLA fails at its second L.
    std::array<std::uint8_t, 64> tally{};
    for (const char c : word) {
        const int number = letterNumber[static_cast<unsigned char>(c)];
        if (number < 0 || ++tally[number] > phraseCounts[number])
            return;
    }
    if (query.leaveOutIJ && word.find("IJ") != std::string_view::npos)
        return;
    words.emplace_back(word);
}

void AnagramFinder::Prepare() {
    prepared = true;
    SortWords();
    CountLetters();
    GroupByCounts();
    const std::size_t n = words.size();
    holders.assign(letterCount, {});
    for (std::size_t i = 0; i < n; ++i) {
        if (withIsExtra && static_cast<int>(i) == withIndex)
            continue;
        shortest = std::min(shortest, static_cast<int>(lengths[i]));
        longest = std::max(longest, static_cast<int>(lengths[i]));
        for (std::uint64_t mask = masks[i]; mask != 0; mask &= mask - 1)
            holders[std::countr_zero(mask)].push_back(static_cast<int>(i));
    }
}

void AnagramFinder::SortWords() {
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        // Unsigned bytes, a word that begins a longer one first.
        return std::string_view(a) < std::string_view(b);
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (query.withWord.empty())
        return;
    const auto at = std::lower_bound(words.begin(), words.end(), query.withWord);
    withIsExtra = at == words.end() || *at != query.withWord;
    if (withIsExtra)
        words.insert(at, query.withWord);
    withIndex = static_cast<int>(std::lower_bound(words.begin(), words.end(), query.withWord) -
                                 words.begin());
    for (const char c : query.withWord)
        ++withCounts[letterNumber[static_cast<unsigned char>(c)]];
}

void AnagramFinder::CountLetters() {
    const std::size_t n = words.size();
    counts.assign(n * width, 0);
    lengths.resize(n);
    masks.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* row = &counts[i * width];
        for (const char c : words[i])
            ++row[letterNumber[static_cast<unsigned char>(c)]];
        lengths[i] = static_cast<std::uint8_t>(words[i].size());
        masks[i] = MaskOf(row, letterCount);
    }
}

void AnagramFinder::GroupByCounts() {
    // Group the words (not an extra --with word) by their letter counts.
    const std::size_t n = words.size();
    std::vector<int> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(withIsExtra && static_cast<int>(i) == withIndex))
            order.push_back(static_cast<int>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::memcmp(&counts[a * width], &counts[b * width], width) < 0;
    });
    std::size_t tableSize = 16;
    while (tableSize < order.size() * 2)
        tableSize *= 2;
    table.assign(tableSize, -1);
    // Sixteen bits a word: about one count vector in sixteen that is no
    // key passes the filter.
    std::size_t filterBits = 64;
    while (filterBits < order.size() * 16)
        filterBits *= 2;
    keyFilter.assign(filterBits / 64, 0);
    keyFilterShift = 64 - std::countr_zero(filterBits);
    members = order;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 &&
            std::memcmp(&counts[order[i] * width], &counts[order[i - 1] * width], width) == 0) {
            continue;
        }
        const int key = static_cast<int>(keyBegin.size());
        keyBegin.push_back(static_cast<int>(i));
        const std::uint8_t* row = &counts[order[i] * width];
        keyCounts.insert(keyCounts.end(), row, row + width);
        const std::uint64_t hash = Hash(row, width);
        std::size_t slot = hash & (tableSize - 1);
        while (table[slot] >= 0)
            slot = (slot + 1) & (tableSize - 1);
        table[slot] = key;
        const std::uint64_t bit = FilterBit(hash);
        keyFilter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    keyBegin.push_back(static_cast<int>(order.size()));
}

std::pair<const int*, const int*> AnagramFinder::WordsWithCounts(const std::uint8_t* wanted) const {
    const std::uint64_t hash = Hash(wanted, width);
    // Most pools looked up are no word's letters; the small filter says so
    // without a visit to the large table.
    if (const std::uint64_t bit = FilterBit(hash); (keyFilter[bit / 64] >> (bit % 64) & 1) == 0)
        return {nullptr, nullptr};
    std::size_t slot = hash & (table.size() - 1);
    while (table[slot] >= 0) {
        const int key = table[slot];
        if (Same(&keyCounts[key * width], wanted, width))
            return {members.data() + keyBegin[key], members.data() + keyBegin[key + 1]};
        slot = (slot + 1) & (table.size() - 1);
    }
    return {nullptr, nullptr};
}

// One walk over the words for a fixed row of slots: each slot takes one word,
// of any allowed length or of the enumeration's length. Slots of the same
// group take ascending words, which makes each multiset come once and the
// lines come in ascending order.
class AnagramFinder::Search {
  public:
    // A slot length of 0 stands for a free slot. Find passes either all zeros or the enumeration,
    // so looking at slotLength[0] tells which kind of walk this is.
    Search(AnagramFinder& finder, const AnagramFinder::Emit& emit,
           const AnagramFinder::Progress& progress, AnagramProgress& state,
           std::vector<int> slotLengths)
        : f(finder),
          emit(emit),
          progress(progress),
          state(state),
          slotLength(std::move(slotLengths)) {
        k = static_cast<int>(slotLength.size());
        for (int p = 0; p < k; ++p) {
            // Enumeration slots group by length; free slots form one group.
            const auto first = std::find(slotLength.begin(), slotLength.end(), slotLength[p]);
            // A group is named after its first slot: lengths 4, 11, 4 give the groups 0, 1, 0, so
            // the two words of 4 letters are kept in order with each other and not with the word
            // of 11.
            slotGroup[p] = static_cast<int>(first - slotLength.begin());
        }
        hasWith = f.withIndex >= 0;
        withLength = static_cast<int>(f.query.withWord.size());
        // Filled from the back: the entry for p says whether any slot from p on can take the
        // --with word. The entry behind the last slot stays false.
        for (int p = k - 1; p >= 0; --p) {
            canHoldWith[p] = canHoldWith[p + 1] ||
                             (hasWith && (slotLength[p] == 0 || slotLength[p] == withLength));
        }
        // Going down, the first selected length sets `high` and the last one sets `low`. File 19
        // also holds longer words, so when it is selected only the number of letters in the phrase
        // limits a word.
        for (int n = kMaxWordLength; n >= kMinWordLength; --n) {
            if (f.query.lengthSelected[n]) {
                low = n;
                if (high == 0)
                    high = n == kMaxWordLength ? static_cast<int>(f.query.letters.size()) : n;
            }
        }
        low = std::max(low, f.query.minLength);
        // One row of counts for each depth of the walk, row 0 being the whole phrase. It is never
        // resized afterwards, so Node may keep pointers into it.
        rest.assign(static_cast<std::size_t>(k + 1) * f.width, 0);
        std::copy(f.phraseCounts.begin(), f.phraseCounts.end(), rest.begin());
        total[0] = static_cast<int>(f.query.letters.size());
        views.resize(k);
    }

    // False when `emit` or `progress` asked to stop.
    bool Run(std::int64_t& emitted) {
        std::vector<int> all(f.words.size());
        std::iota(all.begin(), all.end(), 0);
        state.wordsPerLine = k;
        state.firstDone = 0;
        state.firstTotal = all.size();
        if (Hopeless() || NoWayFound())
            return true;
        Node(0, all, !hasWith);
        emitted += count;
        return !stopped;
    }

    bool Cancelled() const { return cancelled; }

  private:
    static constexpr std::int64_t kStepsPerReport = 4096;
    static constexpr std::int64_t kProofBudget = std::int64_t{1} << 26;
    static constexpr std::int64_t kTriesPerStep = 32;

    // True when no line of k words can exist, whatever the walk would try:
    // k free slots of words no longer than the longest one take fewer
    // letters than the phrase has, or some letter is in no word, or in
    // fewer copies than k words (the --with word among them) can hold.
    bool Hopeless() const {
        // Tests totals over all words once, before any walk. With 15 letters, two free slots and a
        // longest word of 6 letters, at most 12 can be used, so the walk is skipped.
        if (slotLength[0] != 0)
            return false;  // an enumeration's walk prunes by its lengths
        std::vector<int> most(f.letterCount, 0);
        int longest = 0;
        for (std::size_t word = 0; word < f.words.size(); ++word) {
            if (hasWith && f.withIsExtra && static_cast<int>(word) == f.withIndex)
                continue;  // not a word of the set: it fills its own slot only
            longest = std::max(longest, static_cast<int>(f.lengths[word]));
            for (int letter = 0; letter < f.letterCount; ++letter)
                most[letter] = std::max(most[letter], static_cast<int>(Counts(word)[letter]));
        }
        // The --with word takes one slot itself, and its letters are counted separately below.
        const int free = hasWith ? k - 1 : k;
        if (total[0] - (hasWith ? withLength : 0) > free * std::min(longest, high))
            return true;
        for (int letter = 0; letter < f.letterCount; ++letter) {
            const int with = hasWith ? f.withCounts[letter] : 0;
            // If the phrase has four E's and no word has more than one, three free slots cannot
            // use them up.
            if (f.phraseCounts[letter] > with + free * most[letter])
                return true;
        }
        return false;
    }

    // True when a search in any order of the words, within a budget of
    // words tried (a few tenths of a second at most), proves that no line
    // of k free words exists. It finds a line at once where many exist.
    bool NoWayFound() {
        const int free = hasWith ? k - 1 : k;
        if (slotLength[0] != 0 || free < 2)
            return false;
        std::vector<std::uint8_t> pool = f.phraseCounts;
        int letters = total[0];
        if (hasWith) {
            Subtract(f.phraseCounts.data(), f.withCounts.data(), pool.data(), f.width);
            letters -= withLength;
        }
        std::int64_t budget = kProofBudget;
        return !Exists(pool.data(), letters, free, 0, budget);
    }

    // Counts `steps` of work and tells `progress` now and then.
    void Step(std::int64_t steps) {
        // `work` counts words looked at, not lines found, so a long walk without results still
        // reports and can be cancelled.
        work += steps;
        if (work < nextReport || !progress)
            return;
        nextReport = work + kStepsPerReport;
        if (!progress(state)) {
            // `stopped` ends the walk, as a refusing `emit` does too; `cancelled` tells Find that
            // it was `progress` that asked.
            stopped = true;
            cancelled = true;
        }
    }

    static constexpr int kMinWordLength = 2;
    static constexpr int kMaxWordLength = 19;

    std::uint8_t* Rest(int p) { return &rest[static_cast<std::size_t>(p) * f.width]; }
    const std::uint8_t* Counts(int word) const { return &f.counts[word * f.width]; }
    bool Accepts(int p, int length) const { return slotLength[p] == 0 || slotLength[p] == length; }

    // The views point into f.words, which does not change during the walk. The vector itself is
    // reused for the next line, so a receiver that keeps a line must copy it.
    void Emit(int p, int word) {
        chosen[p] = word;
        for (int i = 0; i < k; ++i)
            views[i] = f.words[chosen[i]];
        ++count;
        if (!emit(views))
            stopped = true;
    }

    // Can slots p.. still take the letters left after slot p-1?
    bool Feasible(int p, bool withUsed) {
        const int left = k - p;
        const int letters = total[p];
        // An unplaced --with word must still have a slot that accepts it, and its letters must
        // still be there.
        if (!withUsed) {
            if (!canHoldWith[p] || !Fits(f.withCounts.data(), Rest(p), f.width))
                return false;
        }
        if (slotLength[0] != 0)
            return true;  // an enumeration adds up by construction
        // The --with word takes one slot and its own letters; the free slots share the rest. Two
        // free slots with `low` 2 and `high` 4 can take 4 to 8 letters, so 9 left over ends this
        // branch.
        const int free = withUsed ? left : left - 1;
        const int rem = withUsed ? letters : letters - withLength;
        return rem >= free * low && rem <= free * high;
    }

    // The last word must use up exactly what is left, so it is looked up by its counts instead of
    // being searched for in a list.
    void Last(int p, bool withUsed) {
        const int group = slotGroup[p];
        const std::uint8_t* wanted = Rest(p);
        // If the --with word is still to come, it alone can fill this slot, and only if it does
        // not break the ascending order of its group.
        if (!withUsed) {
            if (Accepts(p, withLength) && f.withIndex >= bound[group] &&
                std::memcmp(wanted, f.withCounts.data(), f.width) == 0) {
                Emit(p, f.withIndex);
            }
            return;
        }
        if (!Accepts(p, total[p]))
            return;
        auto [begin, end] = f.WordsWithCounts(wanted);
        // Starts at the last word of the group itself, not behind it, so a word may occur twice in
        // a line when the letters allow it.
        for (const int* at = std::lower_bound(begin, end, bound[group]); at < end; ++at) {
            Emit(p, *at);
            if (stopped)
                return;
        }
    }

    // The words from `lowest` on that hold the scarcest letter of `pool`
    // (the one with the fewest such words): every way to write the pool as
    // words has one of them. Empty for an empty pool.
    std::pair<const int*, const int*> ScarceHolders(const std::uint8_t* pool, int lowest) const {
        const int* begin = nullptr;
        const int* end = nullptr;
        for (int letter = 0; letter < f.letterCount; ++letter) {
            if (pool[letter] == 0)
                continue;
            const std::vector<int>& holders = f.holders[letter];
            const int* to = holders.data() + holders.size();
            if (begin != nullptr && static_cast<std::ptrdiff_t>(holders.size()) <= end - begin) {
                const int* from = std::lower_bound(holders.data(), to, lowest);
                if (to - from < end - begin) {
                    begin = from;
                    end = to;
                }
            } else if (begin == nullptr) {
                begin = std::lower_bound(holders.data(), to, lowest);
                end = to;
            }
        }
        return {begin, end};
    }

    // Can `pool`, of `letters` letters, be written as `left` free words of
    // the set, each numbered `lowest` or more? In any order of the words:
    // one of them holds the pool's scarcest letter, so only those are tried
    // for it. `budget` counts the words tried; at zero, or when `progress`
    // ends the walk, the answer is true (not proven hopeless).
    bool Exists(const std::uint8_t* pool, int letters, int left, int lowest, std::int64_t& budget) {
        if (left == 1) {
            const auto [from, to] = f.WordsWithCounts(pool);
            return from < to && to[-1] >= lowest;
        }
        const auto [begin, end] = ScarceHolders(pool, lowest);
        const std::uint64_t present = MaskOf(pool, f.letterCount);
        std::array<std::uint8_t, 64> after;
        for (const int* at = begin; at < end; ++at) {
            if (--budget < 0)
                return true;
            // A word tried here costs a small part of a step of the walk.
            if ((budget & (kTriesPerStep - 1)) == 0) {
                Step(1);
                if (stopped)
                    return true;
            }
            const int word = *at;
            const int rem = letters - f.lengths[word];
            if (rem < (left - 1) * f.shortest || rem > (left - 1) * f.longest ||
                (f.masks[word] & ~present) != 0 || !Fits(Counts(word), pool, f.width)) {
                continue;
            }
            Subtract(pool, Counts(word), after.data(), f.width);
            if (Exists(after.data(), rem, left - 1, lowest, budget))
                return true;
        }
        return false;
    }

    // Slots p and p+1, the last two, take the letters left; the --with word
    // has its place already. One of the two words holds the pool's scarcest
    // letter, so only the words of that letter are tried, each with the words
    // of exactly the letters it leaves: far fewer than all the words that fit.
    // The pairs then go out in the order of the walk, the first word's
    // number first.
    // Where the walk would try fewer words (`walkWords`: many short lines
    // from few letters), it is left to do so: false.
    bool LastTwo(int p, std::ptrdiff_t walkWords) {
        const std::uint8_t* wanted = Rest(p);
        const int groupA = slotGroup[p];
        const int groupB = slotGroup[p + 1];
        const int lowest =
            groupA == groupB ? bound[groupA] : std::min(bound[groupA], bound[groupB]);
        const auto [begin, end] = ScarceHolders(wanted, lowest);
        if (end - begin >= walkWords)
            return false;
        Step(1 + (end - begin));
        if (stopped)
            return true;
        pairs.clear();
        const std::uint64_t left = MaskOf(wanted, f.letterCount);
        std::uint8_t* other = Rest(p + 1);
        for (const int* at = begin; at < end; ++at) {
            const int word = *at;
            if ((f.masks[word] & ~left) != 0 || !Fits(Counts(word), wanted, f.width))
                continue;
            Subtract(wanted, Counts(word), other, f.width);
            const auto [from, to] = f.WordsWithCounts(other);
            for (const int* partner = from; partner < to; ++partner) {
                OfferPair(p, word, *partner);
                OfferPair(p, *partner, word);
            }
        }
        // A pair whose words both hold the letter was found from each of them.
        if (!std::is_sorted(pairs.begin(), pairs.end()))
            std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const auto& [first, second] : pairs) {
            chosen[p] = first;
            Emit(p + 1, second);
            if (stopped)
                return true;
        }
        return true;
    }

    // Keeps `first` for slot p and `second` for the slot after it, when their
    // lengths and the ascending order within each group allow it.
    void OfferPair(int p, int first, int second) {
        const int groupA = slotGroup[p];
        const int groupB = slotGroup[p + 1];
        if (first < bound[groupA] || second < (groupA == groupB ? first : bound[groupB]))
            return;
        if (!Accepts(p, f.lengths[first]) || !Accepts(p + 1, f.lengths[second]))
            return;
        pairs.emplace_back(first, second);
    }

    void Node(int p, const std::vector<int>& list, bool withUsed) {
        if (p == k - 1) {
            Last(p, withUsed);
            return;
        }
        const int group = slotGroup[p];
        const bool withGroup = !withUsed && Accepts(p, withLength);
        std::vector<int>& next = lists[p + 1];
        const std::uint8_t* here = Rest(p);
        std::uint8_t* after = Rest(p + 1);
        const auto from = std::lower_bound(list.begin(), list.end(), bound[group]);
        for (auto at = from; at != list.end(); ++at) {
            const int word = *at;
            if (p == 0)
                state.firstDone = static_cast<std::size_t>(at - list.begin());
            Step(1);
            if (stopped)
                return;
            if (withGroup && word > f.withIndex)
                break;  // the --with word could no longer follow
            const bool isWith = word == f.withIndex && hasWith;
            if (isWith && f.withIsExtra && withUsed)
                continue;  // not a word of the set: only once
            if (!Accepts(p, f.lengths[word]))
                continue;
            const bool used = withUsed || isWith;
            Subtract(here, Counts(word), after, f.width);
            total[p + 1] = total[p] - f.lengths[word];
            if (!Feasible(p + 1, used))
                continue;
            const int saved = bound[group];
            bound[group] = word;
            chosen[p] = word;
            if (p + 1 == k - 1) {
                Node(p + 1, next, used);
            } else if (const auto start = slotLength[0] == 0 ? at : list.begin();
                       p + 1 != k - 2 || !used || !LastTwo(p + 1, list.end() - start)) {
                // Unless LastTwo took the last two words: the walk goes on.
                if (used && slotLength[0] == 0 && k - p - 1 == 3) {
                    // Three words left: a search through the scarcest
                    // letters costs less than the walk below and mostly
                    // proves that it would find nothing.
                    std::int64_t budget = INT64_MAX;
                    if (!Exists(after, total[p + 1], 3, word, budget) || stopped) {
                        bound[group] = saved;
                        if (stopped)
                            return;
                        continue;
                    }
                }
                // The words that still fit; free slots need only those from here on.
                next.clear();
                std::uint64_t cover = used ? 0 : f.masks[f.withIndex];
                int longest = used ? 0 : withLength;
                Step(list.end() - start);
                // A word with a letter that is all used up fails on one test of bits.
                const std::uint64_t left = MaskOf(after, f.letterCount);
                for (auto other = start; other != list.end(); ++other) {
                    if ((f.masks[*other] & ~left) == 0 && Fits(Counts(*other), after, f.width)) {
                        next.push_back(*other);
                        cover |= f.masks[*other];
                        longest = std::max(longest, static_cast<int>(f.lengths[*other]));
                    }
                }
                // The slots left take no more than their number of the longest word.
                if ((MaskOf(after, f.letterCount) & ~cover) == 0 &&
                    total[p + 1] <= (k - p - 1) * longest) {
                    Node(p + 1, next, used);
                }
            }
            bound[group] = saved;
            if (stopped)
                return;
        }
    }

    AnagramFinder& f;
    const AnagramFinder::Emit& emit;
    const AnagramFinder::Progress& progress;
    AnagramProgress& state;
    std::int64_t work = 0;
    std::int64_t nextReport = kStepsPerReport;
    bool cancelled = false;
    std::vector<int> slotLength;  // 0: any allowed length
    int k = 0;
    std::array<int, kMaxAnagramWords> slotGroup{};
    std::array<bool, kMaxAnagramWords + 1> canHoldWith{};
    std::array<int, kMaxAnagramWords> bound{};  // per group: the last word taken
    std::array<int, kMaxAnagramWords> chosen{};
    std::array<int, kMaxAnagramWords + 1> total{};  // letters left before slot p
    std::array<std::vector<int>, kMaxAnagramWords + 1> lists;
    std::vector<std::uint8_t> rest;  // letter counts left before slot p
    std::vector<std::string_view> views;
    std::vector<std::pair<int, int>> pairs;  // of LastTwo
    bool hasWith = false;
    int withLength = 0;
    int low = 0;   // shortest word of a free slot
    int high = 0;  // longest
    std::int64_t count = 0;
    bool stopped = false;
};

// May be called again: the words are prepared the first time only, and `cancelled` starts afresh.
// Returns the number of lines passed to `emit`, 0 if the phrase or the query is refused.
std::int64_t AnagramFinder::Find(const Emit& emit, const Progress& progress) {
    cancelled = false;
    if (!phraseValid || Check() != AnagramQueryFault::None)
        return 0;
    if (!prepared)
        Prepare();
    std::int64_t emitted = 0;
    AnagramProgress state;
    if (!query.enumeration.empty()) {
        // The arrays of Search have room for kMaxAnagramWords slots; a longer enumeration yields
        // no lines.
        if (query.enumeration.size() <= static_cast<std::size_t>(kMaxAnagramWords)) {
            state.mostWordsPerLine = static_cast<int>(query.enumeration.size());
            Search search(*this, emit, progress, state, query.enumeration);
            search.Run(emitted);
            cancelled = search.Cancelled();
        }
        return emitted;
    }
    const int most = std::clamp(query.maxWords, 1, kMaxAnagramWords);
    state.mostWordsPerLine = most;
    // One walk for each number of words, so lines of one word come before lines of two. A stop by
    // `emit` or `progress` also ends the walks still to come.
    for (int k = 1; k <= most; ++k) {
        Search search(*this, emit, progress, state, std::vector<int>(k, 0));
        const bool goOn = search.Run(emitted);
        cancelled = search.Cancelled();
        if (!goOn)
            break;
    }
    return emitted;
}

}  // namespace lexikorn
