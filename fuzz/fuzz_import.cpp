// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <system_error>

#include "import.h"
#include "memory_file.h"

using namespace lexikorn;

namespace {

const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        // The import syncs what it writes: in memory (tmpfs) that costs nothing.
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path root = std::filesystem::is_directory(memory, error)
                                               ? memory
                                               : std::filesystem::temp_directory_path();
        std::filesystem::path path = root / ("lexikorn-fuzz-import-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A letter with a diacritic (or Æ, Œ, ß), which folding leaves in no entry.
bool IsFoldedAway(unsigned char c) {
    if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F)
        return true;
    // À to ÿ but for Ð, ×, Þ and their small letters ð, ÷, þ.
    return c >= 0xC0 && c != 0xD0 && c != 0xD7 && c != 0xDE && c != 0xF0 && c != 0xF7 && c != 0xFE;
}

void CheckWordFile(const std::string& path, bool folded) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (folded && IsFoldedAway(c))
            std::abort();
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

    // Inputs of odd length are imported with the accents folded.
    const bool fold = size % 2 == 1;
    const ImportReport report = ImportWordList(source, base, {.force = true, .foldAccents = fold});
    if (!report.ok && report.error.empty())
        std::abort();
    if (report.ok) {
        for (const std::string& file : report.files)
            CheckWordFile(file, fold);
    }
    return 0;
}
