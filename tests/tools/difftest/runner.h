// Running a generated program both ways: on the host (compiled by the host
// C compiler with UndefinedBehaviorSanitizer and AddressSanitizer, so a
// program that is not well defined stops with a report instead of giving a
// value) and through vantor, vantor-as and vantor-sim with each set of
// compiler options; then comparing main's results.  A difference is shrunk
// by taking out statements, functions and globals while it stays.
//
// Records: Verdict (how one run compares), Outcome.
// Operations: runHost, runTarget, reduce.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gen.h"
#include "run8051.h"

namespace vantor::difftest {

enum class Verdict {
    Same,          // main returned the host's value
    Differs,       // it returned another value
    Unsupported,   // the compiler reported a piece it does not generate yet
    CompileError,  // the compiler gave an error or crashed
    CompileHang,   // the compiler did not finish in its time
    AssembleError, // vantor-as refused its output
    RunError,      // the program did not get back from main
    HostError,     // the host compiler or its sanitizers refused the program
};

const char* verdictName(Verdict v);

struct Outcome {
    Verdict verdict = Verdict::Same;
    int expected = 0;     // the host's value
    int actual = 0;       // main's value in the simulator
    std::string detail;   // why, for every verdict but Same
};

// The host's value of main (int16_t).  `cc` is the host compiler's path.
Outcome runHost(const Program& program, const std::string& cc);

// The time the compiler may take on one program before it counts as hung.
constexpr int kCompileSeconds = 20;

// main's value under vantor with `options`, compared with `expected`.
Outcome runTarget(const Program& program, const vantortest::Toolchain& tools,
                  const std::vector<std::string>& options, int expected, int compileSeconds = kCompileSeconds);

// The smallest program found by taking out units of lines (statements,
// then functions and globals that nothing names any more) while
// `stillFails` holds.
Program reduce(const Program& program, const std::function<bool(const Program&)>& stillFails);

// What tells one compile error from another: the first "ERROR( n)" of
// the messages, else the internal check's text, else "syntax error", else
// the exit status; empty
// for the other verdicts.
std::string failureMark(const Outcome& o);

// reduce() with the test that the host still runs clean and the target run
// with `options` still fails as `failure` did: the same verdict and the
// same failureMark.  A candidate that vantor refuses (a syntax error left
// by taking out the only statement after a label) is never kept for a
// difference: for Differs, both sides must run, and the host's value is
// measured again on each candidate, so the target's must differ from the
// candidate's own host value, not from the original's.
Program reduceFailure(const Program& program, const vantortest::Toolchain& tools, const std::string& cc,
                      const std::vector<std::string>& options, const Outcome& failure,
                      int compileSeconds = kCompileSeconds);

} // namespace vantor::difftest
