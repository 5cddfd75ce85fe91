// A line probe: a text every line whose word may fit shows, made from a
// Sequence pattern. The scan searches the file buffer for it and passes over
// the lines without it unread, before any quick test or matcher sees them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lexikorn {

struct LineProbe {
    // Position by position from one place in the line: the byte that must
    // stand there, or one of these two.
    static constexpr char kAnyByte = '\0';
    static constexpr char kEndByte = '\x01';  // below the blank or from 0x80 up
    static constexpr char kSetByte = '\x02';  // one of the bytes in `sets` there
    static constexpr std::size_t kMostInSet = 3;

    // Empty: every line passes. Never starts with kAnyByte unless atLineStart.
    std::string text;
    // The text stands at the start of the line; else anywhere in it.
    bool atLineStart = false;
    // For each place of `text` that is kSetByte, the bytes that may stand
    // there (1 to kMostInSet of them, none an end byte); empty elsewhere.
    std::vector<std::string> sets;

    bool Empty() const { return text.empty(); }

    // What the scan's search for the probe works from, made once for a
    // probe by PlanProbe (word_file.h); made anew on each search without it.
    struct Plan {
        bool made = false;
        // The telling places: the first, one between and the last (-1: the
        // newline in front of a probe at the line start).
        std::ptrdiff_t places[3] = {};
        // At each: an end byte, or one of members (a literal thrice).
        bool endTests[3] = {};
        char members[3][kMostInSet] = {};
        bool withSets = false;
        // The telling places are all the probe asks.
        bool tellingOnly = false;
        // How far past a place the search reads.
        std::ptrdiff_t reach = 0;
    };
    Plan plan;
};

}  // namespace lexikorn
