// SPDX-License-Identifier: GPL-3.0-or-later
#include "set_lock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "text/system_error_text.h"

namespace lexikorn {

SetLock::~SetLock() {
    if (fd >= 0)
        ::close(fd);
}

bool SetLock::Acquire(const std::string& base,
                      const std::function<void(const std::string&)>& onWait, std::string& error) {
    const std::string lockName = base + ".lock";
    fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "kan " + lockName + " niet maken: " + SystemErrorText(errno);
        return false;
    }
    bool waiting = false;
    while (::flock(fd, waiting ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && !waiting) {
            waiting = true;
            if (onWait)
                onWait("wacht op een andere import van " + base + " ...");
            continue;
        }
        if (errno != EINTR) {
            error = "kan " + lockName + " niet vergrendelen: " + SystemErrorText(errno);
            return false;
        }
    }
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::vector<std::string>& names) {
    std::vector<std::string> prefixes;
    for (const auto& name : names)
        prefixes.push_back(std::filesystem::path(name).filename().string() + ".tmp-");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             folder.empty() ? std::filesystem::path(".") : folder, error)) {
        const std::string file = entry.path().filename().string();
        for (const auto& prefix : prefixes) {
            if (file.starts_with(prefix)) {
                std::error_code ignored;
                std::filesystem::remove(entry.path(), ignored);
            }
        }
    }
}

}  // namespace lexikorn
