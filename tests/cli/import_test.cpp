// SPDX-License-Identifier: GPL-3.0-or-later
// "lexikorn-cli import": a word-file set from a UTF-8 word list.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_run.h"
#include "fixture.h"
#include "import.h"
#include "printable.h"

namespace lexikorn::testing {
namespace {

// One of each: kept, repeated, too short, outside Windows-1252, broken UTF-8,
// a control character, too long for a word-file line, 19 and more.
const std::string kSource =
    "\xEF\xBB\xBFhuis\n"
    "Huis\r\n"
    "\xC3\xA0 la carte\n"  // à la carte
    "stra\xC3\x9F"
    "e\n"               // straße: ß has no capital and stays
    "\xC3\xBFsel\n"     // ÿsel
    "\xC5\x93uvre\r\n"  // œuvre
    "x\n"
    "\n"
    "\xC3\xA9\n"  // é: one character
    "\xC5\x82\xC3\xB3"
    "d\xC5\xBA\n"  // łódź
    "\xFF\xFEzz\n"
    "tab\there\n"
    "aaaaaaaaaaaaaaaaaaa\n"        // 19
    "bbbbbbbbbbbbbbbbbbbbbbbbb\n"  // 25
    + std::string(299, 'c') +
    "\n"
    "ab\n"
    "eind";

using Args = std::vector<std::string>;

// Every test works in a temporary folder of its own. Import runs the program there, so list and
// base names can be relative, and File reads back a file of the set at set/WRD, the base most
// tests use.
class ImportTest : public ::testing::Test {
  protected:
    // Puts the subcommand in front of the arguments. The status is not checked here, because
    // several tests expect the import to fail.
    CliRun Import(const Args& args) {
        Args full = {"import"};
        full.insert(full.end(), args.begin(), args.end());
        return RunProgram(CliPath(), full, dir.Path());
    }
    // Length 4 becomes "04.DOC", so this reads set/WRD04.DOC. The bytes come back as they stand,
    // with CR LF line ends and Windows-1252 letters, and are compared that way.
    std::string File(int length) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.DOC", length);
        return ReadBytes(dir.File("set/WRD") + name);
    }

