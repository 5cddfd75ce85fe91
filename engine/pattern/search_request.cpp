// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/search_request.h"

#include <cstddef>

#include "pattern/decimal_reading.h"
#include "pattern/letter_pattern_syntax.h"

namespace lexikorn {

const std::array<std::uint8_t, 26> KeypadDigits = {
    2, 2, 2,     // A B C
    3, 3, 3,     // D E F
    4, 4, 4,     // G H I
    5, 5, 5,     // J K L
    6, 6, 6,     // M N O
    7, 7, 7, 7,  // P Q R S
    8, 8, 8,     // T U V
    9, 9, 9, 9,  // W X Y Z
};

namespace {

// Byte order comparisons treat the byte as signed, so 0x80-0xFF sort below the
// space along with the control characters.
bool IsAboveSpace(char c) {
    return static_cast<signed char>(c) > ' ';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

int ReadLength(std::string_view text, std::size_t start, std::size_t* end = nullptr) {
    const IntegerReading reading = ReadInteger(text, start);
    if (end != nullptr)
        *end = reading.end;
    return reading.value;
}

struct NumberReading {
    bool read = false;  // false: no number at the start; value 0, end = start
    bool fits = true;   // false: the truncated value lies outside int64
    std::int64_t value = 0;
    std::size_t end = 0;
};

// Reads like strtod without INF, NAN and hexadecimal forms (letters must never
// be read as a number) and truncates toward zero. The truncation is done on
// the decimal digits themselves, so integers beyond 2^53 stay exact.
NumberReading ReadTruncatedNumber(std::string_view text) {
    NumberReading result;
    const NumberStart start = SkipSpaceAndSign(text, 0);
    const bool negative = start.negative;
    std::size_t i = start.digits;
    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::size_t intEnd = i;
    std::size_t fracStart = i;
    std::size_t fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracStart = i + 1;
        fracEnd = fracStart;
        while (fracEnd < text.size() && IsDigit(text[fracEnd]))
            ++fracEnd;
    }
    const std::size_t intDigits = intEnd - intStart;
    const std::size_t fracDigits = fracEnd - fracStart;
    if (intDigits == 0 && fracDigits == 0)
        return result;  // nothing read, end = 0
    // "5." is read up to and with its point, as strtod does.
    i = fracStart != intEnd ? fracEnd : intEnd;

    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                if (exponent < 1000000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    result.read = true;
    result.end = i;

    // The digits in order, the decimal point standing after `pointAt` of them.
    auto digitAt = [&](long long k) -> int {
        const auto index = static_cast<std::size_t>(k);
        if (index < intDigits)
            return text[intStart + index] - '0';
        if (index < intDigits + fracDigits)
            return text[fracStart + index - intDigits] - '0';
        return 0;
    };
    const long long pointAt = static_cast<long long>(intDigits) + exponent;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    const auto totalDigits = static_cast<long long>(intDigits + fracDigits);
    for (long long k = 0; k < pointAt; ++k) {
        if (k >= totalDigits && magnitude == 0)
            break;  // zeros times any power of ten
        const int digit = digitAt(k);
        if (magnitude == 0 && digit == 0)
            continue;
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / 10) {
            result.fits = false;
            return result;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
    }
    result.value = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                            : static_cast<std::int64_t>(magnitude);
    return result;
}

ParseResult Refused(std::string reason) {
    ParseResult refused;
    refused.reason = std::move(reason);
    return refused;
}

ParseResult CommonEnd(int minLength, int maxLength) {
    if (minLength <= 0)
        return Refused("het patroon geeft geen lengte van 2 tot 19 tekens");
    if (minLength == 1)
        minLength = kMinWordLength;
    if (minLength > kMaxWordLength)
        minLength = kMaxWordLength;
    if (maxLength > kMaxWordLength)
        maxLength = kMaxWordLength;
    if (maxLength < minLength)
        maxLength = minLength;
    return {true, minLength, maxLength};
}

int LengthOf(const std::string& text) {
    return static_cast<int>(text.size());
}

// `c` as the message shows it.
std::string Shown(char c) {
    return "'" + std::string(1, c) + "'";
}

// What is wrong with the Sequence sign at `i` of `pattern`, given the groups
// open before it; empty when it is right.
std::string SequenceSignFault(const std::string& pattern, std::size_t i, bool squareOpen,
                              bool curlyOpen) {
    const bool groupOpen = squareOpen || curlyOpen;
    const char c = pattern[i];
    switch (c) {
        case '*':
            if (groupOpen)
                return "een * binnen [..] of {..}: een groep staat voor \xE9\xE9n teken";
            if (i > 0 && pattern[i - 1] == '*')
                return "twee * achter elkaar: \xE9\xE9n * neemt al elk aantal tekens";
            return {};
        case '-':
            if (i != 0)
                return "een - hoort alleen vooraan, waar het de rest ontkent; een streepje in "
                       "een woord vindt ?";
            return {};
        case '[':
        case '{':
            if (groupOpen)
                return "een groep binnen een groep: [..] en {..} staan elk voor \xE9\xE9n teken";
            return {};
        case '.':
        case '?':
        case '/':
        case '\\':
            if (groupOpen)
                return Shown(c) +
                       " binnen [..] of {..}: een groep bevat alleen tekens van het "
                       "woord";
            return {};
        case ']':
            return curlyOpen || !squareOpen ? "een ] zonder [ ervoor" : std::string();
        case '}':
            return squareOpen || !curlyOpen ? "een } zonder { ervoor" : std::string();
        case '\'':
        case '%':
        case '_':
            return std::string(c == '\''  ? "de apostrof (')"
                               : c == '%' ? "het teken %"
                                          : "het teken _") +
                   " kan in geen patroon staan; zo'n teken in een woord vindt ?";
        default:
            return {};
    }
}

// The word length behind the blank of a Sequence pattern (`*HUIS 9`), whose
// signs give `minLength` to `maxLength`: with a *, 2 to 19 as the length
// buttons have them (19: 19 and more), above 19 exactly that length; without
// one the pattern gives its length itself. Nothing may follow the number.
ParseResult SequenceLength(std::string_view suffix, int minLength, int maxLength) {
    const IntegerReading reading = ReadInteger(suffix);
    std::size_t end = reading.end;
    while (end < suffix.size() && suffix[end] == ' ')
        ++end;
    if (reading.end == 0 || end != suffix.size()) {
        return Refused("na de spatie hoort alleen een woordlengte, zoals in *HUIS 9; niet '" +
                       std::string(suffix) + "' (een spatie in het woord zelf is @)");
    }
    if (maxLength != kMaxWordLength)
        return CommonEnd(minLength, maxLength);
    if (reading.value < kMinWordLength) {
        return Refused("lengte " + std::to_string(reading.value) +
                       ": geen woordbestand heeft woorden van minder dan 2 tekens");
    }
    ParseResult parsed = CommonEnd(reading.value, reading.value);
    if (reading.value > kMaxWordLength)
        parsed.exactLength = reading.value;
    return parsed;
}

ParseResult ParseSequence(std::string& pattern) {
    int minLength = 0;
    int maxLength = 0;
    bool squareOpen = false;
    bool curlyOpen = false;
    std::size_t i = 0;
    for (; i < pattern.size() && pattern[i] != ' '; ++i) {
        if (std::string fault = SequenceSignFault(pattern, i, squareOpen, curlyOpen);
            !fault.empty())
            return Refused(std::move(fault));
        const bool groupOpen = squareOpen || curlyOpen;
        switch (pattern[i]) {
            case '*':
                maxLength = kMaxWordLength;
                break;
            case '-':
                break;
            case '[':
            case '{':
                ++minLength;
                (pattern[i] == '[' ? squareOpen : curlyOpen) = true;
                break;
            case ']':
                squareOpen = false;
                break;
            case '}':
                curlyOpen = false;
                break;
            default:
                if (!groupOpen)
                    ++minLength;
                break;
        }
    }
    if (squareOpen || curlyOpen)
        return Refused(squareOpen ? "een [ zonder ] erna" : "een { zonder } erna");
    const ParseResult parsed =
        i < pattern.size()
            ? SequenceLength(std::string_view(pattern).substr(i + 1), minLength, maxLength)
        : minLength == 0 ? Refused(
                               "het patroon houdt geen enkel teken van een woord: ?* vindt "
                               "elk woord, * 5 elk woord van 5 tekens")
                         : CommonEnd(minLength, maxLength);
    pattern.resize(std::min(i, pattern.size()));
    if (!parsed.valid)
        return parsed;
    const char variables[3][2] = {{'&', '\''}, {'$', '%'}, {'^', '_'}};
    // These three are the capturing forms of the normalised pattern.
    for (const auto& [entered, capture] : variables) {
        const auto first = pattern.find(entered);
        if (first != std::string::npos)
            pattern[first] = capture;
    }
    return parsed;
}

ParseResult ParseFrequency(const std::string& pattern) {
    if (!IsAboveSpace(pattern[0]))
        return Refused("een frequentiepatroon begint met een cijfer 1 tot 9");
    int maxLength = 0;
    int sum = 0;
    for (std::size_t i = 0; i < pattern.size() && IsAboveSpace(pattern[i]); ++i) {
        const char c = pattern[i];
        if (c == '*') {
            maxLength = kMaxWordLength;
        } else if (c >= '1' && c <= '9') {
            sum += c - '0';
        } else {
            return Refused("een frequentiepatroon bestaat uit cijfers 1 tot 9 en *, niet " +
                           Shown(c));
        }
    }
    if (sum < 2)
        return Refused("de cijfers tellen samen minder dan 2 letters");
    return CommonEnd(sum, maxLength == 0 ? sum : maxLength);
}

ParseResult ParseStack(const std::string& pattern) {
    std::size_t i = 0;
    while (i < pattern.size() && IsAboveSpace(pattern[i]))
        ++i;
    const int run = ReadLength(pattern, i);
    if (run <= 0)
        return Refused("na de letters hoort een spatie en de lengte van de reeks, zoals AEIOU 3");
    return CommonEnd(run, kMaxWordLength);
}

// Product (letter values multiplied) and Sum (added). Arithmetic wraps modulo 2^64.
ParseResult ParseNumeric(const std::string& pattern, bool product, std::int64_t& numericTarget) {
    const NumberReading number = ReadTruncatedNumber(pattern);
    if (!number.fits)
        return Refused("het getal is te groot");
    std::size_t position = 0;
    std::int64_t target = number.value;
    if (target != 0) {
        if (product && !IsLetterProduct(static_cast<std::uint64_t>(target)))
            return Refused(std::to_string(target) +
                           " is geen product van letterwaarden (A = 1 tot Z = 26): het heeft een "
                           "priemfactor boven 26");
        position = number.end;
    } else {
        while (position < pattern.size() && pattern[position] == ' ')
            ++position;
        std::uint64_t accumulated = product ? 1 : 0;
        for (; position < pattern.size() && IsCapital(pattern[position]); ++position) {
            const auto letterValue = static_cast<std::uint64_t>(pattern[position] - 64);
            accumulated = product ? accumulated * letterValue : accumulated + letterValue;
        }
        target = static_cast<std::int64_t>(accumulated);
    }
    numericTarget = target;

    std::size_t afterFirst = position;
    int minLength = ReadLength(pattern, position, &afterFirst);
    int maxLength = ReadLength(pattern, afterFirst);
    if (minLength <= 0)
        minLength = kMinWordLength;
    // Equal bounds are that one length; none, or one below the least, every
    // longer length.
    if (maxLength >= kMaxWordLength || maxLength < minLength)
        maxLength = kMaxWordLength;
    return CommonEnd(minLength, maxLength);
}

ParseResult ParseTelephone(std::string& pattern) {
    const int length = LengthOf(pattern);
    if (length < 2)
        return Refused("een telefoonpatroon telt minstens 2 cijfers of letters");
    for (char& c : pattern) {
        if (IsCapital(c))
            c = static_cast<char>('0' + KeypadDigits[c - 'A']);
    }
    for (const char c : pattern) {
        if (c < '2' || c > '9')
            return Refused("een telefoonpatroon bestaat uit de cijfers 2 tot 9 en letters, niet " +
                           Shown(c));
    }
    return CommonEnd(length, length);
}

}  // namespace

void UpperCase(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

void LowerCase(std::string& text) {
    LowerCase(text.data(), text.size());
}

void LowerCase(char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (IsCapital(text[i]))
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
    }
}

void ExpandEnumeration(std::string& text) {
    if (text.empty())
        return;
    if (text.find_first_not_of("0123456789+") != std::string::npos)
        return;
    if (text.find('+') == std::string::npos)
        return;

    // At most 100 numbers can be kept before the sum passes 100.
    std::array<int, 101> kept{};
    std::size_t keptCount = 0;
    int sum = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const IntegerReading reading = ReadInteger(text, position);
        if (reading.end == position) {
            ++position;
            continue;
        }
        position = reading.end + 1;
        if (reading.value <= 0)
            continue;
        if (reading.value > 100 || sum + reading.value > 100)
            return;
        sum += reading.value;
        kept[keptCount++] = reading.value;
    }
    if (keptCount == 0)
        return;

