// vantor-cpp: reads a C source on standard input, runs GNU cpp over it
// without host macros or host headers, and writes the preprocessed text on
// standard output with the line markers and pragma lines the compiler
// reads.  Its exit status is cpp's.
//
// Arguments are the compiler's preprocessor options ("-Dmacro", "-Ipath",
// "-Ypath", "-B..."); argv[0] is whatever the caller put in the program
// slot and is not an option.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "home.h"
#include "rewrite.h"

extern char** environ;

namespace {

// The project's headers: PREFIX/share/vantor/include beside an installed
// program, the source tree's lib/include for the build tree's; none when
// neither is there (then only the -I and -Y folders are searched).
std::string includeDirectory()
{
    const std::string data = vantor::home::dataDir();
    return data.empty() ? std::string() : data + "/include";
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> options(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args = vantorcpp::cppArguments(options, includeDirectory());
    std::vector<char*> argvCpp;
    for (std::string& arg : args)
        argvCpp.push_back(arg.data());
    argvCpp.push_back(nullptr);

    // The source is kept (the rewriter gives main-file lines back with
    // their own blanks) and handed to cpp from a temporary copy.
    std::string source;
    std::FILE* copy = std::tmpfile();
    if (copy == nullptr) {
        std::perror("vantor-cpp: tmpfile");
        return 1;
    }
    char chunk[8192];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        source.append(chunk, got);
    if (std::fwrite(source.data(), 1, source.size(), copy) != source.size() || std::fflush(copy) != 0) {
        std::perror("vantor-cpp: tmpfile");
        return 1;
    }
    std::rewind(copy);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::perror("vantor-cpp: pipe");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ::fileno(copy), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, "cpp", &actions, nullptr, argvCpp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::fclose(copy);
    if (started != 0) {
        std::fprintf(stderr, "vantor-cpp: cannot run cpp\n");
        ::close(pipeEnds[0]);
        return 1;
    }

    std::FILE* in = ::fdopen(pipeEnds[0], "r");
    vantorcpp::OutputRewriter rewriter;
    rewriter.source(source);
    std::fputs(rewriter.start().c_str(), stdout);
    std::string line;
    for (int c = std::fgetc(in);; c = std::fgetc(in)) {
        if (c == EOF || c == '\n') {
            if (c == '\n' || !line.empty())
                std::fputs(rewriter.line(line).c_str(), stdout);
            line.clear();
            if (c == EOF)
                break;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    std::fclose(in);
    std::fflush(stdout);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
