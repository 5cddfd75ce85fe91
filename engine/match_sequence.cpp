#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match.h"

namespace lexikorn {

namespace {

// The word ends at the first byte whose signed value is below 0x20: the
// terminator, control characters and every byte 0x80-0xFF (accented letters).
bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

std::size_t WordEnd(std::string_view word) {
    std::size_t n = 0;
    while (n < word.size() && !IsEndByte(word[n]))
        ++n;
    return n;
}

std::size_t PatternEnd(std::string_view pattern) {
    const std::size_t nul = pattern.find('\0');
    return nul == std::string_view::npos ? pattern.size() : nul;
}

bool IsTest(char c) {
    return c == '&' || c == '$' || c == '^';
}

// Position of the bracket closing the group opened at p, or `end` when the
// pattern ends first (never after validation).
std::size_t GroupClose(std::string_view pattern, std::size_t p, std::size_t end) {
    const char close = pattern[p] == '[' ? ']' : '}';
    for (std::size_t i = p + 1; i < end; ++i) {
        if (pattern[i] == close)
            return i;
    }
    return end;
}

bool InSet(std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
}

// What the matcher needs to know of a pattern beyond its text, worked out once
// for all the words of a search: for every '*', how many word positions the
// rest of the pattern needs at least, whether another '*' follows, and whether
// a variable is tested after it.
struct PatternInfo {
    struct Star {
        std::uint32_t minRest = 0;  // positions the rest of the pattern consumes at least
        bool last = false;          // no '*' follows
        bool testsFollow = false;   // a '&', '$' or '^' test follows
    };

    std::string text;         // the pattern this describes
    std::vector<Star> stars;  // indexed by pattern position; valid where a '*' stands
    std::size_t lastStar = std::string_view::npos;
    std::uint32_t suffixPositions = 0;  // positions after the last '*'
};

void Describe(std::string_view pattern, PatternInfo& info) {
    info.text.assign(pattern);
    info.stars.assign(pattern.size(), PatternInfo::Star{});
    info.lastStar = std::string_view::npos;
    info.suffixPositions = 0;
    // From the end backwards: positions and tests of the rest after each '*'.
    std::uint32_t rest = 0;
    bool tests = false;
    bool starSeen = false;
    // Group brackets are matched going forwards first.
    std::vector<std::size_t> groupOpenOf(pattern.size(), std::string_view::npos);
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '[' || pattern[p] == '{') {
            const std::size_t close = GroupClose(pattern, p, pattern.size());
            if (close < pattern.size())
                groupOpenOf[close] = p;
            p = close;
        }
    }
    for (std::size_t i = pattern.size(); i-- > 0;) {
        if (groupOpenOf[i] != std::string_view::npos) {
            i = groupOpenOf[i];  // a whole group is one position, its bytes literal
            ++rest;
            continue;
        }
        const char c = pattern[i];
        if (c == '*') {
            info.stars[i] = PatternInfo::Star{rest, !starSeen, tests};
            if (!starSeen) {
                info.lastStar = i;
                info.suffixPositions = rest;
            }
            starSeen = true;
            continue;
        }
        if (IsTest(c))
            tests = true;
        ++rest;
    }
}

// The description of the pattern of the running search; worked out again
// only when another pattern comes along.
const PatternInfo& InfoFor(std::string_view pattern) {
    thread_local PatternInfo info;
    thread_local bool valid = false;
    if (!valid || pattern != info.text) {
        Describe(pattern, info);
        valid = true;
    }
    return info;
}

// Failed states of the star recursion: (pattern position after a '*', word
// position, captured letters). A state that failed once fails again, because
// each alternative starts from the letters held at its '*' (captures of a
// failed alternative are undone). Remembering them bounds the work on a word
// by the number of distinct states instead of the product of the positions
// each '*' tries. Fixed size, allocated once per thread; a word starts a new
// generation instead of clearing it. When full, a new failure replaces an old
// one: that only costs time, never changes a result.
class FailureMemo {
  public:
    static constexpr std::size_t kSlots = std::size_t{1} << 17;
    static constexpr std::size_t kProbes = 8;

    void NextWord() {
        if (++generation == 0) {
            std::fill(std::begin(stamps), std::end(stamps), 0u);
            generation = 1;
        }
    }
    bool Contains(std::uint64_t key) const {
        std::size_t slot = Home(key);
        for (std::size_t i = 0; i < kProbes; ++i, slot = (slot + 1) & (kSlots - 1)) {
            if (stamps[slot] != generation)
                return false;
            if (keys[slot] == key)
                return true;
        }
        return false;
    }
    void Insert(std::uint64_t key) {
        const std::size_t home = Home(key);
        std::size_t slot = home;
        for (std::size_t i = 0; i < kProbes; ++i, slot = (slot + 1) & (kSlots - 1)) {
            if (stamps[slot] != generation)
                break;
        }
        if (stamps[slot] == generation)
            slot = home;
        stamps[slot] = generation;
        keys[slot] = key;
    }

