// A quick test that a word line must pass before it is worth matching: the
// scan passes over the lines that fail it without handing them to a matcher.
#pragma once

#include <string>

namespace lexikorn {

struct LineProbe {
    // Position by position from one place in the line: the byte that must
    // stand there, or one of these two.
    static constexpr char kAnyByte = '\0';
    static constexpr char kEndByte = '\x01';  // below the blank or from 0x80 up

    // Empty: every line passes. Never starts with kAnyByte unless atLineStart.
    std::string text;
    // The text stands at the start of the line; else anywhere in it.
    bool atLineStart = false;

    bool Empty() const { return text.empty(); }
};

}  // namespace lexikorn
