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

// The C library's texts are English; the user reads Dutch.
std::string ReasonText(int error) {
    switch (error) {
        case ENOENT:
            return "de map bestaat niet";
        case ENOTDIR:
            return "een deel van het pad is geen map";
        case EACCES:
        case EPERM:
            return "geen toestemming";
        case EROFS:
            return "het bestandssysteem is alleen-lezen";
        case ENOSPC:
            return "de schijf is vol";
        case EDQUOT:
            return "het schijfquotum is overschreden";
        case EISDIR:
            return "de naam is die van een map";
        case ENAMETOOLONG:
            return "de naam is te lang";
        case EFBIG:
            return "het bestand wordt te groot";
        case EIO:
            return "invoer-/uitvoerfout";
        default:
            return std::strerror(error);
    }
}

WriteResult Failure(const std::string& path, const std::string& reason) {
    return WriteResult{false, "Kan bestand " + path + " niet schrijven: " + reason};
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

}  // namespace

WriteResult WriteResultFile(const WindowServices& services, const std::string& path) {
    if (path.empty()) {
        return Failure(path, "geen bestandsnaam opgegeven");
    }

    // Writing through a link goes to the file it points at, as writing in
    // place would; the link itself stays.
    fs::path target = path;
    std::error_code ignored;
    if (fs::is_symlink(target, ignored)) {
        std::error_code error;
        fs::path resolved = fs::canonical(target, error);
        if (!error) {
            target = resolved;
        }
    }

    std::string content;
    const int resultCount = services.LineCount() - 1;
    for (int index = 0; index < resultCount; ++index) {
        content += services.LineText(index);
        content += "\r\n";
    }

    fs::path tempPath;
    const int fd = CreateTempBeside(target, tempPath);
    if (fd < 0) {
        return Failure(path, ReasonText(errno));
    }

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return Failure(path, ReasonText(error));
    };

    // A replaced file keeps the permissions it had.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0) {
            return abandon(errno);
        }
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
        return Failure(path, ReasonText(error));
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return Failure(path, ReasonText(error));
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

}  // namespace lexikorn