  private:
    static std::size_t Home(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - 17));
    }

    std::uint64_t keys[kSlots] = {};
    std::uint32_t stamps[kSlots] = {};
    std::uint32_t generation = 0;
};

FailureMemo& Memo() {
    thread_local std::unique_ptr<FailureMemo> memo;
    if (!memo)
        memo = std::make_unique<FailureMemo>();
    return *memo;
}

// One word against one pattern: the recursive definition, with the letters of
// a failed alternative put back, and with the failed states after the second
// '*' remembered (after the first there is only one way to arrive).
class SequenceMatcher {
  public:
    SequenceMatcher(MatchState& state, const MatchContext& context, std::string_view word,
                    std::string_view pattern, const PatternInfo& info)
        : state(state),
          context(context),
          word(word),
          pattern(pattern),
          m(pattern.size()),
          info(info) {}

    bool Run() { return TryFrom(0, 0); }

  private:
    // Whatever the '*' before it took, the part after the last '*' must fit
    // the end of the word. Tests are left out here: they depend on the way.
    // Needs n >= suffixPositions.
    bool SuffixMayFit() const {
        std::size_t w = n - info.suffixPositions;
        for (std::size_t p = info.lastStar + 1; p < m; ++p, ++w) {
            const char c = word[w];
            const char k = pattern[p];
            if (k == '[' || k == '{') {
                if (!MatchGroup(pattern.substr(p, m - p), c))
                    return false;
                p = GroupClose(pattern, p, m);
            } else if (!IsTest(k) && !Fits(k, c)) {
                return false;
            }
        }
        return true;
    }

    // A position character other than a group, a '*' and a test, against c.
    bool Fits(char k, char c) const {
        switch (k) {
            case '.':
            case '?':
                return c != ' ';
            case '@':
                return c == ' ';
            case '/':
                return InSet(context.slashSet, c);
            case '\\':
                return InSet(context.backslashSet, c);
            case '\'':
            case '%':
            case '_':
                return true;
            default:
                return k == c;
        }
    }

    bool AtEnd(std::size_t w) const {
        return w >= (endKnown ? n : word.size()) || IsEndByte(word[w]);
    }

    bool TryFrom(std::size_t w, std::size_t p) {
        while (p < m) {
            if (AtEnd(w))
                break;
            const char c = word[w];
            const int letter = static_cast<signed char>(c);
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
                    if (!MatchGroup(pattern.substr(p, m - p), c))
                        return false;
                    const std::size_t closeAt = GroupClose(pattern, p, m);
                    if (closeAt >= m)
                        return false;  // never after validation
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
                        return false;
                    break;
                case '$':
                    if (letter != state.dollarLetter || letter == state.ampLetter ||
                        letter == state.caretLetter)
                        return false;
                    break;
                case '^':
                    if (letter != state.caretLetter || letter == state.ampLetter ||
                        letter == state.dollarLetter)
                        return false;
                    break;
                case '*':
                    return Star(w, p);
                default:
                    if (pattern[p] != c)
                        return false;
                    break;
            }
            ++p;
            ++w;
        }
        if (!AtEnd(w))
            return false;  // the word is longer than the pattern
        return p >= m || (pattern[p] == '*' && p + 1 >= m);
    }

    // The rest of the pattern is tried at every word position from w to the
    // word's last character, in increasing order, until one fits.
    bool Star(std::size_t w, std::size_t p) {
        if (p + 1 >= m)
            return true;  // the rest of the word fits whatever it holds
        if (!endKnown) {
            // The first '*' reached: the part in front of it fits. Only now is
            // the word's end worth finding.
            n = w + WordEnd(word.substr(w));
            endKnown = true;
            if (n - w < info.stars[p].minRest || !SuffixMayFit())
                return false;
        }
        const PatternInfo::Star& star = info.stars[p];
        if (n - w < star.minRest)
            return false;
        // No '*' after this one: the rest consumes exactly minRest positions,
        // so only the alternative that ends with the word can fit.
        if (star.last)
            return Alternative(n - star.minRest, p + 1, false);
        const bool remember =
            starsPassed++ > 0 && n < (std::size_t{1} << 24) && p + 1 < (std::size_t{1} << 19);
        const std::size_t lastStart = n - star.minRest;
        for (std::size_t v = w; v <= lastStart; ++v) {
            if (remember) {
                const std::uint64_t key = Key(v, p + 1, star.testsFollow);
                if (memo != nullptr && memo->Contains(key))
                    continue;
                if (Alternative(v, p + 1, true))
                    return true;
                if (memo == nullptr) {
                    memo = &Memo();
                    memo->NextWord();
                }
                memo->Insert(key);
            } else if (Alternative(v, p + 1, true)) {
                return true;
            }
        }
        return false;
    }

    // One alternative; its captures are undone when it fails.
    bool Alternative(std::size_t v, std::size_t p, bool undo) {
        const int amp = state.ampLetter;
        const int dollar = state.dollarLetter;
        const int caret = state.caretLetter;
        if (TryFrom(v, p))
            return true;
        if (undo) {
            state.ampLetter = amp;
            state.dollarLetter = dollar;
            state.caretLetter = caret;
        }
        return false;
    }

    // Captured letters are 0 or a byte from 0x20 to 0x7F: seven bits each.
    // They count only when a test follows.
    std::uint64_t Key(std::size_t v, std::size_t p, bool withLetters) const {
        std::uint64_t key =
            (static_cast<std::uint64_t>(p) << 45) | (static_cast<std::uint64_t>(v) << 21);
        if (withLetters) {
            key |= static_cast<std::uint64_t>(state.ampLetter & 0x7F) << 14 |
                   static_cast<std::uint64_t>(state.dollarLetter & 0x7F) << 7 |
                   static_cast<std::uint64_t>(state.caretLetter & 0x7F);
        }
        return key;
    }

    MatchState& state;
    const MatchContext& context;
    std::string_view word;
    std::string_view pattern;
    std::size_t n = 0;  // the word's end (its first end byte), once known
    bool endKnown = false;
    std::size_t m;  // the pattern's end
    const PatternInfo& info;
    FailureMemo* memo = nullptr;  // taken on the first failure worth remembering
    int starsPassed = 0;
};

}  // namespace

