// vantor-cc's command line: which arguments go to vantor (a value-taking
// option keeps its value with it), which are its own, the names of the
// files each step makes, and the errors.
#include <gtest/gtest.h>

#include "cc.h"

namespace {

using vantor::cc::Plan;

// Each row pairs an argument list with the four Plan fields that parsePlan must fill from it. The
// option lists are compared word by word, so an option and its separate value are two entries and
// their order counts.
struct PlanCase {
  std::vector<std::string> args;
  // The source file, --run and -v must not appear here. Without an -o among the arguments, a
  // joined "-o" plus the assembly name comes last; with one, its two words stay in place and
  // nothing is added.
  std::vector<std::string> compilerOptions;
  std::string assembly, hex, listing;
};

// Only the file name's last extension is replaced: src/app.v2.c keeps ".v2", and the dot in
// dir.old is left alone.
const PlanCase kPlans[] = {
    {{"hello.c"}, {"-ohello.A51"}, "hello.A51", "hello.hex", "hello.lst"},
    {{"src/app.v2.c"}, {"-osrc/app.v2.A51"}, "src/app.v2.A51", "src/app.v2.hex", "src/app.v2.lst"},
    {{"dir.old/x.c"}, {"-odir.old/x.A51"}, "dir.old/x.A51", "dir.old/x.hex", "dir.old/x.lst"},
    // Values that follow their option stay with it, in order; -o names the
    // assembly file and so the rest.
    {{"-mL", "-d", "48", "x.c", "-DN=3"}, {"-mL", "-d", "48", "-DN=3", "-ox.A51"}, "x.A51", "x.hex", "x.lst"},
    {{"-o", "out/fw.A51", "--run", "x.c"}, {"-o", "out/fw.A51"}, "out/fw.A51", "out/fw.hex", "out/fw.lst"},
    {{"-I", "inc", "-b", "x.c", "-v"}, {"-I", "inc", "-b", "-ox.A51"}, "x.A51", "x.hex", "x.lst"},
};

TEST(Plan, ArgumentsAndFileNames) {
  for (const PlanCase& c : kPlans) {
    Plan plan;
    // An empty string means success. A failed parse ends the test, so no half-filled plan is
    // compared. The label uses back(), so every row needs at least one argument.
    ASSERT_EQ(vantor::cc::parsePlan(c.args, plan), "") << c.args.back();
    EXPECT_EQ(plan.compilerOptions, c.compilerOptions) << c.args.back();
    EXPECT_EQ(plan.assembly, c.assembly);
    EXPECT_EQ(plan.hex, c.hex);
    EXPECT_EQ(plan.listing, c.listing);
  }
}

TEST(Plan, OwnOptions) {
  Plan plan;
  ASSERT_EQ(vantor::cc::parsePlan({"--run", "--max", "500", "--serial-in", "in.txt", "--iram-size", "128", "-v", "a.c"},
                                  plan),
            "");
  EXPECT_TRUE(plan.run);
  EXPECT_TRUE(plan.verbose);
  EXPECT_EQ(plan.maxInstructions, 500u);
  EXPECT_EQ(plan.serialIn, "in.txt");
  EXPECT_EQ(plan.iramSize, "128");
  // The stop address 0x81 is written as four hex digits, "0081", and the hex file comes last.
  const std::vector<std::string> sim = vantor::cc::simulateCommand(plan, "/opt/v/bin", 0x81, "/tmp/s");
  EXPECT_EQ(sim, (std::vector<std::string>{"/opt/v/bin/vantor-sim", "--stop", "0081", "--max", "500", "--iram-size",
                                           "128", "--serial-in", "in.txt", "--serial-out", "/tmp/s", "a.hex"}));
  EXPECT_EQ(vantor::cc::assembleCommand(plan, "/opt/v/bin", "/opt/v/share/vantor"),
            (std::vector<std::string>{"/opt/v/bin/vantor-as", "-s", "-L", "/opt/v/share/vantor", "a.A51"}));
}

struct ErrorCase {
  std::vector<std::string> args;
  const char* error;
};

// One of the rows has no arguments at all, so the loop below must not call back() for a label.
const ErrorCase kErrors[] = {
    {{}, "no source file given"},
    {{"a.c", "b.c"}, "more than one source file: 'a.c' and 'b.c'"},
    {{"--run", "-c", "a.c"}, "--run needs a program with its start-up code: leave out -c"},
    {{"--max", "lots", "a.c"}, "--max needs a decimal count"},
    {{"--iram-size", "64", "a.c"}, "--iram-size must be 128 or 256"},
    {{"--serial-in"}, "--serial-in needs a file name, or - for standard input"},
    {{"--fast", "a.c"}, "unknown option --fast"},
    {{"a.c", "-d"}, "option -d needs a value"},
};

TEST(Plan, Errors) {
  for (const ErrorCase& c : kErrors) {
    Plan plan;
    EXPECT_EQ(vantor::cc::parsePlan(c.args, plan), c.error);
  }
}

TEST(Plan, CommandsAreShownAsTheyWouldBeTyped) {
  // A single quote cannot stand inside single quotes, so it's.c closes them, adds an escaped quote
  // and opens them again. The plain path needs no quotes.
  EXPECT_EQ(vantor::cc::showCommand({"/bin/vantor", "-DMSG=\"hi there\"", "it's.c"}),
            "/bin/vantor '-DMSG=\"hi there\"' 'it'\\''s.c'");
}

} // namespace
