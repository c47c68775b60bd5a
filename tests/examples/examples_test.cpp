// Every program of examples/ through vantor-cc --run: what it sends on the
// serial port and what main returns, worked out from the program's C and
// the input it is given, in the small and the large model, with the
// optimiser and without it (-b).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

using vantortest::RunResult;
using vantortest::runProgram;
using vantortest::ScratchDir;

struct Example {
  const char* file;
  const char* input;      // the serial port's input
  const char* output;     // what the program sends
  int value;              // main's return value
};

// clang-format off
const Example kExamples[] = {
    {"hello.c", "", "hello, 8051\n", 0},
    // Echoes up to and with the '.', then a newline; returns the count.
    {"echo.c", "abc.xyz", "abc.\n", 4},
    // Three blinks: on, off, on, off, on, off.
    {"blink.c", "", "LED on\nLED off\nLED on\nLED off\nLED on\nLED off\n", 3},
    {"ringbuf.c", "ring buffer 8051.", "RING BUFFER 8051.", 17},
    // 3F+06+5B+4F+66+6D+7D+07+7F+6F = 820 = 0334H
    {"table.c", "",
     "0 3F\n1 06\n2 5B\n3 4F\n4 66\n5 6D\n6 7D\n7 07\n8 7F\n9 6F\nsum 820 = 0334H\n", 820},
};
// clang-format on

const std::vector<std::vector<std::string>> kBuilds = {{}, {"-b"}, {"-mL"}, {"-mL", "-b"}};

std::string named(const std::vector<std::string>& options) {
  std::string out;
  for (const std::string& o : options) out += " " + o;
  return out.empty() ? " (small model)" : out;
}

TEST(Examples, RunToTheEndWithTheirOutput) {
  for (const Example& e : kExamples) {
    for (const std::vector<std::string>& build : kBuilds) {
      ScratchDir dir;
      dir.write(e.file, vantortest::readFile(std::string(VANTOR_EXAMPLES_DIR) + "/" + e.file));
      std::vector<std::string> argv = {VANTOR_CC};
      argv.insert(argv.end(), build.begin(), build.end());
      argv.insert(argv.end(), {"--run", "--max", "3000000", e.file});
      const RunResult r = runProgram(argv, dir.path(), e.input);
      const std::string where = std::string(e.file) + named(build) + ":\n" + r.out + r.err;
      EXPECT_EQ(r.status, 0) << where;
      const std::string returned = "main returned " + std::to_string(e.value) + " (";
      const std::size_t at = r.out.find(returned);
      ASSERT_NE(at, std::string::npos) << where;
      // The serial output comes right before the outcome line, which
      // starts a line of its own.
      std::string sent = e.output;
      if (!sent.empty() && sent.back() != '\n') sent += '\n';
      EXPECT_TRUE(r.out.substr(0, at).ends_with(sent)) << where;
    }
  }
}

} // namespace
