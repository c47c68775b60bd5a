// Real execution of 8051 programs for tests: compile C with vantor, put the
// run-time library beside the output, assemble, run the HEX file in
// vantor-sim and compare what the program left behind.
//
// Records: Toolchain (where the programs are and which assembler to use),
// SimOptions / SimResult (one run of vantor-sim), AsmResult (one assembly),
// CProgram / CRun (a C program through all three steps).
// Operations: findOnPath, renameForAssembler, assemble, assembleProgram,
// readHexImage, simulate, listingSymbol, listingInstruction, runC, runA51,
// and the GoogleTest checks returnsValue, memoryIs, succeeded.
//
// Every program runC compiles (and every assembly runA51 assembles) is
// also written to the folder named by the environment variable
// VANTOR_RUN_SUITE_DIR when it is set, so that the run suite's
// cross-check can collect them from the tests that use the harness.
//
// Tools that cannot be found make the step fail (never skip): a test that
// needs them then fails with the reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process.h"

namespace vantortest {

// The assembler that turns the compiler's output into Intel HEX.
enum class Assembler {
    Mcu8051ide,   // Debian's mcu8051ide, found on PATH
    VantorAs,     // the project's own vantor-as, in the build tree
};

// The one setting that chooses the assembler of every real-execution test.
// mcu8051ide stays available through Toolchain::assembler for the
// cross-check that assembles the run suite with both.
inline constexpr Assembler kTestAssembler = Assembler::VantorAs;

struct Toolchain {
    std::string binDir;   // holds vantor, vantor-sim and vantor-as
    std::string libDir;   // the run-time library sources (*.a51)
    Assembler assembler = kTestAssembler;
};

// Test targets define VANTOR_BIN_DIR (the top of the build tree) and
// VANTOR_LIB_DIR (the source tree's lib/ folder).
#if defined(VANTOR_BIN_DIR) && defined(VANTOR_LIB_DIR)
inline Toolchain defaultToolchain()
{
    return Toolchain{VANTOR_BIN_DIR, VANTOR_LIB_DIR, kTestAssembler};
}
#endif

// Full path of a program found through PATH, or empty.
std::string findOnPath(std::string_view name);

// mcu8051ide rejects '?' in symbols and folds upper and lower case, so a C
// variable b (_b) would meet the library's _B.  In the harness's own copies
// only: every '?' of a symbol becomes "QQ", and the names the library
// defines for generated code (_SP, _SPX, _PSW, _P2, _ACC, _B, _DPL, _DPH,
// _Start) get the prefix "QR" as whole, case-sensitive words.  Quoted text
// and comments are left alone.  When the program defines one of those
// names itself ("sfr ACC = 0xE0;" gives "_ACC DATA 000E0H"), runC leaves
// the library's definition of it out of the copy.  None of this is done
// for vantor-as, which keeps case apart and accepts a repeated definition
// with the same value.
std::string renameForAssembler(std::string_view text);

struct AsmResult {
    bool ok = false;
    std::string messages;   // what the assembler printed
    std::string hexPath;
    std::string listing;    // the listing text, also after a failure
};

// Assembles dir/file with the toolchain's assembler (in dir, so that
// $INCLUDE finds the files beside it).
AsmResult assemble(const Toolchain& tools, const std::string& dir, const std::string& file);

// Assembles `assembly` (named prog.A51) in dir/asm beside copies of the
// run-time library and of `extraFiles`, prepared for the toolchain's
// assembler as runC prepares them (renamed for mcu8051ide, with the
// library's definitions of names the program defines itself left out).
AsmResult assembleProgram(const Toolchain& tools, const ScratchDir& dir, const std::string& assembly,
                          const std::vector<std::pair<std::string, std::string>>& extraFiles = {});

// The code space an Intel HEX file fills: 64K entries, -1 where no byte was
// placed.  False (with the reason in `error`) on a missing file or a bad
// record.
using CodeImage = std::vector<int>;
bool readHexImage(const std::string& path, CodeImage& image, std::string& error);

enum class Space { Iram, Xram, Code };

struct MemoryRange {
    Space space;
    std::uint16_t lo;
    std::uint16_t hi;
};

struct SimOptions {
    std::vector<std::uint16_t> stops;
    std::uint64_t maxInstructions = 2'000'000;
    std::uint64_t seed = 1;    // random RAM contents at power-on
    bool zero = false;
    unsigned iramSize = 256;
    std::vector<MemoryRange> dumps;
    std::string serialInput;   // bytes the serial port's receiver gets
};

struct SimResult {
    bool ok = false;        // the simulator ran and its report was read
    std::string error;      // why not, or the report's reason line
    std::string report;     // the simulator's whole output
    std::string stop;       // "breakpoint", "limit" or "error"
    std::uint16_t pc = 0;
    std::uint8_t a = 0, b = 0, psw = 0, sp = 0;
    std::uint16_t dptr = 0;
    std::uint8_t r[8] = {};
    std::uint64_t instructions = 0;
    std::uint64_t cycles = 0;
    std::vector<std::vector<std::uint8_t>> dumps;   // one per SimOptions::dumps
    std::string serial;     // the bytes the program sent through the serial port
};

SimResult simulate(const Toolchain& tools, const std::string& hexPath, const SimOptions& options);

// Address of a symbol in a listing's symbol table: the name as written if
// the table has it (vantor-as keeps case apart, so _b and _B are two
// symbols), else the name compared without regard to case (mcu8051ide
// lists names in upper case).
std::optional<std::uint16_t> listingSymbol(std::string_view listing, std::string_view name);
// Address of the first listed instruction whose text is `text` (mnemonic and
// operands, blanks and tabs compared as one blank, case ignored).
std::optional<std::uint16_t> listingInstruction(std::string_view listing, std::string_view text);

// ---- C programs ----

// Where a run of a C program stops.
enum class StopAt {
    MainReturn,   // the start-up code regains control after main (its jump
                  // back to _Start, also reached when there is no main)
    MainCall,     // the start-up code is about to call main
    Label,        // CProgram::stopLabel
};

struct CProgram {
    std::string source;                   // the C text
    std::vector<std::string> options;     // vantor options, before the file name
    StopAt stopAt = StopAt::MainReturn;
    std::string stopLabel;                // with StopAt::Label
    std::vector<MemoryRange> dumps;
    std::vector<std::pair<std::string, std::string>> extraFiles;   // name, text: put beside the output
    // Error messages (by number) the compilation may report, such as 75 for
    // a program without main; any other error fails the compile step.
    std::vector<int> allowedErrors;
    std::uint64_t maxInstructions = 2'000'000;
    std::uint64_t seed = 1;
    unsigned iramSize = 256;
    std::string serialInput;              // bytes the serial port's receiver gets
};

enum class Step { None, Compile, Assemble, Run };

struct CRun {
    Step failed = Step::None;
    std::string detail;       // the reason of the failed step
    std::string source;       // the C text
    std::string compilerOutput;
    std::string assembly;     // the .A51 as the compiler wrote it
    std::string listing;
    SimResult sim;

