// SPDX-License-Identifier: GPL-3.0-or-later
// A line probe: a text every line whose word may fit shows, made from a
// Sequence pattern (SequenceLineProbe). The scan searches the file
// buffer for it (PlanProbe once per search, then FindProbe) and passes over
// the lines without it unread, before any prefilter or matcher sees them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/sequence_pattern.h"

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
    // probe by PlanProbe; made anew on each search without it.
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

// A probe that every line whose word fits `pattern` passes, so that the scan
// may pass over the lines that fail it (sequence_line_probe.cpp). Empty when
// it would let nearly every line through, and for a negation.
LineProbe SequenceLineProbe(const SequencePattern& pattern);

// Makes probe.plan, so that the scan's search for the probe does not make it
// anew at every stop.
void PlanProbe(LineProbe& probe);

// A prefilter (prefilter.h) without its type, for
// WordFileReader::SkipLinesFailing:
// refuses(test, word) is true when the word cannot match (32 bytes from
// word.data() may be read). Null `refuses`: none. It is asked only while it
// refuses a good share of the lines it is asked about: where the probe
// alone nearly decides, asking costs more than it saves.
struct PrefilterRef {
    bool (*refuses)(const void* test, std::string_view word) = nullptr;
    const void* test = nullptr;
    int asked = 0;
    int refused = 0;
};

// First place in [from, to) where the probe fits, or null. A candidate must
// show three of the probe's telling bytes (its first, its last and one
// between; the newline in front stands first for a probe at the line start),
// tested 32 places at a time; only then is the rest compared.
//
// Unless the probe stands at the line start, it also counts the newlines it
// passes on its way, as long as every 32 bytes hold one (so that no line
// passed is long): `counted` is where the count stops (`from` when none is
// made), `newlines` how many there are in [from, counted). [from, to) is at
// most 4 KB, and starts a line. A short line that `prefilterRef` (if not null)
// refuses is passed over as one the probe fails; `linePasses` is set when
// the line of the place returned passed it.
const char* FindProbe(const char* from, const char* to, const LineProbe& probe,
                      PrefilterRef* prefilterRef, const char*& counted, std::size_t& newlines,
                      bool& linePasses);

}  // namespace lexikorn
