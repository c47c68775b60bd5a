/*
 * Finds the data folder by comparing the running program's resolved folder with the build tree,
 * then trying a path relative to it; failures come back as empty strings.
 */
#include "home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vantor::home {

namespace {

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

} // namespace

std::string executableDir()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating null, so its returned length must bound the string.
    const std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/'));
}

bool isDirectory(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string dataDir()
{
    const std::string dir = executableDir();
    if (dir.empty())
        return {};
    // The build tree's programs all sit at its top.
    const std::string buildDir = realPath(VANTOR_BUILD_DIR);
    // Both paths have symbolic links resolved, so comparing text is enough; buildDir is empty when
    // that folder does not exist.
    if (!buildDir.empty() && dir == buildDir)
        return VANTOR_SOURCE_LIB;
    // From /opt/bin this gives /opt/share/vantor, or empty if that is missing.
    const std::string installed = realPath(dir + "/../share/vantor");
    if (!installed.empty() && isDirectory(installed))
        return installed;
    return {};
}

} // namespace vantor::home
