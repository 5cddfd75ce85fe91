// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

const std::string kMissingMessageTail =
    " niet gevonden\nMaak 'm in programmadirectory:\t\t\t          \n[bestand]\n"
    "ned=naam_woordbestand\neng=name_word_file";
// Stands in a case for the message about an absent [bestand], which names the
// file read.
const std::string kNoSectionMessage = "Rubriek [bestand] niet in ";

struct Expected {
    Expected() = default;
    Expected(std::array<std::string, 4> captions, std::array<std::string, 4> paths,
             std::string fontFace = "Fixedsys", std::string message = "")
        : captions(std::move(captions)),
          paths(std::move(paths)),
          fontFace(std::move(fontFace)),
          message(std::move(message)) {}

    // An empty caption stands for the source's default caption.
    std::array<std::string, 4> captions{};
    std::array<std::string, 4> paths{};
    std::string fontFace = "Fixedsys";
    std::string message;
};

struct LoadCase {
    std::string name;
    std::string ini;
    Expected expected;
};

TEST(LoadSettings, MissingFileGivesMessageWithPathAndDefaultSources) {
    TempDir dir;
    const std::string path = SettingsPath(dir.Path().string());
    EXPECT_EQ(path, dir.File("lexikorn.ini"));
    const Settings settings = LoadSettings(path);
    EXPECT_EQ(settings.message, path + kMissingMessageTail);
    EXPECT_EQ(settings.sources[0].path, "C:\\WOORDEN\\WRD");
    EXPECT_EQ(settings.sources[1].path, "C:\\WORDS\\WRD");
    EXPECT_EQ(settings.sources[2].path, "");
    EXPECT_EQ(settings.sources[3].path, "");
    EXPECT_EQ(settings.sources[0].caption, "Woorden(1)");
    EXPECT_EQ(settings.sources[3].caption, "Woorden(4)");
    EXPECT_EQ(settings.fontFace, "Fixedsys");
}

// Whatever stands in the file's place, the reader comes back at once with a
// message that says what is wrong, and the sources of a missing file.
TEST(LoadSettings, WhatIsNoReadableFileIsReportedWithItsCause) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        std::string messageTail;  // after the path
    };
    const std::vector<Case> cases = {
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); },
         " kan niet gelezen worden: is een map"},
        // Opened without O_NONBLOCK this would wait for a writer for ever.
        {"a FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         " kan niet gelezen worden: geen gewoon bestand (een FIFO)"},
        {"a character device",
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
         " kan niet gelezen worden: geen gewoon bestand (een apparaat)"},
        {"a dangling link",
         [](const auto& path) { std::filesystem::create_symlink("nergens.ini", path); },
         kMissingMessageTail},
        {"more than 1 MB",
         [](const auto& path) {
             WriteBytes(path, "[bestand]\nned=/n\n" + std::string(IniFile::kMaxFileBytes, ';'));
         },
         " is groter dan 1 MB; zo groot is geen instellingenbestand"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        const std::string path = dir.File("lexikorn.ini");
        test.make(path);
        const Settings settings = LoadSettings(path);
        EXPECT_EQ(settings.message, path + test.messageTail);
        EXPECT_EQ(settings.sources[0].path, "C:\\WOORDEN\\WRD");
        EXPECT_EQ(settings.sources[0].caption, "Woorden(1)");
    }
}

TEST(LoadSettings, FileWithoutReadPermissionSaysSo) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "this user reads files without read permission (root)";
    TempDir dir;
    const std::string path = dir.File("lexikorn.ini");
    WriteBytes(path, "[bestand]\nned=/n\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(LoadSettings(path).message, path + " kan niet gelezen worden: geen toegang");
}

TEST(LoadSettings, FileOfExactlyTheLimitIsRead) {
    TempDir dir;
    const std::string head = "[bestand]\nned=/n\n";
    WriteBytes(dir.Path() / "lexikorn.ini",
               head + std::string(IniFile::kMaxFileBytes - head.size(), ';'));
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.message, "");
    EXPECT_EQ(settings.sources[0].path, "/n");
}

