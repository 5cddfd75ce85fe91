// SPDX-License-Identifier: GPL-3.0-or-later
// The clue file of a word-file set: which words mean what, for ordering a
// search's lines by how they fit an "omschrijving".
//
// Contract:
// - The clue file of the set BASE is BASE followed by "OMS.DAT" (beside the
//   count file BASE + "TEL.DAT"). Its head is text, lines ended by LF:
//     LEXIKORN-OMSCHRIJVINGEN 1
//     GEVOUWEN F                 1: the words are folded as a set made with
//                                --fold-accents; 0: upper-cased only
//     BESTAND NN SIZE HASH       18 lines, as in the count file: the word
//                                files the file was made for (WordFileStamp)
//     DELEN AT W S L M E R T SUM the tables below start at byte AT (a
//                                multiple of 8); W words, S synsets, L
//                                senses, M members, E English members, R
//                                relations, T bytes of text; SUM (16 hex
//                                digits) the checksum of every byte of the
//                                file but its own digits (CountFileSum)
//     EINDE
//   then zero bytes up to AT, and the tables, each a run of 32-bit
//   little-endian numbers, in this order, ending exactly at the end of the
//   file:
//     word text  W+1 offsets into the text: word i is text[o_i, o_i+1)
//     word flags W   ClueWordFlag bits
//     word senses W+1 offsets into the senses: the synsets word i names
//     senses     L   synset numbers
//     members    S+1 offsets into the member list, then M word numbers:
//                    the Dutch words of each synset
//     English    S+1 offsets, then E word numbers: its English words
//     relations  S+1 offsets, then R numbers: synset << 4 | ClueLink
//     text       T bytes (the last table, not padded)
//   Words are Windows-1252 capitals (folded as GEVOUWEN says), without
//   TAB, LF, CR or NUL, in ascending order of their unsigned bytes, each once.
// - Loading maps or reads the file and checks its head, its checksum and
//   every number of the tables against the sizes: offsets ascend from 0 to
//   the table's count, numbers name words or synsets that exist, words
//   ascend. After that no look-up can read outside the file, whatever it
//   holds.
// - A clue file whose stamps differ from the word files as they are now is
//   stale and not used: it may name words the set no longer holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rank/count_table.h"

namespace lexikorn {

// The clue file of the set `base`: base + "OMS.DAT".
std::string ClueFileName(std::string_view base);

enum ClueWordFlag : std::uint32_t {
    kClueInSet = 1,         // an entry of the set
    kClueEnglish = 2,       // an English lemma of some synset
    kClueAbbreviation = 4,  // a shortening (an English lemma WordNet marks so)
    kClueName = 8,          // a name among the set's entries
};

// How a synset relates to the one a relation points at.
enum class ClueLink : std::uint8_t {
    Broader = 1,   // the other is more general (hypernym, the class of an instance)
    Narrower = 2,  // the other is a kind or an instance of this one
    Similar = 3,   // similar, see also, verb group
    Derived = 4,   // derivation, pertainym
    Part = 5,      // the other is a part, member or substance of this one
    Whole = 6,     // this one is a part, member or substance of the other
    Opposite = 7,  // antonym
};
inline constexpr std::uint32_t kClueLinkKinds = 8;

// A run of 32-bit little-endian numbers inside the file.
class ClueNumbers {
  public:
    ClueNumbers() = default;
    ClueNumbers(const char* at, std::size_t count) : at(at), count(count) {}
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::uint32_t operator[](std::size_t i) const {
        std::uint32_t value = 0;
        std::memcpy(&value, at + 4 * i, 4);
        return value;  // the files are written little-endian, as this machine reads
    }
    ClueNumbers Part(std::size_t from, std::size_t to) const { return {at + 4 * from, to - from}; }

  private:
    const char* at = nullptr;
    std::size_t count = 0;
};

class ClueTable {
  public:
    bool Parse(std::string text, std::string& error);
    bool Parse(std::shared_ptr<const char> bytes, std::size_t size, std::string& error);

    bool Folded() const { return folded; }
    const std::vector<WordFileStamp>& Stamps() const { return stamps; }

    std::uint32_t WordCount() const { return words; }
    std::uint32_t SynsetCount() const { return synsets; }
    // The number of `word` (folded capitals), or nullopt.
    std::optional<std::uint32_t> Find(std::string_view word) const;
    std::string_view Word(std::uint32_t word) const;
    std::uint32_t Flags(std::uint32_t word) const { return wordFlags[word]; }
    ClueNumbers Senses(std::uint32_t word) const { return Slice(wordSenses, senses, word); }
    ClueNumbers Members(std::uint32_t synset) const { return Slice(memberAt, members, synset); }
    ClueNumbers English(std::uint32_t synset) const { return Slice(englishAt, english, synset); }
    ClueNumbers Relations(std::uint32_t synset) const {
        return Slice(relationAt, relations, synset);
    }

  private:
    static ClueNumbers Slice(const ClueNumbers& offsets, const ClueNumbers& items,
                             std::uint32_t i) {
        return items.Part(offsets[i], offsets[i + 1]);
    }
    const char* Bytes() const { return mapped ? mapped.get() : owned.data(); }
    bool ParseBytes(std::string& error);
    bool ParseHead(std::size_t& at, std::uint64_t (&parts)[8], std::size_t& sumAt,
                   std::string& error);
    bool CheckTables(std::string& error) const;

    std::shared_ptr<const char> mapped;
    std::string owned;
    std::size_t size = 0;
    bool folded = false;
    std::vector<WordFileStamp> stamps;
    std::uint32_t words = 0;
    std::uint32_t synsets = 0;
    ClueNumbers wordText, wordFlags, wordSenses, senses;
    ClueNumbers memberAt, members, englishAt, english, relationAt, relations;
    const char* text = nullptr;
    std::size_t textSize = 0;
};

enum class ClueLoadState { Loaded, Missing, Stale, Damaged };

struct ClueLoad {
    ClueLoadState state = ClueLoadState::Missing;
    std::string message;  // Dutch, for the user; empty when loaded
    std::optional<ClueTable> table;
};

// Maps the clue file of `base` and checks it against the set's word files.
ClueLoad LoadClueTable(const std::string& base);

// What a clue file holds, before it is written: words ascending and unique.
struct ClueData {
    bool folded = false;
    struct Word {
        std::string text;
        std::uint32_t flags = 0;
        std::vector<std::uint32_t> senses;
    };
    std::vector<Word> words;
    struct Synset {
        std::vector<std::uint32_t> members;
        std::vector<std::uint32_t> english;
        std::vector<std::uint32_t> relations;  // synset << 4 | ClueLink
    };
    std::vector<Synset> synsets;
};

// Writes the clue file of `base` for the word files as they are now, under a
// temporary name renamed into place. False with `error` set when it could not
// be written (an earlier file then stays) or `data` does not fit the format.
bool WriteClueFile(const std::string& base, const ClueData& data, std::string& error);

}  // namespace lexikorn
