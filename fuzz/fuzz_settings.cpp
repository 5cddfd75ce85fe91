// The settings-file reader: any text parses, and what it reports holds together.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings_file.h"

using namespace lexikorn;

// A base path, like every path of the program, holds at most 259 characters.
constexpr std::size_t kMaxPathChars = 259;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::Parse(text);
    for (std::string_view section : {"bestand", "BESTAND", "font", "", "x"}) {
        const bool present = ini.HasSection(section);
        for (const std::string& key : ini.Keys(section)) {
            if (!present || !ini.Value(section, key))
                std::abort();
        }
        if (!present && (ini.Value(section, "ned") || !ini.Keys(section).empty()))
            std::abort();
    }

    // The whole start-up path, from a file.
    const int fd = memfd_create("settings", 0);
    if (fd < 0)
        return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const Settings settings = LoadSettings("/proc/self/fd/" + std::to_string(fd));
    for (const WordSource& source : settings.sources) {
        if (source.path.size() > kMaxPathChars)
            std::abort();
    }
    close(fd);
    return 0;
}
