// Running a program from a test, scratch directories for its files, and
// reading back what a test's files received.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vantortest {

struct RunResult {
    int status = -1;       // exit status, or -1 when it did not exit
    std::string out;       // what it wrote on standard output
    std::string err;       // what it wrote on standard error
};

// Runs argv[0] (a path) with the arguments, in directory `cwd`, with
// `input` on its standard input.  `env` entries ("NAME=value") are added to
// the test's own environment.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& cwd = ".",
                     const std::string& input = "", const std::vector<std::string>& env = {});

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& name, const std::string& text) const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);

// Everything written to an open file so far, from its start; the file is
// flushed first and keeps its position, so writing can go on after it.
std::string fileText(std::FILE* file);

} // namespace vantortest
