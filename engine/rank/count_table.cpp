// SPDX-License-Identifier: GPL-3.0-or-later
#include "rank/count_table.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "rank/count_index.h"
#include "text/result_word.h"

namespace lexikorn {

std::string CountFileName(std::string_view base) {
    std::string name(base);
    name += "TEL.DAT";
    return name;
}

std::uint64_t CountTable::Count(std::string_view word) const {
    if (slotBits == 0 || word.empty())
        return 0;
    return Find(word, WordHash(word));
}

namespace {

// `word` in capitals: itself when it is (as nearly every line is, unless the
// list is in small letters), else folded into `capitals` or `longer`.
std::string_view Capitals(std::string_view word, char (&capitals)[128], std::string& longer) {
    if (std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return word;
    char* folded = capitals;
    if (word.size() > sizeof capitals) {
        longer.resize(word.size());
        folded = longer.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        folded[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return {folded, word.size()};
}

}  // namespace

std::uint64_t CountTable::CountOfLine(std::string_view line) const {
    const std::string_view word = RankWordOf(line);
    std::uint64_t hash = 0;
    if (HashCapitals(word, hash))
        return slotBits == 0 || word.empty() ? 0 : Find(word, hash);
    char capitals[128];
    std::string longer;
    return Count(Capitals(word, capitals, longer));
}

CountTable::Above CountTable::CountsAbove(std::uint64_t least) const {
    Above above;
    above.table = this;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    const char* const bytes = Bytes();
    for (std::size_t at = wordsAt; at < wordsEnd;) {
        const char* const line = bytes + at;
        const auto* const end = static_cast<const char*>(std::memchr(line, '\n', wordsEnd - at));
        if (end == nullptr)
            break;
        const auto* const tab =
            static_cast<const char*>(std::memchr(line, '\t', static_cast<std::size_t>(end - line)));
        std::uint64_t count = 0;
        if (tab != nullptr && std::from_chars(tab + 1, end, count).ec == std::errc{} &&
            count > least) {
            placed.emplace_back(WordHash({line, static_cast<std::size_t>(tab - line)}),
                                static_cast<std::uint32_t>(at));
        }
        at = static_cast<std::size_t>(end - bytes) + 1;
    }
    above.slotBits = BoundedSlotBits(placed);
    above.index.assign(kSlotBytes << above.slotBits, '\0');
    PlaceSlots(above.index.data(), above.slotBits, placed);
    above.words = placed.size();
    return above;
}

std::uint64_t CountTable::Above::CountOfLine(std::string_view line) const {
    std::string_view word = RankWordOf(line);
    if (words == 0 || word.empty())
        return 0;
    std::uint64_t hash = 0;
    char capitals[128];
    std::string longer;
    if (!HashCapitals(word, hash)) {
        word = Capitals(word, capitals, longer);
        hash = WordHash(word);
    }
    return table->Find(index.data(), slotBits, word, hash);
}

void CountTable::CountLines(std::span<const std::string_view> lines,
                            std::span<std::uint64_t> counts) const {
    constexpr std::size_t kGroup = 16;
    const char* const slots = Bytes() + slotsAt;
    std::string_view words[kGroup];
    std::uint64_t hashes[kGroup];
    for (std::size_t first = 0; first < lines.size(); first += kGroup) {
        const std::size_t group = std::min(kGroup, lines.size() - first);
        // Lines in capitals, as nearly all are, in a group; the others one by one.
        bool plain[kGroup];
        for (std::size_t i = 0; i < group; ++i) {
            const std::string_view word = RankWordOf(lines[first + i]);
            plain[i] = slotBits != 0 && !word.empty() && HashCapitals(word, hashes[i]);
            if (!plain[i])
                continue;
            words[i] = word;
            __builtin_prefetch(slots + (hashes[i] >> (64 - slotBits)) * kSlotBytes);
        }
        for (std::size_t i = 0; i < group; ++i) {
            if (!plain[i])
                continue;
            const std::uint64_t value =
                LoadLittle(slots + (hashes[i] >> (64 - slotBits)) * kSlotBytes, 8);
            if (value != 0 &&
                static_cast<std::uint32_t>(value >> 32) == static_cast<std::uint32_t>(hashes[i]))
                __builtin_prefetch(Bytes() +
                                   std::min<std::size_t>(value & 0xFFFFFFFFULL, size - 1));
        }
        for (std::size_t i = 0; i < group; ++i)
            counts[first + i] =
                plain[i] ? Find(words[i], hashes[i]) : CountOfLine(lines[first + i]);
    }
}

std::uint64_t CountTable::Find(const char* slots, int bits, std::string_view word,
                               std::uint64_t hash) const {
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    const char* const bytes = Bytes();
    const char* const end = bytes + wordsEnd;
    std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
    // No writer leaves a run of taken slots longer than kMaxSlotRun, so a
    // word stands at most that many slots past its home: a file whose runs
    // are longer (every slot taken, say) cannot make a look-up read more.
    const std::size_t probes = std::min(mask, kMaxSlotRun);
    for (std::size_t probe = 0; probe <= probes; ++probe, slot = (slot + 1) & mask) {
        const std::uint64_t value = LoadLittle(slots + slot * kSlotBytes, 8);
        if (value == 0)
            return 0;
        if (static_cast<std::uint32_t>(value >> 32) != tag)
            continue;
        const auto lineAt = static_cast<std::size_t>(value & 0xFFFFFFFFULL);
        if (lineAt < wordsAt || lineAt >= wordsEnd || wordsEnd - lineAt <= word.size() + 1)
            continue;
        const char* const line = bytes + lineAt;
        // The word's letters inside another line are not its line: a slot
        // with its tag may point there.
        if ((lineAt != wordsAt && line[-1] != '\n') || line[word.size()] != '\t' ||
            std::memcmp(line, word.data(), word.size()) != 0)
            continue;
        std::uint64_t count = 0;
        const auto [last, ec] = std::from_chars(line + word.size() + 1, end, count);
        return ec == std::errc{} && last < end && *last == '\n' ? count : 0;
    }
    return 0;
}

std::string_view RankWordOf(std::string_view line) {
    return ResultWord(line);
}

std::string RankWord(std::string_view line) {
    std::string word(RankWordOf(line));
    UpperCase(word);
    return word;
}

}  // namespace lexikorn
