// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_set_writer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/system_error_text.h"

namespace lexikorn {

namespace {

// Shared by the handler's installation, its mask and HoldSignals, so that a signal which triggers
// the cleanup is also one that Commit can hold back.
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler removes: set up before a handler is installed and
// emptied before the names stop being valid, as plain C strings because a
// handler may call little more than unlink.
const char* const* volatile cleanupNames = nullptr;
// Zero makes the handler remove nothing, whatever cleanupNames holds at that moment.
volatile std::sig_atomic_t cleanupCount = 0;

// Uses nothing but the two globals, unlink, signal and raise. The raised signal is blocked while
// its own handler runs, so it stays pending and ends the program once the handler returns.
extern "C" void RemoveTemporariesAndEnd(int signal) {
    const char* const* names = cleanupNames;
    const int count = cleanupCount;
    for (int i = 0; i < count; ++i)
        ::unlink(names[i]);
    // Ends the program as the signal would have, with its exit status.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installs the handler for as long as it lives; the handlers it found come
// back after.
class CleanupOnSignal {
  public:
    // Borrows the character data of `names`: the vector and its strings must stay unchanged while
    // this object lives. Open therefore fills the whole list first.
    explicit CleanupOnSignal(const std::vector<std::string>& names) {
        for (const auto& name : names)
            pointers.push_back(name.c_str());
        // The pointers are published before the count, and before any handler is installed, so a
        // handler cannot see a count without its names.
        cleanupNames = pointers.data();
        cleanupCount = static_cast<std::sig_atomic_t>(pointers.size());
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // With all four in the mask, a second signal cannot interrupt a cleanup that is under way.
        for (const int signal : kCleanedSignals)
            sigaddset(&action.sa_mask, signal);
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
            sigaction(kCleanedSignals[i], nullptr, &previous[i]);
            // A signal that the caller ignores (nohup) stays ignored.
            if (previous[i].sa_handler != SIG_IGN)
                sigaction(kCleanedSignals[i], &action, nullptr);
        }
    }
    // Undoes the constructor in reverse: the earlier handlers return first, so ours can no longer
    // start when the list is emptied and `pointers` is destroyed.
    ~CleanupOnSignal() {
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
            sigaction(kCleanedSignals[i], &previous[i], nullptr);
        cleanupCount = 0;
        cleanupNames = nullptr;
    }
    CleanupOnSignal(const CleanupOnSignal&) = delete;
    CleanupOnSignal& operator=(const CleanupOnSignal&) = delete;

  private:
    std::vector<const char*> pointers;
    struct sigaction previous[std::size(kCleanedSignals)]{};
};

// Global because a signal handler takes no context. Open fills it; Abandon or the end of a
// successful Commit resets it, which brings the caller's handlers back.
std::unique_ptr<CleanupOnSignal> cleanup;

// Holds the cleaned signals back while it lives.
class HoldSignals {
  public:
    // A signal that arrives meanwhile is not lost: it stays pending and is delivered when the
    // destructor restores the mask found here.
    HoldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanedSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~HoldSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

  private:
    sigset_t previous{};
};

// A bare name such as BOS02.DOC has no parent path and gives ".", so that stat and access get a
// usable folder; sets/BOS02.DOC gives "sets".
std::string FolderOf(const std::string& target) {
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

// Process 4711 gives ".tmp-4711". The process id keeps the temporary files of two imports running
// at once apart.
std::string TemporarySuffix() {
    return ".tmp-" + std::to_string(::getpid());
}

SetWriter::SetWriter(std::vector<std::string> targets, Rename rename)
    : targets(std::move(targets)), rename(std::move(rename)) {
    // `this->` is needed: the plain name means the parameter, which has been moved from. An empty
    // function falls back to std::rename.
    if (!this->rename)
        this->rename = [](const char* from, const char* to) { return std::rename(from, to); };
}

SetWriter::~SetWriter() {
    if (!committed)
        Abandon();
}

// Only looks and changes nothing. For each target the folder is examined first, then the target
// itself, and the first obstacle ends the check with its message.
bool SetWriter::CheckTargets(std::string& error) const {
    const uid_t user = ::geteuid();
    for (const auto& target : targets) {
        const std::string folder = FolderOf(target);
        struct stat folderStatus {};
        if (::stat(folder.c_str(), &folderStatus) != 0) {
            error = "kan map " + folder + " niet lezen: " + SystemErrorText(errno);
            return false;
        }
        // Creating, linking and renaming change the folder rather than the file, so what counts is
        // write and search permission on the folder.
        if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            error = "kan niet schrijven in map " + folder + ": " + SystemErrorText(errno);
            return false;
        }
        struct stat status {};
        // lstat judges a symbolic link itself rather than what it points to, because rename would
        // replace the link.
        if (::lstat(target.c_str(), &status) != 0) {
            if (errno == ENOENT)
                continue;
            error = "kan " + target + " niet bekijken: " + SystemErrorText(errno);
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            error = target + " is een map; die wordt niet vervangen";
            return false;
        }
        // In a folder such as /tmp only the owner replaces a file.
        if ((folderStatus.st_mode & S_ISVTX) != 0 && user != 0 && status.st_uid != user &&
            folderStatus.st_uid != user) {
            error = target +
                    " is van een andere gebruiker in een map waarin alleen de eigenaar "
                    "een bestand mag vervangen";
            return false;
        }
    }
    return true;
}

// On failure the files created so far stay open and listed; the destructor's Abandon closes and
// removes them. Streams are added in target order, so index i means the same file in `targets`,
// `temporaries` and `files`.
bool SetWriter::Open(std::string& error) {
    const std::string suffix = TemporarySuffix();
    for (const auto& target : targets)
        temporaries.push_back(target + suffix);
    // Registered before the first file is created, so there is no moment at which a signal would
    // leave a temporary file unknown to the handler.
    cleanup = std::make_unique<CleanupOnSignal>(temporaries);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The "x" makes fopen fail when the name already exists, instead of emptying that file.
        std::FILE* out = std::fopen(temporaries[i].c_str(), "wbx");
        if (out == nullptr) {
            error = "kan " + temporaries[i] + " niet schrijven: " + SystemErrorText(errno);
            return false;
        }
        files.push_back(out);
    }
    return true;
}

// Goes on after a failure so that no stream stays open, but reports the first failure only.
bool SetWriter::CloseAll(std::string& error) {
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The slot is emptied before closing, so a later Abandon cannot close the same stream
        // twice.
        std::FILE* out = std::exchange(files[i], nullptr);
        if (out == nullptr)
            continue;
        // An earlier failed write can show up in ferror without setting errno here; the zero makes
        // that case recognisable, and it is then reported as EIO.
        errno = 0;
        // fflush must come before fsync: fsync writes out only what has already left the stream's
        // own buffer.
        const bool written =
            std::fflush(out) == 0 && std::ferror(out) == 0 && ::fsync(fileno(out)) == 0;
        int failure = written ? 0 : (errno != 0 ? errno : EIO);
        if (std::fclose(out) != 0 && failure == 0)
            failure = errno != 0 ? errno : EIO;
        if (failure != 0 && ok) {
            error = "schrijven naar " + temporaries[i] + " mislukt: " + SystemErrorText(failure);
            ok = false;
        }
    }
    return ok;
}

