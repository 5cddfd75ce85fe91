// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp1252.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lexikorn {

namespace {

// Code points of the bytes 0x80-0x9F. The five bytes that Windows-1252 leaves
// undefined keep the C1 control of the same value, so every byte survives a
// round trip through UTF-8.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

struct Decoded {
    bool valid = false;
    char32_t codePoint = 0;
    std::size_t length = 1;  // bytes consumed; for an invalid sequence its longest valid prefix
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at `at`, refusing overlong forms, surrogates and
// values beyond U+10FFFF.
Decoded DecodeOne(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {true, lead, 1};

    std::size_t needed = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;  // overlong
        if (lead == 0xF4)
            high = 0x8F;  // beyond U+10FFFF
    } else {
        return {false, 0, 1};
    }

    for (std::size_t k = 1; k <= needed; ++k) {
        if (at + k >= text.size())
            return {false, 0, k};
        const auto byte = static_cast<unsigned char>(text[at + k]);
        const bool inRange = k == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange)
            return {false, 0, k};
        value = (value << 6) | (byte & 0x3F);
    }
    return {true, value, needed + 1};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Windows-1252 reaches no further than U+2122.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

int Cp1252FromCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<int>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

char32_t CodePointFromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = DecodeOne(utf8, at);
        if (!decoded.valid)
            return std::nullopt;
        const int byte = Cp1252FromCodePoint(decoded.codePoint);
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
        at += decoded.length;
    }
    return out;
}

std::string Utf8ToCp1252Lossy(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = DecodeOne(utf8, at);
        const int byte = decoded.valid ? Cp1252FromCodePoint(decoded.codePoint) : -1;
        out += byte < 0 ? '?' : static_cast<char>(byte);
        at += decoded.length;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() * 2);
    for (const char c : cp1252)
        AppendUtf8(out, CodePointFromCp1252(static_cast<unsigned char>(c)));
    return out;
}

bool IsAnagramLetter(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return true;
    switch (c) {
        case 0x8A:  // Š
        case 0x8E:  // Ž
        case 0x9F:  // Ÿ
            return true;
        case 0xC6:  // Æ
        case 0xD0:  // Ð
        case 0xD7:  // ×
            return false;
        default:
            return c >= 0xC0 && c <= 0xDD;
    }
}

}  // namespace lexikorn
