// SPDX-License-Identifier: GPL-3.0-or-later
// How common the words of a word-file set are: the count file beside the set,
// and the table a ranked search looks its lines up in.
//
// Contract:
// - The count file of the set BASE is BASE followed by "TEL.DAT" (beside
//   BASE02.DOC to BASE19.DOC). It is text, Windows-1252, lines ended by LF:
//     LEXIKORN-TELLINGEN 1
//     BESTAND NN SIZE HASH TIME 18 lines, NN = 02 to 19: the word file's size
//                               in bytes (-1: missing), a 64-bit hash of its
//                               bytes in 16 hex digits and its modification
//                               time in nanoseconds since 1970 (-1: unknown;
//                               a file written before times were kept has
//                               no TIME) (WordFileStamp)
//     WOORDEN N
//     WORD<TAB>COUNT            N lines, words ascending as unsigned bytes,
//                               each once, COUNT a whole number from 1 up
//     EINDE
//   Words hold no TAB, LF, CR or NUL; a word not in the file has count 0.
// - A count file whose stamps differ from the word files as they are now is
//   stale: the set was made again or edited after its counts were made, so
//   the counts may belong to other words. It is not used.
// - The hash is the proof; size and time only spare the work of it. A word
//   file of another size is changed; one of the recorded size and time is
//   taken as unchanged without reading it; any other is hashed (a copied set
//   has new times and the same contents: still fresh). A time is recorded
//   only once the file system's clock has passed it, so that a change after
//   the stamp cannot keep the recorded time.
// - Written under a temporary name, synced and renamed: a reader sees the old
//   file or the new one, never half of one.
// - Loading reads the file once and builds a hash index over it; a look-up
//   hashes the word and compares it with one or two entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexikorn {

// The count file of the set `base`: base + "TEL.DAT".
std::string CountFileName(std::string_view base);

// Size, content hash and modification time of one word file, as the count
// file records them.
struct WordFileStamp {
    std::int64_t size = -1;  // -1: the file could not be read
    std::uint64_t hash = 0;
    std::int64_t time = -1;  // nanoseconds since 1970; -1: unknown, always hash
};
// Reads the whole file. The time is the file's as it was before reading.
WordFileStamp StampWordFile(const std::string& path);

class CountTable {
  public:
    // The count of `word` (Windows-1252 capitals, as in the word files); 0
    // when the table does not hold it.
    std::uint64_t Count(std::string_view word) const;
    std::size_t Size() const { return entries.size(); }

    // Reads `text` (a count file's contents) without comparing its stamps.
    // False with `error` set when it is not a well-formed count file.
    bool Parse(std::string text, std::string& error);
    // The stamps the file records, NN = 02 first.
    const std::vector<WordFileStamp>& Stamps() const { return stamps; }

  private:
    struct Entry {
        std::uint32_t wordStart;
        std::uint32_t wordSize;
        std::uint64_t count;
    };
    std::string data;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> buckets;
    int bucketBits = 0;  // entry number + 1, 0 empty; size a power of two
    std::vector<WordFileStamp> stamps;
};

enum class CountLoadState {
    Loaded,
    Missing,  // no count file beside the set
    Stale,    // made for word files that have changed since
    Damaged,  // not a count file, or cut short
};

struct CountLoad {
    CountLoadState state = CountLoadState::Missing;
    std::string message;  // Dutch, for the user; empty when loaded
    std::optional<CountTable> table;
};

// Reads the count file of `base` and checks it against the set's word files.
CountLoad LoadCountTable(const std::string& base);

// Writes the count file of `base` for the word files as they are now:
// `counts` holds each word once (any order) with a count from 1 up; words
// with a TAB, LF, CR or NUL are left out. False with `error` set when the file
// could not be written; an earlier count file then stays as it was.
bool WriteCountFile(const std::string& base,
                    std::vector<std::pair<std::string, std::uint64_t>> counts, std::string& error);

// The word a result line stands for, in capitals, for looking up its count:
// the line without "Met lengte"'s number and up to its first blank (which
// starts a decoration such as left-over letters).
std::string RankWord(std::string_view line);

}  // namespace lexikorn
