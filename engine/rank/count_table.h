// SPDX-License-Identifier: GPL-3.0-or-later
// How common the words of a word-file set are: the count file beside the set,
// and the table a ranked search looks its lines up in.
//
// Contract:
// - The count file of the set BASE is BASE followed by "TEL.DAT" (beside
//   BASE02.DOC to BASE19.DOC). Its head and its words are text, Windows-1252,
//   lines ended by LF; an index of the words follows them:
//     LEXIKORN-TELLINGEN 3
//     BESTAND NN SIZE HASH      18 lines, NN = 02 to 19: the word file's size
//                               in bytes (-1: missing) and a 64-bit hash of
//                               its bytes in 16 hex digits (WordFileStamp)
//     WOORDEN N
//     INDEX BITS AT SUM         the index: 2^BITS slots from byte AT to the
//                               end of the file; SUM (16 hex digits) the
//                               checksum of every byte of the file but its
//                               own digits
//     WORD<TAB>COUNT            N lines, words ascending as unsigned bytes,
//                               each once, COUNT a whole number from 1 up
//     EINDE
//     slots                     8 bytes each, little-endian: 0 empty, else
//                               the low 32 bits of the word's hash (the tag)
//                               above the byte offset of its line in the file
//   Words hold no TAB, LF, CR or NUL; a word not in the file has count 0.
//   A word's slot is the first empty one from the top BITS bits of its hash
//   on, wrapping at the end (linear probing). No run of taken slots is longer
//   than kMaxSlotRun, so that a look-up reads a few slots whatever the file.
//   The file holds no time: made twice from the same set and lexicon, it is
//   the same file byte for byte.
// - Files of older versions are still read: the second ("LEXIKORN-TELLINGEN
//   2") has a TIME after each HASH (nanoseconds since 1970, -1: unknown) and
//   hashed its word files the older way (StampHash::Chained); the first has
//   that and no INDEX line and no slots (every line checked and the index
//   built while loading), and in the oldest no times. A file of a later
//   version is refused as such, not as damaged.
// - A count file whose stamps differ from the word files as they are now is
//   stale: the set was made again or edited after its counts were made, so
//   the counts may belong to other words. It is not used. Each word file is
//   hashed on loading (a stat of each first, so that a changed size costs no
//   hash); the times of older files are read and not used.
// - Written under a temporary name, synced and renamed: a reader sees the old
//   file or the new one, never half of one.
// - Loading reads or maps the file in one piece, at most kMaxCountFileBytes,
//   its size checked before a byte is read or mapped, and checks its head, its shape, its
//   checksum and its runs of slots, not each line: the index is used as it
//   stands. A look-up hashes the word once, compares tags in the slots and
//   the word's bytes only where a tag fits, and reads the count of the word
//   it finds. Even a file made to fool the checksum cannot make a look-up
//   read outside it, run on past kMaxSlotRun slots, or take the word's
//   letters inside another line for its line: a slot counts only where it
//   points at a line's start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rank/word_file_stamp.h"

namespace lexikorn {

// The count file of the set `base`: base + "TEL.DAT".
std::string CountFileName(std::string_view base);

// The most a count file may hold; a larger one is refused unread.
inline constexpr std::uint64_t kMaxCountFileBytes = std::uint64_t{1} << 30;
// The longest run of taken slots in a count file's index.
inline constexpr std::size_t kMaxSlotRun = 128;
// The version a count file is written in.
inline constexpr int kCountFileVersion = 3;

class CountTable {
  public:
    // The count of `word` (Windows-1252 capitals, as in the word files); 0
    // when the table does not hold it.
    std::uint64_t Count(std::string_view word) const;
    // The count of the word a result line stands for (RankWord's), found
    // without making a string of it.
    std::uint64_t CountOfLine(std::string_view line) const;
    // CountOfLine for each of `lines` into `counts` (as many): a few lines
    // at a time, so that their slots are fetched from memory side by side
    // instead of one after the other.
    void CountLines(std::span<const std::string_view> lines, std::span<std::uint64_t> counts) const;
    std::size_t Size() const { return words; }

    // The words counted more than a least count, with their counts: for a
    // ranking whose kept lines all count more already, to which no other
    // count makes a difference. With few such words it stays in the
    // processor's cache, where the table of every word does not.
    class Above {
      public:
        // The count of the word of `line` when more than the least, else 0.
        std::uint64_t CountOfLine(std::string_view line) const;
        std::size_t Size() const { return words; }

