// vantor-cc: the toolchain in one command.
//
//   vantor-cc [vantor options] [--run] [--max N] [--serial-in FILE|-]
//             [--iram-size 128|256] [-v] file.c
//
// Runs vantor on file.c (file.A51, file.L51), vantor-as -s with the
// run-time library on file.A51 (file.hex, file.lst, the memory summary,
// followed by the compiler's deepest call chains)
// and, with --run, vantor-sim on file.hex from reset until main returns to
// the start-up code.  Every program is the one beside vantor-cc itself and
// is started with an argument vector, never through a shell.
//
// Records: Plan (what the command line asks for), RunReport (what
// vantor-sim printed).  Operations: parsePlan, the argument vectors of the
// three steps, findReturnAddress, parseReport, runProgram.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::cc {

// Exit statuses of vantor-cc.
inline constexpr int kExitOk = 0;          // built (and, with --run, main returned)
inline constexpr int kExitStepFailed = 1;  // a step failed; its messages were shown
inline constexpr int kExitUsage = 2;       // the command line is wrong
inline constexpr int kExitNotFinished = 3; // --run: main did not return (limit or fault)

struct Plan {
    std::vector<std::string> compilerOptions; // passed to vantor, in order
    std::string source;                       // the C file
    std::string assembly;                     // NAME.A51, as vantor writes it
    std::string hex;                          // NAME.hex
    std::string listing;                      // NAME.lst
    bool compileOnly = false;                 // -c: relocatable output, nothing to assemble
    bool run = false;
    bool verbose = false;
    bool help = false;
    std::uint64_t maxInstructions = 10'000'000;
    std::string serialIn = "-"; // the simulator's serial input
    std::string iramSize = "256";
};

inline constexpr std::string_view kUsage =
    "usage: vantor-cc [vantor options] [--run] [--max N] [--serial-in FILE|-] [--iram-size 128|256] [-v] file.c\n"
    "  builds file.hex from file.c (keeping file.A51, file.L51 and file.lst) and prints the memory summary\n"
    "  --run              then runs file.hex in vantor-sim until main returns and prints its serial output,\n"
    "                     main's return value and the machine cycles\n"
    "  --max N            stop the run after N instructions (default 10000000)\n"
    "  --serial-in FILE   the serial port's input during the run (default -: standard input)\n"
    "  --iram-size N      internal RAM of the simulated part: 128 (8051) or 256 (8052, default)\n"
    "  -v                 show each command before it runs\n"
    "  every other option goes to vantor (see vantor -h)\n"
    "exit status: 0 done, 1 a step failed, 2 bad command line, 3 main did not return\n";

// Reads the arguments after the program name; an error text, or empty.
std::string parsePlan(const std::vector<std::string>& args, Plan& plan);

// The argument vectors of the three steps; `bin` is the folder of the
// programs, `lib` the run-time library folder.
std::vector<std::string> compileCommand(const Plan& plan, const std::string& bin);
std::vector<std::string> assembleCommand(const Plan& plan, const std::string& bin, const std::string& lib);
std::vector<std::string> simulateCommand(const Plan& plan, const std::string& bin, std::uint16_t stop,
                                         const std::string& serialOut);

// The compiler's comment lines "; deepest call chain: main -> f -> g" (one
// per root of its call graph: main and each interrupt routine), without
// the "; ", each ending in a newline.
std::string callChains(std::string_view assembly);

// The address of the start-up code's "SJMP _Start", which runs when main
// returns, in a vantor-as listing.
std::optional<std::uint16_t> findReturnAddress(std::string_view listing);

struct RunReport {
    bool ok = false;    // the report could be read
    std::string stop;   // "breakpoint", "limit" or "error"
    std::string reason; // for "error"
    std::uint16_t pc = 0;
    std::uint16_t dptr = 0; // main's return value: DPH high, DPL low
    std::uint64_t instructions = 0;
    std::uint64_t cycles = 0;
};
RunReport parseReport(std::string_view text);

// The line printed after a run, ending in a newline.
std::string formatOutcome(const RunReport& report, std::uint16_t stop, std::uint64_t maxInstructions);

// A command as it would be typed, for -v (arguments quoted where needed).
std::string showCommand(const std::vector<std::string>& argv);

struct Outcome {
    int status = -1; // exit status, -1 when the program did not start or exit normally
    std::string out; // standard output, when captured
};
// Runs argv[0] (a path) with the arguments; standard input and error are
// the caller's; standard output too unless `capture`.
Outcome runProgram(const std::vector<std::string>& argv, bool capture);

} // namespace vantor::cc
