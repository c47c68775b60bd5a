// Statements run for real: each program is compiled in the small and the
// large model, with and without the optimiser, assembled with the
// run-time library and run in the simulator.  The programs check
// themselves: main returns 0 when every check passed, else the number of
// the first check that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run8051.h"

namespace vantortest {
namespace {

struct Variant {
    const char* what;
    std::vector<std::string> options;
};

const Variant kVariants[] = {
    {"small model", {}},
    {"large model", {"-mL"}},
    {"small model, optimiser off", {"-b"}},
    {"large model, optimiser off", {"-mL", "-b"}},
};

CRun runIn(const Variant& variant, const std::string& source)
{
    CProgram program;
    program.source = source;
    program.options = variant.options;
    return runC(defaultToolchain(), program);
}

// Runs `source` in every variant and expects main to return `expected`.
void expectEverywhere(const std::string& source, int expected)
{
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.what);
        EXPECT_TRUE(returnsValue(runIn(variant, source), expected));
    }
}

struct Case {
    const char* what;
    const char* source;
    int expected;
};

// ---- return, goto and labels ----

const Case kReturnCases[] = {
    {"a constant int, past a forward goto",
     "int main(void) { goto done; return 7; done: return 300; }\n", 300},
    {"a negative constant", "int main(void) { return -2; }\n", -2},
    {"the largest unsigned value", "unsigned main(void) { return 65535; }\n", -1},
    {"labels of the same name in two functions",
     "void f(void) { goto out; out: ; }\n"
     "int main(void) { goto out; return 1; out: return 2; }\n", 2},
    {"falling off the end of main returns 0",
     "int main(void) { goto end; end: ; }\n", 0},
};

TEST(StmtRun, ReturnGotoAndLabels)
{
    for (const Case& c : kReturnCases) {
        SCOPED_TRACE(c.what);
        expectEverywhere(c.source, c.expected);
    }
}

} // namespace
} // namespace vantortest
