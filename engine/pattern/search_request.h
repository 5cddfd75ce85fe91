// SPDX-License-Identifier: GPL-3.0-or-later
// Search requests: the ten search types, pattern validation and normalisation.
//
// All text is 8-bit Windows-1252 held in std::string; nothing here knows about
// the window. Errors are values: ParsePattern reports valid or not, never throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pattern/sequence_pattern.h"

namespace lexikorn {

// Codes 0 to 9 are fixed: they match the order of the type buttons.
enum class SearchType : int {
    Sequence = 0,      // "Volgorde"
    Anagram = 1,       // "Anagram"
    Set = 2,           // "Set"
    Subset = 3,        // "Subset"
    Frequency = 4,     // "Frequentie"
    Stack = 5,         // "Stapel"
    Product = 6,       // "Product"
    Sum = 7,           // "Som"
    AnagramMinus = 8,  // "Anagram-1" (-2, -3)
    Telephone = 9,     // "Telefoon"
    // Not one of the window's ten buttons: the command line's "patroon".
    LetterPattern = 10,
};

inline constexpr int kMaxPatternChars = 299;
inline constexpr int kMinWordLength = 2;
inline constexpr int kMaxWordLength = 19;  // 19 stands for the file of 19 letters and more

// One search, built anew for every "&Ga zoeken" or "&Doorzoeken".
struct SearchRequest {
    std::string pattern;         // normalised by ParsePattern; handed to MatchWord
    SequencePattern sequence;    // a Sequence pattern read (ParseRequestPattern)
    std::string historyPattern;  // upper-cased (and expanded), before ParsePattern
    SearchType type = SearchType::Sequence;
    int maxResults = 100;
    int minLength = 0;
    int maxLength = 0;
    int exactLength = 0;             // above 19: only words of this length (ParseResult)
    std::int64_t numericTarget = 0;  // Product and Sum; arithmetic wraps modulo 2^64
    int anagramMinusCount = 0;       // 0 to 3
    // Match each word read backwards. Where the pattern itself could be
    // turned round instead, it has been, and this is false.
    bool reverseWords = false;
};

// Keypad digit (2 to 9, as a number) of each capital A to Z, ITU-T E.161.
extern const std::array<std::uint8_t, 26> KeypadDigits;

// Turns a..z into A..Z; every other byte stays.
void UpperCase(std::string& text);
// Turns A..Z into a..z; every other byte stays.
void LowerCase(std::string& text);
// Turns A..Z into a..z in the `size` bytes at `text`; every other byte stays.
void LowerCase(char* text, std::size_t size);

// Rewrites a word-length enumeration such as "3+4" into the Sequence pattern
// "...@....". Any text that is not an enumeration, or whose numbers add up to
// more than 100, is left unchanged.
void ExpandEnumeration(std::string& text);

struct ParseResult {
    bool valid = false;
    int minLength = 0;
    int maxLength = 0;
    // Above 19: only words of this length, from the file of 19 and more.
    int exactLength = 0;
    // Of a refused pattern: what is wrong with it, in Dutch, for the user.
    std::string reason;
};

// Validates `pattern` for `type` and normalises it in place. On success
// 2 <= minLength <= maxLength <= 19; a length behind the pattern above 19
// sets exactLength (minLength and maxLength 19). Refused, `reason` says why. For Product and Sum it
// writes `numericTarget`; for other types `numericTarget` is left alone. A Product or Sum number
// whose truncated value does not fit a signed 64-bit integer is invalid. An invalid pattern may be
// partly rewritten.
ParseResult ParsePattern(std::string& pattern, SearchType type, std::int64_t& numericTarget);

// Whether IJ may be one square (text/ij_square.h) in a search of `type`:
// false for Product, Sum and Telephone, whose letters have values and keys.
bool IjSquareApplies(SearchType type);

// ParsePattern of the request's pattern for its type and target; a valid
// Sequence pattern is then read into `sequence` too.
ParseResult ParseRequestPattern(SearchRequest& request);

// True when `value` (not 0) is a product of letter values 1 to 26.
bool IsLetterProduct(std::uint64_t value);

// Reads a search type by its button text ("volgorde", "anagram-2", "telefoon",
// and "patroon") or its English name ("sequence", "telephone"), in any letter case. For the
// AnagramMinus names, `anagramMinusCount` receives 1 to 3 ("anagramminus" gives 1).
std::optional<SearchType> SearchTypeFromName(std::string_view name, int& anagramMinusCount);

}  // namespace lexikorn
