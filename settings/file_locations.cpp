// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_locations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "settings_file.h"

namespace lexikorn {

namespace {

constexpr std::string_view kFolderName = "lexikorn";

// An unset variable and one set to nothing both come back as an empty string, so the callers give
// both the same default.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The emptiness test comes first because front() on an empty view is undefined.
bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// An empty folder gets no slash, so the result is the bare name and stays relative; "/" and "a"
// give "/a", not "//a".
std::string Join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// A single folder variable, or its default under the home folder.
std::string HomeFolder(const std::string& value, const std::string& home,
                       std::string_view fallback) {
    // A relative value counts as unset and falls through to the home folder.
    if (IsAbsolute(value))
        return value;
    if (IsAbsolute(home))
        return Join(home, fallback);
    // With no absolute home either, the empty result makes Candidates leave out the user's place.
    return {};
}

// A colon-separated list; an unset or empty list takes `fallback`.
std::vector<std::string> FolderList(const std::string& value, std::string_view fallback) {
    // The fallback replaces only an empty value: a list holding nothing but relative folders
    // yields no folders at all.
    std::string_view list = value.empty() ? fallback : std::string_view(value);
    std::vector<std::string> folders;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view folder = list.substr(0, colon);
        if (IsAbsolute(folder))
            folders.emplace_back(folder);
        // Without a further colon the rest is dropped, which ends the loop. "/a::b:/c" gives "/a"
        // and "/c": the empty entry and the relative "b" are skipped.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return folders;
}

// Compares the text of the paths only, so two spellings of one file both stay. The first
// occurrence keeps its place, which matters because the order is the order of preference in
// FirstExisting.
void AddOnce(std::vector<std::string>& candidates, std::string candidate) {
    if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
        candidates.push_back(std::move(candidate));
}

// `name` in an absolute `folder`; empty for no folder.
std::string InFolder(const std::string& folder, std::string_view name) {
    return IsAbsolute(folder) ? Join(folder, name) : std::string();
}

// `relative` under the user's folder and under each system folder, then
// `installed`. Empty places are left out, repeats too.
std::vector<std::string> Candidates(std::string_view relative, const std::string& userFolder,
                                    const std::vector<std::string>& systemFolders,
                                    std::string installed) {
    std::vector<std::string> candidates;
    if (!userFolder.empty())
        AddOnce(candidates, Join(userFolder, relative));
    for (const std::string& folder : systemFolders)
        AddOnce(candidates, Join(folder, relative));
    if (!installed.empty())
        AddOnce(candidates, std::move(installed));
    return candidates;
}

}  // namespace

SearchFolders SearchFolders::FromEnvironment() {
    SearchFolders folders;
    folders.home = Environment("HOME");
    folders.configHome = Environment("XDG_CONFIG_HOME");
    folders.configDirs = Environment("XDG_CONFIG_DIRS");
    folders.dataHome = Environment("XDG_DATA_HOME");
    folders.dataDirs = Environment("XDG_DATA_DIRS");
    folders.builtConfigDir = LEXIKORN_BUILT_CONFIG_DIR;
    folders.builtDataDir = LEXIKORN_BUILT_DATA_DIR;
    return folders;
}

// The place SettingsPath gives for the program's folder comes first and so wins over the user's
// and the system's. The second pass through AddOnce drops a later candidate equal to it.
std::vector<std::string> SettingsFileCandidates(const std::string& programDir,
                                                const SearchFolders& folders) {
    const std::string inFolder = Join(kFolderName, "lexikorn.ini");
    std::vector<std::string> candidates{SettingsPath(programDir)};
    for (std::string& candidate :
         Candidates(inFolder, HomeFolder(folders.configHome, folders.home, ".config"),
                    FolderList(folders.configDirs, "/etc/xdg"),
                    InFolder(folders.builtConfigDir, inFolder))) {
        AddOnce(candidates, std::move(candidate));
    }
    return candidates;
}

std::vector<std::string> DataFileCandidates(const std::vector<std::string>& firstDirs,
                                            std::string_view name, const SearchFolders& folders) {
    // The built data folder is joined with the bare name, whereas the built configuration folder
    // above also gets the kFolderName subfolder.
    std::vector<std::string> candidates = Candidates(
        Join(kFolderName, name), HomeFolder(folders.dataHome, folders.home, ".local/share"),
        FolderList(folders.dataDirs, "/usr/local/share:/usr/share"),
        InFolder(folders.builtDataDir, name));
    std::vector<std::string> first;
    // These folders may be relative, and an empty one means the working directory: "" and "/opt"
    // with "w.txt" give "w.txt" and "/opt/w.txt", ahead of the standard places.
    for (const std::string& folder : firstDirs)
        AddOnce(first, folder.empty() ? std::string(name) : Join(folder, name));
    for (std::string& candidate : candidates)
        AddOnce(first, std::move(candidate));
    return first;
}

std::string FirstExisting(const std::vector<std::string>& candidates) {
    // A FIFO or a device in a place is passed over as if the place were empty,
    // but named when nothing better turns up, so that its reader says what it is.
    const std::string* firstOther = nullptr;
    for (const std::string& candidate : candidates) {
        struct stat status {};
        // stat follows symbolic links, so a dangling link is passed over like a missing file, as
        // is a path that cannot be reached for lack of permission.
        if (::stat(candidate.c_str(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode))
            return candidate;
        if (firstOther == nullptr)
            firstOther = &candidate;
    }
    if (firstOther != nullptr)
        return *firstOther;
    // Nothing exists: the most preferred place is returned, so a result that isn't empty is no
    // proof that the file is there.
    return candidates.empty() ? std::string() : candidates.front();
}

// The candidate list always holds at least the SettingsPath entry, which is therefore the answer
// when no candidate exists.
std::string FindSettingsFile(const std::string& programDir) {
    return FirstExisting(SettingsFileCandidates(programDir, SearchFolders::FromEnvironment()));
}

std::string FindDataFile(const std::vector<std::string>& firstDirs, std::string_view name) {
    return FirstExisting(DataFileCandidates(firstDirs, name, SearchFolders::FromEnvironment()));
}

}  // namespace lexikorn
