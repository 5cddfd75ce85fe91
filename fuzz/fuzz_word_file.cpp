// The word-file reader against a plain model of reading a text-mode stream
// with a 300-byte buffer: CR LF becomes LF, 0x1A ends the data, a line comes in
// pieces of at most 299 bytes (its newline included), and the newline at the
// end of a piece is removed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "word_file.h"

using namespace lexikorn;

namespace {

std::vector<std::string> ModelWords(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1A')
            break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t take = 0;
        while (take < 299 && at + take < text.size()) {
            ++take;
            if (text[at + take - 1] == '\n')
                break;
        }
        std::string piece = text.substr(at, take);
        at += take;
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        words.push_back(piece);
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("word-file", 0);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ModelWords(bytes);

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
    close(fd);
    return 0;
}
