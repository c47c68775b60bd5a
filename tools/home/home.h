// The folders a program of the toolchain works from.
//
// An installed program lives in PREFIX/bin and finds the run-time library
// (libs.a51, libx.a51, libcore.a51) in PREFIX/share/vantor and the headers
// in PREFIX/share/vantor/include.  A program run from the build tree it was
// built in uses the source tree's lib/ instead.  Nothing else is looked at:
// no environment variable, no fixed system folder.
#pragma once

#include <string>

namespace vantor::home {

// The folder of the running program (from /proc/self/exe, symbolic links
// resolved); empty when the system cannot tell.
std::string executableDir();

// The folder that holds the run-time library and the include/ folder, or
// empty when there is none where the program stands.
std::string dataDir();

// True when `path` names an existing folder.
bool isDirectory(const std::string& path);

} // namespace vantor::home
