#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match.h"
#include "sequence_program.h"

namespace lexikorn {

namespace {

// The word ends at the first byte whose signed value is below 0x20: the
// terminator, control characters and every byte 0x80-0xFF (accented letters).
bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

std::size_t PatternEnd(std::string_view pattern) {
    const std::size_t nul = pattern.find('\0');
    return nul == std::string_view::npos ? pattern.size() : nul;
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

}  // namespace

void MatchSequence(MatchState& state, const MatchContext& context, std::string_view word,
                   std::string_view pattern) {
    if (state.matched == 1)
        return;
    pattern = pattern.substr(0, PatternEnd(pattern));
    // The program of the running search; made again only when another
    // pattern or other letter sets come along.
    struct Cached {
        std::string pattern;
        std::string slashSet;
        std::string backslashSet;
        std::unique_ptr<SequenceProgram> program;
    };
    thread_local Cached cached;
    if (cached.program == nullptr || pattern != cached.pattern ||
        context.slashSet != cached.slashSet || context.backslashSet != cached.backslashSet) {
        cached.pattern.assign(pattern);
        cached.slashSet.assign(context.slashSet);
        cached.backslashSet.assign(context.backslashSet);
        cached.program = std::make_unique<SequenceProgram>(pattern, context);
    }
    if (cached.program->Matches(word, &state))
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
    // Every letter that must match, the line start and the word end each
    // make a line about equally unlikely, any other byte more so; the probe
    // that asks most wins.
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
        for (char c : text) {
            // A blank, a digit or a sign is rare in a word list; a capital
            // is on nearly every line.
            if (c != LineProbe::kAnyByte)
                score += (c >= 'A' && c <= 'Z') || c == LineProbe::kEndByte ? 1 : 2;
        }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace lexikorn
