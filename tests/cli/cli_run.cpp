// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "fixture.h"

// A run points the child's standard streams at files in a temporary folder, waits for the child to
// end and reads the files back, so no full pipe can block either side. The child gets this
// process's environment, so a test passes it variables with setenv before the call.
extern char** environ;

namespace lexikorn::testing {

std::string Describe(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args)
        text += " '" + arg + "'";
    return text;
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, std::string_view input,
                  const std::string& stdoutPath) {
    TempDir streams;
    const std::string in = streams.File("stdin");
    const std::string out = stdoutPath.empty() ? streams.File("stdout") : stdoutPath;
    const std::string err = streams.File("stderr");
    WriteBytes(in, input);

    // These pointers borrow from `program` and `args`, so both must live until the spawn; the null
    // pointer at the end marks the list's length.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order added: a relative `stdoutPath` is opened from `workDir`.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    CliRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPath.empty())
        run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

}  // namespace lexikorn::testing