    TempDir dir;
};

// Follows the mixed list through the whole import: which file an entry lands in, in what order and
// form, and how the skipped ones are counted.
TEST_F(ImportTest, WritesTheSetByLengthInSourceOrder) {
    WriteBytes(dir.Path() / "list.txt", kSource);
    const CliRun run = Import({"list.txt", "set/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(File(2), "AB\r\n");
    // The byte order mark before the first "huis" is dropped, and "Huis" with its CR counts as a
    // repeat of it. "eind" is kept although no newline follows it. ÿ becomes Ÿ, which is byte 9F.
    EXPECT_EQ(File(4), "HUIS\r\n\x9FSEL\r\nEIND\r\n");
    EXPECT_EQ(File(5), "\x8CUVRE\r\n");
    // The literal is split because E is a hexadecimal digit: in one piece, the escape would read
    // on as \xDFE.
    EXPECT_EQ(File(6),
              "STRA\xDF"
              "E\r\n");
    // Spaces count as characters: 1 + 1 + 2 + 1 + 5 makes 10.
    EXPECT_EQ(File(10), "\xC0 LA CARTE\r\n");
    // The last file takes 19 characters and everything longer, so 19 and 25 stand together, still
    // in source order.
    EXPECT_EQ(File(19), std::string(19, 'A') + "\r\n" + std::string(25, 'B') + "\r\n");
    // A length without entries still gets its file, an empty one. Existence is checked apart from
    // the content for that reason.
    for (int length : {3, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18}) {
        SCOPED_TRACE(length);
        EXPECT_TRUE(std::filesystem::exists(dir.File("set/WRD") + (length < 10 ? "0" : "") +
                                            std::to_string(length) + ".DOC"));
        EXPECT_EQ(File(length), "");
    }
    // The nine written are AB, HUIS, ŸSEL, EIND, ŒUVRE, STRAßE, À LA CARTE and the runs of 19 and
    // 25. The skipped add up to 1 + 3 + 1 + 1 + 1 + 1 = 8; the three too short are "x", the empty
    // line and "é", which is two bytes but one character.
    for (const std::string line :
         {"set/WRD04.DOC: 3 woorden\n", "set/WRD19.DOC: 2 woorden (19 tekens en meer)\n",
          "Geschreven: 9\n", "Overgeslagen: 8\n", "  dubbel (na hoofdletters): 1\n",
          "  korter dan 2 tekens: 3\n", "  langer dan 298 tekens: 1\n",
          "  teken buiten Windows-1252: 1\n", "  ongeldige UTF-8: 1\n", "  stuurteken: 1\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
    }
    // Nothing is left under a temporary name; the lock file of the set stays.
    // Beside the set lies its IJ sibling, WRD-IJ02.DOC to WRD-IJ19.DOC.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "set")) {
        if (entry.path().filename() == "WRD.lock")
            continue;
        EXPECT_TRUE(entry.path().string().ends_with(".DOC")) << entry.path();
        ++files;
    }
    // Lengths 2 to 19 make 18 files, once for the set and once for its sibling.
    EXPECT_EQ(files, 2 * 18);
}

// Checks that the search command can read what the import writes; each dot stands for one letter.
TEST_F(ImportTest, TheSetIsSearchable) {
    WriteBytes(dir.Path() / "list.txt", kSource);
    ASSERT_EQ(Import({"list.txt", "set/WRD"}).status, 0);
    const CliRun huis = RunProgram(CliPath(), {"search", "--base", "set/WRD", "H..S"}, dir.Path());
    EXPECT_EQ(huis.out, "HUIS\nTotaal: 1\n");
}

TEST_F(ImportTest, NoOverwriteWithoutForce) {
    WriteBytes(dir.Path() / "een.txt", "huis\n");
    WriteBytes(dir.Path() / "twee.txt", "boom\n");
    ASSERT_EQ(Import({"een.txt", "set/WRD"}).status, 0);

    // The second list holds a different word of the same length, so an overwrite would show in the
    // same file, WRD04.DOC.
    const CliRun refused = Import({"twee.txt", "set/WRD"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(File(4), "HUIS\r\n");

    const CliRun forced = Import({"--force", "twee.txt", "set/WRD"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // Only BOOM is left: --force replaces the content and does not add to it.
    EXPECT_EQ(File(4), "BOOM\r\n");
}

// The existing file is for a length that the list does not even use. WRD04.DOC must not appear
// either, which shows that the refusal comes before the first file is put in place.
TEST_F(ImportTest, OneExistingFileIsEnoughToRefuse) {
    WriteBytes(dir.Path() / "een.txt", "huis\n");
    WriteBytes(dir.File("set/WRD17.DOC"), "OUD\r\n");
    EXPECT_EQ(Import({"een.txt", "set/WRD"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("set/WRD04.DOC")));
    EXPECT_EQ(File(17), "OUD\r\n");
}

// Several levels are missing here, not just the last folder.
TEST_F(ImportTest, CreatesTheFolderOfBase) {
    WriteBytes(dir.Path() / "een.txt", "huis\n");
    ASSERT_EQ(Import({"een.txt", "diep/er/in/WRD"}).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("diep/er/in/WRD04.DOC")), "HUIS\r\n");
}

TEST_F(ImportTest, UnreadableSourceOrUnwritableBase) {
    CliRun run = Import({"bestaat-niet.txt", "set/WRD"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
    // A source that cannot be opened must not leave an empty folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "set"));

    std::filesystem::create_directory(dir.Path() / "map");
    run = Import({"map", "set/WRD"});  // a folder is no word list
    EXPECT_EQ(run.status, 2);

    WriteBytes(dir.Path() / "een.txt", "huis\n");
    // A regular file stands where the folder of the base should come, so that folder can be
    // neither made nor used.
    WriteBytes(dir.Path() / "bezet", "een bestand, geen map");
    run = Import({"een.txt", "bezet/WRD"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err, "");
}

// Folding comes before both the check for repeats and the choice of file. "álle" therefore makes
// "alle" a repeat, and a letter that becomes two moves its word up: Æsop goes from 4 to 5, œuvre
// from 5 to 6 and straße from 6 to 7.
TEST_F(ImportTest, FoldAccentsWritesPlainCapitalsAndDropsTheRepeats) {
    WriteBytes(dir.Path() / "list.txt",
               "\xC3\xA1lle\n"     // álle
               "alle\n"            // a repeat once folded
               "ego\xC3\xAFste\n"  // egoïste
               "\xC3\x86sop\n"     // Æsop: one letter more
               "stra\xC3\x9F"
               "e\n"                // straße
               "\xC5\x93uvre\n"     // œuvre
               "gar\xC3\xA7on\n");  // garçon
    const CliRun run = Import({"--fold-accents", "list.txt", "set/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(File(4), "ALLE\r\n");
    EXPECT_EQ(File(5), "AESOP\r\n");
    EXPECT_EQ(File(6), "OEUVRE\r\nGARCON\r\n");
    EXPECT_EQ(File(7), "EGOISTE\r\nSTRASSE\r\n");
    EXPECT_NE(run.out.find("  dubbel (na hoofdletters): 1\n"), std::string::npos) << run.out;

    // The accented word no longer slips through the byte rules of the matchers.
    const CliRun telephone = RunProgram(
        CliPath(), {"search", "--base", "set/WRD", "--type", "telefoon", "2553"}, dir.Path());
    // On the telephone keys A is 2, L is 5 and E is 3, so ALLE gives 2553.
    EXPECT_EQ(telephone.out, "ALLE\nTotaal: 1, n = 2553\n");

    // Without the option the accents stay.
    ASSERT_EQ(Import({"--force", "list.txt", "set/WRD"}).status, 0);
    // Unfolded, álle and alle are different entries, and Æsop is back at four characters.
    EXPECT_EQ(File(4), "\xC1LLE\r\nALLE\r\n\xC6SOP\r\n");
}

// Every attempt uses --force, so the existing files are not what stops it: a list that yields
// nothing must not wipe a good set.
TEST_F(ImportTest, ASourceWithoutEntriesLeavesTheSetAlone) {
    WriteBytes(dir.Path() / "goed.txt", "huis\n");
    ASSERT_EQ(Import({"goed.txt", "set/WRD"}).status, 0);
    struct Case {
        std::string source;
        std::string message;
    };
    // The lengths are given because these texts hold NUL bytes, at which a plain literal would
    // end: a mark of 2 bytes and 5 characters of 2 make 12. The little-endian UTF-32 mark begins
    // with the UTF-16 one, FF FE, so telling them apart takes the two zero bytes after it.
    const std::vector<Case> cases = {
        {std::string("\xFF\xFEh\0u\0i\0s\0\n\0", 12), "UTF-16: zet de lijst eerst om naar UTF-8"},
        {std::string("\xFE\xFF\0h\0u\0i\0s\0\n", 12), "UTF-16: zet de lijst eerst om naar UTF-8"},
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), "UTF-32: zet de lijst eerst om naar UTF-8"},
        {std::string("\0\0\xFE\xFF\0\0\0h", 8), "UTF-32: zet de lijst eerst om naar UTF-8"},
        {"", "gaf geen enkel woord"},
        {"x\n\n\xC3\xA9\n", "gaf geen enkel woord"},
    };
    for (const auto& [source, message] : cases) {
        // Printable keeps the NULs and stray bytes of the source out of the test log.
        SCOPED_TRACE(Printable(source));
        WriteBytes(dir.Path() / "slecht.txt", source);
        const CliRun run = Import({"--force", "slecht.txt", "set/WRD"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(File(4), "HUIS\r\n");
        // The empty files of the old set have to survive as well, not just the one with a word in
        // it.
        EXPECT_TRUE(std::filesystem::exists(dir.File("set/WRD02.DOC")));
    }
}

// Leftovers are recognised by the base in front and the .tmp- part, whatever number follows. The
// file of the other base, ANDER, must stay, since another set may share the folder.
TEST_F(ImportTest, RemovesWhatAnEarlierImportLeftUnderTemporaryNames) {
    WriteBytes(dir.File("set/WRD04.DOC.tmp-99999"), "HALF\r\n");
    WriteBytes(dir.File("set/WRD19.DOC.tmp-1"), "");
    WriteBytes(dir.File("set/ANDER04.DOC.tmp-5"), "VAN EEN ANDERE SET\r\n");
    WriteBytes(dir.Path() / "list.txt", "huis\n");
    ASSERT_EQ(Import({"list.txt", "set/WRD"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("set/WRD04.DOC.tmp-99999")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("set/WRD19.DOC.tmp-1")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("set/ANDER04.DOC.tmp-5")));
    EXPECT_EQ(File(4), "HUIS\r\n");
}

TEST_F(ImportTest, WaitsWhileAnotherImportHoldsTheSet) {
    WriteBytes(dir.Path() / "list.txt", "huis\n");
    std::filesystem::create_directories(dir.Path() / "set");
    // O_CLOEXEC matters: a flock lock lasts until every copy of its descriptor is closed. If the
    // import inherited this one, closing it here would not release the lock, and the import would
    // wait for itself.
    const int lock = ::open(dir.File("set/WRD.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Import returns only when the program has ended, so it runs in a thread of its own while this
    // one holds the lock.
    auto running = std::async(std::launch::async, [&] { return Import({"list.txt", "set/WRD"}); });
    // A timeout is the wanted result: after 400 ms the import is still waiting, and the next check
    // shows that it has written nothing so far.
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
    EXPECT_FALSE(std::filesystem::exists(dir.File("set/WRD04.DOC")));
    ::close(lock);
    const CliRun run = running.get();
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole of stderr is compared, so the notice appears once and nothing else does. Having
    // waited is no error: the status is 0.
    EXPECT_EQ(run.err, "lexikorn-cli: wacht op een andere import van set/WRD ...\n");
    EXPECT_EQ(File(4), "HUIS\r\n");
}

// A target that cannot be replaced is found before any file changes, and the
// message names it and says that the old set stands.
TEST_F(ImportTest, ATargetThatCannotBeReplacedLeavesTheOldSetWhole) {
    WriteBytes(dir.Path() / "een.txt", "huis\nkaasschaafje\n");  // 4 and 12 letters
    WriteBytes(dir.Path() / "twee.txt", "boom\nvoetbalschoen\n");
    // spoil makes WRD12.DOC impossible to replace and mend undoes that, also when spoil did not
    // succeed.
    struct Case {
        std::string name;
        std::function<bool()> spoil;  // false: cannot be done here
        std::function<void()> mend;
        std::string message;
    };
    // File 12 comes well after file 4, so an import that replaced files one by one until it met
    // the obstacle would already have changed HUIS into BOOM.
    const std::string twelve = dir.File("set/WRD12.DOC");
    const std::vector<Case> cases = {
        {"a folder named as a word file",
         [&] {
             // The word file has to go first, as a folder cannot be created over it. mend removes
             // the folder again, and the next forced import writes the file anew.
             std::filesystem::remove(twelve);
             return std::filesystem::create_directory(twelve);
         },
         [&] { std::filesystem::remove(twelve); }, "set/WRD12.DOC is een map"},
        // Only root may make a file immutable, and only where the file system knows it.
        {"an immutable word file",
         [&] {
             // The user is tested first, so chattr runs only as root. A file system that does not
             // know the attribute makes it fail, and the case is passed over.
             return ::geteuid() == 0 &&
                    std::system(("chattr +i '" + twelve + "' 2>/dev/null").c_str()) == 0;
         },
         [&] { std::system(("chattr -i '" + twelve + "' 2>/dev/null").c_str()); },
         "kan set/WRD12.DOC niet vervangen"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Puts the old set back for each case, since the previous one may have removed WRD12.DOC.
        ASSERT_EQ(Import({"--force", "een.txt", "set/WRD"}).status, 0);
        if (!test.spoil()) {
            test.mend();
            continue;
        }
        const CliRun run = Import({"--force", "twee.txt", "set/WRD"});
        const std::string four = File(4);
        // Mended before the checks, and after file 4 has been read, so that the obstacle is gone
        // whatever they find.
        test.mend();
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("ongewijzigd"), std::string::npos) << run.err;
        EXPECT_EQ(four, "HUIS\r\n");
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "set"))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// Not being able to look into the folder is no reason to say that the set exists.
TEST_F(ImportTest, SaysWhenTheSetFolderCannotBeRead) {
    WriteBytes(dir.Path() / "een.txt", "huis\n");
    // The two links point at each other, so following either one never reaches a folder and the
    // system gives up with an error.
    std::filesystem::create_directory_symlink("rond2", dir.Path() / "rond1");
    std::filesystem::create_directory_symlink("rond1", dir.Path() / "rond2");
    std::filesystem::create_directories(dir.Path() / "dicht/set");
    // Without any permission on "dicht" an ordinary user cannot reach the "set" folder inside it.
    std::filesystem::permissions(dir.Path() / "dicht", std::filesystem::perms::none);
    struct Case {
        std::string base;
        std::string reason;
    };
    std::vector<Case> cases = {{"rond1/set/WRD", "te veel symbolische koppelingen"}};
    // Root reads any folder; the unprivileged run of this test covers it.
    if (::geteuid() != 0)
        cases.push_back({"dicht/set/WRD", "geen toegang"});
    // --force permits overwriting and nothing more, so the message must be the same with and
    // without it.
    for (const bool force : {false, true}) {
        for (const auto& [base, reason] : cases) {
            SCOPED_TRACE(base + (force ? " --force" : ""));
            const CliRun run =
                force ? Import({"--force", "een.txt", base}) : Import({"een.txt", base});
            EXPECT_EQ(run.status, 2);
            // The message names the folder and not the base: for rond1/set/WRD that is rond1/set.
            const std::string folder = base.substr(0, base.rfind('/'));
            EXPECT_NE(run.err.find("kan map " + folder + " niet "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("bestaat al"), std::string::npos) << run.err;
        }
    }
    // Gives the permissions back, so that the temporary folder can be cleared away.
    std::filesystem::permissions(dir.Path() / "dicht", std::filesystem::perms::owner_all);
}

// DEL and the C1 controls are control characters too, whatever byte they become.
TEST_F(ImportTest, SkipsEntriesWithDelOrAC1Control) {
    WriteBytes(dir.Path() / "list.txt",
               "DEL\x7FX\n"
               "C1\xC2\x81X\n"   // U+0081: undefined in Windows-1252
               "C1\xC2\x9DX\n"   // U+009D
               "NEL\xC2\x85X\n"  // U+0085: Windows-1252 has no such character
               "EURO\xE2\x82\xAC\n"
               "huis\n");
    const CliRun run = Import({"list.txt", "set/WRD"});
    ASSERT_EQ(run.status, 0) << run.err;
    // C1 with U+0081 or U+009D and an X would also be four characters long, so HUIS standing alone
    // shows that both were skipped.
    EXPECT_EQ(File(4), "HUIS\r\n");
    // The euro sign becomes byte 80, within the range of the C1 numbers, and is still kept: what
    // counts is the character in the source, not the byte it turns into.
    EXPECT_EQ(File(5), "EURO\x80\r\n");
    EXPECT_EQ(File(6), "");
    // DEL, U+0081 and U+009D make three. U+0085 is counted on the next line, as a character
    // outside Windows-1252.
    EXPECT_NE(run.out.find("  stuurteken: 3\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  teken buiten Windows-1252: 1\n"), std::string::npos) << run.out;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a very large address range at the start, so a program built with it
// cannot run under ulimit -v. The tests that set such a limit skip themselves when this is 0.
#define LEXIKORN_ADDRESS_LIMIT_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested, because a compiler without __has_feature could not parse the call if it stood in the
// #elif itself.
#define LEXIKORN_ADDRESS_LIMIT_WORKS 0
#endif
#endif
#ifndef LEXIKORN_ADDRESS_LIMIT_WORKS
#define LEXIKORN_ADDRESS_LIMIT_WORKS 1
#endif

// Runs the import with its address space limited to `megabytes`, its source a
// FIFO fed by `feed` (which gets the FIFO open for writing).
CliRun ImportFromFifoWithin(const TempDir& dir, int megabytes,
                            const std::function<void(int)>& feed) {
    const std::string fifo = dir.File("lijst.fifo");
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without this, writing to a FIFO whose reader has gone would end the test program. Now write
    // fails instead and WriteAll returns. The setting holds for the whole process and is not put
    // back.
    std::signal(SIGPIPE, SIG_IGN);  // the import may stop reading early
    // Opening a FIFO for writing blocks until someone opens it for reading, so the feeding needs
    // its own thread beside the import.
    std::thread writer([&] {
        const int out = ::open(fifo.c_str(), O_WRONLY);
        if (out >= 0) {
            feed(out);
            ::close(out);
        }
    });
    // ulimit -v counts in units of 1024 bytes, so 100 megabytes becomes 102400. The limit is set
    // in the shell, which exec then replaces by the program, so the test itself stays unlimited.
    // The program path arrives as $0 and its arguments as $@, which spares quoting them in the
    // script.
    const CliRun run = RunProgram(
        "/bin/sh",
        {"-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
         CliPath(), "import", "lijst.fifo", "set/WRD"},
        dir.Path());
    writer.join();
    return run;
}

// A pipe may take only part of the bytes at a time, so this goes on with the rest until all are
// written. It stops quietly on an error, such as a reader that has gone.
void WriteAll(int out, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(out, bytes.data(), bytes.size());
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

TEST_F(ImportTest, AHugeLineIsSkippedWithoutHoldingIt) {
    if (!LEXIKORN_ADDRESS_LIMIT_WORKS)
        GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    // 150 MB in one line, in an import limited to 100 MB.
    const CliRun run = ImportFromFifoWithin(dir, 100, [](int out) {
        // A short word before and one after the long line: both must be in the set, which shows
        // that reading picks up again at the newline.
        WriteAll(out, "boom\n");
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 150; ++i)
            WriteAll(out, block);
        WriteAll(out, "\nhuis\n");
    });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(File(4), "BOOM\r\nHUIS\r\n");
    // The 150 blocks together count as one skipped entry, not as one for each piece read.
    EXPECT_NE(run.out.find("  langer dan 298 tekens: 1\n"), std::string::npos) << run.out;
}

TEST_F(ImportTest, KeepsEachEntryOnce) {
    if (!LEXIKORN_ADDRESS_LIMIT_WORKS)
        GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    // 1.5 million different entries (12 MB), and every one once more: the
    // import may use about twice the source plus the program itself.
    constexpr int kEntries = 1500000;
    const CliRun run = ImportFromFifoWithin(dir, 64, [](int out) {
        std::string text;
        // The second round sends the same entries again, so each of them must be recognised as a
        // repeat while all 1.5 million are remembered.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kEntries; ++i) {
                char entry[8] = "AAAAAAA";
                // Writes i in base 26 from the right, with A as zero: 0 stays AAAAAAA and 27 gives
                // AAAAABB. Seven places hold far more numbers than are used, so the entries differ
                // and at never drops below the first letter.
                for (int at = 6, rest = i; rest > 0; --at, rest /= 26)
                    entry[at] = static_cast<char>('A' + rest % 26);
                text.append(entry, 7);
                text += '\n';
                // Sent in pieces of about 64 KB, so that the test does not have to hold the whole
                // list.
                if (text.size() >= (1 << 16)) {
                    WriteAll(out, text);
                    text.clear();
                }
            }
        }
        // The last piece is smaller than the threshold and would otherwise be lost.
        WriteAll(out, text);
    });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Geschreven: 1500000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  dubbel (na hoofdletters): 1500000\n"), std::string::npos);
    // Seven letters with CR and LF make 9 bytes an entry. A repeat that had been written would
    // make the file larger.
    EXPECT_EQ(File(7).size(), 9u * kEntries);
}

// A list in a regular file is counted before it is read, so that the set of
// entries seen has its room at once and never holds two tables while it grows.
// 2.6 million different entries (21 MB), just past a point where a growing set
// would double, in an import limited to 64 MB.
TEST_F(ImportTest, AListInAFileNeedsLittleMoreThanItsSize) {
    if (!LEXIKORN_ADDRESS_LIMIT_WORKS)
        GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    constexpr int kEntries = 2600000;
    std::string text;
    // Each line is 7 letters and a newline, 8 bytes.
    text.reserve(8u * kEntries);
    for (int i = 0; i < kEntries; ++i) {
        // The newline is part of the array here, so 8 bytes are appended; the last letter is still
        // at index 6.
        char entry[9] = "AAAAAAA\n";
        for (int at = 6, rest = i; rest > 0; --at, rest /= 26)
            entry[at] = static_cast<char>('A' + rest % 26);
        text.append(entry, 8);
    }
    WriteBytes(dir.Path() / "lijst.txt", text);
    // 65536 units of 1024 bytes are the 64 MB. The limit applies to the import alone, not to the
    // test, which holds the list too.
    const CliRun run = RunProgram(
        "/bin/sh", {"-c", "ulimit -v 65536 && exec \"$0\" import lijst.txt set/WRD", CliPath()},
        dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Geschreven: 2600000\n"), std::string::npos) << run.out;
    EXPECT_EQ(File(7).size(), 9u * kEntries);
}

TEST(FoldAccents, EveryAccentedLetterOfWindows1252) {
    // Both columns are Windows-1252 bytes, not UTF-8. Æ, Œ and ß become two letters, so the text
    // can grow.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", "AAAAAAAAAAAA"},
        {"\xC7\xE7", "CC"},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "EEEEEEEE"},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "IIIIIIII"},
        {"\xD1\xF1", "NN"},
        {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", "OOOOOOOOOOOO"},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "UUUUUUUU"},
        {"\xDD\xFD\x9F\xFF", "YYYY"},
        {"\x8A\x9A\x8E\x9E", "SSZZ"},  // Š š Ž ž
        {"\xC6\xE6", "AEAE"},
        {"\x8C\x9C", "OEOE"},
        {"\xDF", "SS"},
        // Letters without a diacritic, signs and plain text stay.
        {"\xD0\xDE\xD7\xB5\x80 A-1", "\xD0\xDE\xD7\xB5\x80 A-1"},
        {"", ""},
    };
    // Taken by value, because both functions change the text in place.
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(Printable(text));
        // Capitals come first, as in an import. ß has no capital in Windows-1252, passes unchanged
        // and only becomes SS when folded.
        UpperCaseCp1252(text);
        FoldAccents(text);
        EXPECT_EQ(text, expected);
    }
}

// The distance to the capital varies: é to É is 20 hexadecimal, š to Š is 10 and ÿ to Ÿ is 60. Nor
// may 20 be taken off everything from E0 up: ÷ (F7) would turn into × (D7).
TEST(UpperCaseCp1252, LettersOfWindows1252) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcxyz", "ABCXYZ"},
        {"\xE0\xE9\xEF\xF6\xFC\xFE", "\xC0\xC9\xCF\xD6\xDC\xDE"},  // àéïöüþ
        {"\xDF\xB5\xF7", "\xDF\xB5\xF7"},                          // ß µ ÷ stay
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},                  // š œ ž ÿ
        {"A1-? ", "A1-? "},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        UpperCaseCp1252(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(IsValidUtf8, RefusesMalformedText) {
    // One valid sequence of each length, from one byte to four.
    EXPECT_TRUE(IsValidUtf8("huis \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // In order: a sequence cut short, NUL and a slash in more bytes than they need, a surrogate
    // (U+D800), a number past the last code point (U+110000), a continuation byte on its own, and
    // a byte that UTF-8 never uses. A check of lead and continuation bytes alone would let the
    // overlong slash and the surrogate through.
    for (const std::string bad :
         {"\xC3", "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xFF"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}

}  // namespace
}  // namespace lexikorn::testing
