// Program runs and scratch directories for tests.
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vantortest {

namespace fs = std::filesystem;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reading moves the stream's position, so it is noted first and restored at the end. The flush
// comes before that, since text still in the buffer would otherwise be missing.
std::string fileText(std::FILE* file)
{
    std::fflush(file);
    const long at = std::ftell(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, count);
    std::fseek(file, at, SEEK_SET);
    return text;
}

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vantor-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const
{
    const fs::path full = fs::path(path_) / name;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full.string();
}

bool ScratchDir::exists(const std::string& name) const
{
    return fs::exists(fs::path(path_) / name);
}

std::string ScratchDir::read(const std::string& name) const
{
    return readFile(file(name));
}

RunResult runProgram(const std::vector<std::string>& argv, const std::string& cwd,
                     const std::string& input, const std::vector<std::string>& env)
{
    // The three standard streams are files, not pipes, so a child can write any amount without
    // blocking on a parent that is only waiting for it.
    ScratchDir io;
    const std::string inPath = io.write("stdin", input);
    const std::string outPath = io.file("stdout");
    const std::string errPath = io.file("stderr");

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    // Pointers are taken only once the vector of strings is complete: growing it later could move
    // the strings and leave them dangling. The same goes for the arguments below.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = argv;
    std::vector<char*> argvp;
    for (std::string& a : args)
        argvp.push_back(a.data());
    argvp.push_back(nullptr);

    // The child needs its own working directory, which posix_spawn cannot
    // set portably, so fork and exec (no shell involved).
    const pid_t child = ::fork();
    // In the child, a relative argv[0] is resolved after chdir, thus against `cwd`. Every failure
    // leaves through _exit with 127, which skips the exit handlers and stream buffers copied from
    // the test process.
    if (child == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argvp[0], argvp.data(), envp.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    // A failed fork or a child ended by a signal leaves the status at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

} // namespace vantortest
