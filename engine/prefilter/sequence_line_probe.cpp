// SPDX-License-Identifier: GPL-3.0-or-later
// The line probe of a Sequence pattern (SequenceLineProbe, line_probe.h):
// the part of the pattern that the fewest lines are likely to show.
#include <algorithm>
#include <string>
#include <vector>

#include "prefilter/line_probe.h"

namespace lexikorn {

namespace {

// The word ends at the first byte whose signed value is below 0x20: the
// terminator, control characters and every byte 0x80-0xFF (accented letters).
bool IsEndByte(char c) {
    return static_cast<signed char>(c) < 0x20;
}

// Stopping at a line costs several times as much as matching its word: a
// probe must pass over most lines to pay.
constexpr double kMostLinesForAProbe = 0.3;
// Places of a line at which a probe may start, about (words of Dutch and
// English lists are 8 to 14 letters long).
constexpr double kPlacesInALine = 10.0;

// About how often `c` stands at a given place of a word in a word list: the
// greater of a letter's share in Dutch and in English lists; the end of the
// word once a word; anything else (a blank, a digit, a sign) seldom.
double ShareOfPlaces(char c) {
    static constexpr double kLetters[26] = {
        0.077, 0.020, 0.040, 0.038, 0.148, 0.014, 0.033, 0.023, 0.086, 0.012, 0.026, 0.053, 0.027,
        0.072, 0.062, 0.029, 0.002, 0.070, 0.087, 0.067, 0.033, 0.017, 0.011, 0.003, 0.016, 0.007};
    if (c >= 'A' && c <= 'Z')
        return kLetters[c - 'A'];
    if (c == LineProbe::kEndByte)
        return 1.0 / kPlacesInALine;
    return 0.002;
}

// The pattern cut at its '*'s, as a probe reads it: each segment's
// positions hold a byte that must stand there, kSetByte for a small group
// of word bytes, or kAnyByte. A literal end byte never fits a word: any
// byte will do.
struct Segments {
    std::vector<std::string> texts = std::vector<std::string>(1);
    // The members of each small group, by its place in its segment.
    std::vector<std::vector<std::string>> sets = std::vector<std::vector<std::string>>(1);
};

Segments ProbeSegments(const SequencePattern& pattern) {
    using Kind = SequenceElement::Kind;
    Segments segments;
    for (const SequenceElement& element : pattern.elements) {
        std::string& text = segments.texts.back();
        switch (element.kind) {
            case Kind::kStar:
                segments.texts.emplace_back();
                segments.sets.emplace_back();
                break;
            case Kind::kGroup:
            case Kind::kNotGroup: {
                std::string members = element.members;
                std::sort(members.begin(), members.end());
                members.erase(std::unique(members.begin(), members.end()), members.end());
                const bool wordBytes = std::none_of(members.begin(), members.end(), IsEndByte);
                if (element.kind == Kind::kGroup && !members.empty() &&
                    members.size() <= LineProbe::kMostInSet && wordBytes) {
                    segments.sets.back().resize(text.size());
                    segments.sets.back().push_back(members);
                    text += LineProbe::kSetByte;
                } else {
                    text += LineProbe::kAnyByte;
                }
                break;
            }
            case Kind::kByte:
                text += IsEndByte(element.byte) ? LineProbe::kAnyByte : element.byte;
                break;
            default:
                text += LineProbe::kAnyByte;
                break;
        }
    }
    return segments;
}

// The probes a pattern offers, in this order: the part in front of the
// first '*' at the line start (the whole pattern, up to the word's end,
// when there is no '*'); the part after the last '*' up to the word's end;
// and the parts between. Each is cut to the bytes it tests: a part not held
// at the line start loses its leading kAnyBytes (the probe may start
// anywhere), every part its trailing ones; a part left empty is no probe.
std::vector<LineProbe> CandidateProbes(const Segments& segments) {
    const bool hasStar = segments.texts.size() > 1;
    std::vector<LineProbe> candidates;
    auto add = [&](std::size_t segment, bool atLineStart, bool withEnd) {
        LineProbe probe{segments.texts[segment], atLineStart, segments.sets[segment], {}};
        std::string& text = probe.text;
        std::vector<std::string>& sets = probe.sets;
        if (withEnd)
            text += LineProbe::kEndByte;
        sets.resize(text.size());
        if (!atLineStart) {
            const std::size_t first = text.find_first_not_of(LineProbe::kAnyByte);
            const std::size_t cut = first == std::string::npos ? text.size() : first;
            text.erase(0, cut);
            sets.erase(sets.begin(), sets.begin() + static_cast<std::ptrdiff_t>(cut));
        }
        const std::size_t last = text.find_last_not_of(LineProbe::kAnyByte);
        text.erase(last == std::string::npos ? 0 : last + 1);
        sets.resize(text.size());
        if (!text.empty())
            candidates.push_back(std::move(probe));
    };
    add(0, true, !hasStar);
    if (hasStar) {
        add(segments.texts.size() - 1, false, true);
        for (std::size_t i = 1; i + 1 < segments.texts.size(); ++i)
            add(i, false, false);
    }
    return candidates;
}

// About the share of lines at which a probe stops: the chance of its bytes
// at one place, times the places where it may start.
double ShareOfLines(const LineProbe& probe) {
    const std::string& text = probe.text;
    // A probe held at the line start or at the word's end fits in one
    // place of a line at most; any other in one of about ten.
    const bool anchored = probe.atLineStart || text.back() == LineProbe::kEndByte;
    double share = anchored ? 1.0 : kPlacesInALine;
    // The word's end that anchors a probe is no test of its own.
    const std::size_t tested = probe.atLineStart || !anchored ? text.size() : text.size() - 1;
    for (std::size_t i = 0; i < tested; ++i) {
        if (text[i] == LineProbe::kSetByte) {
            double members = 0;
            for (const char c : probe.sets[i])
                members += ShareOfPlaces(c);
            share *= members;
        } else if (text[i] != LineProbe::kAnyByte) {
            share *= ShareOfPlaces(text[i]);
        }
    }
    return share;
}

}  // namespace

LineProbe SequenceLineProbe(const SequencePattern& pattern) {
    if (pattern.negated || pattern.elements.empty())
        return {};  // any word may fit a negation
    // The probe that the fewest lines are likely to pass wins, when it lets
    // through few enough of them that stopping at each costs less than
    // matching every word; the first of equal ones.
    LineProbe best;
    double bestShare = kMostLinesForAProbe;
    for (LineProbe& candidate : CandidateProbes(ProbeSegments(pattern))) {
        const double share = ShareOfLines(candidate);
        if (share < bestShare) {
            best = std::move(candidate);
            bestShare = share;
        }
    }
    return best;
}

}  // namespace lexikorn
