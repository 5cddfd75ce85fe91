// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli.h"

namespace {

// A standard stream that the caller closed (`<&-`) would otherwise be taken by
// the next file this program opens: stdin would read a temporary file, stdout
// write into one. Each closed one gets /dev/null opened the wrong way round,
// so that reading stdin or writing stdout fails as on a closed stream.
void OccupyClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    OccupyClosedStandardStreams();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return lexikorn::RunCli(args, lexikorn::ProgramDirectory(), lexikorn::CliStreams{});
}
