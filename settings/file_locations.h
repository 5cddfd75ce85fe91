// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs find their files: the settings file, the tips and the
// help document. The places that serve a program run from its build folder
// come first; then the user's and the system's XDG folders; last the folders
// of the prefix the program was built for, so an installed program finds
// what was installed with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexikorn {

// The folders to look in, as the environment gives them. Empty fields take
// the XDG defaults; relative paths are ignored, as the XDG rules ask.
struct SearchFolders {
    std::string home;        // $HOME
    std::string configHome;  // $XDG_CONFIG_HOME, default ~/.config
    std::string configDirs;  // $XDG_CONFIG_DIRS, default /etc/xdg
    std::string dataHome;    // $XDG_DATA_HOME, default ~/.local/share
    std::string dataDirs;    // $XDG_DATA_DIRS, default /usr/local/share:/usr/share
    // The folders of the installed program: "<sysconfdir>/xdg" and
    // "<datadir>/lexikorn" of the prefix it was built for.
    std::string builtConfigDir;
    std::string builtDataDir;

    // The process's environment and the prefix of this build.
    static SearchFolders FromEnvironment();
};

// Where the settings file may lie, in the order of looking: beside the
// program, the user's configuration folder, each system configuration folder,
// the installed configuration folder. Repeats left out.
std::vector<std::string> SettingsFileCandidates(const std::string& programDir,
                                                const SearchFolders& folders);

// Where a data file `name` (the tips, the help document) may lie: in each of
// `firstDirs` in turn ("" is the current directory), then "lexikorn/<name>"
// under the user's and each system data folder, then the installed data
// folder. Repeats left out.
std::vector<std::string> DataFileCandidates(const std::vector<std::string>& firstDirs,
                                            std::string_view name, const SearchFolders& folders);

// The first candidate that is a regular file; else the first that exists in
// another form (a folder, a FIFO, a device: its reader then says what it is);
// else the first candidate, so that a message names the place of first
// choice. Empty only for no candidates.
std::string FirstExisting(const std::vector<std::string>& candidates);

// The settings file that the window and lexikorn-cli read.
std::string FindSettingsFile(const std::string& programDir);
// A data file of the program, looked for in `firstDirs` first.
std::string FindDataFile(const std::vector<std::string>& firstDirs, std::string_view name);

}  // namespace lexikorn
