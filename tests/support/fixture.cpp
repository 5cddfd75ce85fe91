// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include <unistd.h>

namespace lexikorn::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("lexikorn-test-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++) + "-" + std::to_string(random() % 100000));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

std::string TempDir::File(std::string_view name) const {
    return (path / name).string();
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWordFileSet(const std::string& base, const std::map<int, std::vector<std::string>>& words,
                      std::string_view lineEnd) {
    for (const auto& [length, list] : words) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02d.DOC", length);
        std::string content;
        for (const auto& word : list) {
            content += word;
            content += lineEnd;
        }
        WriteBytes(base + suffix, content);
    }
}

}  // namespace lexikorn::testing
