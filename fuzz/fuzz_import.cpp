// The import of a word list: any bytes as the source give either a clear error
// or a word-file set whose every line a word file can hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "import.h"
#include "memory_file.h"

using namespace lexikorn;

namespace {

const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("lexikorn-fuzz-import-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void CheckWordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            // Every line ends in CR LF and holds 2 to 298 bytes, none a control byte.
            if (i == 0 || bytes[i - 1] != '\r')
                std::abort();
            const std::size_t length = i - 1 - lineStart;
            if (length < 2 || length > 298)
                std::abort();
            lineStart = i + 1;
        } else if (c < 0x20 && !(c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            std::abort();
        }
    }
    if (lineStart != bytes.size())
        std::abort();  // the last line ends too
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file("word-list", data, size);
    if (!file.Ok())
        return 0;
    const std::string source = file.Path();
    const std::string base = (WorkFolder() / "W").string();

    const ImportReport report =
        ImportWordList(source, base, {.force = true, .foldAccents = size % 2 == 1});
    if (!report.ok && report.error.empty())
        std::abort();
    if (report.ok) {
        for (const std::string& file : report.files)
            CheckWordFile(file);
    }
    return 0;
}
