// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/word_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "reference/text_mode_model.h"

namespace lexikorn {
namespace {

using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> ReadAll(const std::string& path) {
    WordFileReader reader;
    std::vector<std::string> words;
    if (!reader.Open(path))
        return {"<not opened>"};
    std::string_view word;
    while (reader.NextLine(word))
        words.emplace_back(word);
    return words;
}

// The lines of the file read as stretches of `stretchBytes` that meet, up to
// the stretch in which a 0x1A ends the data.
std::vector<std::string> ReadInStretches(const std::string& path, std::int64_t stretchBytes) {
    const std::int64_t size = WordFileSize(path);
    WordFileReader reader;
    std::vector<std::string> words;
    for (std::int64_t from = 0; from < size; from += stretchBytes) {
        if (!reader.OpenStretch(path, from, from + stretchBytes, size))
            return {"<not opened>"};
        std::string_view word;
        while (reader.NextLine(word))
            words.emplace_back(word);
        if (reader.EndOfDataSeen())
            break;
    }
    return words;
}

std::vector<std::string> ReferenceLines(const std::string& bytes) {
    return testing::TextModeWords(bytes);
}

struct FormatCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
};

TEST(WordFileReaderTest, ReadsAsATextModeStream) {
    const std::string a298(298, 'A');
    const std::string b299(299, 'B');
    const std::string c700(700, 'C');
    const std::vector<FormatCase> cases = {
        {"LF", "AAP\nNOOT\n", {"AAP", "NOOT"}},
        {"CR LF", "AAP\r\nNOOT\r\n", {"AAP", "NOOT"}},
        {"mixed line ends", "AAP\r\nNOOT\nMIES\r\n", {"AAP", "NOOT", "MIES"}},
        {"last line without newline", "AAP\nNOOT", {"AAP", "NOOT"}},
        {"empty lines are empty words", "AAP\n\n\r\nNOOT\n", {"AAP", "", "", "NOOT"}},
        {"only a newline", "\n", {""}},
        {"empty file", "", {}},
        {"0x1A ends the data", "AAP\nNO\x1AOT\nMIES\n", {"AAP", "NO"}},
        {"0x1A first",
         "\x1A"
         "AAP\n",
         {}},
        {"lone CR stays", "A\rB\nC\r", {"A\rB", "C\r"}},
        {"CR CR LF keeps one CR", "AB\r\r\n", {"AB\r"}},
        {"CR before 0x1A stays", "AB\r\x1A\n", {"AB\r"}},
        {"298 characters are one word", a298 + "\n", {a298}},
        {"298 characters CR LF are one word", a298 + "\r\n", {a298}},
        {"299 characters leave an empty piece", b299 + "\r\nX\n", {b299, "", "X"}},
        {"700 characters in three pieces",
         c700 + "\n",
         {std::string(299, 'C'), std::string(299, 'C'), std::string(102, 'C')}},
        {"long last line without newline",
         c700,
         {std::string(299, 'C'), std::string(299, 'C'), std::string(102, 'C')}},
        {"NUL bytes are kept", std::string("A\0B\n", 4), {std::string("A\0B", 3)}},
    };
    TempDir dir;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = dir.File("W05.DOC");
        WriteBytes(path, test.bytes);
        EXPECT_EQ(ReadAll(path), test.words);
        EXPECT_EQ(ReferenceLines(test.bytes), test.words) << "the reference disagrees";
        // Stretches that start and end anywhere: inside a CR LF, a piece, a
        // line, right after a newline.
        for (const std::int64_t stretchBytes : {1, 2, 3, 5, 17, 298, 299, 300, 301, 1000}) {
            EXPECT_EQ(ReadInStretches(path, stretchBytes), test.words)
                << "stretches of " << stretchBytes;
        }
    }
}

TEST(WordFileReaderTest, StretchesReadOnlyTheFirstLimitBytes) {
    TempDir dir;
    const std::string path = dir.File("W05.DOC");
    WriteBytes(path, "AAP\nNOOT\nMIES\n");
    WordFileReader reader;
    // As if the file had been 7 bytes long: NOOT's start is in, its end not.
    ASSERT_TRUE(reader.OpenStretch(path, 2, 7, 7));
    std::string_view word;
    ASSERT_TRUE(reader.NextLine(word));
    EXPECT_EQ(word, "NOO");
    EXPECT_EQ(reader.Position(), 7);
    EXPECT_FALSE(reader.NextLine(word));
    // No line starts in [1, 3).
    ASSERT_TRUE(reader.OpenStretch(path, 1, 3, 100));
    EXPECT_FALSE(reader.NextLine(word));
    EXPECT_FALSE(reader.OpenStretch(dir.File("missing"), 0, 10, 10));
}

