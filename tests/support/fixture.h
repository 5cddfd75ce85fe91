// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture builders for the tests: a temporary folder that cleans up after
// itself, and word-file sets written from lists of words.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lexikorn::testing {

// A fresh folder under the system's temporary folder, removed with its content
// when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Path of `name` inside the folder, as a string.
    std::string File(std::string_view name) const;

  private:
    std::filesystem::path path;
};

// Writes `bytes` to `path` exactly (binary), creating folders as needed.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Reads the whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Writes the word files "<base>NN.DOC", one per entry of `words` (key: the
// length NN), each word followed by `lineEnd`.
void WriteWordFileSet(const std::string& base, const std::map<int, std::vector<std::string>>& words,
                      std::string_view lineEnd = "\r\n");

}  // namespace lexikorn::testing
