// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/reversal.h"

#include <algorithm>
#include <utility>

#include "pattern/letter_pattern_syntax.h"
#include "scan/word_file.h"

namespace lexikorn {

std::optional<SequencePattern> ReversedSequence(const SequencePattern& pattern) {
    // The first '&', '$' or '^' was marked a capture wherever it stood, in a
    // group too: such a group does not read the same from the other end.
    const auto holdsVariable = [](const SequenceElement& element) {
        return element.IsVariable() || element.members.find_first_of("&$^'%_") != std::string::npos;
    };
    if (std::any_of(pattern.elements.begin(), pattern.elements.end(), holdsVariable))
        return std::nullopt;
    SequencePattern turned = pattern;
    std::reverse(turned.elements.begin(), turned.elements.end());
    return turned;
}

bool TurnRequestPattern(SearchRequest& request) {
    if (request.type == SearchType::LetterPattern) {
        request.pattern = ReversedLetterPattern(request.pattern);
        return true;
    }
    if (request.type != SearchType::Sequence)
        return false;
    auto turned = ReversedSequence(request.sequence);
    if (!turned)
        return false;
    request.sequence = std::move(*turned);
    request.pattern = request.sequence.Text();
    return true;
}

std::string_view ReversedWordTest::Turned(std::string_view word) const {
    // Room for 32 bytes behind the word, which the matchers may read.
    buffer.resize(word.size() + 32);
    std::reverse_copy(word.begin(), word.end(), buffer.begin());
    return {buffer.data(), word.size()};
}

void ReversibleWords::Load(const std::string& base, const std::array<bool, 20>& lengthSelected,
                           int minLength, int maxLength) {
    for (int length = std::max(minLength, kMinWordLength);
         length <= std::min(maxLength, kMaxWordLength); ++length) {
        if (!lengthSelected[static_cast<std::size_t>(length)])
            continue;
        WordFileReader reader;
        if (!reader.Open(WordFileName(base, length)))
            continue;
        for (std::string_view word = reader.NextWord(); word.data() != nullptr;
             word = reader.NextWord()) {
            entries.emplace(word);
        }
    }
}

bool ReversibleWords::HasReversalOf(std::string_view word) const {
    std::string turned(word.rbegin(), word.rend());
    return entries.contains(turned);
}

}  // namespace lexikorn
