// SPDX-License-Identifier: GPL-3.0-or-later
// The word-file reader against a plain model of reading a text-mode stream
// with a 300-byte buffer: CR LF becomes LF, 0x1A ends the data, a line comes in
// pieces of at most 299 bytes (its newline included), and the newline at the
// end of a piece is removed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"
#include "reference/text_mode_model.h"
#include "scan/word_file.h"

using namespace lexikorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file("word-file", data, size);
    if (!file.Ok())
        return 0;
    const std::string path = file.Path();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = lexikorn::testing::TextModeWords(bytes);

    if (WordFileSize(path) != static_cast<std::int64_t>(size))
        std::abort();
    // One reader for all inputs, as the scan reuses one for every file.
    static WordFileReader reader;
    if (!reader.Open(path))
        std::abort();
    std::size_t count = 0;
    std::int64_t lastPosition = 0;
    std::string_view word;
    while (reader.NextLine(word)) {
        if (count >= expected.size() || word != expected[count])
            std::abort();
        ++count;
        const std::int64_t position = reader.Position();
        if (position < lastPosition || position > static_cast<std::int64_t>(size))
            std::abort();
        lastPosition = position;
    }
    if (count != expected.size())
        std::abort();
    reader.Close();
    return 0;
}
