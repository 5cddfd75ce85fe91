// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/sequence.h"

#include <cstddef>
#include <set>
#include <string_view>
#include <tuple>

namespace lexikorn::reference {

bool EndsWord(std::string_view word, std::size_t w) {
    return w >= word.size() || static_cast<signed char>(word[w]) < 0x20;
}

namespace {

// The letters the three variables hold (0 while free).
struct Letters {
    int amp = 0;
    int dollar = 0;
    int caret = 0;
};

bool AtPatternEnd(std::string_view pattern, std::size_t p) {
    return p >= pattern.size() || pattern[p] == '\0';
}

bool InSet(std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
}

// The states (word position, pattern position of a '*', letters) known to
// fail, for the reference that remembers them.
using Failures = std::set<std::tuple<std::size_t, std::size_t, int, int, int>>;

bool ReferenceMatch(const MatchContext& context, std::string_view word, std::size_t w,
                    std::string_view pattern, std::size_t p, Letters letters,
                    Failures* failures = nullptr) {
    while (!AtPatternEnd(pattern, p)) {
        if (EndsWord(word, w))
            break;
        const char c = word[w];
        const int value = static_cast<signed char>(c);
        switch (pattern[p]) {
            case '.':
            case '?':
                if (c == ' ')
                    return false;
                break;
            case '@':
                if (c != ' ')
                    return false;
                break;
            case '/':
                if (!InSet(context.slashSet, c))
                    return false;
                break;
            case '\\':
                if (!InSet(context.backslashSet, c))
                    return false;
                break;
            case '[':
            case '{': {
                const char open = pattern[p];
                const char close = open == '[' ? ']' : '}';
                std::size_t end = p + 1;
                bool found = false;
                while (end < pattern.size() && pattern[end] != close) {
                    if (pattern[end] == c)
                        found = true;
                    ++end;
                }
                if (found != (open == '['))
                    return false;
                p = end;
                break;
            }
            case '\'':
                letters.amp = value;
                break;
            case '%':
                letters.dollar = value;
                break;
            case '_':
                letters.caret = value;
                break;
            case '&':
                if (value != letters.amp || value == letters.dollar || value == letters.caret)
                    return false;
                break;
            case '$':
                if (value != letters.dollar || value == letters.amp || value == letters.caret)
                    return false;
                break;
            case '^':
                if (value != letters.caret || value == letters.amp || value == letters.dollar)
                    return false;
                break;
            case '*':
                if (AtPatternEnd(pattern, p + 1))
                    return true;
                if (failures != nullptr &&
                    failures->count({w, p, letters.amp, letters.dollar, letters.caret}) != 0)
                    return false;
                for (std::size_t v = w; !EndsWord(word, v); ++v) {
                    if (ReferenceMatch(context, word, v, pattern, p + 1, letters, failures))
                        return true;
                }
                if (failures != nullptr)
                    failures->insert({w, p, letters.amp, letters.dollar, letters.caret});
                return false;
            default:
                if (c != pattern[p])
                    return false;
                break;
        }
        ++p;
        ++w;
    }
    if (!EndsWord(word, w))
        return false;
    return AtPatternEnd(pattern, p) || (pattern[p] == '*' && AtPatternEnd(pattern, p + 1));
}

}  // namespace

bool SequenceMatches(const MatchContext& context, std::string_view pattern, std::string_view word) {
    if (!pattern.empty() && pattern.front() == '-') {
        return !ReferenceMatch(context, word, 0, pattern.substr(1), 0, Letters{});
    }
    return ReferenceMatch(context, word, 0, pattern, 0, Letters{});
}

bool SequenceMatchesRemembering(const MatchContext& context, std::string_view pattern,
                                std::string_view word) {
    Failures failures;
    if (!pattern.empty() && pattern.front() == '-')
        return !ReferenceMatch(context, word, 0, pattern.substr(1), 0, Letters{}, &failures);
    return ReferenceMatch(context, word, 0, pattern, 0, Letters{}, &failures);
}

}  // namespace lexikorn::reference
