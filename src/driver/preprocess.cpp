// The preprocessor run: the source becomes the child's standard input, a
// temporary file its standard output, and the child is started with an
// argument vector (never through a shell).  The temporary file is then the
// scanner's input; it disappears when the process ends.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"

namespace vantor {

namespace {

[[noreturn]] void fatal(MessageFormat<> message)
{
    report(message);
    stopCompilation(1, false);
}

bool isExecutable(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The preprocessor beside the compiler's own executable, else the name
// alone, for a search of the executable path.
std::string preprocessorPath(std::string_view self)
{
    const auto slash = self.rfind('/');
    if (slash != std::string_view::npos) {
        std::string beside(self.substr(0, slash + 1));
        beside += kPreprocessorName;
        if (isExecutable(beside))
            return beside;
    }
    return std::string(kPreprocessorName);
}

// Runs the preprocessor and returns its exit status, or -1 when it could
// not be started or did not exit normally.
int spawnPreprocessor(std::string_view self, char** envp)
{
    std::vector<char*> argv;
    for (std::string& arg : cppArgs)
        argv.push_back(arg.data());
    // The project's preprocessor names the source in its messages instead
    // of its standard input.
    std::string name = std::string(kSourceNameOption) + sourcePath;
    argv.push_back(name.data());
    argv.push_back(nullptr);
    const std::string path = preprocessorPath(self);
    pid_t child = 0;
    const bool searched = path.find('/') == std::string::npos;
    const int started = searched ? ::posix_spawnp(&child, path.c_str(), nullptr, nullptr, argv.data(), envp)
                                 : ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), envp);
    if (started != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void runPreprocessor(std::string_view self, char** envp)
{
    std::fflush(stdout);
    const int keptInput = ::dup(STDIN_FILENO);
    const int keptOutput = ::dup(STDOUT_FILENO);
    if (keptInput < 0 || keptOutput < 0)
        fatal(Msg::DupFailed);
    if (::dup2(::fileno(sourceFile), STDIN_FILENO) < 0)
        fatal(Msg::DupFailed);
    std::FILE* text = std::tmpfile();
    if (text == nullptr)
        fatal(Msg::TempFileFailed);
    if (::dup2(::fileno(text), STDOUT_FILENO) < 0)
        fatal(Msg::DupFailed);

    const int status = spawnPreprocessor(self, envp);

    if (::dup2(keptOutput, STDOUT_FILENO) < 0 || ::dup2(keptInput, STDIN_FILENO) < 0)
        fatal(Msg::DupFailed);
    if (status != 0) {
        // Its messages have said what is wrong; compiling the partial text
        // would only add errors that follow from them.
        finishListing();
        report(Msg::PreprocessorFailed);
        stopCompilation(1, false);
    }
    ::close(keptOutput);
    ::close(keptInput);
    std::rewind(text);
    scannerInput = text;
}

} // namespace vantor
