// SPDX-License-Identifier: GPL-3.0-or-later
// A Sequence pattern read once: its elements in order, as the compiler, the
// line probe, the prefilters and the reversal take it. No code outside this
// folder reads the text of a Sequence pattern.
//
// The text is the normalised one that ParsePattern leaves (search_request.h):
// upper-cased, an enumeration expanded, the length behind the blank cut off,
// and the first '&', '$' and '^' written as their captures '\'', '%' and
// '_'. It ends at its first NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn {

struct SequenceElement {
    enum class Kind : std::uint8_t {
        kStar,          // '*': any run of bytes, also none
        kByte,          // one byte standing for itself; '@' is the blank
        kNotBlank,      // '?' or '.': any byte but the blank
        kSlashSet,      // '/': a letter of the '/' set (MatchContext)
        kBackslashSet,  // '\': a letter of the '\' set
        kGroup,         // "[...]": one of `members`
        kNotGroup,      // "{...}": any byte but `members`
        kCapture,       // a variable's first place: it takes a letter there
        kTest,          // a variable's later place: its letter, or none if it took none
    };
    Kind kind = Kind::kByte;
    char written = 0;           // the character that stands for it ('[' or '{' for a group)
    char byte = 0;              // kByte: the byte it takes
    std::uint8_t variable = 0;  // kCapture, kTest: 0 '&', 1 '$', 2 '^'
    std::string members;        // kGroup, kNotGroup: as written
    bool IsVariable() const { return kind == Kind::kCapture || kind == Kind::kTest; }
    bool operator==(const SequenceElement&) const = default;
};

struct SequencePattern {
    bool negated = false;  // it began with '-': the words that do not fit
    std::vector<SequenceElement> elements;

    // The normalised text again, '-' in front for a negation.
    std::string Text() const;
    bool HasVariables() const;
    // A place takes one byte; a '*' takes none or more.
    std::size_t Places() const;
    bool operator==(const SequencePattern&) const = default;
};

// Reads a normalised Sequence pattern, as ParsePattern leaves it, up to its
// first NUL. A group left open (never after ParsePattern) takes no byte.
SequencePattern ReadSequencePattern(std::string_view normalised);

// `group` starts at an opening '[' or '{'. True when c is (for '[') or is not
// (for '{') one of the bytes up to the closing bracket.
bool MatchGroup(std::string_view group, char c);

}  // namespace lexikorn
