#include "settings_file.h"

#include <gtest/gtest.h>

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
const std::string kNoSectionMessage = "Rubriek [bestand] niet in lexikorn.ini";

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

TEST(LoadSettings, FolderInPlaceOfTheFileCountsAsMissing) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "lexikorn.ini");
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.message, dir.File("lexikorn.ini") + kMissingMessageTail);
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
        {"six keys: only the first four count",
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
        EXPECT_EQ(settings.message, expected.message);
    }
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
    WriteBytes(dir.Path() / "lexikorn.ini", text);
    const Settings settings = LoadSettings(dir.File("lexikorn.ini"));
    EXPECT_EQ(settings.sources[0].path, std::string(259, 'a'));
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

}  // namespace
}  // namespace lexikorn