TEST(WordFileReaderTest, AgreesWithTheStreamAcrossBlockBoundaries) {
    // Several blocks of lines of every length, CR LF and lone CRs, so that
    // lines, CR LF pairs and 299-byte pieces straddle the block ends.
    std::mt19937 random(12345);
    std::string bytes;
    while (bytes.size() < 1'300'000) {
        const int kind = static_cast<int>(random() % 100);
        std::size_t length = kind < 90 ? random() % 20 : random() % 900;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += random() % 50 == 0 ? '\r' : static_cast<char>('A' + random() % 26);
        }
        bytes += random() % 2 == 0 ? "\r\n" : "\n";
    }
    bytes += "TAIL";
    TempDir dir;
    const std::string path = dir.File("W19.DOC");
    WriteBytes(path, bytes);

    const auto expected = ReferenceLines(bytes);
    const auto actual = ReadAll(path);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "line " << i;
    }
    // Stretches of other sizes than the reader's block, meeting anywhere.
    for (const std::int64_t stretchBytes : {4093, 131072, 262147}) {
        EXPECT_EQ(ReadInStretches(path, stretchBytes), expected) << "stretches of " << stretchBytes;
    }
}

TEST(WordFileReaderTest, CrLfSplitOverAReadIsOneNewline) {
    // Whatever the size of the reads, some CR LF pair or 0x1A lands on the
    // seam for one of these offsets.
    TempDir dir;
    const std::string path = dir.File("W06.DOC");
    for (std::size_t seam : {65535u, 65536u, 131071u, 262143u, 262144u, 1048575u}) {
        SCOPED_TRACE(seam);
        std::string bytes;
        while (bytes.size() + 100 < seam)
            bytes += std::string(97, 'A') + "\r\n";
        bytes += std::string(seam - bytes.size(), 'B');
        bytes += "\r\nLAST\r\n";
        WriteBytes(path, bytes);
        const auto lines = ReadAll(path);
        EXPECT_EQ(lines, ReferenceLines(bytes));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "LAST");
    }
}

TEST(WordFileReaderTest, PositionCountsStoredBytes) {
    TempDir dir;
    const std::string path = dir.File("W04.DOC");
    WriteBytes(path, "HUIS\r\nBOOT\nEND\x1Atrailing");
    WordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::string_view word;
    EXPECT_EQ(reader.Position(), 0);
    ASSERT_TRUE(reader.NextLine(word));
    EXPECT_EQ(reader.Position(), 6);  // the CR counts
    ASSERT_TRUE(reader.NextLine(word));
    EXPECT_EQ(reader.Position(), 11);
    ASSERT_TRUE(reader.NextLine(word));
    EXPECT_EQ(word, "END");
    EXPECT_EQ(reader.Position(), 14);
    EXPECT_FALSE(reader.NextLine(word));
    EXPECT_FALSE(reader.NextLine(word));
}

TEST(WordFileReaderTest, ReopensAfterTheEnd) {
    TempDir dir;
    WriteBytes(dir.File("A.DOC"), "EEN\nTWEE\n");
    WriteBytes(dir.File("B.DOC"), "DRIE");
    WordFileReader reader;
    std::string_view word;
    ASSERT_TRUE(reader.Open(dir.File("A.DOC")));
    while (reader.NextLine(word)) {
    }
    ASSERT_TRUE(reader.Open(dir.File("B.DOC")));
    ASSERT_TRUE(reader.NextLine(word));
    EXPECT_EQ(word, "DRIE");
    EXPECT_EQ(reader.Position(), 4);
    EXPECT_FALSE(reader.NextLine(word));
}

TEST(WordFileReaderTest, MissingFileAndFolderDoNotOpen) {
    TempDir dir;
    WordFileReader reader;
    std::string_view word;
    EXPECT_FALSE(reader.Open(dir.File("missing.DOC")));
    EXPECT_FALSE(reader.NextLine(word));
    EXPECT_FALSE(reader.Open(dir.Path().string()));
    EXPECT_FALSE(reader.NextLine(word));
    EXPECT_EQ(WordFileSize(dir.File("missing.DOC")), -1);
    EXPECT_EQ(WordFileSize(dir.Path().string()), -1);
}

TEST(WordFileReaderTest, NeverOpenedReaderHasNoLines) {
    WordFileReader reader;
    std::string_view word;
    EXPECT_FALSE(reader.NextLine(word));
    EXPECT_EQ(reader.Position(), 0);
}

TEST(WordFileTest, SizeCountsEveryStoredByte) {
    TempDir dir;
    WriteBytes(dir.File("S.DOC"), "AB\r\nCD\x1A\x1A");
    EXPECT_EQ(WordFileSize(dir.File("S.DOC")), 8);
    WriteBytes(dir.File("E.DOC"), "");
    EXPECT_EQ(WordFileSize(dir.File("E.DOC")), 0);
}

TEST(WordFileTest, NameHasTwoDigitsAndDoc) {
    EXPECT_EQ(WordFileName("/data/nl", 2), "/data/nl02.DOC");
    EXPECT_EQ(WordFileName("/data/nl", 19), "/data/nl19.DOC");
    EXPECT_EQ(WordFileName("", 7), "07.DOC");
}

}  // namespace
}  // namespace lexikorn