    std::string expanded;
    for (std::size_t k = 0; k < keptCount; ++k) {
        if (k > 0)
            expanded += '@';
        expanded.append(static_cast<std::size_t>(kept[k]), '.');
    }
    text = std::move(expanded);
}

ParseResult ParsePattern(std::string& pattern, SearchType type, std::int64_t& numericTarget) {
    const auto nul = pattern.find('\0');
    if (nul != std::string::npos)
        pattern.resize(nul);
    if (pattern.empty())
        return Refused("het patroon is leeg");

    switch (type) {
        case SearchType::Sequence:
            return ParseSequence(pattern);
        case SearchType::Anagram: {
            const auto dash = pattern.find('-');
            int minLength = dash == std::string::npos ? LengthOf(pattern) : static_cast<int>(dash);
            if (minLength < kMinWordLength)
                minLength = kMinWordLength;
            return CommonEnd(minLength, kMaxWordLength);
        }
        case SearchType::Set:
            return CommonEnd(kMinWordLength, kMaxWordLength);
        case SearchType::Subset:
            return CommonEnd(kMinWordLength, LengthOf(pattern));
        case SearchType::Frequency:
            return ParseFrequency(pattern);
        case SearchType::Stack:
            return ParseStack(pattern);
        case SearchType::Product:
            return ParseNumeric(pattern, true, numericTarget);
        case SearchType::Sum:
            return ParseNumeric(pattern, false, numericTarget);
        case SearchType::AnagramMinus: {
            const int length = LengthOf(pattern);
            if (length < 2)
                return Refused("Anagram-1, -2 en -3 vragen minstens 2 letters");
            return CommonEnd(length, length);
        }
        case SearchType::Telephone:
            return ParseTelephone(pattern);
        case SearchType::LetterPattern:
            return ParseLetterPattern(pattern);
    }
    return {};
}

ParseResult ParseRequestPattern(SearchRequest& request) {
    const ParseResult parsed = ParsePattern(request.pattern, request.type, request.numericTarget);
    request.sequence = parsed.valid && request.type == SearchType::Sequence
                           ? ReadSequencePattern(request.pattern)
                           : SequencePattern{};
    return parsed;
}

bool IjSquareApplies(SearchType type) {
    return type != SearchType::Product && type != SearchType::Sum && type != SearchType::Telephone;
}

bool IsLetterProduct(std::uint64_t value) {
    if (value == 0)
        return false;
    while (value % 2 == 0)
        value /= 2;
    for (std::uint64_t d = 3; d <= 25; d += 2) {
        while (value % d == 0)
            value /= d;
    }
    return value <= 26;
}

std::optional<SearchType> SearchTypeFromName(std::string_view name, int& anagramMinusCount) {
    std::string lower(name);
    LowerCase(lower);
    struct Entry {
        std::string_view name;
        SearchType type;
        int minusCount;  // 0: not an AnagramMinus name
    };
    static constexpr Entry kNames[] = {
        {"volgorde", SearchType::Sequence, 0},
        {"sequence", SearchType::Sequence, 0},
        {"anagram", SearchType::Anagram, 0},
        {"set", SearchType::Set, 0},
        {"subset", SearchType::Subset, 0},
        {"frequentie", SearchType::Frequency, 0},
        {"frequency", SearchType::Frequency, 0},
        {"stapel", SearchType::Stack, 0},
        {"stack", SearchType::Stack, 0},
        {"product", SearchType::Product, 0},
        {"som", SearchType::Sum, 0},
        {"sum", SearchType::Sum, 0},
        {"anagram-1", SearchType::AnagramMinus, 1},
        {"anagram-2", SearchType::AnagramMinus, 2},
        {"anagram-3", SearchType::AnagramMinus, 3},
        {"anagramminus", SearchType::AnagramMinus, 1},
        {"telefoon", SearchType::Telephone, 0},
        {"telephone", SearchType::Telephone, 0},
        {"patroon", SearchType::LetterPattern, 0},
        {"letterpattern", SearchType::LetterPattern, 0},
    };
    for (const Entry& entry : kNames) {
        if (entry.name == lower) {
            if (entry.minusCount > 0)
                anagramMinusCount = entry.minusCount;
            return entry.type;
        }
    }
    return std::nullopt;
}

}  // namespace lexikorn
