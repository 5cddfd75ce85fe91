// SPDX-License-Identifier: GPL-3.0-or-later
// One writer at a time per word-file set: "import" and "counts" each hold the
// lock file BASE.lock beside the set (it stays there, empty) while they read
// what they write from and write, so that neither writes counts for a set the
// other is replacing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lexikorn {

class SetLock {
  public:
    SetLock() = default;
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

    // Waits for the lock of `base`; `onWait` is told once, before waiting,
    // when another program holds it. False with `error` set when the lock
    // file cannot be made or locked.
    bool Acquire(const std::string& base, const std::function<void(const std::string&)>& onWait,
                 std::string& error);

  private:
    int fd = -1;
};

// What a writer that did not finish left: "<name>.tmp-<pid>" beside the set,
// for each of `names`. Called under the set's lock, so no running writer owns
// them.
void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::vector<std::string>& names);

}  // namespace lexikorn
