// The files of a compilation: the source (read twice), the listing, and the
// assembly file.  The assembly text is collected in an anonymous temporary
// file and copied into the assembly file at the end, so that the file is
// either complete or, after a fatal stop, removed; an old assembly file is
// never truncated before the compilation has succeeded so far.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "driver/diag.h"
#include "driver/driver.h"

namespace vantor {

namespace {

// The assembly file named on the command line, open for writing but not
// yet truncated; asmFile is the temporary file until the end.
std::FILE* asmTarget = nullptr;

bool isRegularFile(const std::string& name)
{
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Two names of one file: the same text, or the same device and inode.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat x {}, y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

bool refuse(const std::string& text)
{
    reportError(0, text);
    return false;
}

bool cannotOpen(const std::string& name)
{
    report(Msg::FopenFailed, name.c_str());
    return false;
}

// Opens the assembly file for writing without truncating it.
std::FILE* openTarget(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr)
        ::close(fd);
    return file;
}

// The temporary text into the assembly file; false when it could not be
// written in full.
bool copyIntoTarget()
{
    if (std::fflush(asmFile) != 0 || std::ferror(asmFile))
        return false;
    std::rewind(asmFile);
    // A device (a link to one) cannot be truncated and need not be.
    if (::ftruncate(::fileno(asmTarget), 0) != 0 && isRegularFile(outputName))
        return false;
    char chunk[8192];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, asmFile)) > 0;) {
        if (std::fwrite(chunk, 1, got, asmTarget) != got)
            return false;
    }
    return !std::ferror(asmFile) && std::fflush(asmTarget) == 0 && !std::ferror(asmTarget);
}

// Writes (or drops) the assembly file and closes it; false when a text
// that should have been written was not written in full.
bool closeTarget(bool write)
{
    if (asmTarget == nullptr)
        return true;
    const bool written = write && copyIntoTarget();
    const bool closed = std::fclose(asmTarget) == 0;
    asmTarget = nullptr;
    if (asmFile != stdout)
        std::fclose(asmFile);
    asmFile = stdout;
    if (written && closed)
        return true;
    const bool removed = isRegularFile(outputName) && std::remove(outputName.c_str()) == 0;
    if (write)
        std::fprintf(stderr, "vantor: writing '%s' failed%s\n", outputName.c_str(), removed ? ", file removed" : "");
    else if (removed)
        std::fprintf(stderr, "vantor: compilation stopped, '%s' removed\n", outputName.c_str());
    return false;
}

bool closeListing()
{
    if (listingFile == stdout)
        return true;
    const bool failed = std::ferror(listingFile) != 0;
    const bool closed = std::fclose(listingFile) == 0;
    listingFile = stdout;
    if (closed && !failed)
        return true;
    std::fprintf(stderr, "vantor: writing '%s' failed\n", listingName.c_str());
    return false;
}

} // namespace

bool openFiles()
{
    if (sameFile(outputName, sourcePath))
        return refuse("assembly file '" + outputName + "' would overwrite the source, nothing written");
    if (sameFile(listingName, sourcePath))
        return refuse("listing '" + listingName + "' would overwrite the source, nothing written");
    if (sameFile(outputName, listingName))
        return refuse("assembly file '" + outputName + "' and the listing are the same file, nothing written");

    // Only a regular file is read: a device would be read forever.
    struct stat info {};
    if (::stat(sourcePath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return refuse("'" + sourcePath +
                      (S_ISDIR(info.st_mode) ? "' is a folder, not a source file" : "' is not a regular file"));
    sourceFile = std::fopen(sourcePath.c_str(), "r");
    if (sourceFile == nullptr)
        return cannotOpen(sourcePath);
    listingSource = std::fopen(sourcePath.c_str(), "r");
    if (listingSource == nullptr)
        return cannotOpen(sourcePath);

    // The listing first: when it cannot be created, the old assembly file
    // is left as it was.
    std::FILE* listing = std::fopen(listingName.c_str(), "w");
    if (listing == nullptr)
        return cannotOpen(listingName);
    listingFile = listing;
    asmTarget = openTarget(outputName);
    if (asmTarget == nullptr)
        return cannotOpen(outputName);
    asmFile = std::tmpfile();
    if (asmFile == nullptr) {
        asmFile = stdout;
        closeTarget(false);
        report(Msg::TempFileFailed);
        return false;
    }
    return true;
}

bool finishOutputs()
{
    const bool code = closeTarget(true);
    const bool listing = closeListing();
    return code && listing;
}

void stopCompilation(int status, bool layoutWritten)
{
    if (asmTarget != nullptr) {
        if (closeTarget(layoutWritten) && layoutWritten)
            std::fprintf(stderr, "vantor: compilation stopped, '%s' holds what was compiled before the stop\n",
                         outputName.c_str());
    } else if (asmFile != stdout) {
        std::fflush(asmFile);
    }
    closeListing();
    std::exit(status);
}

} // namespace vantor
