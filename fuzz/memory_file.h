// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz input as a file that the code under test can open by path, kept in
// memory (memfd) so that millions of runs touch no disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
  public:
    MemoryFile(const char* name, const std::uint8_t* data, std::size_t size)
        : fd(memfd_create(name, 0)) {
        std::size_t written = 0;
        while (fd >= 0 && written < size) {
            const ssize_t n = write(fd, data + written, size - written);
            if (n <= 0) {
                close(fd);
                fd = -1;
            } else {
                written += static_cast<std::size_t>(n);
            }
        }
    }
    ~MemoryFile() {
        if (fd >= 0)
            close(fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // False when the file could not be made; the run is then skipped.
    bool Ok() const { return fd >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }

  private:
    int fd;
};
