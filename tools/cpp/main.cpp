// vantor-cpp: reads a C source on standard input, runs GNU cpp over it
// without host macros or host headers, and writes the preprocessed text on
// standard output with the line markers and pragma lines the compiler
// reads.  Its exit status is cpp's.
//
// Arguments are the compiler's preprocessor options ("-Dmacro", "-Ipath",
// "-Ypath", "-B..."); argv[0] is whatever the caller put in the program
// slot and is not an option.  A last argument "--source-name=NAME" gives
// the name cpp's messages show for the source instead of "<stdin>".
#include <sys/resource.h>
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

constexpr std::string_view kSourceNameOption = "--source-name=";
constexpr rlim_t kCppMemoryLimit = rlim_t{1} << 30;
constexpr std::string_view kStdinName = "<stdin>";

// cpp's messages, with the name of its standard input replaced by the
// source's name, onto standard error.
void copyMessages(std::FILE* messages, const std::string& name)
{
    std::rewind(messages);
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, messages)) > 0;)
        text.append(chunk, got);
    if (!name.empty()) {
        for (std::size_t at = 0; (at = text.find(kStdinName, at)) != std::string::npos; at += name.size())
            text.replace(at, kStdinName.size(), name);
    }
    std::fputs(text.c_str(), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> options(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string sourceName;
    if (!options.empty() && options.back().starts_with(kSourceNameOption)) {
        sourceName = options.back().substr(kSourceNameOption.size());
        options.pop_back();
    }
    std::vector<std::string> args = vantor::cpp::cppArguments(options, includeDirectory());
    std::vector<char*> argvCpp;
    for (std::string& arg : args)
        argvCpp.push_back(arg.data());
    argvCpp.push_back(nullptr);

    // The source is kept (the rewriter gives main-file lines back with
    // their own blanks) and handed to cpp from a temporary copy.
    std::string source;
    std::FILE* copy = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    if (copy == nullptr || messages == nullptr) {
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
    // cpp runs with a bound on its memory: an included device such as
    // /dev/zero is read without end, and then fails with cpp's own
    // out-of-memory message instead of taking the machine's memory.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit memory = {kCppMemoryLimit, kCppMemoryLimit};
        if (::dup2(::fileno(copy), STDIN_FILENO) < 0 || ::dup2(pipeEnds[1], STDOUT_FILENO) < 0
            || ::dup2(::fileno(messages), STDERR_FILENO) < 0 || ::setrlimit(RLIMIT_AS, &memory) != 0)
            ::_exit(127);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execvp("cpp", argvCpp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::fclose(copy);
    if (child < 0) {
        std::fprintf(stderr, "vantor-cpp: cannot run cpp\n");
        ::close(pipeEnds[0]);
        return 1;
    }

    std::FILE* in = ::fdopen(pipeEnds[0], "r");
    vantor::cpp::OutputRewriter rewriter;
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
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    copyMessages(messages, sourceName);
    if (!written) {
        std::fprintf(stderr, "vantor-cpp: cannot write the preprocessed text\n");
        return 1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        std::fprintf(stderr, "vantor-cpp: cannot run cpp\n");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
