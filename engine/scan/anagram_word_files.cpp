// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/anagram_word_files.h"

#include "scan/word_file.h"

namespace lexikorn {

int AddWordFiles(AnagramFinder& finder, const std::string& base,
                 const std::array<bool, 20>& lengthSelected) {
    int opened = 0;
    WordFileReader reader;
    for (int length = 2; length <= 19; ++length) {
        if (!lengthSelected[length] || !reader.Open(WordFileName(base, length)))
            continue;
        ++opened;
        std::string_view word;
        while (reader.NextLine(word))
            finder.AddWord(word, length);
        reader.Close();
    }
    return opened;
}

}  // namespace lexikorn
