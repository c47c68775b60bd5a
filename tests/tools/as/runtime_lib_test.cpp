// The project's run-time library, found through vantor-as's default library
// folder, assembles without errors and to the same bytes as mcu8051ide
// gives for the same program with the library copied beside it.
#include "as_test_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class RuntimeLibrary : public testing::TestWithParam<const char*> {};

TEST_P(RuntimeLibrary, AssemblesThroughTheDefaultFolderLikeMcu8051ide) {
  const std::string lib = GetParam();
  const std::string libDir = AS_LIB_DIR;
  if (!fs::exists(libDir + "/" + lib)) GTEST_SKIP() << libDir << "/" << lib << " is not there yet";
  ASSERT_EQ(astest::run("command -v mcu8051ide"), 0) << "mcu8051ide is missing: apt-get install mcu8051ide";
  std::string dir = astest::scratchDir();
  // The frame of a compiled program: the external stack pointer that libx
  // expects, the reset vector, a main that only loops, the include, END.
  std::string program = "\tDSEG\tAT\t030H\n_SPX:\tDS\t2\n\tCSEG\tAT\t0\n\tORG\t0\n\tLJMP\t_main\n"
                        "_main:\n\tSJMP\t_main\n\n\t$INCLUDE(" + lib + ")\n\tEND\n";
  astest::writeFile(dir + "/prog.A51", program);
  std::string out;
  ASSERT_EQ(astest::run(std::string(VANTOR_AS_EXE) + " " + dir + "/prog.A51", &out), 0) << out;
  EXPECT_EQ(out, "");
  std::vector<int> mine;
  ASSERT_TRUE(astest::parseHex(astest::readFile(dir + "/prog.hex"), mine));

  fs::create_directory(dir + "/mcu");
  for (const auto& entry : fs::directory_iterator(libDir))
    if (entry.path().extension() == ".a51") fs::copy_file(entry.path(), dir + "/mcu/" + entry.path().filename().string());
  astest::writeFile(dir + "/mcu/prog.asm", program);
  out.clear();
  ASSERT_EQ(astest::run("cd " + dir + "/mcu && mcu8051ide --nocolor --no-sim --no-bin --assemble prog.asm", &out), 0) << out;
  std::vector<int> theirs;
  ASSERT_TRUE(astest::parseHex(astest::readFile(dir + "/mcu/prog.hex"), theirs));
  for (int a = 0; a < 65536; ++a) ASSERT_EQ(mine[a], theirs[a]) << "at address " << a;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Both, RuntimeLibrary, testing::Values("libs.a51", "libx.a51"));

} // namespace