void MatchSequence(MatchState& state, const MatchContext& context, std::string_view word,
                   std::string_view pattern) {
    if (state.matched == 1)
        return;
    pattern = pattern.substr(0, PatternEnd(pattern));
    const PatternInfo& info = InfoFor(pattern);
    if (SequenceMatcher(state, context, word, pattern, info).Run())
        state.matched = 1;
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

LineProbe SequenceLineProbe(std::string_view pattern) {
    pattern = pattern.substr(0, PatternEnd(pattern));
    if (pattern.empty() || pattern.front() == '-')
        return {};  // any word may fit a negation

    // The pattern's positions between its '*'s: a byte that must stand there,
    // or kAnyByte. A literal end byte never fits a word: any byte will do.
    std::vector<std::string> segments(1);
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char k = pattern[p];
        switch (k) {
            case '*':
                segments.emplace_back();
                break;
            case '[':
            case '{':
                segments.back() += LineProbe::kAnyByte;
                p = GroupClose(pattern, p, pattern.size());
                break;
            case '.':
            case '?':
            case '/':
            case '\\':
            case '\'':
            case '%':
            case '_':
            case '&':
            case '$':
            case '^':
                segments.back() += LineProbe::kAnyByte;
                break;
            case '@':
                segments.back() += ' ';
                break;
            default:
                segments.back() += IsEndByte(k) ? LineProbe::kAnyByte : k;
                break;
        }
    }
    const bool hasStar = segments.size() > 1;

    // Candidates: the part in front of the first '*' at the line start (the
    // whole pattern, up to the word's end, when there is no '*'); the part
    // after the last '*' up to the word's end; and the parts between.
    std::vector<LineProbe> candidates;
    LineProbe front{segments.front(), true};
    if (!hasStar)
        front.text += LineProbe::kEndByte;
    candidates.push_back(front);
    if (hasStar) {
        candidates.push_back(LineProbe{segments.back() + LineProbe::kEndByte, false});
        for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
            candidates.push_back(LineProbe{segments[i], false});
        }
    }
    // Every byte that must match, the line start and the word end each make a
    // line about equally unlikely; the probe that asks most wins.
    LineProbe best;
    int bestScore = 1;  // one letter alone is found on nearly every line
    for (LineProbe& candidate : candidates) {
        std::string& text = candidate.text;
        if (!candidate.atLineStart) {
            const std::size_t first = text.find_first_not_of(LineProbe::kAnyByte);
            text.erase(0, first == std::string::npos ? text.size() : first);
        }
        const std::size_t last = text.find_last_not_of(LineProbe::kAnyByte);
        text.erase(last == std::string::npos ? 0 : last + 1);
        int score = candidate.atLineStart ? 1 : 0;
        for (char c : text)
            score += c != LineProbe::kAnyByte;
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace lexikorn
