// SPDX-License-Identifier: GPL-3.0-or-later
#include "hidden/hidden_words.h"

#include <algorithm>
#include <unordered_set>

#include "pattern/search_request.h"
#include "scan/word_file.h"
#include "text/ij_square.h"

namespace lexikorn {

namespace {

// The plain capital(s) of a Windows-1252 capital; empty for a non-letter.
std::string_view Plain(unsigned char c) {
    // Built once, on the first call. Bytes not set below keep an empty view, so lowercase letters,
    // digits and 0xD7 count as non-letters.
    static const std::array<std::string_view, 256> table = [] {
        std::array<std::string_view, 256> plain{};
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (int c = 'A'; c <= 'Z'; ++c)
            plain[static_cast<std::size_t>(c)] = std::string_view(kLetters + (c - 'A'), 1);
        auto set = [&](int from, int to, std::string_view toLetters) {
            for (int c = from; c <= to; ++c)
                plain[static_cast<std::size_t>(c)] = toLetters;
        };
        set(0xC0, 0xC5, "A");
        set(0xC6, 0xC6, "AE");
        set(0xC7, 0xC7, "C");
        set(0xC8, 0xCB, "E");
        set(0xCC, 0xCF, "I");
        set(0xD0, 0xD0, "D");
        set(0xD1, 0xD1, "N");
        set(0xD2, 0xD6, "O");
        set(0xD8, 0xD8, "O");
        set(0xD9, 0xDC, "U");
        set(0xDD, 0xDD, "Y");
        set(0xDE, 0xDE, "TH");
        set(0xDF, 0xDF, "SS");
        set(0x8A, 0x8A, "S");
        set(0x8C, 0x8C, "OE");
        set(0x8E, 0x8E, "Z");
        set(0x9F, 0x9F, "Y");
        return plain;
    }();
    return table[c];
}

}  // namespace

// One pass fills `letters` and `endsBefore` in step; the pairs and runs are then derived from
// them. "DE AUTO'S" gives DEAUTOS with 0 for D and E and 1 for the other five.
HiddenWordFinder::HiddenWordFinder(const HiddenQuery& query) : query(query) {
    // Where characters were left out between two letters, a word ends there,
    // unless it was one apostrophe.
    int ends = 0;
    bool skipped = false;
    bool apostropheOnly = false;
    for (const char ch : query.phrase) {
        const auto c = static_cast<unsigned char>(ch);
        const std::string_view plain = Plain(c);
        if (plain.empty()) {
            // True only while the gap is a single apostrophe: in "A' B" the blank finds `skipped`
            // already set and clears it, so a word end is counted.
            apostropheOnly = !skipped && c == '\'';
            skipped = true;
            continue;
        }
        if (skipped && !letters.empty() && !apostropheOnly)
            ++ends;
        skipped = false;
        apostropheOnly = false;
        // Æ adds A and E with the same count, which keeps both containers equally long.
        for (const char letter : plain) {
            letters += letter;
            endsBefore.push_back(ends);
        }
    }
    const std::size_t count = letters.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto a = static_cast<std::size_t>(letters[i] - 'A');
        const auto b = static_cast<std::size_t>(letters[i + 1] - 'A');
        pairs[a][b] = true;
        if (query.reverse)
            pairs[b][a] = true;
    }
    // At least 1, because a negative minLength would become a huge unsigned value and 0 would
    // index empty runs.
    const auto shortest = static_cast<std::size_t>(std::max(1, query.minLength));
    runs.reserve(count * 8);
    for (std::size_t place = 0; place < count; ++place) {
        for (std::size_t length = shortest; place + length <= count; ++length) {
            // A run spans a word end when one stands in front of one of its
            // letters but the first.
            if (query.across && endsBefore[place + length - 1] == endsBefore[place])
                continue;
            // `letters` must not change from here on, since the keys point into it. Places ascend
            // and emplace keeps an existing key, so a repeated run stays at its first place that
            // counts.
            runs.emplace(std::string_view(letters).substr(place, length), place);
        }
    }
}

