// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_locations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fixture.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Every folder of the lookup inside one temporary folder.
struct Tree {
    // Declared before programDir, whose initializer calls dir.File: members are initialized in the
    // order of declaration, so swapping them would use dir before it exists.
    TempDir dir;
    SearchFolders folders;
    std::string programDir = dir.File("bin");

    // Gives each place its own folder name, so that the path found tells which place won. The
    // folders are only named here; a test creates the ones its case needs.
    Tree() {
        folders.home = dir.File("home");
        folders.configHome = dir.File("config-home");
        folders.configDirs = dir.File("etc1") + ":" + dir.File("etc2");
        folders.dataHome = dir.File("data-home");
        folders.dataDirs = dir.File("share1") + ":" + dir.File("share2");
        folders.builtConfigDir = dir.File("built-etc");
        // Already ends in the program's own folder, unlike builtConfigDir: the lookup adds
        // lexikorn/ to the built-in settings folder but uses the built-in data folder as it
        // stands.
        folders.builtDataDir = dir.File("built-share/lexikorn");
    }
};

TEST(FindSettingsFile, FirstThatExistsInTheOrderOfLooking) {
    struct Case {
        std::string name;
        // The order within a list carries no meaning. Some cases name the later folder first, to
        // show that the lookup order decides and not the order of creation.
        std::vector<std::string> present;  // relative to the tree
        std::string found;
    };
    // Together the cases fix three steps: the first regular file wins; without one, something else
    // standing in a candidate's place is returned; with nothing there at all, the first candidate
    // is returned, so that a message has a path to name.
    const std::vector<Case> cases = {
        {"beside the program wins",
         {"bin/lexikorn.ini", "config-home/lexikorn/lexikorn.ini", "etc1/lexikorn/lexikorn.ini"},
         "bin/lexikorn.ini"},
        {"the user's before the system's",
         {"config-home/lexikorn/lexikorn.ini", "etc1/lexikorn/lexikorn.ini"},
         "config-home/lexikorn/lexikorn.ini"},
        {"the system folders in their order",
         {"etc2/lexikorn/lexikorn.ini", "etc1/lexikorn/lexikorn.ini"},
         "etc1/lexikorn/lexikorn.ini"},
        {"the second system folder", {"etc2/lexikorn/lexikorn.ini"}, "etc2/lexikorn/lexikorn.ini"},
        {"the installed folder last",
         {"built-etc/lexikorn/lexikorn.ini"},
         "built-etc/lexikorn/lexikorn.ini"},
        {"none: beside the program, for the message", {}, "bin/lexikorn.ini"},
        {"a folder in the file's place counts: its reader says what is wrong",
         {"config-home/lexikorn/lexikorn.ini/"},
         "config-home/lexikorn/lexikorn.ini"},
        {"a FIFO in the user's place does not hide the system's file",
         {"config-home/lexikorn/lexikorn.ini|", "etc1/lexikorn/lexikorn.ini"},
         "etc1/lexikorn/lexikorn.ini"},
        {"nor does a folder or a device",
         {"bin/lexikorn.ini/", "config-home/lexikorn/lexikorn.ini@", "etc2/lexikorn/lexikorn.ini"},
         "etc2/lexikorn/lexikorn.ini"},
        {"a FIFO alone is named, for its reader to say what it is",
         {"config-home/lexikorn/lexikorn.ini|"},
         "config-home/lexikorn/lexikorn.ini"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Tree tree;
        for (const std::string& file : test.present) {
            // A last '/' makes a folder, '|' a FIFO, '@' a link to a device.
            const std::filesystem::path path = tree.dir.Path() / file.substr(0, file.size() - 1);
            // For a plain file the cut has taken a real letter (bin/lexikorn.ini became
            // bin/lexikorn.in), so the last branch builds its path from the uncut name.
            if (file.back() == '/') {
                std::filesystem::create_directories(path);
            } else if (file.back() == '|') {
                std::filesystem::create_directories(path.parent_path());
                // mkfifo makes no parent folders, hence the step before it. A failure here ends
                // the whole test, not just this case.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            } else if (file.back() == '@') {
                std::filesystem::create_directories(path.parent_path());
                // A link gives a character device without the rights that making a device node
                // would take; the lookup has to follow it to see what it is.
                std::filesystem::create_symlink("/dev/null", path);
            } else
                WriteBytes(tree.dir.Path() / file, "[bestand]\n");
        }
        EXPECT_EQ(FirstExisting(SettingsFileCandidates(tree.programDir, tree.folders)),
                  tree.dir.File(test.found));
    }
}

// Compares the candidate lists only, so none of these folders has to exist on the machine that
// runs the test.
TEST(FindSettingsFile, XdgDefaultsAndIgnoredValues) {
    SearchFolders folders;
    // With only home set, the user's folder falls back to ~/.config and the system list to
    // /etc/xdg, while the empty built-in folder adds no candidate.
    folders.home = "/home/u";
    EXPECT_EQ(
        SettingsFileCandidates("/opt/bin", folders),
        (std::vector<std::string>{"/opt/bin/lexikorn.ini", "/home/u/.config/lexikorn/lexikorn.ini",
                                  "/etc/xdg/lexikorn/lexikorn.ini"}));
    // Relative and empty entries are ignored, as the XDG rules ask; a repeat
    // is looked at once.
    folders.configHome = "relatief";
    // Splits into "", "rel", "/etc/xdg", "" and "/x/". Only the two absolute entries stay, and the
    // closing slash of /x/ is not doubled in the candidate.
    folders.configDirs = ":rel:/etc/xdg::/x/";
    // The same folder as an entry of the list above, so it must not add a second candidate.
    folders.builtConfigDir = "/etc/xdg";
    EXPECT_EQ(
        SettingsFileCandidates("/opt/bin", folders),
        (std::vector<std::string>{"/opt/bin/lexikorn.ini", "/home/u/.config/lexikorn/lexikorn.ini",
                                  "/etc/xdg/lexikorn/lexikorn.ini", "/x/lexikorn/lexikorn.ini"}));
    // Without a home folder there is no user folder to look in.
    folders.home.clear();
    // An empty program folder gives the bare file name, relative to the current directory, and not
    // /lexikorn.ini.
    EXPECT_EQ(SettingsFileCandidates("", folders).front(), "lexikorn.ini");
    // The three are the bare name, the one in /etc/xdg and the one in /x.
    EXPECT_EQ(SettingsFileCandidates("", folders).size(), 3u);
}

// Here the caller passes the leading folders itself, and they are tried in the order given before
// the user's, the system's and the installed data folder.
TEST(FindDataFile, FirstThatExistsInTheOrderOfLooking) {
    struct Case {
        std::string name;
        std::vector<std::string> present;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"the first folder wins",
         {"work/tips.txt", "bin/tips.txt", "data-home/lexikorn/tips.txt"},
         "work/tips.txt"},
        {"the second folder",
         {"bin/tips.txt", "data-home/lexikorn/tips.txt", "share1/lexikorn/tips.txt"},
         "bin/tips.txt"},
        {"the user's data folder",
         {"data-home/lexikorn/tips.txt", "share1/lexikorn/tips.txt"},
         "data-home/lexikorn/tips.txt"},
        {"the system data folders in their order",
         {"share2/lexikorn/tips.txt", "share1/lexikorn/tips.txt"},
         "share1/lexikorn/tips.txt"},
        {"the installed data folder last",
         {"built-share/lexikorn/tips.txt"},
         "built-share/lexikorn/tips.txt"},
        {"none: the first folder", {}, "work/tips.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Tree tree;
        for (const std::string& file : test.present)
            WriteBytes(tree.dir.Path() / file, "Tip\n");
        EXPECT_EQ(FirstExisting(DataFileCandidates({tree.dir.File("work"), tree.programDir},
                                                   "tips.txt", tree.folders)),
                  tree.dir.File(test.found));
    }
}

TEST(FindDataFile, CurrentDirectoryAndXdgDefaults) {
    SearchFolders folders;
    folders.home = "/home/u";
    // Equals what the default system folder /usr/share yields once lexikorn is added, so the
    // expected list holds that path once: five entries, not six.
    folders.builtDataDir = "/usr/share/lexikorn";
    EXPECT_EQ(DataFileCandidates({"", "/usr/bin"}, "tips.txt", folders),
              (std::vector<std::string>{
                  "tips.txt", "/usr/bin/tips.txt", "/home/u/.local/share/lexikorn/tips.txt",
                  "/usr/local/share/lexikorn/tips.txt", "/usr/share/lexikorn/tips.txt"}));
}

}  // namespace
}  // namespace lexikorn
