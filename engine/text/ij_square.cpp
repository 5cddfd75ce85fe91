// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ij_square.h"

#include <cstring>

namespace lexikorn {

std::string IjSquareBase(std::string_view base) {
    std::string sibling(base);
    sibling += "-IJ";
    return sibling;
}

bool ToIjSquares(std::string& text) {
    std::size_t at = text.find("IJ");
    if (at == std::string::npos)
        return false;
    std::size_t kept = at;
    for (std::size_t read = at; read < text.size();) {
        if (text[read] == 'I' && read + 1 < text.size() && text[read + 1] == 'J') {
            text[kept++] = kIjSquare;
            read += 2;
        } else {
            text[kept++] = text[read++];
        }
    }
    text.resize(kept);
    return true;
}

void ExpandIjSquares(std::string_view text, bool lower, std::string& out) {
    const char* const pair = lower ? "ij" : "IJ";
    while (!text.empty()) {
        const void* square = std::memchr(text.data(), kIjSquare, text.size());
        if (square == nullptr) {
            out.append(text);
            return;
        }
        const auto before =
            static_cast<std::size_t>(static_cast<const char*>(square) - text.data());
        out.append(text.substr(0, before));
        out.append(pair, 2);
        text.remove_prefix(before + 1);
    }
}

}  // namespace lexikorn
