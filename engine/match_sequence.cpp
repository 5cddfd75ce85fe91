#include "match.h"

namespace lexikorn {

namespace {

// The word ends at the first byte whose signed value is below 0x20: the
// terminator, control characters and every byte 0x80-0xFF (accented letters).
bool IsEndByte(std::string_view word, std::size_t w) {
    return w >= word.size() || static_cast<signed char>(word[w]) < 0x20;
}

bool IsPatternEnd(std::string_view pattern, std::size_t p) {
    return p >= pattern.size() || pattern[p] == '\0';
}

// Position of the bracket closing the group opened at p, or npos when the
// pattern ends first.
std::size_t GroupClose(std::string_view pattern, std::size_t p) {
    const char close = pattern[p] == '[' ? ']' : '}';
    for (std::size_t i = p + 1; !IsPatternEnd(pattern, i); ++i) {
        if (pattern[i] == close)
            return i;
    }
    return std::string_view::npos;
}

bool InSet(std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
}

// One word against one pattern. Kept as a plain recursive descent over
// positions; every alternative of a '*' goes through TryFrom, so a bound on
// the work can be added in one place.
class SequenceMatcher {
  public:
    SequenceMatcher(MatchState& state, const MatchContext& context, std::string_view word,
                    std::string_view pattern)
        : state(state), context(context), word(word), pattern(pattern) {}

    void TryFrom(std::size_t w, std::size_t p) {
        if (state.matched == 1)
            return;  // one fitting alternative is enough
        while (!IsPatternEnd(pattern, p)) {
            if (IsEndByte(word, w))
                break;
            const char c = word[w];
            const int letter = static_cast<signed char>(c);
            switch (pattern[p]) {
                case '.':
                case '?':
                    if (c == ' ')
                        return;
                    break;
                case '@':
                    if (c != ' ')
                        return;
                    break;
                case '/':
                    if (!InSet(context.slashSet, c))
                        return;
                    break;
                case '\\':
                    if (!InSet(context.backslashSet, c))
                        return;
                    break;
                case '[':
                case '{': {
                    if (!MatchGroup(pattern.substr(p), c))
                        return;
                    const std::size_t closeAt = GroupClose(pattern, p);
                    if (closeAt == std::string_view::npos)
                        return;  // never after validation
                    p = closeAt;
                    break;
                }
                case '\'':
                    state.ampLetter = letter;
                    break;
                case '%':
                    state.dollarLetter = letter;
                    break;
                case '_':
                    state.caretLetter = letter;
                    break;
                case '&':
                    if (letter != state.ampLetter || letter == state.dollarLetter ||
                        letter == state.caretLetter)
                        return;
                    break;
                case '$':
                    if (letter != state.dollarLetter || letter == state.ampLetter ||
                        letter == state.caretLetter)
                        return;
                    break;
                case '^':
                    if (letter != state.caretLetter || letter == state.ampLetter ||
                        letter == state.dollarLetter)
                        return;
                    break;
                case '*':
                    Star(w, p);
                    return;
                default:
                    if (pattern[p] != c)
                        return;
                    break;
            }
            ++p;
            ++w;
        }
        if (!IsEndByte(word, w))
            return;  // the word is longer than the pattern
        if (IsPatternEnd(pattern, p) || (pattern[p] == '*' && IsPatternEnd(pattern, p + 1))) {
            state.matched = 1;
        }
    }

  private:
    // The rest of the pattern is tried at every word position from w to the
    // word's last character. Letters captured by a failed alternative are put
    // back, so each alternative starts from the same captures.
    void Star(std::size_t w, std::size_t p) {
        if (IsPatternEnd(pattern, p + 1)) {
            state.matched = 1;
            return;
        }
        for (std::size_t v = w; !IsEndByte(word, v); ++v) {
            const int amp = state.ampLetter;
            const int dollar = state.dollarLetter;
            const int caret = state.caretLetter;
            TryFrom(v, p + 1);
            if (state.matched == 1)
                return;
            state.ampLetter = amp;
            state.dollarLetter = dollar;
            state.caretLetter = caret;
        }
    }

    MatchState& state;
    const MatchContext& context;
    std::string_view word;
    std::string_view pattern;
};

}  // namespace

void MatchSequence(MatchState& state, const MatchContext& context, std::string_view word,
                   std::string_view pattern) {
    SequenceMatcher(state, context, word, pattern).TryFrom(0, 0);
}

bool MatchGroup(std::string_view group, char c) {
    if (group.empty() || (group[0] != '[' && group[0] != '{'))
        return false;
    const bool inclusive = group[0] == '[';
    const char close = inclusive ? ']' : '}';
    for (std::size_t i = 1; i < group.size() && group[i] != '\0' && group[i] != close; ++i) {
        if (group[i] == c)
            return inclusive;
    }
    return !inclusive;
}

}  // namespace lexikorn
