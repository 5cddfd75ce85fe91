// The import of a word list: any bytes as the source give either a clear error
// or a word-file set whose every line a word file can hold.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "import.h"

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
    const int fd = memfd_create("word-list", 0);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    const std::string base = (WorkFolder() / "W").string();

    const ImportReport report = ImportWordList(source, base, true);
    if (!report.ok && report.error.empty())
        std::abort();
    if (report.ok) {
        for (const std::string& file : report.files)
            CheckWordFile(file);
    }
    close(fd);
    return 0;
}
