// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "list_window.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::ListWindow;

TEST(CompareLines, BytesUnsignedAndPrefixFirst) {
    struct Case {
        std::string a, b;
        int sign;
    };
    const Case cases[] = {
        {"AAN", "AANBOD", -1},
        {"AANBOD", "AAN", 1},
        {"Zee", "aap", -1},         // capitals before small letters
        {" 4. DAK", "10. AA", -1},  // a blank before a digit
        {"\xE9t", "zz", 1},         // accented bytes above ASCII, not below
        {"", "A", -1},
        {"ABC", "ABC", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        const int result = CompareLines(c.a, c.b);
        // Only the sign of the result is promised, so it is brought down to -1, 0 or 1 first: a
        // result of 5 gives 1 - 0, one of -5 gives 0 - 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

// The state names the order that the next click applies, and the click then moves it on. The
// status line takes no part in the sorting and stays last.
TEST(OnSort, CyclesThroughTheFourOrders) {
    ListWindow window({"DAK", "AAP", "BOOM", "Totaal: 3"});
    int sortState = 0;
    const Lines expected[] = {
        {"AAP", "BOOM", "DAK", "Totaal: 3"},  // ascending
        {"DAK", "BOOM", "AAP", "Totaal: 3"},  // descending
        {"DAK", "BOOM", "AAP", "Totaal: 3"},  // backwards ascending: KAD, MOOB, PAA
        {"AAP", "BOOM", "DAK", "Totaal: 3"},  // backwards descending
        {"AAP", "BOOM", "DAK", "Totaal: 3"},  // ascending again
    };
    // Each click sorts what the click before it left behind, in the same window.
    for (int click = 0; click < 5; ++click) {
        SCOPED_TRACE("click " + std::to_string(click + 1));
        OnSort(window, sortState);
        EXPECT_EQ(window.lines, expected[click]);
        // Some neighbouring orders give the same list here, such as clicks 2 and 3, so the state
        // is checked too. After the fourth click it is back at 0.
        EXPECT_EQ(sortState, (click + 1) % 4);
    }
}

TEST(OnSort, BackwardsOrderGroupsEndings) {
    // Backwards: KAAM, KAD, NEPAARG, NEPUL, TAAH
    ListWindow window({"MAAK", "GRAAPEN", "HAAT", "DAK", "LUPEN", "Totaal: 5"});
    // State 2 is backwards ascending, entered directly instead of by two clicks. The lines are
    // compared from their last byte to their first but stay in the list as they were, so DAK sorts
    // as KAD.
    int sortState = 2;
    OnSort(window, sortState);
    EXPECT_EQ(window.lines, (Lines{"MAAK", "DAK", "GRAAPEN", "LUPEN", "HAAT", "Totaal: 5"}));
    EXPECT_EQ(sortState, 3);
}

TEST(OnSort, OrdersBytesAsTheyStand) {
    struct Case {
        const char* name;
        Lines lines;
        Lines ascending;
    };
    const Case cases[] = {
        {"case", {"aap", "Beer", "AAP", "beer"}, {"AAP", "Beer", "aap", "beer"}},
        {"prefix", {"AANBOD", "AAN", "AANBODEN"}, {"AAN", "AANBOD", "AANBODEN"}},
        {"length prefix",
         {"10. AANBESTEDEN", " 4. ZEEP", " 5. AARDE"},
         {" 4. ZEEP", " 5. AARDE", "10. AANBESTEDEN"}},
        {"duplicates", {"B", "A", "B", "A", "B"}, {"A", "A", "B", "B", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = c.lines;
        // A status line that was sorted along would show: in the first case "Totaal" belongs
        // between "Beer" and "aap" by its bytes.
        lines.push_back("Totaal");
        ListWindow window(lines);
        int sortState = 0;
        OnSort(window, sortState);
        Lines expected = c.ascending;
        expected.push_back("Totaal");
        EXPECT_EQ(window.lines, expected);
    }
}

TEST(OnSort, OneResultLineOrNoneIsLeftAlone) {
    const Lines lists[] = {{}, {"Totaal: 0"}, {"ZEBRA", "Totaal: 1"}};
    for (const Lines& lines : lists) {
        SCOPED_TRACE(std::to_string(lines.size()) + " lines");
        ListWindow window(lines);
        // Starting at 3 makes a wrongly advanced state visible as 0. With fewer than two result
        // lines a click must change neither the list nor the cycle.
        int sortState = 3;
        OnSort(window, sortState);
        EXPECT_EQ(window.lines, lines);
        EXPECT_EQ(sortState, 3);
    }
}

TEST(SortAscending, MatchesAFullSortOnManyShapes) {
    // Sorted, reversed, all equal, organ-pipe and pseudo-random inputs: the
    // shapes that push a middle-pivot quicksort to its range ends.
    std::vector<Lines> inputs;
    Lines sorted, reversed, equal, organ, random;
    unsigned seed = 12345;
    for (int k = 0; k < 300; ++k) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "W%04d", k);
        sorted.push_back(buffer);
        reversed.insert(reversed.begin(), buffer);
        equal.push_back("ZELFDE");
        // The numbers climb from 0 to 150 and fall back to 1, so 1 to 149 each occur twice, once
        // on either side of the middle.
        std::snprintf(buffer, sizeof buffer, "W%04d", k < 150 ? k : 300 - k);
        organ.push_back(buffer);
        // Unsigned arithmetic wraps around by definition, and with the fixed seed every run sorts
        // the same lines.
        seed = seed * 1103515245u + 12345u;
        // One to three equal capitals followed by a byte from 0x80 to 0xFF: many shared
        // beginnings, with the order often decided by bytes that are negative where char is
        // signed.
        random.push_back(std::string(1 + seed % 3, static_cast<char>('A' + (seed >> 8) % 26)) +
                         static_cast<char>(0x80 + (seed >> 16) % 128));
    }
    inputs = {sorted, reversed, equal, organ, random};
    for (std::size_t shape = 0; shape < inputs.size(); ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        Lines up = inputs[shape];
        // Both bounds are inclusive, so the last index is passed, 299 here, and not the size.
        SortAscending(up, 0, static_cast<int>(up.size()) - 1);
        Lines down = inputs[shape];
        SortDescending(down, 0, static_cast<int>(down.size()) - 1);
        for (std::size_t k = 1; k < up.size(); ++k) {
            // If no neighbours are out of order, the whole list is in order. Equal neighbours are
            // allowed because the shapes contain duplicates.
            EXPECT_LE(CompareLines(up[k - 1], up[k]), 0) << k;
            EXPECT_GE(CompareLines(down[k - 1], down[k]), 0) << k;
        }
        // Ordered neighbours alone would not reveal a line that was lost or written twice during
        // the swaps.
        EXPECT_TRUE(std::is_permutation(up.begin(), up.end(), inputs[shape].begin()));
    }
}

TEST(OnRestore, PutsBackTheSavedLinesWithAStatusLine) {
    const Lines saved = {"DAK", "AAP", "BOOM"};
    ListWindow window({"AAP", "Doorzoeken gevonden: 1."});
    // State 1 stands for a list already sorted once. Restoring leaves it alone, so the sort
    // further down applies the descending order and moves it to 2.
    int sortState = 1;
    OnRestore(window, saved);
    EXPECT_EQ(window.lines, (Lines{"DAK", "AAP", "BOOM", "3 regels hersteld"}));

    // A sort in between: the lines come back in search order, and the sort
    // cycle goes on where it was.
    OnSort(window, sortState);
    EXPECT_EQ(sortState, 2);
    OnRestore(window, saved);
    EXPECT_EQ(window.lines, (Lines{"DAK", "AAP", "BOOM", "3 regels hersteld"}));
    EXPECT_EQ(sortState, 2);
}

// The lines on show are cleared even when there is nothing to put in their place, and the count in
// the status line is that of the saved lines, not of the removed ones.
TEST(OnRestore, NothingSavedGivesOnlyTheStatusLine) {
    ListWindow window({"X", "Totaal: 1"});
    OnRestore(window, {});
    EXPECT_EQ(window.lines, (Lines{"0 regels hersteld"}));
}

// Line feeds depend on the number of selected lines: a single line is copied bare, but from two
// lines on each one ends in a line feed, the last included. Indexes count from 0, so {1, 4} picks
// BOOM and FIETS.
TEST(CopyText, SelectedLinesInListOrder) {
    const Lines lines = {"AAP", "BOOM", "DAK", "EEND", "FIETS", "GANS", "Totaal: 6"};
    struct Case {
        std::vector<int> selected;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{1}, "BOOM"},                  // one line: no line feed
        {{1, 4}, "BOOM\nFIETS\n"},      // lines 2 and 5
        {{5, 6}, "GANS\nTotaal: 6\n"},  // the status line is copied like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        ListWindow window(lines, c.selected);
        EXPECT_EQ(CopyText(window), c.expected);
        EXPECT_EQ(window.lines, lines);
    }
}

// Every result line ends in CR LF, the last one too. The bytes go out as they stand in the list:
// 0xE9 stays one byte and is not turned into UTF-8.
TEST(WriteResultFile, WritesResultLinesWithCrLfAndNoStatusLine) {
    testing::TempDir dir;
    const std::string path = dir.File("uit.txt");
    ListWindow window({" 4. DAK", "caf\xE9", "Totaal: 2"});
    const WriteResult result = WriteResultFile(window, path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(testing::ReadBytes(path), " 4. DAK\r\ncaf\xE9\r\n");
    // Nothing left behind beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteResultFile, NoResultLinesGivesAnEmptyFile) {
    const Lines lists[] = {{}, {"Totaal: 0"}};
    for (const Lines& lines : lists) {
        SCOPED_TRACE(std::to_string(lines.size()) + " lines");
        testing::TempDir dir;
        const std::string path = dir.File("leeg.txt");
        // The old text is there so that the test sees the file being emptied. Skipping the write
        // because there are no lines would leave it in place.
        testing::WriteBytes(path, "oude inhoud\r\n");
        ListWindow window(lines);
        ASSERT_TRUE(WriteResultFile(window, path).ok);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(testing::ReadBytes(path), "");
    }
}

TEST(WriteResultFile, ReplacesAnEarlierFileAndKeepsItsPermissions) {
    testing::TempDir dir;
    const std::string path = dir.File("uit.txt");
    // The old text is 30 bytes and the new one 7, so a write over the old bytes without cutting
    // off the rest would leave a tail.
    testing::WriteBytes(path, "een veel langere oude inhoud\r\n");
    // A new file usually gets 0644, so 0640 at the end shows that the mode was carried over and
    // not set afresh.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ListWindow window({"NIEUW", "Totaal: 1"});
    ASSERT_TRUE(WriteResultFile(window, path).ok);
    EXPECT_EQ(testing::ReadBytes(path), "NIEUW\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Renaming a new file onto the link's own name would replace the link by a regular file and leave
// the old text in the target. The write therefore has to land in the file that the link leads to.
TEST(WriteResultFile, WritesThroughALinkAndKeepsTheLink) {
    testing::TempDir dir;
    const std::string real = dir.File("echt.txt");
    const std::string link = dir.File("link.txt");
    testing::WriteBytes(real, "oud\r\n");
    std::filesystem::create_symlink(real, link);
    ListWindow window({"NIEUW", "Totaal: 1"});
    ASSERT_TRUE(WriteResultFile(window, link).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::ReadBytes(real), "NIEUW\r\n");
}

TEST(WriteResultFile, FailureReportsAndLeavesEverythingAsItWas) {
    testing::TempDir dir;
    // A regular file standing where a folder should be: no one, root
    // included, can create a file under it.
    const std::string notAFolder = dir.File("geen-map");
    testing::WriteBytes(notAFolder, "ik ben een bestand\n");
    const std::string missingFolder = dir.File("ontbreekt") + "/uit.txt";
    const std::string underFile = notAFolder + "/uit.txt";
    // An existing folder as the target: the write is done, but the new file
    // cannot take the folder's place.
    const std::string folder = dir.File("map");
    std::filesystem::create_directory(folder);
    testing::WriteBytes(folder + "/binnen.txt", "blijft\n");

    ListWindow window({"DAK", "Totaal: 1"});
    for (const std::string& path : {missingFolder, underFile, folder}) {
        SCOPED_TRACE(path);
        const WriteResult result = WriteResultFile(window, path);
        EXPECT_FALSE(result.ok);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix. The reason after the colon differs for each path and is left open.
        EXPECT_EQ(result.error.rfind("Kan bestand " + path + " niet schrijven: ", 0), 0u)
            << result.error;
    }
    EXPECT_EQ(testing::ReadBytes(notAFolder), "ik ben een bestand\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(testing::ReadBytes(folder + "/binnen.txt"), "blijft\n");
    // No temporary file was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(WriteResultFile, FailedWriteKeepsTheEarlierFile) {
    // A file size limit makes the write itself fail, for root as well.
    testing::TempDir dir;
    const std::string path = dir.File("uit.txt");
    testing::WriteBytes(path, "oud\r\n");
    // With CR LF the line takes 102 bytes, well over the limit of 16 set below, so the write
    // cannot be completed.
    ListWindow window({std::string(100, 'L'), "Totaal: 1"});

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without special rights.
    small.rlim_cur = 16;
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the code under test can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it is lifted right after this call, before any
    // check can write output of its own.
    const WriteResult result = WriteResultFile(window, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("Kan bestand " + path + " niet schrijven: ", 0), 0u)
        << result.error;
    EXPECT_EQ(testing::ReadBytes(path), "oud\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteResultFile, ReadOnlyFolderKeepsTheEarlierFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    testing::TempDir dir;
    const std::string folder = dir.File("alleen-lezen");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/uit.txt";
    testing::WriteBytes(path, "oud\r\n");
    // The file itself stays writable, but no new file can be made beside it. The mode is put back
    // straight after the write so that the folder can be cleared away.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ListWindow window({"NIEUW", "Totaal: 1"});
    const WriteResult result = WriteResultFile(window, path);
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_EQ(testing::ReadBytes(path), "oud\r\n");
}

TEST(WriteResultFile, ReadOnlyFileIsRefusedAndKept) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    testing::TempDir dir;
    const std::string path = dir.File("alleen-lezen.txt");
    testing::WriteBytes(path, "oud\r\n");
    // The folder is still writable, so putting a new file in this one's place would succeed. The
    // refusal has to come from the file's own mode.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ListWindow window({"NIEUW", "Totaal: 1"});
    const WriteResult result = WriteResultFile(window, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Kan bestand " + path + " niet schrijven: geen toegang");
    EXPECT_EQ(testing::ReadBytes(path), "oud\r\n");
}

TEST(WriteResultFile, FifoIsWrittenIntoAndStaysAFifo) {
    testing::TempDir dir;
    const std::string fifo = dir.File("pijp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ListWindow window({"DAK", "AAP", "Totaal: 2"});

    // Nobody reads it: refused at once rather than waited on.
    const WriteResult unread = WriteResultFile(window, fifo);
    // A plain blocking open would wait for a reader that never comes, and the test would hang in
    // the call above instead of failing here.
    EXPECT_FALSE(unread.ok);
    EXPECT_EQ(unread.error.rfind("Kan bestand " + fifo + " niet schrijven: ", 0), 0u)
        << unread.error;

    // With a reader it gets the lines.
    std::string received;
    // Opening for reading blocks until a writer appears, and the loop ends when read gives 0
    // because the writer has closed. Only this thread touches the received text until the join, so
    // no lock is needed.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char block[256];
        ssize_t got;
        while (fd >= 0 && (got = ::read(fd, block, sizeof block)) > 0)
            received.append(block, static_cast<std::size_t>(got));
        if (fd >= 0)
            ::close(fd);
    });
    WriteResult result;
    // The reader may not have opened its end yet.
    for (int attempt = 0; attempt < 500; ++attempt) {
        result = WriteResultFile(window, fifo);
        if (result.ok)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A reader still blocked in its open would keep the join below waiting forever. Opening the
    // write end for a moment and closing it again gives the reader its end of file, and O_NONBLOCK
    // keeps this open from blocking in turn.
    if (!result.ok) {
        // Let the reader go before failing.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    // The join comes before every check that follows: leaving the test with the thread still
    // joinable would end the whole program.
    reader.join();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(received, "DAK\r\nAAP\r\n");
    struct stat info {};
    // lstat looks at the name itself, so a link put in the FIFO's place would not pass for one.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // No temporary file was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteResultFile, DeviceIsWrittenIntoAndStaysADevice) {
    testing::TempDir dir;
    // A node of its own for the null device, so that the system's is never
    // at stake.
    const std::string device = dir.File("null");
    // Making a device node normally takes root's rights, so for an ordinary user the test is
    // skipped here.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }
    ListWindow window({"DAK", "Totaal: 1"});
    const WriteResult result = WriteResultFile(window, device);
    EXPECT_TRUE(result.ok) << result.error;
    struct stat info {};
    ASSERT_EQ(::lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(WriteResultFile, LinksKeepPointingAtTheNewText) {
    testing::TempDir dir;
    const std::string real = dir.File("echt.txt");
    testing::WriteBytes(real, "oud\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(real.c_str(), &before), 0);
    // A hard link, a chain of two symbolic links, and a relative one.
    const std::string hard = dir.File("hard.txt");
    // A hard link is a second name for the same file. If a write put a new file under one name,
    // the other name would keep the old text.
    ASSERT_EQ(::link(real.c_str(), hard.c_str()), 0);
    const std::string first = dir.File("eerste");
    const std::string second = dir.File("tweede");
    std::filesystem::create_symlink(real, first);
    std::filesystem::create_symlink(first, second);
    std::filesystem::create_directory(dir.File("sub"));
    const std::string relative = dir.File("sub/relatief");
    // A relative target is resolved from the folder that holds the link, so from "sub" this leads
    // back up to echt.txt, whatever the working folder is.
    std::filesystem::create_symlink("../echt.txt", relative);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {hard, "HARD\r\n"}, {second, "KETEN\r\n"}, {relative, "RELATIEF\r\n"}};
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        // The last two characters, CR LF, are taken off because the writer adds them itself:
        // "HARD\r\n" goes into the list as "HARD".
        ListWindow window({text.substr(0, text.size() - 2), "Totaal: 1"});
        const WriteResult result = WriteResultFile(window, path);
        ASSERT_TRUE(result.ok) << result.error;
        // Every name reads the new text; the file is the one it was.
        EXPECT_EQ(testing::ReadBytes(real), text);
        EXPECT_EQ(testing::ReadBytes(hard), text);
        struct stat after {};
        ASSERT_EQ(::stat(hard.c_str(), &after), 0);
        // The same inode number means the text was written into the existing file. The link count
        // stays 2, for the real name and the hard link, since symbolic links are not counted.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(first));
    EXPECT_TRUE(std::filesystem::is_symlink(second));
    EXPECT_TRUE(std::filesystem::is_symlink(relative));
}

TEST(WriteResultFile, DanglingLinkGetsItsFile) {
    testing::TempDir dir;
    const std::string link = dir.File("link.txt");
    // The target does not exist yet and is named relative to the link's folder. The write must
    // create nieuw.txt there and leave the link as a link.
    std::filesystem::create_symlink("nieuw.txt", link);
    ListWindow window({"NIEUW", "Totaal: 1"});
    const WriteResult result = WriteResultFile(window, link);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::ReadBytes(dir.File("nieuw.txt")), "NIEUW\r\n");
}

}  // namespace
}  // namespace lexikorn
