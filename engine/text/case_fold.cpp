// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/case_fold.h"

#include <algorithm>
#include <array>

namespace lexikorn {

namespace {

unsigned char UpperCp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A:  // š
            return 0x8A;
        case 0x9C:  // œ
            return 0x8C;
        case 0x9E:  // ž
            return 0x8E;
        case 0xFF:  // ÿ
            return 0x9F;
        default:
            return c;
    }
}

}  // namespace

void UpperCaseCp1252(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
}

void FoldAccents(std::string& text) {
    // Plain capital of each byte 0x80 to 0xFF, or 0 when the byte stays.
    static constexpr auto kPlain = [] {
        std::array<char, 128> plain{};
        const auto set = [&](unsigned char from, unsigned char to, char letter) {
            for (unsigned c = from; c <= to; ++c)
                plain[c - 0x80] = letter;
        };
        set(0xC0, 0xC5, 'A');  // À to Å
        set(0xC7, 0xC7, 'C');
        set(0xC8, 0xCB, 'E');
        set(0xCC, 0xCF, 'I');
        set(0xD1, 0xD1, 'N');
        set(0xD2, 0xD6, 'O');
        set(0xD8, 0xD8, 'O');
        set(0xD9, 0xDC, 'U');
        set(0xDD, 0xDD, 'Y');
        set(0x9F, 0x9F, 'Y');  // Ÿ
        set(0x8A, 0x8A, 'S');  // Š
        set(0x8E, 0x8E, 'Z');  // Ž
        return plain;
    }();
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return;
    }
    std::string folded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            folded += c;
        else if (kPlain[byte - 0x80] != 0)
            folded += kPlain[byte - 0x80];
        else if (byte == 0xC6)  // Æ
            folded += "AE";
        else if (byte == 0x8C)  // Œ
            folded += "OE";
        else if (byte == 0xDF)  // ß
            folded += "SS";
        else
            folded += c;
    }
    text = std::move(folded);
}

}  // namespace lexikorn
