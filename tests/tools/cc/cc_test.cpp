// vantor-cc end to end: the files of a build, the memory summary, a run
// until main returns (its value, the cycles, the exit status), a run that
// does not end, failed steps stopping the chain, and names that a shell
// would have read otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.h"

namespace {

using vantortest::RunResult;
using vantortest::runProgram;
using vantortest::ScratchDir;

RunResult cc(const ScratchDir& dir, std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), VANTOR_CC);
  return runProgram(args, dir.path(), input);
}

std::string shown(const RunResult& r) { return "status " + std::to_string(r.status) + "\n" + r.out + r.err; }

TEST(Cc, BuildsHexAndKeepsEveryFile) {
  ScratchDir dir;
  dir.write("fw.c", "int g() { return 1; }\nint f() { return g(); }\nint main() { return f(); }\n");
  const RunResult r = cc(dir, {"fw.c"});
  ASSERT_EQ(r.status, 0) << shown(r);
  for (const char* file : {"fw.A51", "fw.L51", "fw.hex", "fw.lst"}) EXPECT_TRUE(dir.exists(file)) << file;
  EXPECT_NE(r.out.find("\nmemory: code "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nstack: from 08H, room 120 bytes (128-byte RAM), 248 bytes (256-byte RAM); needs "),
            std::string::npos)
      << r.out;
  // Three calls of 2 bytes and three frames of 1 (each function saves R1),
  // then the compiler's call graph.
  EXPECT_NE(r.out.find("needs 9 (main 9, interrupts 0)\ndeepest call chain: main -> f -> g\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("main returned"), std::string::npos) << "no run without --run";
}

struct RunCase {
  const char* source;
  std::vector<std::string> options;
  const char* line;  // what the run prints after the serial output
};

const RunCase kRuns[] = {
    {"int main() { return 42; }\n", {}, "main returned 42 (002AH) after "},
    {"int main() { return -2; }\n", {}, "main returned -2 (FFFEH) after "},
    // Compiler options reach vantor: a macro, the large model.
    {"int main() { return ANSWER; }\n", {"-DANSWER=300"}, "main returned 300 (012CH) after "},
    {"int main() { return 9; }\n", {"-mL"}, "main returned 9 (0009H) after "},
};

TEST(Cc, RunPrintsMainsValueAndCycles) {
  for (const RunCase& c : kRuns) {
    ScratchDir dir;
    dir.write("p.c", c.source);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--run", "p.c"});
    const RunResult r = cc(dir, args);
    EXPECT_EQ(r.status, 0) << shown(r);
    const std::size_t at = r.out.find(c.line);
    ASSERT_NE(at, std::string::npos) << shown(r);
    EXPECT_NE(r.out.find(" machine cycles\n", at), std::string::npos) << r.out;
    EXPECT_LT(r.out.find("memory: code "), at) << "the summary comes before the run";
  }
}

TEST(Cc, RunThatDoesNotEndFailsWithStatus3) {
  ScratchDir dir;
  dir.write("loop.c", "int main() { again: goto again; return 0; }\n");
  const RunResult r = cc(dir, {"--run", "--max", "5000", "loop.c"});
  EXPECT_EQ(r.status, 3) << shown(r);
  EXPECT_NE(r.err.find("vantor-cc: main did not return within 5000 instructions (stopped at "), std::string::npos)
      << shown(r);
  EXPECT_EQ(r.out.find("main returned"), std::string::npos);
}

TEST(Cc, CompileErrorStopsTheChain) {
  ScratchDir dir;
  dir.write("bad.c", "int main() { return undeclared_name; }\n");
  const RunResult r = cc(dir, {"--run", "bad.c"});
  EXPECT_EQ(r.status, 1) << shown(r);
  EXPECT_NE(r.err.find("bad.c(1):"), std::string::npos) << "vantor's own message is shown\n" << shown(r);
  EXPECT_NE(r.err.find("vantor-cc: compiling bad.c failed\n"), std::string::npos) << shown(r);
  EXPECT_FALSE(dir.exists("bad.hex"));
  EXPECT_EQ(r.out.find("memory:"), std::string::npos);
}

TEST(Cc, AssemblerErrorStopsTheChain) {
  ScratchDir dir;
  dir.write("p.c", "int main() { return 0; }\n");
  // -l includes a library that is not there.
  const RunResult r = cc(dir, {"-lmissing.a51", "--run", "p.c"});
  EXPECT_EQ(r.status, 1) << shown(r);
  EXPECT_NE(r.err.find("missing.a51"), std::string::npos) << "vantor-as's own message is shown\n" << shown(r);
  EXPECT_NE(r.err.find("vantor-cc: assembling p.A51 failed\n"), std::string::npos) << shown(r);
  EXPECT_EQ(r.out.find("main returned"), std::string::npos);
}

TEST(Cc, CompileOnlyStopsAfterTheCompiler) {
  ScratchDir dir;
  dir.write("m.c", "int f() { return 1; }\n");
  const RunResult r = cc(dir, {"-c", "m.c"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_TRUE(dir.exists("m.A51"));
  EXPECT_FALSE(dir.exists("m.hex"));
}

// Names are arguments, never shell text: nothing runs that the name spells.
TEST(Cc, NamesAreNotShellText) {
  ScratchDir dir;
  const std::string name = "a b;touch PWNED;$(touch PWNED2).c";
  dir.write(name, "int main() { return 5; }\n");
  const RunResult r = cc(dir, {"--run", name});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_NE(r.out.find("main returned 5 "), std::string::npos) << shown(r);
  EXPECT_FALSE(dir.exists("PWNED"));
  EXPECT_FALSE(dir.exists("PWNED2"));
  EXPECT_TRUE(dir.exists("a b;touch PWNED;$(touch PWNED2).hex"));
}

TEST(Cc, UsageErrorsExitWith2) {
  ScratchDir dir;
  const RunResult none = cc(dir, {});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("vantor-cc: no source file given\nusage: vantor-cc"), std::string::npos) << none.err;
  const RunResult help = cc(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: vantor-cc", 0), 0u) << help.out;
}

} // namespace
