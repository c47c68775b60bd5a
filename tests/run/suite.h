// The run suite: the C programs that are compiled, assembled with the
// run-time library and run in the simulator.  It is the explicit list of
// this folder's programs (programs/*.c and the bundled example, each with
// the compiler options it is run with) plus whatever the other
// real-execution tests hand to the harness, collected by running their
// test programs with VANTOR_RUN_SUITE_DIR set.
//
// Records: SuiteProgram (one program with its options).
// Operations: listedPrograms, collectedPrograms, compileProgram.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantortest {

struct SuiteProgram {
    std::string name;                     // for messages: file and options, or the collecting test
    bool isC = true;                      // C source, else assembly (given to runA51)
    std::string text;
    std::vector<std::string> options;     // vantor options
    std::vector<std::pair<std::string, std::string>> extraFiles;
    // Listed programs only: the lowest stack pointer the start-up code may
    // set (7 plus 8 for each register bank above bank 0 that a function
    // takes); it sets it higher still when variables lie above the banks.
    int stackPointer = -1;
};

// This folder's programs, in the order of the list.
std::vector<SuiteProgram> listedPrograms();

// The programs the other real-execution tests compile (and the assembly
// they give runA51), one of each.  `problems` gets a line for every test
// program that could not be run.
std::vector<SuiteProgram> collectedPrograms(std::string& problems);

// The compiler's output for a C program (the assembly itself for an
// assembly program).  False, with the compiler's messages, when the
// compiler gave no output.
bool compileProgram(const SuiteProgram& program, std::string& assembly, std::string& messages);

} // namespace vantortest
