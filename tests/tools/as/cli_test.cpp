// The program vantor-as through its command line: output files beside the
// source or where the options say, the library folder, errors and status.
#include "as_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using astest::fileExists;
using astest::readFile;
using astest::run;

const std::string kAs = VANTOR_AS_EXE;
const std::string kFixtures = AS_FIXTURES;

// The image that fixtures/compiled.A51 assembles to, with the stand-in
// library of fixtures/lib, worked out from the instruction set.
std::vector<int> compiledImage() {
  std::vector<int> image(65536, -1);
  auto put = [&](int at, std::vector<int> bytes) {
    for (int b : bytes) image[at++] = b;
  };
  put(0x0000, {0x02, 0x00, 0x0C});                         // LJMP _Start
  put(0x0003, {0x32});                                     // RETI
  put(0x000B, {0x32});                                     // RETI
  put(0x000C, {0x75, 0x81, 0x07, 0x12, 0x00, 0x14, 0x80, 0xF8}); // _Start
  put(0x0014, {0xE5, 0x34, 0xF5, 0x90,                     // _main: A = _count, P1 = A
               0x85, 0xE0, 0x30, 0x85, 0xF0, 0x32,         // _b = _ACC, _acc = _B
               0x30, 0x00, 0x02, 0xB2, 0x90,               // jnb _flag, cpl _LED
               0x05, 0x34, 0xE5, 0x34, 0xC4,               // inc, mov, swap
               0xB4, 0x10, 0x00, 0x80, 0xE7, 0x22});       // cjne, jmp _main (sjmp), ret
  put(0x002E, {'h', 'i', '\n', 0x00, 0xA4, 0x22});         // _str_0, then the library's imul
  put(0x0100, {0x2E, 0x00, 0x02});                         // _table: generic pointer to _str_0
  return image;
}

std::string copyFixture(const std::string& dir) {
  fs::copy_file(kFixtures + "/compiled.A51", dir + "/compiled.A51");
  return dir + "/compiled.A51";
}

TEST(Cli, WritesHexAndListingBesideTheSource) {
  std::string dir = astest::scratchDir();
  std::string src = copyFixture(dir);
  std::string out;
  ASSERT_EQ(run(kAs + " -L " + kFixtures + "/lib " + src, &out), 0) << out;
  EXPECT_EQ(out, "");
  std::vector<int> image;
  ASSERT_TRUE(astest::parseHex(readFile(dir + "/compiled.hex"), image));
  EXPECT_EQ(image, compiledImage());
  std::string lst = readFile(dir + "/compiled.lst");
  EXPECT_NE(lst.find("0014  E534"), std::string::npos) << lst;
  EXPECT_NE(lst.find("SYMBOL TABLE"), std::string::npos);
  fs::remove_all(dir);
}

TEST(Cli, IncludeFolderIsSearchedBeforeTheLibrary) {
  std::string dir = astest::scratchDir();
  fs::create_directory(dir + "/inc");
  astest::writeFile(dir + "/inc/libs.a51", "_SP\tDATA\t081H\n_B\tDATA\t0F0H\n");
  astest::writeFile(dir + "/p.a51", "\t$INCLUDE(libs.a51)\n\tmov\t_SP,_B\n\tEND\n");
  std::string out;
  ASSERT_EQ(run(kAs + " -I " + dir + "/inc -L " + kFixtures + "/lib " + dir + "/p.a51", &out), 0) << out;
  std::vector<int> image;
  ASSERT_TRUE(astest::parseHex(readFile(dir + "/p.hex"), image));
  EXPECT_EQ(image[0], 0x85);
  EXPECT_EQ(image[3], -1); // the library's imul was not taken
  fs::remove_all(dir);
}

TEST(Cli, OptionsNameTheOutputs) {
  std::string dir = astest::scratchDir();
  std::string src = copyFixture(dir);
  std::string out;
  ASSERT_EQ(run(kAs + " -L" + kFixtures + "/lib -o " + dir + "/out.hex " + src, &out), 0) << out;
  EXPECT_TRUE(fileExists(dir + "/out.hex"));
  EXPECT_TRUE(fileExists(dir + "/out.lst"));
  EXPECT_FALSE(fileExists(dir + "/compiled.hex"));
  ASSERT_EQ(run(kAs + " -L " + kFixtures + "/lib -o " + dir + "/o2.hex -l " + dir + "/l2.txt " + src, &out), 0) << out;
  EXPECT_TRUE(fileExists(dir + "/o2.hex"));
  EXPECT_TRUE(fileExists(dir + "/l2.txt"));
  fs::remove_all(dir);
}

TEST(Cli, ErrorsGoToStandardErrorAndLeaveNoHex) {
  std::string dir = astest::scratchDir();
  std::string src = dir + "/bad.A51";
  astest::writeFile(src, "\tnop\n\tsjmp\tnowhere\n\tEND\n");
  astest::writeFile(dir + "/bad.hex", "stale\n");
  std::string out;
  EXPECT_EQ(run(kAs + " " + src, &out), 1);
  EXPECT_EQ(out, src + "(2): error: undefined symbol 'nowhere'\n");
  EXPECT_FALSE(fileExists(dir + "/bad.hex"));
  EXPECT_NE(readFile(dir + "/bad.lst").find("*** error: undefined symbol 'nowhere'"), std::string::npos);
  fs::remove_all(dir);
}

TEST(Cli, WarningsKeepStatusZero) {
  std::string dir = astest::scratchDir();
  astest::writeFile(dir + "/w.a51", "$NOLIST\n\tnop\n\tEND\n");
  std::string out;
  EXPECT_EQ(run(kAs + " " + dir + "/w.a51", &out), 0);
  EXPECT_EQ(out, dir + "/w.a51(1): warning: control $NOLIST is ignored\n");
  EXPECT_TRUE(fileExists(dir + "/w.hex"));
  fs::remove_all(dir);
}

TEST(Cli, MissingSourceAndBadOptions) {
  std::string out;
  EXPECT_EQ(run(kAs + " /nonexistent/x.a51", &out), 1);
  EXPECT_NE(out.find("vantor-as: error: cannot open '/nonexistent/x.a51'"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run(kAs + " -q x.a51", &out), 1);
  EXPECT_NE(out.find("unknown option -q"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run(kAs, &out), 1);
  EXPECT_NE(out.find("usage: vantor-as"), std::string::npos) << out;
}

// Without -L the build tree's program takes the run-time library from the
// source tree's lib/: a file beside nothing but itself includes libs.a51.
TEST(Cli, DefaultLibraryFolderIsTheSourceTreesLib) {
  std::string dir = astest::scratchDir();
  {
    std::ofstream(dir + "/uses.A51") << "\tCSEG\tAT\t0\n\tLCALL\t_imul\n\t$INCLUDE(libs.a51)\n\tEND\n";
  }
  std::string out;
  EXPECT_EQ(run(kAs + " " + dir + "/uses.A51", &out), 0) << out;
  EXPECT_TRUE(fileExists(dir + "/uses.hex"));
  fs::remove_all(dir);
}

} // namespace
