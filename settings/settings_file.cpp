// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "scan/word_file.h"
#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// What the profile reader passes as its default, so that "not found" can be
// told apart from any value the file may hold.
constexpr std::string_view kNotFoundMarker = "%^*&";
// Values, like paths, are held in 259 characters; a longer value is cut.
constexpr std::size_t kMaxValueChars = 259;
// The first five key names of [bestand], the captions, in 99 characters.
constexpr std::size_t kMaxCaptionChars = 99;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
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

std::string Cut(std::string value, std::size_t limit = kMaxValueChars) {
    if (value.size() > limit)
        value.resize(limit);
    return value;
}

std::optional<IniFile> Refuse(IniFile::LoadFault* fault, IniFile::LoadFault::Kind kind,
                              std::string reason = {}) {
    if (fault != nullptr)
        *fault = IniFile::LoadFault{kind, std::move(reason)};
    return std::nullopt;
}

// Closes the descriptor on every way out of Load.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }

  private:
    int fd;
};

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    IniFile ini;
    Section* current = nullptr;
    // Hashed by the folded name, so that a file of many sections or keys is
    // read in linear time; `knownKeys` runs parallel to `sections`.
    std::unordered_map<std::string, std::size_t> sectionIndex;
    std::vector<std::unordered_set<std::string>> knownKeys;
    std::unordered_set<std::string>* currentKeys = nullptr;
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
                currentKeys = nullptr;
                continue;
            }
            const std::string_view name = Trim(line.substr(1, close - 1));
            // A section written twice is read as one: its keys follow on.
            const auto [found, added] = sectionIndex.try_emplace(Folded(name), ini.sections.size());
            if (added) {
                ini.sections.push_back(Section{std::string(name), {}});
                knownKeys.emplace_back();
            }
            current = &ini.sections[found->second];
            currentKeys = &knownKeys[found->second];
            continue;
        }
        const auto equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        if (!currentKeys->insert(Folded(key)).second)
            continue;  // the first of repeated keys wins
        current->entries.emplace_back(std::string(key),
                                      std::string(Unquote(Trim(line.substr(equals + 1)))));
    }
    return ini;
}

namespace {

std::string NotRegularFileText(const std::string& path) {
    struct stat status {};
    const char* kind = "";
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISFIFO(status.st_mode))
            kind = " (een FIFO)";
        else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            kind = " (een apparaat)";
        else if (S_ISSOCK(status.st_mode))
            kind = " (een socket)";
    }
    return std::string("geen gewoon bestand") + kind;
}

}  // namespace

