// Helpers shared by the assembler's tests: assembling texts held in memory,
// reading code bytes back, running programs in a scratch folder.
#pragma once

#include "as.h"

#include <map>
#include <string>
#include <vector>

namespace astest {

// Assembles main (named "main.a51"); files maps further names to texts that
// $INCLUDE can find ("lib/x" is found through the library folder "lib").
std::unique_ptr<vantor::as::Program> assembleText(const std::string& main,
                                                  const std::map<std::string, std::string>& files = {});

// Bytes of the code image from address at on; -1 for an empty byte.
std::vector<int> codeAt(const vantor::as::Program& p, int at, int n);

// All diagnostics, one "FILE(LINE): error: TEXT" line each.
std::string diagText(const vantor::as::Program& p);

// The value of a defined symbol (fails the test when it is undefined).
int64_t symbolValue(const vantor::as::Program& p, const std::string& name);

// A fresh empty folder under the system's temporary folder.
std::string scratchDir();

// Runs a shell command; returns its exit status, with its standard output
// and standard error in out when given.
int run(const std::string& command, std::string* out = nullptr);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// Parses Intel HEX into a 64K image (-1 = empty); false on a bad record.
bool parseHex(const std::string& text, std::vector<int>& image);

} // namespace astest
