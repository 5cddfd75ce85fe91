// SPDX-License-Identifier: GPL-3.0-or-later
// What a count file records of each word file of its set, so that a count
// file made for other words is noticed: the file's size and a hash of its
// bytes. No time: two builds of one set give byte-for-byte the same count
// file, and a set copied or installed elsewhere (which keeps no times, or
// keeps them only to the second) is as fresh as where it was made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexikorn {

// Size and content hash of one word file.
struct WordFileStamp {
    std::int64_t size = -1;  // -1: the file could not be read
    std::uint64_t hash = 0;

    bool operator==(const WordFileStamp&) const = default;
};

// How a count file hashed its word files.
enum class StampHash {
    Stripes,  // the present one: eight lanes of 8 bytes, a word file read at memory speed
    Chained,  // the first and second versions': one lane, 8 bytes at a time
};

// Reads the whole file and hashes its bytes as `kind` says. A file that
// cannot be read (missing, a folder, a FIFO) has size -1.
WordFileStamp StampWordFile(const std::string& path, StampHash kind = StampHash::Stripes);

// Whether the word files at `paths` are still those `stamps` (as many)
// describe: every size first, which costs a stat each, then the hashes (a
// word file is read at the speed of copying it). `firstChanged` is set to
// the first that is not.
bool StillStamped(const std::vector<std::string>& paths, const std::vector<WordFileStamp>& stamps,
                  StampHash kind, std::size_t& firstChanged);

}  // namespace lexikorn