std::optional<IniFile> IniFile::Load(const std::string& path, LoadFault* fault) {
    std::int64_t size = 0;
    int error = 0;
    const Descriptor file(OpenRegularFile(path, size, error));
    if (file.Get() < 0) {
        if (error == ENOENT || error == ENOTDIR)
            return Refuse(fault, LoadFault::missing);
        // A FIFO, a device or a socket is no settings file, however it was
        // named; saying "not found" would hide what stands there.
        if (error == kNotRegularFile)
            return Refuse(fault, LoadFault::unreadable, NotRegularFileText(path));
        return Refuse(fault, LoadFault::unreadable, SystemErrorText(error));
    }
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes)
        return Refuse(fault, LoadFault::tooLarge);

    // One byte more than the limit tells a file that grew past it meanwhile.
    std::string text(kMaxFileBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(file.Get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refuse(fault, LoadFault::unreadable, SystemErrorText(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxFileBytes)
        return Refuse(fault, LoadFault::tooLarge);
    text.resize(got);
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

void IniFile::AddMissingSections(const IniFile& lower) {
    for (const auto& section : lower.sections) {
        if (Find(section.name) == nullptr)
            sections.push_back(section);
    }
}

std::string SettingsPath(const std::string& programDir) {
    if (programDir.empty())
        return "lexikorn.ini";
    if (programDir.back() == '/')
        return programDir + "lexikorn.ini";
    return programDir + "/lexikorn.ini";
}

namespace {

// The message of a file that gave no settings, with the default sources.
Settings Unread(const std::string& settingsPath, const IniFile::LoadFault& fault) {
    Settings settings;
    switch (fault.kind) {
        case IniFile::LoadFault::missing:
            settings.message = settingsPath +
                               " niet gevonden\nMaak 'm in programmadirectory:\t\t\t          \n"
                               "[bestand]\nned=naam_woordbestand\neng=name_word_file";
            break;
        case IniFile::LoadFault::unreadable:
            settings.message = settingsPath + " kan niet gelezen worden: " + fault.reason;
            break;
        case IniFile::LoadFault::tooLarge:
            settings.message =
                settingsPath + " is groter dan 1 MB; zo groot is geen instellingenbestand";
            break;
    }
    settings.sources[0].path = "C:\\WOORDEN\\WRD";
    settings.sources[1].path = "C:\\WORDS\\WRD";
    return settings;
}

void AddMessage(std::string& message, const std::string& more) {
    if (!message.empty())
        message += '\n';
    message += more;
}

// `readNames` are the files the settings came from, for the message about
// an absent [bestand].
Settings FromIni(const IniFile& ini, const std::string& readNames, std::string message) {
    Settings settings;
    settings.message = std::move(message);
    const std::vector<std::string> keys = ini.Keys("bestand");
    if (!ini.HasSection("bestand") || (!keys.empty() && keys.front() == kNotFoundMarker)) {
        AddMessage(settings.message, "Rubriek [bestand] niet in " + readNames);
    } else {
        // The first five keys in file order, whatever their names. A source
        // without a usable key keeps its caption and gets no path: an empty
        // base is "no word-file set", where the marker text would pose as one.
        for (std::size_t i = 0; i < settings.sources.size() && i < keys.size(); ++i) {
            const std::optional<std::string> value = ini.Value("bestand", keys[i]);
            if (!value || *value == kNotFoundMarker)
                continue;
            settings.sources[i].caption = Cut(keys[i], kMaxCaptionChars);
            settings.sources[i].path = Cut(*value);
        }
    }

    if (const std::optional<std::string> square = ini.Value("zoeken", "ijvak"))
        settings.ijSquare = *square == "1" || SameName(*square, "ja");
    if (const std::optional<std::string> game = ini.Value("spel", "telling")) {
        if (const std::optional<games::Game> named = games::GameNamed(*game))
            settings.scoreGame = *named;
    }

    if (ini.HasSection("font")) {
        const std::optional<std::string> face = ini.Value("font", "face");
        if (face && *face != kNotFoundMarker)
            settings.fontFace = Cut(*face);
    }
    return settings;
}

}  // namespace

Settings LoadSettings(const std::string& settingsPath) {
    return LoadSettings(std::vector<std::string>{settingsPath});
}

Settings LoadSettings(const std::vector<std::string>& layers) {
    std::optional<IniFile> merged;
    std::string readNames;
    std::string message;
    std::optional<std::pair<std::string, IniFile::LoadFault>> firstFault;
    for (const std::string& path : layers) {
        IniFile::LoadFault fault;
        std::optional<IniFile> ini = IniFile::Load(path, &fault);
        if (!ini) {
            if (fault.kind != IniFile::LoadFault::missing) {
                if (!firstFault)
                    firstFault.emplace(path, fault);
                // What is no regular file (a folder, a FIFO) counts as missing
                // while another layer can be read; it is told only when none can.
                struct stat status {};
                if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
                    AddMessage(message, Unread(path, fault).message);
            }
            continue;
        }
        readNames += readNames.empty() ? path : " of " + path;
        if (merged)
            merged->AddMissingSections(*ini);
        else
            merged = std::move(ini);
    }
    if (!merged) {
        if (firstFault)
            return Unread(firstFault->first, firstFault->second);
        return Unread(layers.empty() ? SettingsPath("") : layers.front(), IniFile::LoadFault{});
    }
    return FromIni(*merged, readNames, std::move(message));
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
