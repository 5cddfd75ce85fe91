// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/letter_pattern_syntax.h"

#include <algorithm>

#include "text/cp1252.h"

namespace lexikorn {

namespace {

std::string_view UpToBlank(std::string_view pattern) {
    const auto blank = pattern.find(' ');
    return blank == std::string_view::npos ? pattern : pattern.substr(0, blank);
}

}  // namespace

std::optional<std::string> LetterPatternFault(std::string_view pattern) {
    pattern = UpToBlank(pattern);
    if (pattern.empty())
        return "het letterpatroon is leeg";
    for (const char c : pattern) {
        if (c == '0') {
            return "0 is geen groep: een letterpatroon heeft hoogstens negen groepen, 1 tot 9";
        }
        if (IsLetterPatternGroup(c) || c == '?' || IsAnagramLetter(static_cast<unsigned char>(c)))
            continue;
        return "een letterpatroon bestaat uit cijfers 1 tot 9, hoofdletters en ?, niet '" +
               Cp1252ToUtf8(std::string(1, c)) + "'";
    }
    if (pattern.size() < static_cast<std::size_t>(kMinWordLength))
        return "een letterpatroon telt minstens twee tekens";
    return std::nullopt;
}

ParseResult ParseLetterPattern(std::string& pattern) {
    // Behind a blank only a length may stand, as Volgorde reads it.
    const std::size_t blank = UpToBlank(pattern).size();
    if (blank < pattern.size()) {
        const std::string_view rest = std::string_view(pattern).substr(blank + 1);
        if (rest.empty() || rest.find_first_not_of("0123456789 ") != std::string_view::npos) {
            ParseResult refused;
            refused.reason =
                "na de spatie hoort alleen een woordlengte; niet '" + std::string(rest) + "'";
            return refused;
        }
    }
    pattern.resize(blank);
    if (std::optional<std::string> fault = LetterPatternFault(pattern)) {
        ParseResult refused;
        refused.reason = std::move(*fault);
        return refused;
    }
    const int length = static_cast<int>(std::min<std::size_t>(pattern.size(), kMaxWordLength));
    return {true, length, length};
}

std::string ReversedLetterPattern(std::string_view pattern) {
    return std::string(pattern.rbegin(), pattern.rend());
}

}  // namespace lexikorn
