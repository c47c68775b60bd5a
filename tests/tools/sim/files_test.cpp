// vantor-sim handed files that are no HEX program, or an output it cannot
// write: each row gives its message on standard error and status 2, and
// nothing is read forever.
#include "harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* name;
  const char* file;      // "BIG" stands for a sparse regular file of 17 MB
  const char* output;    // where standard output goes
  const char* message;   // the whole line on standard error
};

const FileCase kFiles[] = {
    {"Device", "/dev/zero", "/dev/null", "vantor-sim: /dev/zero is not a regular file\n"},
    {"Folder", "/", "/dev/null", "vantor-sim: / is a folder, not a HEX file\n"},
    {"HugeFile", "BIG", "/dev/null", "vantor-sim: BIG is larger than 16 MB, too large for a HEX file of 64 KB\n"},
    {"ReportOnAFullDevice", "FILE", "/dev/full", "vantor-sim: cannot write the report\n"},
};

class Files : public testing::TestWithParam<FileCase> {};

TEST_P(Files, RefusedWithAMessage) {
  const FileCase& c = GetParam();
  simtest::ScratchFile big("big.hex", "");
  fs::resize_file(big.path(), 17u << 20);
  std::string file = c.file;
  if (file == "BIG") file = big.path();
  if (file == "FILE") file = simtest::fixture("arith.hex");
  // Standard error into the pipe, standard output where the row says.
  const std::string command =
      "timeout 20 " + std::string(VANTOR_SIM_BIN) + " " + file + " 2>&1 >" + c.output;
  std::string err;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) err.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  std::string expected = c.message;
  if (std::string(c.file) == "BIG") expected.replace(expected.find("BIG"), 3, big.path());
  EXPECT_EQ(err, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Files, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

} // namespace
