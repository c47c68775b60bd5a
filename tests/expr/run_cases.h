// Self-checking programs for the operator tests.  A table of checks, each
// an expression and the value C gives it, becomes one program: every
// result is stored into a variable of its own at a fixed place in external
// data, the program runs to the end of main, and the bytes found there are
// compared with the expected values (little-endian, cut to the result's
// type).  Each program runs in the small and the large model, with and
// without the optimiser.
#pragma once

#include <string>
#include <vector>

namespace vantor {

struct Check {
    const char* type;    // the result variable's type: "char", "int", "unsigned char", "unsigned",
                         // or a pointer with its kind ("int _generic *", "char _xdata *")
    std::string expr;    // C expression (or "" with `stmt` for a statement of its own)
    long expected;       // C's value, as a value of `type`
};

struct CheckProgram {
    std::string globals;            // file-scope declarations
    std::string locals;             // declarations at the start of main
    std::string setup;              // statements before the checks
    std::vector<Check> checks;
    std::vector<std::string> options;   // added to every configuration
};

// The program's source text: results r0, r1, ... at 01000H upwards.
std::string checkSource(const CheckProgram& p);

// Runs the program in every configuration and checks every result.
void runChecks(const CheckProgram& p);
// Runs the checks as the program gives them, and again with `option`
// added (e.g. "-a", automatics on the stack).
void runChecksAlsoWith(CheckProgram p, const std::string& option);

} // namespace vantor
