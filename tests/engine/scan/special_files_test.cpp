// SPDX-License-Identifier: GPL-3.0-or-later
// Word files that are no regular files, or that grow while they are read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "scan/search_session.h"
#include "scan/word_file.h"
#include "services/memory_window_services.h"
#include "text/system_error_text.h"

namespace lexikorn {
namespace {

using Lines = std::vector<std::string>;
using testing::TempDir;
using testing::WriteBytes;

// Runs `work` on a thread of its own and tells whether it ended within ten
// seconds. Whatever waits in open() on `fifo` meanwhile is set free by
// opening the FIFO for writing, so that a failing test ends instead of
// hanging.
bool EndsWithoutWaiting(const std::function<void()>& work, const std::string& fifo) {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread thread([&] {
        work();
        done.set_value();
    });
    const bool inTime = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    thread.join();
    return inTime;
}

TEST(SpecialWordFiles, OnlyRegularFilesOpenAndNoneWaits) {
    TempDir dir;
    const std::string fifo = dir.File("fifo.DOC");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    struct Case {
        std::string path;
        int error;
    };
    const std::vector<Case> cases = {
        {fifo, kNotRegularFile},
        {dir.Path().string(), EISDIR},
        {dir.File("missing.DOC"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int error = 0;
        std::int64_t size = 0;
        bool opened = true;
        EXPECT_TRUE(EndsWithoutWaiting(
            [&] {
                size = WordFileSize(c.path, error);
                WordFileReader reader;
                opened = reader.Open(c.path);
            },
            fifo));
        EXPECT_EQ(size, -1);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(opened);
    }
}

TEST(SpecialWordFiles, SearchPassesOverThemAndSaysWhich) {
    TempDir dir;
    const std::string base = dir.File("WRD");
    WriteBytes(WordFileName(base, 4), "HUIS\r\nHAAS\r\n");
    const std::string fifo = WordFileName(base, 5);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    // A word file that never ends.
    const bool haveZero = std::filesystem::exists("/dev/zero");
    if (haveZero)
        std::filesystem::create_symlink("/dev/zero", WordFileName(base, 6));
    std::filesystem::create_directory(WordFileName(base, 7));

    MemoryWindowServices window;
    SearchSession session(window);
    ChangeSettings(session, [&](SearchSettings& s) { s.base = base; });
    // Should a scan read on and on after all, it is stopped from the pump.
    window.onPump = [&] {
        if (window.pumpCount > 100)
            session.OnInterrupt();
    };
    SearchSettings options = session.Settings();
    options.patternText = "H*";
    for (int length = 2; length <= 19; ++length)
        options.lengthSelected[length] = true;
    EXPECT_TRUE(EndsWithoutWaiting([&] { session.OnSearch(options); }, fifo));

    EXPECT_EQ(window.lines, (Lines{"HUIS", "HAAS", "Totaal: 2"}));
    EXPECT_EQ(window.pumpCount, 0);
    EXPECT_EQ(session.OpenedWordFiles(), 1);
    std::vector<std::pair<int, int>> unopened;  // length, error
    for (const UnopenedWordFile& file : session.UnopenedWordFiles()) {
        for (int length = 2; length <= 19; ++length) {
            if (file.fileName == WordFileName(base, length))
                unopened.emplace_back(length, file.error);
        }
    }
    std::vector<std::pair<int, int>> expected = {{2, ENOENT}, {3, ENOENT}, {5, kNotRegularFile}};
    if (haveZero)
        expected.emplace_back(6, kNotRegularFile);
    else
        expected.emplace_back(6, ENOENT);
    expected.emplace_back(7, EISDIR);
    for (int length = 8; length <= 19; ++length)
        expected.emplace_back(length, ENOENT);
    EXPECT_EQ(unopened, expected);
}

TEST(SpecialWordFiles, AFileIsReadUpToItsSizeAtOpening) {
    TempDir dir;
    const std::string path = dir.File("W.DOC");
    WriteBytes(path, "AAP\r\nNOOT\r\n");
    WordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Size(), 11);
    {
        // The file grows after it was opened, before its first read.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        const std::string more = "MIES\r\nWIM\r\n";
        ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
        ::close(fd);
    }
    Lines words;
    std::string_view word;
    while (reader.NextLine(word))
        words.emplace_back(word);
    EXPECT_EQ(words, (Lines{"AAP", "NOOT"}));
    EXPECT_EQ(reader.Position(), 11);
}

TEST(SystemErrorText, CommonErrorsInDutchOthersAsTheSystemSaysThem) {
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "bestaat niet"},
        {EACCES, "geen toegang"},
        {ENOSPC, "schijf vol"},
        {EISDIR, "is een map"},
        {EROFS, "alleen-lezen bestandssysteem"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(SystemErrorText(error), text) << error;
    EXPECT_EQ(SystemErrorText(EDOM), std::strerror(EDOM));
}

}  // namespace
}  // namespace lexikorn
