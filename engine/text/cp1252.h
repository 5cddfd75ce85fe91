// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 <-> UTF-8 at the program's edges. The engine, the word files and
// the result files speak Windows-1252; the window and the terminal speak UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexikorn {

// UTF-8 to Windows-1252. std::nullopt when `utf8` is not valid UTF-8 or holds a
// character that Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// UTF-8 to Windows-1252, a character outside Windows-1252 (or a malformed
// sequence) becoming '?'.
std::string Utf8ToCp1252Lossy(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Windows-1252 byte of a Unicode code point, or -1 when there is none.
int Cp1252FromCodePoint(char32_t codePoint);
// Unicode code point of a Windows-1252 byte.
char32_t CodePointFromCp1252(unsigned char byte);

// True for A to Z and the Windows-1252 capitals with diacritics: À to Å, Ç to
// Ï, Ñ to Ö, Ø to Ý, Š, Ž and Ÿ (as bytes): the letters of anagrams and of
// letter patterns.
bool IsAnagramLetter(unsigned char c);

}  // namespace lexikorn
