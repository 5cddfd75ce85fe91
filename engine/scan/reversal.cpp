// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/reversal.h"

#include <algorithm>
#include <vector>

#include "scan/word_file.h"

namespace lexikorn {

std::optional<std::string> ReversedPattern(std::string_view pattern, SearchType type) {
    const auto blank = pattern.find(' ');
    std::string_view body = blank == std::string_view::npos ? pattern : pattern.substr(0, blank);
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : pattern.substr(blank);
    std::string turned;
    if (type == SearchType::LetterPattern) {
        turned.assign(body.rbegin(), body.rend());
    } else if (type == SearchType::Sequence) {
        if (body.find_first_of("&$^") != std::string_view::npos)
            return std::nullopt;
        if (!body.empty() && body.front() == '-') {
            turned += '-';
            body.remove_prefix(1);
        }
        // Each place of the pattern is one byte, or a group in brackets.
        std::vector<std::string_view> places;
        for (std::size_t i = 0; i < body.size();) {
            std::size_t end = i + 1;
            if (body[i] == '[' || body[i] == '{') {
                const auto close = body.find(body[i] == '[' ? ']' : '}', i + 1);
                // An open group is refused when the pattern is read; it stays as typed.
                if (close == std::string_view::npos)
                    return std::string(pattern);
                end = close + 1;
            }
            places.push_back(body.substr(i, end - i));
            i = end;
        }
        for (auto place = places.rbegin(); place != places.rend(); ++place)
            turned += *place;
    } else {
        return std::nullopt;
    }
    turned += rest;
    return turned;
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
