// Running the toolchain's programs: posix_spawn with an argument vector,
// the caller's environment, and standard output captured through a pipe
// when asked.
#include "cc.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace vantor::cc {

Outcome runProgram(const std::vector<std::string>& argv, bool capture)
{
    Outcome outcome;
    std::vector<char*> args;
    // The pointers refer to the caller's strings, which outlive the spawn; the list must end in a
    // null pointer.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Text still buffered here would otherwise appear after the output of the child, which writes
    // to the same descriptors.
    std::fflush(stdout);
    std::fflush(stderr);

    int ends[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        if (::pipe(ends) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return outcome;
        }
        // These actions run in the child, in this order: the write end must become standard output
        // before both original ends are closed.
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addclose(&actions, ends[1]);
    }
    pid_t child = 0;
    const int started = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read loop would never see the end of
    // the output.
    if (capture)
        ::close(ends[1]);
    if (started != 0) {
        if (capture)
            ::close(ends[0]);
        return outcome;
    }
    // The pipe is drained before waiting: a child blocked on a full pipe would never exit.
    if (capture) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got > 0) {
                outcome.out.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(ends[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return outcome;
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace vantor::cc
