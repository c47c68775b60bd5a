// Speed: a source of 10000 lines of typical compiler output must assemble
// well under a second (the sanitizer build gets a looser bound).
#include "as_test_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Speed, TenThousandLinesWellUnderASecond) {
  std::string src = "\tDSEG\tAT\t030H\n_x:\tDS\t0002\n_y:\tDS\t0001\n\tCSEG\tAT\t0\n";
  int lines = 4;
  for (int f = 0; lines < 10000; ++f) {
    // The index keeps the labels of the blocks distinct. In each block cjne and jmp refer forward
    // to labels not yet defined, while jnz and lcall refer back.
    std::string fn = "_f" + std::to_string(f);
    src += fn + ":\n;\tx = x + y;\n\tmov\tA,_x\n\tadd\tA,_y\n\tmov\t_x,A\n\tmov\tA,AR2\n"
                "\tcjne\tA,#010H," + fn + "_labl_1\n\tmov\tR2,#LOW(01234H)\n" + fn + "_labl_1:\n"
                "\tjnz\t" + fn + "\n\tlcall\t_f0\n\tjmp\t" + fn + "_RET\n\tDB\t'text\\n',0\n" + fn + "_RET:\n\tret\t\n";
    lines += 14;
  }
  src += "\tEND\n";
  // Building the source text stays outside the measured time; assembling and both output formats
  // are inside. The clock gives elapsed time, so other load on the machine counts against the
  // limit.
  auto start = std::chrono::steady_clock::now();
  auto p = astest::assembleText(src);
  std::string hex = vantor::as::formatHex(*p);
  std::string lst = vantor::as::formatListing(*p, "main.a51");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(p->errors, 0) << astest::diagText(*p);
  // A run that dropped statements could be fast for the wrong reason, so the statement count is
  // checked along with the time.
  EXPECT_GE(p->stmts.size(), 10000u);
  const double limit = AS_SANITIZED ? 3.0 : 0.5;
  EXPECT_LT(seconds, limit) << seconds << " s for " << p->stmts.size() << " lines";
  std::printf("assembled %zu lines in %.3f s (%d passes)\n", p->stmts.size(), seconds, p->passes);
}

} // namespace
