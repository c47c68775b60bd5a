// The output formats: Intel HEX records and the listing.
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

using astest::assembleText;

TEST(Hex, RecordsOfSixteenBytesSplitAtGapsAndAnEndRecord) {
  // The four code bytes end at 0003H, so ORG 0100H leaves a gap and the bytes after it need a
  // record with an address of its own.
  std::string src = "\tljmp\t0004H\n\tnop\n"; // 02 00 04 00 at 0000H
  src += "\tORG\t0100H\n";
  // Seventeen one-byte statements, one more than a record holds: 0100H to 010FH join into one full
  // record although each byte has its own source line, and the last byte, 10H at 0110H, starts
  // another.
  for (int i = 0; i < 17; ++i) src += "\tDB\t" + std::to_string(i) + "\n";
  auto p = assembleText(src + "\tEND\n");
  ASSERT_EQ(p->errors, 0) << astest::diagText(*p);
  // Checksums: two's complement of the sum of all bytes before them.
  EXPECT_EQ(vantor::as::formatHex(*p),
            ":0400000002000400F6\n"
            ":10010000000102030405060708090A0B0C0D0E0F77\n"
            ":0101100010DE\n"
            ":00000001FF\n");
}

TEST(Hex, EmptyProgramIsJustTheEndRecord) {
  // DS reserves four bytes of data memory but emits no code, so no data record comes before the
  // end record.
  auto p = assembleText("\tDSEG\nx:\tDS\t4\n\tEND\n");
  EXPECT_EQ(vantor::as::formatHex(*p), ":00000001FF\n");
}

TEST(Listing, LinesCarryAddressBytesAndLineNumbers) {
  // The undefined nowhere gives the single error that the last two checks look for, so errors is
  // not expected to be 0 here.
  auto p = assembleText("x\tEQU\t12H\nstart:\tmov\tA,#x\n\tDB\t'0123456789'\n\t$INCLUDE(i.a51)\n\tljmp\tnowhere\n\tEND\n",
                        {{"i.a51", "\tnop\n"}});
  std::string l = vantor::as::formatListing(*p, "main.a51");
  EXPECT_NE(l.find("=0012                      1    x\tEQU\t12H\n"), std::string::npos) << l;
  EXPECT_NE(l.find("0000  7412                 2    start:\tmov\tA,#x\n"), std::string::npos) << l;
  // Ten bytes: eight on the line, the rest on a line of their own.
  EXPECT_NE(l.find("0002  3031323334353637     3    \tDB\t'0123456789'\n000A  3839\n"), std::string::npos) << l;
  EXPECT_NE(l.find("000C  00                   1+1  \tnop\n"), std::string::npos) << l;
  EXPECT_NE(l.find("\tljmp\tnowhere\n*** error: undefined symbol 'nowhere'\n"), std::string::npos) << l;
  EXPECT_NE(l.find("1 error, 0 warnings\n"), std::string::npos) << l;
}

TEST(Listing, SymbolTableIsSortedAndShowsUse) {
  // zeta is defined before alpha, so a table in source order would fail the order checks below.
  // ACC has no definition here and is listed because the mov uses it.
  auto p = assembleText("zeta\tEQU\t1\nalpha:\tmov\tA,ACC\n\tljmp\talpha\n\tEND\n");
  std::string l = vantor::as::formatListing(*p, "main.a51");
  size_t table = l.find("SYMBOL TABLE");
  ASSERT_NE(table, std::string::npos);
  // The source lines above the table hold the same names, so the searches must start at the table.
  std::string t = l.substr(table);
  EXPECT_NE(t.find("ACC                              DATA   00E0H\n"), std::string::npos) << t;
  EXPECT_NE(t.find("alpha                            CODE   0000H\n"), std::string::npos) << t;
  EXPECT_NE(t.find("zeta                             NUMB   0001H  NOT USED\n"), std::string::npos) << t;
  EXPECT_LT(t.find("ACC"), t.find("alpha"));
  EXPECT_LT(t.find("alpha"), t.find("zeta"));
  EXPECT_EQ(t.find("SBUF"), std::string::npos); // predefined and unused: not shown
}

} // namespace
