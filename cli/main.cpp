#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return lexikorn::RunCli(args, lexikorn::ProgramDirectory(), lexikorn::CliStreams{});
}
