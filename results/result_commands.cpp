// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "text/system_error_text.h"

namespace lexikorn {

int CompareLines(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k) {
        const auto ca = static_cast<unsigned char>(a[k]);
        const auto cb = static_cast<unsigned char>(b[k]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

namespace {

// One quicksort for both directions: `direction` is +1 for ascending and -1
// for descending, so "compares less than the pivot" becomes
// direction * CompareLines(line, pivot) < 0.
//
// The pivot is a copy, so exchanges never move it; with a total order its
// value stops both scans inside the range. The bound checks are there only so
// that no index can leave the array even if that reasoning were broken.
void QuickSort(std::vector<std::string>& lines, int low, int high, int direction) {
    if (low < 0 || high >= static_cast<int>(lines.size()) || low >= high) {
        return;
    }
    const std::string pivot = lines[low + (high - low) / 2];
    int i = low;
    int j = high;
    for (;;) {
        while (i < high && direction * CompareLines(lines[i], pivot) < 0) {
            ++i;
        }
        while (j > low && direction * CompareLines(lines[j], pivot) > 0) {
            --j;
        }
        if (i > j) {
            break;
        }
        std::swap(lines[i], lines[j]);
        ++i;
        --j;
        if (i > j) {
            break;
        }
    }
    if (low < j) {
        QuickSort(lines, low, j, direction);
    }
    if (i < high) {
        QuickSort(lines, i, high, direction);
    }
}

}  // namespace

void SortAscending(std::vector<std::string>& lines, int low, int high) {
    QuickSort(lines, low, high, +1);
}

void SortDescending(std::vector<std::string>& lines, int low, int high) {
    QuickSort(lines, low, high, -1);
}

void OnSort(WindowServices& services, int& sortState) {
    const int resultCount = services.LineCount() - 1;
    if (resultCount <= 1) {
        return;
    }
    const bool backwards = sortState == 2 || sortState == 3;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(resultCount));
    for (int index = 0; index < resultCount; ++index) {
        std::string line = services.LineText(index);
        if (backwards) {
            std::reverse(line.begin(), line.end());
        }
        lines.push_back(std::move(line));
    }
    const std::string statusLine = services.LineText(resultCount);

    if (sortState % 2 == 0) {
        SortAscending(lines, 0, resultCount - 1);
    } else {
        SortDescending(lines, 0, resultCount - 1);
    }

    services.ClearLines();
    for (std::string& line : lines) {
        if (backwards) {
            std::reverse(line.begin(), line.end());
        }
        services.AppendLine(line);
    }
    services.AppendLine(statusLine);
    sortState = (sortState + 1) % 4;
}

void OnRestore(WindowServices& services, const std::vector<std::string>& savedResults) {
    services.ClearLines();
    for (const std::string& line : savedResults) {
        services.AppendLine(line);
    }
    char status[64];
    std::snprintf(status, sizeof status, "%d regels hersteld",
                  static_cast<int>(savedResults.size()));
    services.AppendLine(status);
}

std::string CopyText(const WindowServices& services) {
    const std::vector<int> selected = services.SelectedIndices();
    const int lineCount = services.LineCount();
    std::string text;
    for (int index : selected) {
        if (index < 0 || index >= lineCount) {
            continue;
        }
        text += services.LineText(index);
        if (selected.size() > 1) {
            text += '\n';
        }
    }
    return text;
}

namespace {

namespace fs = std::filesystem;

WriteResult Failure(const std::string& path, int error) {
    return WriteResult{false, "Kan bestand " + path + " niet schrijven: " + SystemErrorText(error)};
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a new, unique file beside `target`. Returns the descriptor (-1 with
// errno set on failure) and fills `tempPath`.
int CreateTempBeside(const fs::path& target, fs::path& tempPath) {
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Keep the temporary name within the file system's name limit.
    std::string stem = target.filename().string().substr(0, 200);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
        tempPath = folder / ("." + stem + suffix);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Follows `path` through symbolic links to the name of what they point at,
// which need not exist yet. False with errno set when that cannot be done.
bool FollowLinks(const std::string& path, fs::path& target) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0)
            return errno == ENOENT;  // a new file
        if (!S_ISLNK(info.st_mode))
            return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            errno = error.value();
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// Opens `target` for writing as it stands: `flags` is O_TRUNC for a file.
// A FIFO without a reader would block the window for ever: that is refused
// (ENXIO) instead.
int OpenExisting(const fs::path& target, int flags) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    if (fd >= 0) {
        // Blocking again, so that a slow reader gets every line.
        const int status = ::fcntl(fd, F_GETFL);
        if (status != -1)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

// Writes into what is already there, without a temporary file: for a FIFO or
// a device, and for a file with more links, which all keep the new text.
WriteResult WriteInPlace(const std::string& path, const fs::path& target, int flags,
                         const std::string& content) {
    const int fd = OpenExisting(target, flags);
    if (fd < 0)
        return Failure(path, errno);
    if (!WriteAll(fd, content.data(), content.size())) {
        const int error = errno;
        ::close(fd);
        return Failure(path, error);
    }
    // Pipes and devices know no fsync; a file must reach its disk.
    if ((flags & O_TRUNC) != 0 && ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(path, error);
    }
    if (::close(fd) != 0 && (flags & O_TRUNC) != 0)
        return Failure(path, errno);
    return WriteResult{true, {}};
}

// A file of its own is replaced whole or not at all: the new text is
// written beside it and renamed over it only when complete. `existing`: the
// file it replaces, if any, whose permissions it keeps.
WriteResult ReplaceWhole(const std::string& path, const fs::path& target,
                         const struct stat* existing, const std::string& content) {
    fs::path tempPath;
    const int fd = CreateTempBeside(target, tempPath);
    if (fd < 0) {
        return Failure(path, errno);
    }

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return Failure(path, error);
    };

    if (existing != nullptr && ::fchmod(fd, existing->st_mode & 07777) != 0) {
        return abandon(errno);
    }
    if (!WriteAll(fd, content.data(), content.size())) {
        return abandon(errno);
    }
    if (::fsync(fd) != 0) {
        return abandon(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return Failure(path, error);
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return Failure(path, error);
    }

    // Make the new name itself durable; the data is already safe, so a
    // failure here is not reported.
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return WriteResult{true, {}};
}

}  // namespace

WriteResult WriteResultFile(const WindowServices& services, const std::string& path) {
    if (path.empty()) {
        return WriteResult{false, "Kan bestand niet schrijven: geen bestandsnaam opgegeven"};
    }

    // Writing through a link goes to the file it points at; the link stays.
    fs::path target;
    if (!FollowLinks(path, target)) {
        return Failure(path, errno);
    }

    std::string content;
    const int resultCount = services.LineCount() - 1;
    for (int index = 0; index < resultCount; ++index) {
        content += services.LineText(index);
        content += "\r\n";
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        // The replace below needs only the folder's permission; a file that
        // the user may not write must not be replaced all the same.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return Failure(path, errno);
        }
        if (S_ISDIR(existing.st_mode)) {
            return Failure(path, EISDIR);
        }
        if (!S_ISREG(existing.st_mode)) {
            return WriteInPlace(path, target, 0, content);
        }
        if (existing.st_nlink > 1) {
            return WriteInPlace(path, target, O_TRUNC, content);
        }
    }

    return ReplaceWhole(path, target, exists ? &existing : nullptr, content);
}

}  // namespace lexikorn
