// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a group of files that only make sense together (the word files of a
// set, and whatever an import writes beside them) so that a reader finds either
// all the old files or all the new ones, never a mix.
//
// Each file is written under a temporary name beside its target. Commit first
// checks that every target can be replaced and keeps each old file under a
// second name (a hard link), then renames the new files into place; when one
// rename still fails, the files already renamed are put back. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT wait while Commit runs; from Open until the end, such a
// signal removes the temporary files before the program ends as it would have.
// One SetWriter at a time per process.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lexikorn {

class SetWriter {
  public:
    // std::rename unless a test puts a failing one in its place.
    using Rename = std::function<int(const char* from, const char* to)>;

    explicit SetWriter(std::vector<std::string> targets, Rename rename = {});
    ~SetWriter();  // removes what was not committed
    SetWriter(const SetWriter&) = delete;
    SetWriter& operator=(const SetWriter&) = delete;

    // False, with `error` set, when a target is a folder or lies in a folder
    // that cannot be read or changed, or when a target may not be replaced:
    // checked before anything is written.
    bool CheckTargets(std::string& error) const;

    // Creates every temporary file; false, with `error` set, when one cannot be.
    bool Open(std::string& error);
    // The stream of the new content of target `index` (valid after Open).
    std::FILE* File(std::size_t index) const { return files[index]; }

    // Ends every file (flushed to disk) and puts all of them in place, or none.
    // On failure `error` says what failed and whether the old files are still
    // all there, and the temporary files are gone.
    bool Commit(std::string& error);

    // True when a failed Commit had to leave a mix of old and new files.
    bool LeftAMix() const { return mixed; }

  private:
    void Abandon();
    bool CloseAll(std::string& error);

    std::vector<std::string> targets;
    std::vector<std::string> temporaries;
    std::vector<std::FILE*> files;
    Rename rename;
    bool mixed = false;
    bool committed = false;
};

// The suffix of the temporary files of this process, as SetWriter names them
// ("<target>.tmp-<pid>..."); what a killed import left starts the same way.
std::string TemporarySuffix();

}  // namespace lexikorn
