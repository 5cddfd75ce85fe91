// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexikorn {

namespace {

constexpr int kPipeBytes = 1024 * 1024;

// A pipe holds 64 KB unless told otherwise: a long list would switch from
// this process to the reader and back every 64 KB. The most an ordinary user
// may ask for is 1 MB; when the system refuses, the pipe stays as it was.
void WidenPipe(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    const int size = fcntl(fd, F_GETPIPE_SZ);
    if (size >= 0 && size < kPipeBytes)
        (void)fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace

LineWriter::LineWriter(std::FILE* out, bool raw)
    : out(out), raw(raw), terminal(isatty(fileno(out)) == 1) {
    text.reserve(kBlockBytes + 1024);
    if (!terminal)
        WidenPipe(fileno(out));
}

}  // namespace lexikorn
