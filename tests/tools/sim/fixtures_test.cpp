// The committed .hex fixtures are what mcu8051ide makes of their .asm
// sources, so the other tests run the programs the sources show.  This
// test needs mcu8051ide and fails without it.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Assembles each listed source afresh with mcu8051ide and compares the result byte for byte with
// the .hex file beside that source. The work is done on a copy in a scratch folder, so the
// committed files are only read.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The macros are string literals that the compiler joins with the file names. A new fixture source
// is checked only once it is listed here.
const char* const kSources[] = {
    VANTOR_SIM_FIXTURES "/arith.asm",     VANTOR_SIM_FIXTURES "/irq_inject.asm",
    VANTOR_SIM_FIXTURES "/irq_pending.asm", VANTOR_SIM_FIXTURES "/irq_priority.asm",
    VANTOR_SIM_FIXTURES "/timer_irq.asm", VANTOR_SIM_BENCH_ASM,
};

class Fixture : public testing::TestWithParam<const char*> {};

TEST_P(Fixture, HexMatchesMcu8051ideOutput) {
  // Tested first, so that a missing tool is reported as such and not as a failed assembly.
  ASSERT_EQ(std::system("command -v mcu8051ide >/dev/null 2>&1"), 0)
      << "mcu8051ide is not installed (apt-get install mcu8051ide)";
  std::filesystem::path source = GetParam();
  // The copy keeps the source's file name, because the output is looked for under that name with
  // .hex: arith.asm gives arith.hex in the scratch folder.
  simtest::ScratchFile copy(source.filename().string(), readText(source.string()));
  std::string command = "cd '" + copy.dir() + "' && mcu8051ide --nocolor --no-sim --no-bin --assemble '" +
                        source.filename().string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "mcu8051ide failed on " << source;
  std::filesystem::path hex = source;
  hex.replace_extension(".hex");
  std::filesystem::path made = std::filesystem::path(copy.dir()) / hex.filename();
  EXPECT_EQ(readText(made.string()), readText(hex.string())) << hex;
}

INSTANTIATE_TEST_SUITE_P(Sources, Fixture, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // The stem, such as irq_inject, is a valid test name; the full path
                           // with its slashes and dot would not be.
                           return std::filesystem::path(info.param).stem().string();
                         });

} // namespace
