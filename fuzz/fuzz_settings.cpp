// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file reader: any text parses, and what it reports holds together.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_file.h"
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
    const MemoryFile file("settings", data, size);
    if (!file.Ok())
        return 0;
    const Settings settings = LoadSettings(file.Path());
    for (const WordSource& source : settings.sources) {
        if (source.path.size() > kMaxPathChars)
            std::abort();
    }
    return 0;
}
