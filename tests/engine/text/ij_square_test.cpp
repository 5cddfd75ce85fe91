// SPDX-License-Identifier: GPL-3.0-or-later
// IJ as one square: the pattern's and the list's side of the one byte.
#include <gtest/gtest.h>

#include <string>

#include "printable.h"
#include "text/ij_square.h"

namespace lexikorn {
namespace {

TEST(IjSquare, PairsBecomeOneByteAndBack) {
    struct Case {
        std::string text;
        std::string squared;
    };
    const Case cases[] = {
        {"ALTIJD",
         "ALT\x7F"
         "D"},
        {"IJS", "\x7FS"},
        {"VRIJ", "VR\x7F"},
        {"IJSTIJD",
         "\x7FST\x7F"
         "D"},
        {"VRIJJ", "VR\x7FJ"},  // left to right: the square, then a J
        {"IIJ", "I\x7F"},      // the I before it stays
        {"JI", "JI"},          // the other order is two letters
        {"I J", "I J"},        // a blank between is no pair
        {"ij", "ij"},          // small letters are the caller's to raise
        {"[IJ]*", "[\x7F]*"},  // in a group too
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Printable(c.text));
        std::string text = c.text;
        EXPECT_EQ(ToIjSquares(text), c.text != c.squared);
        EXPECT_EQ(text, c.squared);
        std::string back;
        ExpandIjSquares(text, false, back);
        EXPECT_EQ(back, c.text);
    }
    std::string small;
    ExpandIjSquares("vr\x7F - \x7F", true, small);
    EXPECT_EQ(small, "vrij - ij");
}

}  // namespace
}  // namespace lexikorn