TEST(LoadSettings, Table) {
    const std::string longValue(400, 'x');
    const std::vector<LoadCase> cases = {
        {"two keys in file order",
         "[bestand]\nned=/w/ned/WRD\neng=/w/eng/WRD\n",
         {{"ned", "eng", "Woorden(3)", "Woorden(4)"}, {"/w/ned/WRD", "/w/eng/WRD", "", ""}}},
        {"order of the file, not of the names",
         "[bestand]\nzz=/z\naa=/a\nmm=/m\n",
         {{"zz", "aa", "mm", "Woorden(4)"}, {"/z", "/a", "/m", ""}}},
        {"six keys: only the first five count (the fifth below)",
         "[bestand]\na=1\nb=2\nc=3\nd=4\ne=5\nf=6\n",
         {{"a", "b", "c", "d"}, {"1", "2", "3", "4"}}},
        {"only a font section",
         "[font]\nface=Courier\n",
         {{"Woorden(1)", "Woorden(2)", "Woorden(3)", "Woorden(4)"},
          {},
          "Courier",
          kNoSectionMessage}},
        {"empty bestand section: no message, no marker paths", "[bestand]\n[font]\n", {}},
        {"empty value: caption and empty path",
         "[bestand]\nleeg=\neng=/e\n",
         {{"leeg", "eng", "Woorden(3)", "Woorden(4)"}, {"", "/e", "", ""}}},
        {"value equal to the marker is a missing key",
         "[bestand]\nned=%^*&\neng=/e\n",
         {{"Woorden(1)", "eng", "Woorden(3)", "Woorden(4)"}, {"", "/e", "", ""}}},
        {"first key named as the marker: section counts as absent",
         "[bestand]\n%^*&=/x\neng=/e\n",
         {{"Woorden(1)", "Woorden(2)", "Woorden(3)", "Woorden(4)"},
          {},
          "Fixedsys",
          kNoSectionMessage}},
        {"section and key names in any case",
         "[BeStAnD]\nNed=/n\n[FONT]\nFACE=Lucida\n",
         {{"Ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/n", "", "", ""}, "Lucida"}},
        {"blanks around names and values trimmed, CR LF",
         "  [ bestand ]  \r\n  ned  =   /w/mijn woorden/WRD  \r\n[font]\r\n face =\tArial \r\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"},
          {"/w/mijn woorden/WRD", "", "", ""},
          "Arial"}},
        {"comments skipped",
         "; lexikorn.ini\n[bestand]\n;ned=/oud\nned=/nieuw\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/nieuw", "", "", ""}}},
        {"first of repeated keys wins and counts once",
         "[bestand]\nned=/een\nNED=/twee\neng=/e\n",
         {{"ned", "eng", "Woorden(3)", "Woorden(4)"}, {"/een", "/e", "", ""}}},
        {"font section without face keeps Fixedsys",
         "[bestand]\nned=/n\n[font]\nsize=8\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/n", "", "", ""}}},
        {"empty face gives an empty face name",
         "[bestand]\nned=/n\n[font]\nface=\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/n", "", "", ""}, ""}},
        {"value longer than 259 characters is cut",
         "[bestand]\nned=" + longValue + "\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {std::string(259, 'x'), "", "", ""}}},
        {"values are bytes, kept as they stand",
         "[bestand]\nW\xC9RELD=/w/\xE9\xE9n\n",
         {{"W\xC9RELD", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/w/\xE9\xE9n", "", "", ""}}},
        {"garbage lines ignored",
         "\x01\x02garbage\n=novalue\n[bestand\nkey=lost\n[]\n[bestand]\nnoequals\n\xFF\xFE=\x80\n"
         "ned=/n\n",
         {{"\xFF\xFE", "ned", "Woorden(3)", "Woorden(4)"}, {"\x80", "/n", "", ""}}},
        {"keys before any section belong to none",
         "ned=/los\n[bestand]\neng=/e\n",
         {{"eng", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/e", "", "", ""}}},
        {"quoted value",
         "[bestand]\nned=\"/w/met blank/WRD\"\n",
         {{"ned", "Woorden(2)", "Woorden(3)", "Woorden(4)"}, {"/w/met blank/WRD", "", "", ""}}},
        {"empty file", "", {{}, {}, "Fixedsys", kNoSectionMessage}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        WriteBytes(dir.Path() / "lexikorn.ini", test.ini);
        const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
        Expected expected = test.expected;
        for (std::size_t i = 0; i < 4; ++i) {
            if (expected.captions[i].empty())
                expected.captions[i] = "Woorden(" + std::to_string(i + 1) + ")";
            EXPECT_EQ(settings.sources[i].caption, expected.captions[i]) << "source " << i + 1;
            EXPECT_EQ(settings.sources[i].path, expected.paths[i]) << "source " << i + 1;
        }
        EXPECT_EQ(settings.fontFace, expected.fontFace);
        if (expected.message == kNoSectionMessage)
            expected.message += dir.File("lexikorn.ini");
        EXPECT_EQ(settings.message, expected.message);
    }
}

// The layers of a settings lookup: beside the program, the user's, the system's.
struct LayerCase {
    std::string name;
    // One text per layer; std::nullopt: no file there.
    std::array<std::optional<std::string>, 3> files;
    std::array<std::string, 2> paths;  // of sources 1 and 2
    std::string fontFace;
    std::string message;  // "@N" stands for the path of layer N
};

TEST(LoadSettings, LayersAddSectionBySection) {
    const std::vector<LayerCase> cases = {
        {"the user's [font] keeps the system's [bestand]",
         {std::nullopt, "[font]\nface=Courier\n", "[bestand]\nned=/sys/ned\neng=/sys/eng\n"},
         {"/sys/ned", "/sys/eng"},
         "Courier",
         ""},
        {"a section is taken whole from the first file that has it",
         {std::nullopt, "[bestand]\neigen=/mijn\n", "[bestand]\nned=/sys/ned\neng=/sys/eng\n"},
         {"/mijn", ""},
         "Fixedsys",
         ""},
        {"beside the program weighs most",
         {"[bestand]\nbouw=/build\n", "[bestand]\neigen=/mijn\n[font]\nface=Arial\n",
          "[font]\nface=Courier\n"},
         {"/build", ""},
         "Arial",
         ""},
        {"no [bestand] anywhere names every file read",
         {std::nullopt, "[font]\nface=Courier\n", "[Tip]\nStartUp=0\n"},
         {"", ""},
         "Courier",
         "Rubriek [bestand] niet in @1 of @2"},
        {"only the system's file",
         {std::nullopt, std::nullopt, "[bestand]\nned=/sys/ned\n"},
         {"/sys/ned", ""},
         "Fixedsys",
         ""},
        {"no file at all: the first place is named",
         {std::nullopt, std::nullopt, std::nullopt},
         {"C:\\WOORDEN\\WRD", "C:\\WORDS\\WRD"},
         "Fixedsys",
         "@0 niet gevonden\nMaak 'm in programmadirectory:\t\t\t          \n[bestand]\n"
         "ned=naam_woordbestand\neng=name_word_file"},
        {"a folder in a layer's place is passed over",
         {std::nullopt, "folder", "[bestand]\nned=/sys/ned\n"},
         {"/sys/ned", ""},
         "Fixedsys",
         ""},
        {"only a folder: told for what it is",
         {std::nullopt, "folder", std::nullopt},
         {"C:\\WOORDEN\\WRD", "C:\\WORDS\\WRD"},
         "Fixedsys",
         "@1 kan niet gelezen worden: is een map"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        std::vector<std::string> layers;
        for (std::size_t i = 0; i < test.files.size(); ++i) {
            layers.push_back(dir.File("layer" + std::to_string(i) + "/lexikorn.ini"));
            if (test.files[i] == "folder")
                std::filesystem::create_directories(layers.back());
            else if (test.files[i])
                WriteBytes(layers.back(), *test.files[i]);
        }
        const Settings settings = LoadSettings(layers);
        EXPECT_EQ(settings.sources[0].path, test.paths[0]);
        EXPECT_EQ(settings.sources[1].path, test.paths[1]);
        EXPECT_EQ(settings.fontFace, test.fontFace);
        std::string message = test.message;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string mark = "@" + std::to_string(i);
            if (const auto at = message.find(mark); at != std::string::npos)
                message.replace(at, mark.size(), layers[i]);
        }
        EXPECT_EQ(settings.message, message);
    }
}

TEST(LoadSettings, UnreadableLayerIsReportedAndPassedOver) {
    TempDir dir;
    const std::string user = dir.File("user/lexikorn.ini");
    const std::string system = dir.File("system/lexikorn.ini");
    WriteBytes(user, std::string(IniFile::kMaxFileBytes + 1, 'x'));
    WriteBytes(system, "[bestand]\nned=/sys/ned\n");
    Settings settings = LoadSettings(std::vector<std::string>{user, system});
    EXPECT_EQ(settings.sources[0].path, "/sys/ned");
    EXPECT_EQ(settings.message, user + " is groter dan 1 MB; zo groot is geen instellingenbestand");

    // Nothing readable at all: as the single unreadable file gives it.
    std::filesystem::remove(system);
    settings =
        LoadSettings(std::vector<std::string>{dir.File("beside/lexikorn.ini"), user, system});
    EXPECT_EQ(settings.sources[0].path, "C:\\WOORDEN\\WRD");
    EXPECT_EQ(settings.message, LoadSettings(user).message);
}

TEST(IniFile, AbsentAndEmptyAreToldApart) {
    const IniFile ini = IniFile::Parse("[a]\nleeg=\n[b]\n");
    EXPECT_TRUE(ini.HasSection("a"));
    EXPECT_TRUE(ini.HasSection("B"));
    EXPECT_FALSE(ini.HasSection("c"));
    EXPECT_EQ(ini.Value("a", "leeg"), std::optional<std::string>(""));
    EXPECT_EQ(ini.Value("a", "weg"), std::nullopt);
    EXPECT_EQ(ini.Value("c", "leeg"), std::nullopt);
    EXPECT_TRUE(ini.Keys("b").empty());
    EXPECT_TRUE(ini.Keys("c").empty());
}

TEST(IniFile, SectionWrittenTwiceIsReadAsOne) {
    const IniFile ini = IniFile::Parse("[a]\nx=1\n[b]\ny=2\n[A]\nz=3\nx=4\n");
    EXPECT_EQ(ini.Keys("a"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(ini.Value("a", "x"), std::optional<std::string>("1"));
}

TEST(IniFile, HugeLinesAndEveryByteNeverBreakIt) {
    std::string text = "[bestand]\nned=" + std::string(1 << 20, 'a') + "\n";
    for (int byte = 0; byte < 256; ++byte) {
        text += static_cast<char>(byte);
        if (byte % 7 == 0)
            text += "=[]\r";
    }
    text += "\n[" + std::string(100000, '[') + "\n" + std::string(100000, '=') + "\neng=/e";
    const IniFile ini = IniFile::Parse(text);
    ASSERT_EQ(ini.Value("bestand", "ned").value_or("").size(), std::size_t{1} << 20);
    TempDir dir;
    // Within the reader's limit of 1 MB.
    WriteBytes(dir.Path() / "lexikorn.ini", text.substr(text.size() - (1 << 18)) + "\n" +
                                                "[bestand]\nned=" + std::string(1 << 18, 'a'));
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.sources[0].path, std::string(259, 'a'));
}

TEST(LoadSettings, LongKeysAreCutAsCaptions) {
    TempDir dir;
    const std::string longKey(5000, 'k');
    WriteBytes(dir.Path() / "lexikorn.ini", "[bestand]\n" + longKey + "=/lang\nkort=/kort\n");
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.sources[0].caption, std::string(99, 'k'));
    EXPECT_EQ(settings.sources[0].path, "/lang");
    EXPECT_EQ(settings.sources[1].caption, "kort");
}

TEST(LoadSettings, ByteOrderMarkAtTheStartIsSkipped) {
    TempDir dir;
    WriteBytes(dir.Path() / "lexikorn.ini", "\xEF\xBB\xBF[bestand]\nned=/n\n");
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.message, "");
    EXPECT_EQ(settings.sources[0].caption, "ned");
    EXPECT_EQ(settings.sources[0].path, "/n");
    // Only at the start: elsewhere the bytes belong to a name.
    EXPECT_EQ(IniFile::Parse("[a]\n\xEF\xBB\xBFx=1\n").Keys("a"),
              std::vector<std::string>{"\xEF\xBB\xBFx"});
}

TEST(IniFile, ManySectionsAndKeysAreReadInOneGo) {
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "[s" + std::to_string(i) + "]\nk" + std::to_string(i) + "=v\nK" +
                std::to_string(i) + "=w\n";
    text += "[S39999]\nlaatste=x\n";
    const IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Keys("s39999"), (std::vector<std::string>{"k39999", "laatste"}));
    EXPECT_EQ(ini.Value("s0", "K0"), std::optional<std::string>("v"));
}

TEST(SettingsPath, BesideTheProgram) {
    EXPECT_EQ(SettingsPath("/opt/lexikorn/bin"), "/opt/lexikorn/bin/lexikorn.ini");
    EXPECT_EQ(SettingsPath("/opt/lexikorn/bin/"), "/opt/lexikorn/bin/lexikorn.ini");
    EXPECT_EQ(SettingsPath(""), "lexikorn.ini");
}

TEST(BaseFromWordFile, Table) {
    struct Case {
        std::string path;
        std::string base;
    };
    const std::vector<Case> cases = {
        {"/w/WRD05.DOC", "/w/WRD"},
        {"C:\\WOORDEN\\WRD05.DOC", "C:\\WOORDEN\\WRD"},
        {"D:\\LIJST\\NL12.DOC", "D:\\LIJST\\NL"},
        {"C:\\LIJST\\WOORDEN.DOC", "C:\\LIJST\\WOORD"},
        {"/w/lijst.txt", "/w/lij"},
        {"/w.d/WRD05", "/w.d/WRD"},  // no extension: the dot of the folder does not count
        {"/w/WRD05.", "/w/WRD"},     // a name ending in a dot
        {"/w/5.DOC", "/w/"},         // too short to cut two: never into the folder
        {"/w/.DOC", "/w/"},
        {"/w/", "/w/"},
        {"X.DOC", ""},
        {".", ""},
        {"", ""},
        {"WRD19.DOC", "WRD"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(BaseFromWordFile(test.path), test.base);
    }
}

// The fifth source, the letter games' set, and the game that scores.
TEST(LoadSettings, FifthSourceAndTheScoringGame) {
    struct Case {
        std::string ini;
        std::string fifthCaption;
        std::string fifthPath;
        games::Game game;
    };
    const Case cases[] = {
        {"[bestand]\na=1\nb=2\nc=3\nd=4\nspel=/s/WRD\nf=6\n", "spel", "/s/WRD",
         games::Game::Scrabble},
        {"[bestand]\na=1\n[spel]\ntelling=wordfeud\n", "Woorden(5)", "", games::Game::Wordfeud},
        {"[bestand]\na=1\n[spel]\ntelling = Wordfeud \n", "Woorden(5)", "", games::Game::Wordfeud},
        {"[bestand]\na=1\n[spel]\ntelling=scrabble\n", "Woorden(5)", "", games::Game::Scrabble},
        // Any other game is Scrabble's values.
        {"[bestand]\na=1\n[spel]\ntelling=monopoly\n", "Woorden(5)", "", games::Game::Scrabble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempDir dir;
        WriteBytes(dir.Path() / "lexikorn.ini", c.ini);
        const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
        EXPECT_EQ(settings.sources[4].caption, c.fifthCaption);
        EXPECT_EQ(settings.sources[4].path, c.fifthPath);
        EXPECT_EQ(settings.scoreGame, c.game);
    }
}

}  // namespace
}  // namespace lexikorn
