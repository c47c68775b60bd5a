// The memory summary's stack need against the stack the examples really
// use: each is built with vantor-cc, its HEX file run in the simulator one
// instruction at a time while the highest SP is kept.  The estimate never
// falls short; without interrupts, whose moment decides how deep they
// land, it is exact, since each of those programs runs its deepest chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "as.h"
#include "process.h"
#include "sim.h"

namespace {

using vantortest::RunResult;
using vantortest::ScratchDir;

struct StackCase {
  const char* file;
  const char* input;
  bool interrupts;
  std::vector<std::string> options;  // for vantor, before the file
};

const StackCase kCases[] = {
    {"hello.c", "", false, {}},
    {"echo.c", "a.", false, {}},
    {"table.c", "", false, {}},
    {"blink.c", "", true, {}},
    {"ringbuf.c", "ab.", true, {}},
    // Locals on the internal stack: each frame raises SP by its size.
    {"table.c", "", false, {"-a"}},
    {"table.c", "", false, {"-a", "-g"}},
    {"echo.c", "a.", false, {"-a"}},
};

TEST(ExampleStacks, EstimateCoversTheDeepestStackSeen) {
  for (const StackCase& c : kCases) {
    std::string what = c.file;
    for (const std::string& o : c.options) what += " " + o;
    SCOPED_TRACE(what);
    ScratchDir dir;
    dir.write(c.file, vantortest::readFile(std::string(VANTOR_EXAMPLES_DIR) + "/" + c.file));
    std::vector<std::string> command = {VANTOR_CC};
    command.insert(command.end(), c.options.begin(), c.options.end());
    command.push_back(c.file);
    const RunResult built = vantortest::runProgram(command, dir.path());
    ASSERT_EQ(built.status, 0) << c.file << "\n" << built.out << built.err;
    const std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 2);

    vantor::as::Options options;
    options.libDir = VANTOR_LIB_DIR;
    auto program = vantor::as::assembleFile(dir.file(name + ".A51"), options);
    ASSERT_EQ(program->errors, 0) << c.file;
    const vantor::as::MemoryUsage usage = vantor::as::measureMemory(*program);

    auto cpu = std::make_unique<vantor::sim::Cpu>();
    vantor::sim::resetCpu(*cpu, 256, false, 1);
    ASSERT_EQ(vantor::sim::loadIntelHexFile(*cpu, dir.file(name + ".hex")), "");
    const std::string input = c.input;
    vantor::sim::feedSerial(*cpu, std::vector<std::uint8_t>(input.begin(), input.end()));
    // Run to main's call, then watch SP until main has returned.
    std::uint16_t callMain = 0, afterMain = 0;
    for (std::size_t i = 0; i < program->placed.size(); ++i) {
      const std::string_view text = vantor::as::trim(program->stmts[i].text);
      if (text == "LCALL\t_main") callMain = static_cast<std::uint16_t>(program->placed[i].address);
      if (text == "SJMP\t_Start") afterMain = static_cast<std::uint16_t>(program->placed[i].address);
    }
    ASSERT_NE(afterMain, 0) << c.file;
    vantor::sim::setStop(*cpu, afterMain);
    int deepest = 0;
    bool started = false;
    for (std::uint64_t n = 1; n < 3'000'000; ++n) {
      const vantor::sim::Stop stop = vantor::sim::runCpu(*cpu, n);
      if (stop != vantor::sim::Stop::Limit) {
        ASSERT_EQ(stop, vantor::sim::Stop::Breakpoint) << c.file;
        break;
      }
      if (cpu->pc == callMain) started = true;
      if (started) deepest = std::max(deepest, cpu->sfr(vantor::sim::sfr::SP) - (usage.stackStart - 1));
    }
    ASSERT_EQ(cpu->pc, afterMain) << c.file << " did not return";
    const int need = usage.mainNeed + usage.interruptNeed;
    EXPECT_LE(deepest, need) << c.file;
    if (!c.interrupts) {
      EXPECT_EQ(deepest, need) << c.file;
    }
  }
}

} // namespace