// Runs in stages: finish the new files, give the old ones a second name, rename the new ones into
// place, drop the second names. Each failure undoes the stages before it.
bool SetWriter::Commit(std::string& error) {
    if (!CloseAll(error)) {
        Abandon();
        return false;
    }
    // Taken after CloseAll, so a signal during the slow flushing still ends the program and cleans
    // up. From here on a signal waits until the function returns, when the caller's handlers are
    // back.
    const HoldSignals held;
    // Every old file stays under a second name until all the new ones are in
    // place. A hard link keeps the old file where it is; where links are not
    // to be had, the old file moves aside.
    const std::string backupSuffix = TemporarySuffix() + "-oud";
    // An empty entry means that the target had no old file, so undoing must delete the new one
    // rather than restore anything.
    std::vector<std::string> backups(targets.size());
    std::vector<bool> movedAside(targets.size(), false);
    // Undoes the backup stage alone: a file moved aside gets its name back, while a hard link is
    // just removed because the target never left its place.
    auto dropBackups = [&] {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!backups[i].empty() && movedAside[i])
                rename(backups[i].c_str(), targets[i].c_str());
            else if (!backups[i].empty())
                ::unlink(backups[i].c_str());
        }
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        struct stat status {};
        if (::lstat(targets[i].c_str(), &status) != 0)
            continue;
        const std::string backup = targets[i] + backupSuffix;
        if (::link(targets[i].c_str(), backup.c_str()) == 0) {
            backups[i] = backup;
            continue;
        }
        // Kept because the rename below may overwrite errno; the message gives the reason why
        // linking failed.
        const int linkError = errno;
        if (rename(targets[i].c_str(), backup.c_str()) == 0) {
            backups[i] = backup;
            movedAside[i] = true;
            continue;
        }
        error = "kan " + targets[i] + " niet vervangen: " + SystemErrorText(linkError) +
                "; de vorige bestanden zijn ongewijzigd";
        dropBackups();
        Abandon();
        return false;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (rename(temporaries[i].c_str(), targets[i].c_str()) == 0)
            continue;
        const int renameError = errno;
        // Back to the old files: each renamed one, and each moved aside.
        bool restored = true;
        // With three targets and a failure at i = 1, target 0 gets its old file back, or is
        // deleted if it had none. Targets 1 and 2 still have their old files unless these were
        // moved aside. A linked backup there is unlinked, since rename does nothing when both
        // names are the same file.
        for (std::size_t k = 0; k < targets.size(); ++k) {
            if (k < i) {
                if (!backups[k].empty())
                    restored &= rename(backups[k].c_str(), targets[k].c_str()) == 0;
                else
                    restored &= ::unlink(targets[k].c_str()) == 0;
            } else if (movedAside[k]) {
                restored &= rename(backups[k].c_str(), targets[k].c_str()) == 0;
            } else if (!backups[k].empty()) {
                ::unlink(backups[k].c_str());
            }
        }
        error = "kan " + temporaries[i] + " niet hernoemen naar " + targets[i] + ": " +
                SystemErrorText(renameError);
        if (restored) {
            error += "; de vorige bestanden zijn teruggezet en ongewijzigd";
        } else {
            error +=
                "; de vorige bestanden konden niet alle worden teruggezet: de set is een "
                "mengsel van oud en nieuw (de oude staan nog onder de naam *" +
                backupSuffix + ")";
            // Read through LeftAMix. Backups that could not be renamed back are left in place, as
            // the message tells the user.
            mixed = true;
        }
        Abandon();
        return false;
    }
    // Reached only when every new file is in place; until then these names are the way back.
    for (const auto& backup : backups) {
        if (!backup.empty())
            ::unlink(backup.c_str());
    }
    // Keeps the destructor from calling Abandon.
    committed = true;
    cleanup.reset();
    return true;
}

// May run twice, in a failed Commit and again in the destructor: the second time there are no
// streams left, the names are gone and the reset does nothing.
void SetWriter::Abandon() {
    for (std::FILE* out : files) {
        if (out != nullptr)
            std::fclose(out);
    }
    files.clear();
    for (const auto& temporary : temporaries)
        ::unlink(temporary.c_str());
    cleanup.reset();
}

}  // namespace lexikorn