std::size_t HiddenWordFinder::PlaceOf(std::string_view text) const {
    const auto run = runs.find(text);
    return run == runs.end() ? std::string_view::npos : run->second;
}

// The cheap rejections come first, so most words are dropped before any folding or hashing. The
// range check must precede the array access.
void HiddenWordFinder::AddWord(std::string_view word, int fileLength) {
    if (fileLength < kMinWordLength || fileLength > kMaxWordLength ||
        !query.lengthSelected[static_cast<std::size_t>(fileLength)])
        return;
    if (word.size() < static_cast<std::size_t>(std::max(1, query.minLength)))
        return;
    // This can only reject. Words that start with a diacritic or an IJ square skip it and rely on
    // the look-up below.
    if (word.size() >= 2 && word[0] >= 'A' && word[0] <= 'Z' && word[1] >= 'A' && word[1] <= 'Z' &&
        !pairs[static_cast<std::size_t>(word[0] - 'A')][static_cast<std::size_t>(word[1] - 'A')])
        return;
    if (query.leaveOutIJ && word.find("IJ") != std::string_view::npos)
        return;
    folded.clear();
    for (const char c : word) {
        // An IJ square of a sibling set's entry stands in the phrase as I, J.
        const std::string_view plain =
            c == kIjSquare ? std::string_view("IJ") : Plain(static_cast<unsigned char>(c));
        // Unlike in the phrase, a non-letter is not skipped here: it rules out the whole word.
        if (plain.empty())
            return;
        folded += plain;
    }
    if (folded.size() > letters.size())
        return;
    std::size_t place = PlaceOf(folded);
    if (query.reverse) {
        reversed.assign(folded.rbegin(), folded.rend());
        // npos is the largest size_t, so the minimum picks whichever direction was found: 5 and
        // npos give 5.
        place = std::min(place, PlaceOf(reversed));
    }
    if (place != std::string_view::npos)
        found.push_back({std::string(word), place});
}

std::vector<std::string> HiddenWordFinder::Words() const {
    std::vector<const Found*> order;
    order.reserve(found.size());
    for (const Found& item : found)
        order.push_back(&item);
    // Sorting pointers leaves `found` untouched, so more words can be added and the list asked for
    // again.
    std::sort(order.begin(), order.end(), [](const Found* a, const Found* b) {
        if (a->place != b->place)
            return a->place < b->place;
        if (a->word.size() != b->word.size())
            return a->word.size() > b->word.size();
        return std::lexicographical_compare(
            a->word.begin(), a->word.end(), b->word.begin(), b->word.end(), [](char x, char y) {
                // Where char is signed, É (0xC9) would otherwise sort before A.
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    std::vector<std::string> words;
    words.reserve(order.size());
    // A word twice in the set is listed once, at its first place.
    std::unordered_set<std::string_view> listed;
    for (const Found* item : order) {
        if (listed.insert(item->word).second)
            words.push_back(item->word);
    }
    return words;
}

// The order of the files does not affect the result, as Words() sorts. A word must pass both this
// selection and the one in the finder's query.
int AddHiddenWordFiles(HiddenWordFinder& finder, const std::string& base,
                       const std::array<bool, 20>& lengthSelected) {
    int opened = 0;
    for (int length = kMinWordLength; length <= kMaxWordLength; ++length) {
        if (!lengthSelected[static_cast<std::size_t>(length)])
            continue;
        WordFileReader reader;
        if (!reader.Open(WordFileName(base, length)))
            continue;
        ++opened;
        // A null data pointer ends the file; an empty view with a non-null pointer would not, and
        // AddWord drops it.
        for (std::string_view word = reader.NextWord(); word.data() != nullptr;
             word = reader.NextWord()) {
            finder.AddWord(word, length);
        }
    }
    return opened;
}

}  // namespace lexikorn
