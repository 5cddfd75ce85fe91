// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern/sequence_pattern.h"

#include <algorithm>

namespace lexikorn {

namespace {

using Kind = SequenceElement::Kind;

// The variable of a capture ('\'', '%', '_') or of a test ('&', '$', '^'), or
// -1 for any other byte.
int VariableOf(char c, bool& capture) {
    static constexpr std::string_view kCaptures = "'%_";
    static constexpr std::string_view kTests = "&$^";
    capture = kCaptures.find(c) != std::string_view::npos;
    const std::size_t at = capture ? kCaptures.find(c) : kTests.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

SequenceElement OneByteElement(char c) {
    SequenceElement element;
    element.written = c;
    bool capture = false;
    if (const int var = VariableOf(c, capture); var >= 0) {
        element.kind = capture ? Kind::kCapture : Kind::kTest;
        element.variable = static_cast<std::uint8_t>(var);
        return element;
    }
    switch (c) {
        case '*':
            element.kind = Kind::kStar;
            break;
        case '.':
        case '?':
            element.kind = Kind::kNotBlank;
            break;
        case '/':
            element.kind = Kind::kSlashSet;
            break;
        case '\\':
            element.kind = Kind::kBackslashSet;
            break;
        case '@':
            element.byte = ' ';
            break;
        default:
            element.byte = c;
            break;
    }
    return element;
}

}  // namespace

SequencePattern ReadSequencePattern(std::string_view text) {
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    SequencePattern pattern;
    if (!text.empty() && text.front() == '-') {
        pattern.negated = true;
        text.remove_prefix(1);
    }
    for (std::size_t p = 0; p < text.size(); ++p) {
        const char c = text[p];
        if (c != '[' && c != '{') {
            pattern.elements.push_back(OneByteElement(c));
            continue;
        }
        SequenceElement& group = pattern.elements.emplace_back();
        group.written = c;
        group.kind = c == '[' ? Kind::kGroup : Kind::kNotGroup;
        const std::size_t close = text.find(c == '[' ? ']' : '}', p + 1);
        if (close == std::string_view::npos) {
            group.kind = Kind::kGroup;  // open: a place that takes no byte
            break;
        }
        group.members.assign(text.substr(p + 1, close - p - 1));
        p = close;
    }
    return pattern;
}

std::string SequencePattern::Text() const {
    std::string text = negated ? "-" : "";
    for (const SequenceElement& element : elements) {
        text += element.written;
        if (element.kind == Kind::kGroup || element.kind == Kind::kNotGroup) {
            text += element.members;
            text += element.written == '[' ? ']' : '}';
        }
    }
    return text;
}

bool SequencePattern::HasVariables() const {
    return std::any_of(elements.begin(), elements.end(),
                       [](const SequenceElement& element) { return element.IsVariable(); });
}

std::size_t SequencePattern::Places() const {
    return static_cast<std::size_t>(
        std::count_if(elements.begin(), elements.end(),
                      [](const SequenceElement& element) { return element.kind != Kind::kStar; }));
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
