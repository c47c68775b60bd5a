// Intel HEX loading: data records land in code memory, everything else is
// checked and either accepted, ignored or refused with the line number.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

using namespace vantor::sim;

// Feeds HEX texts to the loader and checks the returned message, where an empty string means
// success, and for good input also the code bytes and their marks. Refused texts are table rows,
// each run on a fresh part, so nothing loaded by one row reaches the next. The last test goes
// through the file loader, which puts the path before the message.
TEST(HexFile, LoadsDataRecordsAndMarksTheirBytes) {
  auto cpu = simtest::makeCpu();
  // 0000: 74 12 and FFFE: 80 FE, with CRLF line ends, lower-case digits,
  // a zero extended linear base and a start address record.
  std::string error = loadIntelHex(*cpu,
                                   ":020000040000fa\r\n"
                                   ":02000000741278\r\n"
                                   ":02FFFE0080FE83\r\n"
                                   ":0400000500000000F7\r\n"
                                   ":00000001FF\r\n");
  EXPECT_EQ(error, "");
  EXPECT_EQ(cpu->code[0x0000], 0x74);
  EXPECT_EQ(cpu->code[0x0001], 0x12);
  // The record at FFFE fills the last two bytes of code memory, so the 64 KB limit is inclusive.
  EXPECT_EQ(cpu->code[0xFFFE], 0x80);
  EXPECT_EQ(cpu->code[0xFFFF], 0xFE);
  EXPECT_EQ(cpu->marks[0x0001], 0);
  // Only bytes that a record covered lose this mark; the next check shows that an unloaded byte
  // reads as FF.
  EXPECT_EQ(cpu->marks[0x0002], kMarkUnloaded);
  EXPECT_EQ(cpu->codeByte(0x0002), 0xFF);
}

TEST(HexFile, IgnoresWhatFollowsTheEndRecord) {
  auto cpu = simtest::makeCpu();
  // "garbage" has no colon and would be refused if it were read, so the empty result shows that
  // reading stops at the end record.
  EXPECT_EQ(loadIntelHex(*cpu, ":0100000000FF\n:00000001FF\ngarbage\n"), "");
}

struct BadHex {
  const char* name;
  const char* text;
  // Compared as a whole, including the line number, which counts from 1. A missing end record
  // belongs to no line and has no number.
  const char* error;
};

const BadHex kBadHex[] = {
    {"Empty", "", "no end-of-file record"},
    {"NoEndRecord", ":0100000000FF\n", "no end-of-file record"},
    {"NoColon", "0100000000FF\n:00000001FF\n", "line 1: record does not start with ':'"},
    {"BadDigit", ":01000000G0FF\n", "line 1: malformed record"},
    {"OddDigits", ":0100000000F\n", "line 1: malformed record"},
    {"ShortCount", ":0200000000FE\n", "line 1: record length does not match its byte count"},
    {"Checksum", ":0100000000FE\n", "line 1: checksum mismatch"},
    {"Beyond64K", ":02FFFF00000000\n", "line 1: data beyond 64 KB of code memory"},
    {"LinearBase", ":020000047FFF7C\n", "line 1: extended address beyond 64 KB of code memory"},
    {"SegmentBase", ":020000021000EC\n", "line 1: extended address beyond 64 KB of code memory"},
    {"UnknownType", ":00000006FA\n", "line 1: unknown record type"},
    {"SecondLine", "\n:0100000000FF\n:0100000000FE\n", "line 3: checksum mismatch"},
};

void PrintTo(const BadHex& c, std::ostream* os) { *os << c.name; }

class HexFileRefuses : public testing::TestWithParam<BadHex> {};

TEST_P(HexFileRefuses, WithItsReason) {
  auto cpu = simtest::makeCpu();
  EXPECT_EQ(loadIntelHex(*cpu, GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexFileRefuses, testing::ValuesIn(kBadHex),
                         [](const testing::TestParamInfo<BadHex>& info) { return std::string(info.param.name); });

TEST(HexFile, FileErrorsNameTheFile) {
  auto cpu = simtest::makeCpu();
  // A file that cannot be opened has no line to name; a bad record in a readable file gives both
  // path and line.
  EXPECT_EQ(loadIntelHexFile(*cpu, "/nonexistent/x.hex"), "cannot open /nonexistent/x.hex");
  simtest::ScratchFile file("x.hex", ":0100000000FE\n");
  EXPECT_EQ(loadIntelHexFile(*cpu, file.path()), file.path() + ": line 1: checksum mismatch");
}

} // namespace
