// The project's run-time library, found through vantor-as's default library
// folder, assembles without errors and to the same bytes as mcu8051ide
// gives for the same program with the library copied beside it.
#include "as_test_util.h"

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

namespace {

// C names that meet the library's only by case (int b; int acc;) stay
// apart, and a program's own sfr ACC and B repeat the library's
// definitions with the same values.
TEST(RuntimeLibraryNames, CaseClashesAndOwnSfrDefinitions) {
  const std::string libDir = AS_LIB_DIR;
  if (!fs::exists(libDir + "/libs.a51")) GTEST_SKIP() << libDir << "/libs.a51 is not there yet";
  std::string dir = astest::scratchDir();
  astest::writeFile(dir + "/clash.A51",
                    "\tDSEG\tAT\t030H\n_b:\tDS\t0002\n_acc:\tDS\t0002\n"
                    "\tDSEG\n_ACC\tDATA\t000E0H\n_B\tDATA\t000F0H\n"
                    "\tCSEG\tAT\t0\n\tORG\t0\n\tLJMP\t_main\n_main:\n"
                    "\tmov\t_b,_B\n\tmov\t_acc,_ACC\n\tmov\tA,_b\n\tSJMP\t_main\n"
                    "\t$INCLUDE(libs.a51)\n\tEND\n");
  std::string out;
  ASSERT_EQ(astest::run(std::string(VANTOR_AS_EXE) + " " + dir + "/clash.A51", &out), 0) << out;
  std::vector<int> image;
  ASSERT_TRUE(astest::parseHex(astest::readFile(dir + "/clash.hex"), image));
  std::vector<int> start(image.begin(), image.begin() + 13);
  EXPECT_EQ(start, (std::vector<int>{0x02, 0x00, 0x03,          // LJMP _main
                                     0x85, 0xF0, 0x30,          // _b = B
                                     0x85, 0xE0, 0x32,          // _acc = ACC
                                     0xE5, 0x30, 0x80, 0xF6})); // A = _b, back to _main
  fs::remove_all(dir);
}

} // namespace
