// ParsePattern followed by MatchWord, for every search type.
//
// Input: byte 0 picks the search type, byte 1 the AnagramMinus count and
// whether the pattern is expanded as an enumeration (a new search) or not (a
// search within results); then the pattern up to the first newline, then one
// word per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "match.h"
#include "search_request.h"

using namespace lexikorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto type = static_cast<SearchType>(data[0] % 10);
    const int anagramMinusCount = 1 + (data[1] & 3) % 3;
    const bool newSearch = (data[1] & 4) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::size_t newline = rest.find('\n');
    std::string pattern(rest.substr(0, newline));
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    // The pattern box takes at most 299 characters.
    if (pattern.size() > static_cast<std::size_t>(kMaxPatternChars))
        return 0;

    UpperCase(pattern);
    if (newSearch && type == SearchType::Sequence)
        ExpandEnumeration(pattern);
    MatchContext context;
    context.anagramMinusCount = anagramMinusCount;
    const ParseResult result = ParsePattern(pattern, type, context.numericTarget);
    if (!result.valid)
        return 0;
    if (result.minLength < kMinWordLength || result.minLength > result.maxLength ||
        result.maxLength > kMaxWordLength) {
        std::abort();
    }

    MatchState state;
    for (;;) {
        const std::size_t end = rest.find('\n');
        const std::string_view word = rest.substr(0, end);
        MatchWord(state, context, type, pattern, word);
        if (state.matched != 0 && state.matched != 1)
            std::abort();
        if (state.restLetters.View().size() > 299 || state.extraLetters.View().size() > 11) {
            std::abort();
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