    // main's return value as an int: DPH high, DPL low.
    int mainValue() const { return static_cast<std::int16_t>(sim.dptr); }
};

// The stack pointer the start-up code of an assembly file sets (its
// "MOV _SP,#nnH" line), or -1 when it has none.
int startupStackPointer(std::string_view assembly);

// Compiles, assembles and runs a C program in a scratch directory.
CRun runC(const Toolchain& tools, const CProgram& program);
// Assembles and runs an assembly file made some other way (a layout written
// in-process, for instance), with the settings of `settings` other than
// the C source and the compiler options.
CRun runA51(const Toolchain& tools, const std::string& assembly, const CProgram& settings);

// The four configurations that generated code is checked in: the small
// and the large model, each with and without the optimiser.
struct Variant {
    const char* what;
    std::vector<std::string> options;
};
inline const Variant kModelVariants[] = {
    {"small model", {}},
    {"large model", {"-mL"}},
    {"small model, optimiser off", {"-b"}},
    {"large model, optimiser off", {"-mL", "-b"}},
};

// Checks for tests: each failure message shows the C source, the step that
// failed and the difference.
::testing::AssertionResult succeeded(const CRun& run);
::testing::AssertionResult returnsValue(const CRun& run, int expected);
// Compares dump number `index` of the run with the expected bytes.
::testing::AssertionResult memoryIs(const CRun& run, std::size_t index, const std::vector<std::uint8_t>& expected);
// The program sent exactly `expected` through the serial port.
::testing::AssertionResult serialOutputIs(const CRun& run, std::string_view expected);
// The run's cycle count lies in [lo, hi].
::testing::AssertionResult cyclesWithin(const CRun& run, std::uint64_t lo, std::uint64_t hi);

#if defined(VANTOR_BIN_DIR) && defined(VANTOR_LIB_DIR)
// Runs `source` in every configuration, with `extra` options before the
// configuration's own, and expects main to return `expected` in each.
inline void expectReturnsEverywhere(const std::string& source, int expected,
                                    const std::vector<std::string>& extra = {})
{
    for (const Variant& variant : kModelVariants) {
        SCOPED_TRACE(variant.what);
        CProgram program;
        program.source = source;
        program.options = extra;
        program.options.insert(program.options.end(), variant.options.begin(), variant.options.end());
        EXPECT_TRUE(returnsValue(runC(defaultToolchain(), program), expected));
    }
}
#endif

} // namespace vantortest