      private:
        friend class CountTable;
        const CountTable* table = nullptr;
        std::vector<char> index;  // its slots
        int slotBits = 0;
        std::size_t words = 0;
    };
    // Walks every word line once; the table must outlive the result.
    Above CountsAbove(std::uint64_t least) const;

    // Reads `text` (a count file's contents) without comparing its stamps.
    // False with `error` set when it is not a well-formed count file.
    bool Parse(std::string text, std::string& error);
    // The same for a file's bytes mapped into memory or in a block of their
    // own, which the table keeps.
    bool Parse(std::shared_ptr<const char> bytes, std::size_t size, std::string& error);
    // The stamps the file records, NN = 02 first.
    const std::vector<WordFileStamp>& Stamps() const { return stamps; }
    // The version its first line names (also when Parse refused the file
    // for a later one); 0 when it names none.
    int Version() const { return version; }
    // How the file hashed its word files.
    StampHash Hashing() const {
        return version >= kCountFileVersion ? StampHash::Stripes : StampHash::Chained;
    }

  private:
    const char* Bytes() const { return shared ? shared.get() : owned.data(); }
    bool ParseBytes(std::string& error);
    bool ParseLines(std::size_t at, std::size_t wanted, std::string& error);
    bool ParseIndexed(std::size_t at, std::size_t wanted, std::string_view indexLine,
                      std::string& error);
    std::uint64_t Find(std::string_view word, std::uint64_t hash) const {
        return Find(Bytes() + slotsAt, slotBits, word, hash);
    }
    std::uint64_t Find(const char* slots, int bits, std::string_view word,
                       std::uint64_t hash) const;

    std::shared_ptr<const char> shared;  // the file as mapped or read, or null
    std::string owned;  // else the file as given; the slots of a first-version file appended
    std::size_t size = 0;
    std::size_t wordsAt = 0;   // the first word line
    std::size_t wordsEnd = 0;  // the EINDE line
    std::size_t slotsAt = 0;
    int slotBits = 0;  // 0: no slots, every count 0
    std::size_t words = 0;
    int version = 0;
    std::vector<WordFileStamp> stamps;
};

enum class CountLoadState {
    Loaded,
    Missing,  // no count file beside the set
    Stale,    // made for word files that have changed since
    Damaged,  // not a count file, cut short, or too large
    Newer,    // of a later version than this program reads
};

struct CountLoad {
    CountLoadState state = CountLoadState::Missing;
    std::string message;  // Dutch, for the user; empty when loaded
    std::optional<CountTable> table;
};

// How a count file comes into memory.
enum class CountFileMemory {
    // Copied: the table stands on its own, whatever becomes of the file.
    Read,
    // Mapped, which spares the copy and most of the cost of loading; the
    // file must then not be cut short while the table lives (the writer
    // renames a new file into place, which is safe): reading a part of the
    // mapping that is gone raises SIGBUS. A file written over in place (not
    // renamed) while the table lives shows its new bytes through the mapping,
    // checked by nothing.
    Mapped,
};

// Reads the count file of `base` and checks it against the set's word files.
CountLoad LoadCountTable(const std::string& base, CountFileMemory memory = CountFileMemory::Read);

// The whole file, its size checked before any of it is read or mapped (at
// most kMaxCountFileBytes): mapped or read as `memory` says. Null with
// `error` set (an errno value, kNotRegularFile, EFBIG for a file too big,
// EAGAIN for one that grew while it was read) when it can be neither.
std::shared_ptr<const char> LoadWholeFile(const std::string& path, CountFileMemory memory,
                                          std::size_t& size, int& error);

// The stamps of the word files of `base` as they are now, 02 first.
std::vector<WordFileStamp> StampWordFiles(const std::string& base);

// Writes the count file of `base`: `counts` holds each word once (any order)
// with a count from 1 up; words with a TAB, LF, CR or NUL are left out.
// `stamps` are the word files' as the counts were made from them (by default
// as they are now). False with `error` set when the file could not be
// written; an earlier count file then stays as it was. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT wait while the temporary file exists, so that none is
// left behind.
bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts, std::string& error);
bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts,
                    const std::vector<WordFileStamp>& stamps, std::string& error);

// The checksum the INDEX line of a count file of the second version holds:
// of every byte of `file` but the 16 digits at `sumAt`.
std::uint64_t CountFileSum(std::string_view file, std::size_t sumAt);

// The word a result line stands for, in capitals, for looking up its count:
// the line without "Met lengte"'s number and up to its first blank (which
// starts a decoration such as left-over letters).
std::string RankWord(std::string_view line);
// RankWord before it is put in capitals: a part of `line`.
std::string_view RankWordOf(std::string_view line);

}  // namespace lexikorn
