// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 <-> UTF-8 at the program's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp1252.h"

namespace lexikorn {
namespace {

// Comparisons go through this form so that a failing test shows "63 61 66 E9" for "caf\xE9"
// instead of raw bytes. Distinct byte strings give distinct hex strings, so comparing the hex is
// as strict as comparing the bytes.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, 0xE9 is a negative number and the shift below would index before
        // the digits. As an unsigned byte it splits into 14 and 9, giving "E9".
        const auto byte = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

TEST(Cp1252Test, EveryByteSurvivesARoundTrip) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never leave the
    // loop.
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(::testing::Message() << "byte " << byte);
        const std::string original(1, static_cast<char>(byte));
        const std::string utf8 = Cp1252ToUtf8(original);
        const auto back = Utf8ToCp1252(utf8);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Hex(*back), Hex(original));
        // The code point functions must agree with each other as well, for the five undefined
        // bytes too. -1 means "no such byte", hence the comparison as int.
        EXPECT_EQ(Cp1252FromCodePoint(CodePointFromCp1252(static_cast<unsigned char>(byte))), byte);
    }
}

TEST(Cp1252Test, KnownCharacters) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    // The undefined bytes are not refused: each becomes the control character of the same number,
    // so 0x81 goes to U+0081, which is C2 81 in UTF-8, and back.
    const std::vector<Case> cases = {
        {"HUIS", "HUIS"},
        {"caf\xE9", "caf\xC3\xA9"},                                // é
        {"\xC9\xCB\xEF", "\xC3\x89\xC3\x8B\xC3\xAF"},              // É Ë ï
        {"\x80", "\xE2\x82\xAC"},                                  // euro sign
        {"\x84\x93\x94", "\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D"},  // „ “ ”
        {"\x91\x92", "\xE2\x80\x98\xE2\x80\x99"},                  // ‘ ’
        {"\x96\x97", "\xE2\x80\x93\xE2\x80\x94"},                  // – —
        {"\x85", "\xE2\x80\xA6"},                                  // …
        {"\x83", "\xC6\x92"},                                      // ƒ (the guilder sign)
        {"\x99", "\xE2\x84\xA2"},                                  // ™
        {"\x9F", "\xC5\xB8"},                                      // Ÿ
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cp1252 " + Hex(c.cp1252));
        EXPECT_EQ(Hex(Cp1252ToUtf8(c.cp1252)), Hex(c.utf8));
        const auto back = Utf8ToCp1252(c.utf8);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Hex(*back), Hex(c.cp1252));
    }
}

struct RefusalCase {
    std::string utf8;
    std::string lossy;  // what the lossy conversion gives
};

// One character that does not fit makes the strict conversion return nothing for the whole text,
// while the lossy one writes '?' and goes on. A well-formed character costs one '?' whatever its
// length, and so does a sequence cut short. Overlong forms, surrogates and values beyond the range
// cost one for each byte.
TEST(Cp1252Test, RefusesWhatItCannotHold) {
    const std::vector<RefusalCase> cases = {
        {"a\xC4\x81"
         "b",
         "a?b"},  // ā: not in Windows-1252
        {"a\xE4\xB8\xAD"
         "b",
         "a?b"},  // a CJK character
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"},  // an emoji
        {"a\xC2\x80"
         "b",
         "a?b"},  // U+0080: byte 0x80 is the euro sign
        {"a\xFF"
         "b",
         "a?b"},  // never a UTF-8 byte
        {"a\x80"
         "b",
         "a?b"},                       // a lone continuation byte
        {"a\xC3", "a?"},               // cut short at the end
        {"\xE2\x82x", "?x"},           // a euro sign cut short
        {"\xC0\xAF", "??"},            // overlong '/'
        {"\xE0\x80\xAF", "???"},       // overlong '/'
        {"\xED\xA0\x80", "???"},       // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE("utf8 " + Hex(c.utf8));
        EXPECT_FALSE(Utf8ToCp1252(c.utf8).has_value());
        EXPECT_EQ(Hex(Utf8ToCp1252Lossy(c.utf8)), Hex(c.lossy));
    }
}

TEST(Cp1252Test, LossyKeepsWhatFits) {
    // The literal is split before the 5 because a hex escape takes every hex digit that follows
    // it.
    EXPECT_EQ(Hex(Utf8ToCp1252Lossy("caf\xC3\xA9 \xE2\x82\xAC"
                                    "5")),
              Hex("caf\xE9 \x80"
                  "5"));
    // U+0101 must not be cut down to its low byte 0x01, and 0x110000 is the first number past the
    // last code point.
    EXPECT_EQ(Cp1252FromCodePoint(0x0101), -1);
    EXPECT_EQ(Cp1252FromCodePoint(0x110000), -1);
    EXPECT_EQ(Cp1252FromCodePoint(0x20AC), 0x80);
}

}  // namespace
}  // namespace lexikorn
