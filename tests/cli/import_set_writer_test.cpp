// SPDX-License-Identifier: GPL-3.0-or-later
// SetWriter: the files of a set are replaced all together or not at all.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "import_set_writer.h"

namespace lexikorn::testing {
namespace {

// Three targets: two with old content, the last one new.
class SetWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir.File("A.DOC"), "OUD A\r\n");
        WriteBytes(dir.File("B.DOC"), "OUD B\r\n");
        targets = {dir.File("A.DOC"), dir.File("B.DOC"), dir.File("C.DOC")};
    }
    // Writes "NIEUW" into each file and commits.
    bool WriteAll(SetWriter& writer, std::string& error) {
        if (!writer.CheckTargets(error) || !writer.Open(error))
            return false;
        for (std::size_t i = 0; i < targets.size(); ++i)
            std::fputs("NIEUW\r\n", writer.File(i));
        return writer.Commit(error);
    }
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempDir dir;
    std::vector<std::string> targets;
};

TEST_F(SetWriterTest, ReplacesEveryFile) {
    SetWriter writer(targets);
    std::string error;
    ASSERT_TRUE(WriteAll(writer, error)) << error;
    for (const auto& target : targets)
        EXPECT_EQ(ReadBytes(target), "NIEUW\r\n") << target;
    EXPECT_TRUE(Leftovers().empty());
}

// The n-th rename fails: whatever the point, the old files come back whole.
TEST_F(SetWriterTest, ARenameThatFailsPutsTheOldFilesBack) {
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        SetUp();
        std::filesystem::remove(dir.File("C.DOC"));
        int renames = 0;
        SetWriter writer(targets, [&](const char* from, const char* to) {
            // The renames of new files into place are the ones of a ".tmp-<pid>" name.
            const std::string source = from;
            if (source.find(".tmp-") != std::string::npos && !source.ends_with("-oud") &&
                renames++ == failing) {
                errno = EPERM;
                return -1;
            }
            return std::rename(from, to);
        });
        std::string error;
        EXPECT_FALSE(WriteAll(writer, error));
        EXPECT_NE(error.find("teruggezet en ongewijzigd"), std::string::npos) << error;
        EXPECT_FALSE(writer.LeftAMix());
        EXPECT_EQ(ReadBytes(dir.File("A.DOC")), "OUD A\r\n");
        EXPECT_EQ(ReadBytes(dir.File("B.DOC")), "OUD B\r\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("C.DOC")));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// When even the way back fails, the message says that the set is a mix.
TEST_F(SetWriterTest, SaysSoWhenTheOldFilesCannotComeBack) {
    SetWriter writer(targets, [&](const char* from, const char* to) {
        const std::string source = from;
        if (source.ends_with("-oud") || source.ends_with("B.DOC" + TemporarySuffix())) {
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    });
    std::string error;
    EXPECT_FALSE(WriteAll(writer, error));
    EXPECT_TRUE(writer.LeftAMix());
    EXPECT_NE(error.find("mengsel van oud en nieuw"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir.File("A.DOC")), "NIEUW\r\n");
    EXPECT_EQ(ReadBytes(dir.File("A.DOC" + TemporarySuffix() + "-oud")), "OUD A\r\n");
}

TEST_F(SetWriterTest, RefusesAFolderAsTargetBeforeWriting) {
    std::filesystem::create_directory(dir.File("C.DOC"));
    SetWriter writer(targets);
    std::string error;
    EXPECT_FALSE(writer.CheckTargets(error));
    EXPECT_NE(error.find("C.DOC is een map"), std::string::npos) << error;
}

// SIGTERM while the files are being written: they go, and the program ends
// by the signal as it would have.
TEST_F(SetWriterTest, ASignalDuringTheWritingRemovesTheTemporaryFiles) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetWriter writer(targets);
            std::string error;
            if (!writer.Open(error))
                ::_exit(3);
            std::fputs("HALF", writer.File(0));
            ::raise(signal);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(Leftovers().empty());
        EXPECT_EQ(ReadBytes(dir.File("A.DOC")), "OUD A\r\n");
    }
}

}  // namespace
}  // namespace lexikorn::testing
