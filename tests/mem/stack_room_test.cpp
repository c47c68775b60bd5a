// The compiler's warnings about a stack that the layout leaves too little
// room: the deepest call chain's need against the free run above the
// initial stack pointer, and a recursion that cannot go a few calls deep.
// The need the compiler gives is checked against the one vantor-as -s
// reads from the assembled code bytes, which follows every path.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "run8051.h"

namespace vantortest {
namespace {

// 40 bytes of data from 30H and 128 bytes of idata from 80H: free runs of
// 40 bytes at 08H-2FH and at 58H-7FH; the stack gets the higher one.
const std::string kTight = "data unsigned char d[40];\nidata unsigned char fill[128];\n";
// 8 bytes of data: the run from 38H to 7FH has 72 bytes.
const std::string kRoomy = "data unsigned char d[8];\nidata unsigned char fill[128];\n";

// Three reentrant functions with 12-byte frames, called in a chain.
const std::string kChain = "unsigned char a(unsigned char x) reentrant\n"
                           "{ unsigned char t[12]; t[0] = x; t[11] = x; return t[0] + t[11]; }\n"
                           "unsigned char b(unsigned char x) reentrant { unsigned char t[12]; t[1] = a(x); return t[1]; }\n"
                           "unsigned char c(unsigned char x) reentrant { unsigned char t[12]; t[2] = b(x); return t[2]; }\n"
                           "int main() { d[0] = 1; fill[0] = 1; return c(3); }\n";

// A reentrant recursion with an 8-byte frame, three calls deep.
const std::string kRecursion = "int f(int n) reentrant { int t[4]; t[0] = n; if (n == 0) return 0; return f(n - 1) + t[0]; }\n"
                               "int main() { d[0] = 1; fill[0] = 1; return f(2); }\n";

// An interrupt routine that saves its registers, and a main of one call.
const std::string kInterrupt = "unsigned char g;\n"
                               "void tick() interrupt 1 { g = g + 1; }\n"
                               "unsigned char one(unsigned char x) { return x + 1; }\n"
                               "int main() { return one(g); }\n";

struct Compiled {
    std::string messages;   // what vantor printed
    std::string summary;    // what vantor-as -s printed
};

Compiled compile(const std::string& source, const std::vector<std::string>& options)
{
    CProgram program;
    program.source = source;
    program.options = options;
    program.maxInstructions = 1;   // the layout matters, not the run
    const CRun run = runC(defaultToolchain(), program);
    EXPECT_NE(run.failed, Step::Compile) << run.detail;
    EXPECT_NE(run.failed, Step::Assemble) << run.detail;
    ScratchDir dir;
    dir.write("t.A51", run.assembly);
    const RunResult as = runProgram({std::string(VANTOR_BIN_DIR) + "/vantor-as", "-s", "-L", VANTOR_LIB_DIR, "t.A51"},
                                    dir.path());
    EXPECT_EQ(as.status, 0) << as.out << as.err;
    return {run.compilerOutput, as.out};
}

// The "needs N" figure of vantor-as -s.
int assemblerNeed(const std::string& summary)
{
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex("needs ([0-9]+)")))
        return -1;
    return std::stoi(m[1]);
}

TEST(StackRoom, WarnsWhenTheDeepestChainDoesNotFit)
{
    const struct {
        const char* what;
        std::string source;
        std::vector<std::string> options;
        const char* warning;   // the text after "WARNING(95) *** ", or none
    } cases[] = {
        {"frames on the internal stack, 40 bytes of room", kTight + kChain, {},
         "the stack has room for 40 bytes from 58H, but the calls need at least "},
        {"the same with the optimiser off", kTight + kChain, {"-b"},
         "the stack has room for 40 bytes from 58H, but the calls need at least "},
        {"72 bytes of room", kRoomy + kChain, {}, nullptr},
        {"frames on the external stack", kTight + kChain, {"-mL"}, nullptr},
        {"-p leaves the top 15 bytes", kChain.substr(0, kChain.find("int main")) + "int main() { return c(3); }\n",
         {"-p240"}, "the stack has room for 15 bytes from F1H, but the calls need at least "},
        {"an interrupt routine on top of main", kInterrupt, {"-p243"},
         "the stack has room for 12 bytes from F4H, but the calls need at least "},
        {"room for exactly main and the interrupt routine", kInterrupt, {"-p234"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Compiled out = compile(c.source, c.options);
        const std::size_t at = out.messages.find("WARNING(95) *** ");
        if (c.warning == nullptr) {
            EXPECT_EQ(at, std::string::npos) << out.messages;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << out.messages;
        const std::string text = out.messages.substr(at + 16, out.messages.find('\n', at) - at - 16);
        ASSERT_EQ(text.rfind(c.warning, 0), 0u) << text;
        // No run-time routine is called: the compiler's least need is the
        // assembler's need.
        const int need = std::stoi(text.substr(std::string(c.warning).size()));
        EXPECT_EQ(need, assemblerNeed(out.summary)) << out.summary;
    }
}

TEST(StackRoom, NamesTheChainAndTheInterruptRoutine)
{
    const Compiled chain = compile(kTight + kChain, {});
    EXPECT_NE(chain.messages.find(": main -> c -> b -> a\n"), std::string::npos) << chain.messages;
    const Compiled isr = compile(kInterrupt, {"-p243"});
    EXPECT_NE(isr.messages.find(": main -> one and interrupt 'tick'\n"), std::string::npos) << isr.messages;
}

TEST(StackRoom, WarnsWhenARecursionCannotGoAFewCallsDeep)
{
    const struct {
        const char* what;
        std::string source;
        std::vector<std::string> options;
        bool warns;
    } cases[] = {
        {"40 bytes of room", kTight + kRecursion, {}, true},
        {"72 bytes of room", kRoomy + kRecursion, {}, false},
        {"frames on the external stack", kTight + kRecursion, {"-mL"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Compiled out = compile(c.source, c.options);
        EXPECT_EQ(out.messages.find("WARNING(95)"), std::string::npos) << out.messages;
        // f(2) goes three calls deep: the warning names the first depth
        // whose need is larger than the room.
        const std::string warning =
            "WARNING(96) *** recursive call of 'f' from 'f': the stack has room for 40 bytes from 58H, "
            "3 calls deep need at least ";
        const std::size_t at = out.messages.find(warning);
        EXPECT_EQ(at != std::string::npos, c.warns) << out.messages;
        if (at != std::string::npos) {
            EXPECT_GT(std::stoi(out.messages.substr(at + warning.size())), 40);
        }
        // The assembler can only say that the need has no bound.
        EXPECT_NE(out.summary.find("the stack's need has no bound"), std::string::npos) << out.summary;
    }
}

} // namespace
} // namespace vantortest
