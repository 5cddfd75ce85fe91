#include "settings_file.h"

#include <algorithm>
#include <cstdio>

namespace lexikorn {

namespace {

// What the profile reader passes as its default, so that "not found" can be
// told apart from any value the file may hold.
constexpr std::string_view kNotFoundMarker = "%^*&";
// Values, like paths, are held in 259 characters; a longer value is cut.
constexpr std::size_t kMaxValueChars = 259;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

// A value written in matching quotes stands for the text between them, as in
// the platform's profile files ("C:\Mijn woorden\WRD" with its blanks).
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string Cut(std::string value) {
    if (value.size() > kMaxValueChars)
        value.resize(kMaxValueChars);
    return value;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) {
                // A broken header: its keys are not slipped into the section above.
                current = nullptr;
                continue;
            }
            const std::string_view name = Trim(line.substr(1, close - 1));
            // A section written twice is read as one: its keys follow on.
            current = nullptr;
            for (auto& section : ini.sections) {
                if (SameName(section.name, name))
                    current = &section;
            }
            if (current == nullptr) {
                ini.sections.push_back(Section{std::string(name), {}});
                current = &ini.sections.back();
            }
            continue;
        }
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        const bool known =
            std::any_of(current->entries.begin(), current->entries.end(),
                        [&](const auto& entry) { return SameName(entry.first, key); });
        if (known)
            continue;  // the first of repeated keys wins
        current->entries.emplace_back(std::string(key),
                                      std::string(Unquote(Trim(line.substr(equals + 1)))));
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string text;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    // A folder opens on this platform but cannot be read: that is no settings file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return Parse(text);
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
    for (const auto& candidate : sections) {
        if (SameName(candidate.name, section))
            return &candidate;
    }
    return nullptr;
}

bool IniFile::HasSection(std::string_view section) const {
    return Find(section) != nullptr;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* found = Find(section)) {
        for (const auto& entry : found->entries)
            keys.push_back(entry.first);
    }
    return keys;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    if (const Section* found = Find(section)) {
        for (const auto& entry : found->entries) {
            if (SameName(entry.first, key))
                return entry.second;
        }
    }
    return std::nullopt;
}

std::string SettingsPath(const std::string& programDir) {
    if (programDir.empty())
        return "lexikorn.ini";
    if (programDir.back() == '/')
        return programDir + "lexikorn.ini";
    return programDir + "/lexikorn.ini";
}

Settings LoadSettings(const std::string& settingsPath) {
    Settings settings;
    const std::optional<IniFile> ini = IniFile::Load(settingsPath);
    if (!ini) {
        settings.message = settingsPath +
                           " niet gevonden\nMaak 'm in programmadirectory:\t\t\t          \n"
                           "[bestand]\nned=naam_woordbestand\neng=name_word_file";
        settings.sources[0].path = "C:\\WOORDEN\\WRD";
        settings.sources[1].path = "C:\\WORDS\\WRD";
        return settings;
    }

    const std::vector<std::string> keys = ini->Keys("bestand");
    if (!ini->HasSection("bestand") || (!keys.empty() && keys.front() == kNotFoundMarker)) {
        settings.message = "Rubriek [bestand] niet in lexikorn.ini";
    } else {
        // The first four keys in file order, whatever their names. A source
        // without a usable key keeps its caption and gets no path: an empty
        // base is "no word-file set", where the marker text would pose as one.
        for (std::size_t i = 0; i < settings.sources.size() && i < keys.size(); ++i) {
            const std::optional<std::string> value = ini->Value("bestand", keys[i]);
            if (!value || *value == kNotFoundMarker)
                continue;
            settings.sources[i].caption = keys[i];
            settings.sources[i].path = Cut(*value);
        }
    }

    if (ini->HasSection("font")) {
        const std::optional<std::string> face = ini->Value("font", "face");
        if (face && *face != kNotFoundMarker)
            settings.fontFace = Cut(*face);
    }
    return settings;
}

std::string BaseFromWordFile(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const auto dot = path.rfind('.');
    // Only a dot inside the file name begins an extension; without one the
    // name is taken as ending in its two length digits.
    const std::size_t stemEnd =
        (dot == std::string_view::npos || dot < nameStart) ? path.size() : dot;
    const std::size_t cut = stemEnd >= nameStart + 2 ? stemEnd - 2 : nameStart;
    return std::string(path.substr(0, cut));
}

}  // namespace lexikorn
