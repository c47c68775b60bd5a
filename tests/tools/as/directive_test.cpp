// Directives and the layout: segments and their location counters, data
// and reservations, equates, USING, $INCLUDE, END and forward references.
#include "as_test_util.h"

#include <gtest/gtest.h>

namespace {

using astest::assembleText;
using astest::codeAt;
using astest::diagText;
using astest::symbolValue;
using vantor::as::SymKind;

// Resolves the name through symbolIndex to a slot in symbols, so the test checks the entry that
// lookups by name reach. The program is const, which is why the index is read with at() and not
// with an inserting [].
SymKind kindOf(const vantor::as::Program& p, const std::string& name) {
  return p.symbols[p.symbolIndex.at(name)].kind;
}

// Counters are left and re-entered on purpose: DSEG and ISEG come back without AT after other
// segments have been open. _x takes 2 bytes at 30H, so _y lands at 32H. The bit counter moves by
// the DBIT count: _f at 0 takes 1, _g at 1 takes 3, hence _h at 4.
TEST(Segments, EachKeepsItsOwnCounter) {
  auto p = assembleText(
      "\tDSEG\tAT\t030H\n_x:\tDS\t0002\n"
      "\tISEG\n_i:\tDS\t1\n"
      "\tBSEG\n_f:\tDBIT\t0001\n_g:\tDBIT\t3\n_h:\tDBIT\t1\n"
      "\tXSEG\tAT\t0100H\n_big:\tDS\t0300\n_after:\n"
      "\tDSEG\n_y:\tDS\t1\n"
      "\tISEG\n_j:\tDS\t1\n"
      "\tCSEG\tAT\t0\n_c:\tnop\n\tEND\n");
  // ASSERT and not EXPECT, because symbol values say nothing useful once assembly has failed; the
  // diagnostics go into the failure message.
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(symbolValue(*p, "_x"), 0x30);
  EXPECT_EQ(symbolValue(*p, "_y"), 0x32); // bare DSEG resumes after _x
  EXPECT_EQ(symbolValue(*p, "_i"), 0);    // a first bare ISEG starts at 0
  EXPECT_EQ(symbolValue(*p, "_j"), 1);
  EXPECT_EQ(symbolValue(*p, "_f"), 0);
  EXPECT_EQ(symbolValue(*p, "_h"), 4);
  EXPECT_EQ(symbolValue(*p, "_big"), 0x100);
  EXPECT_EQ(symbolValue(*p, "_after"), 0x100 + 300); // DS counts are decimal
  EXPECT_EQ(kindOf(*p, "_x"), SymKind::Data);
  EXPECT_EQ(kindOf(*p, "_i"), SymKind::Idata);
  EXPECT_EQ(kindOf(*p, "_f"), SymKind::Bit);
  EXPECT_EQ(kindOf(*p, "_big"), SymKind::Xdata);
  EXPECT_EQ(kindOf(*p, "_c"), SymKind::Code);
}

// A label in DSEG stands for its address, so _x+1 is direct address 31H and #_b is the immediate
// 32H. The second mov starts with a parenthesis that belongs to the expression. It also pins the
// operand order of the direct-to-direct form: opcode 85H, then source 32H, then destination 31H.
TEST(Segments, DataLabelsAreDirectOperands) {
  auto p = assembleText("\tDSEG AT 030H\n_x:\tDS\t2\n_b:\tDS\t1\n\tCSEG\n"
                        "\tmov\tA,_x+1\n\tmov\t(_x + 1),_b\n\tmov\tR0,#_b\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 7), (std::vector<int>{0xE5, 0x31, 0x85, 0x32, 0x31, 0x78, 0x32}));
}

// Three ways to get a quote into a text are covered: the escape \', the doubled '', and a lone
// quote inside 'it's' that does not end the text. The rows follow each other without gaps: 3 bytes
// from 10H, 9 from 13H, 5 from 1CH and 4 from 21H. The last check therefore starts inside the
// final text and ends on -1 at 25H, which is how codeAt shows an address that holds no byte.
TEST(Data, DbTakesNumbersExpressionsAndTexts) {
  auto p = assembleText("\tCSEG AT 10H\nt:\tDB\tLOW(t),HIGH(t),002H\n"
                        "\tDB\t'a\\tb\\\\c\\'d\\0',0\n\tDB\t'it''s','x'\n\tDB\t'it's'\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0x10, 3), (std::vector<int>{0x10, 0x00, 0x02}));
  EXPECT_EQ(codeAt(*p, 0x13, 9), (std::vector<int>{'a', 9, 'b', '\\', 'c', '\'', 'd', 0, 0}));
  EXPECT_EQ(codeAt(*p, 0x1C, 6), (std::vector<int>{'i', 't', '\'', 's', 'x', 'i'}));
  EXPECT_EQ(codeAt(*p, 0x22, 4), (std::vector<int>{'t', '\'', 's', -1}));
}

// The 16-bit words come out in big-endian order, and -1 wraps to 0FFFFH. Three words fill 0 to 5
// and the word for fwd fills 6 and 7, so fwd is 8, a value known only after the DW that uses it.
// The label shares its line with END and must still be defined.
TEST(Data, DwStoresTheHighByteFirst) {
  auto p = assembleText("\tDW\t01234H,5,-1\n\tDW\tfwd\nfwd:\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 9), (std::vector<int>{0x12, 0x34, 0x00, 0x05, 0xFF, 0xFF, 0x00, 0x08, -1}));
}

// The count 0010 is decimal ten in spite of its leading zeros: buf is at 1 and next at 1 + 10 =
// 11. The reserved addresses move the counter but stay empty in the image, so address 1 reads as
// -1 and not as 0.
TEST(Data, DsInCodeSpaceReservesWithoutBytes) {
  auto p = assembleText("\tnop\nbuf:\tDS\t0010\nnext:\tnop\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(symbolValue(*p, "next"), 11);
  EXPECT_EQ(codeAt(*p, 0, 2), (std::vector<int>{0x00, -1}));
}

// The compiler places an absolute code object by saving $ in an EQU,
// moving ORG, and moving back with ORG to the saved label.
TEST(Equates, EquDollarAndOrgLabelInCodeSpace) {
  // The EQU must keep the value $ had on its own line, here 1 after the first nop. If it followed
  // the counter, the second ORG would not return to 1 and the nop and ljmp would not join the code
  // at 0.
  auto p = assembleText("\tCSEG\tAT\t0\n\tnop\n?SORG?0\tEQU\t$\n\tORG\t01000H\n_tab:\tDB\t1,2\n"
                        "\tORG\t?SORG?0\n\tnop\n\tljmp\t_tab\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(symbolValue(*p, "?SORG?0"), 1);
  EXPECT_EQ(codeAt(*p, 0, 5), (std::vector<int>{0x00, 0x00, 0x02, 0x10, 0x00}));
  EXPECT_EQ(codeAt(*p, 0x1000, 2), (std::vector<int>{1, 2}));
}

// The directive that defines a name decides its kind, even where values coincide: _P1 and _ib are
// both 90H but are Data and Idata. The two instructions then show the names in use, with setb
// taking bit address 93H and mov taking direct address 90H. The definitions emit no bytes, so the
// code starts at 0.
TEST(Equates, DefinitionDirectivesGiveKinds) {
  auto p = assembleText("_P1\tDATA\t00090H\n_LED\tBIT\t093H\n_buf\tXDATA\t100H\n_ib\tIDATA\t90H\n"
                        "_entry\tCODE\t800H\nk\tEQU\t7\n\tsetb\t_LED\n\tmov\t_P1,#k\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(kindOf(*p, "_P1"), SymKind::Data);
  EXPECT_EQ(kindOf(*p, "_LED"), SymKind::Bit);
  EXPECT_EQ(kindOf(*p, "_buf"), SymKind::Xdata);
  EXPECT_EQ(kindOf(*p, "_ib"), SymKind::Idata);
  EXPECT_EQ(kindOf(*p, "_entry"), SymKind::Code);
  EXPECT_EQ(kindOf(*p, "k"), SymKind::Number);
  EXPECT_EQ(codeAt(*p, 0, 5), (std::vector<int>{0xD2, 0x93, 0x75, 0x90, 0x07}));
}

// A use of a SET symbol sees the value in force at that line, not the final one; otherwise the
// three DB lines would store the same byte. The last SET reads the old value while replacing it,
// 2*3 = 6. The name may stand before or after the word SET.
TEST(Equates, SetIsRedefinableInBothForms) {
  auto p = assembleText("LIBX\tSET\t1\n\tDB\tLIBX\nSET\tLIBX\t2\n\tDB\tLIBX\nLIBX\tset\tLIBX*3\n\tDB\tLIBX\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 3), (std::vector<int>{1, 2, 6}));
}

// ARn is the direct address of Rn in the bank that USING last selected, 8*bank + n. AR2 is 02H
// before the first USING, so bank 0 is the default, then 8 + 2 = 0AH in bank 1; AR7 in bank 3 is
// 24 + 7 = 1FH.
TEST(Using, SetsTheRegisterAddresses) {
  auto p = assembleText("\tmov\tA,AR2\n\tusing\t1\n\tmov\tA,AR2\n\tUSING\t3\n\tpush\tAR7\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 6), (std::vector<int>{0xE5, 0x02, 0xE5, 0x0A, 0xC0, 0x1F}));
}

// The map holds extra files by relative path, and libs.a51 exists only under lib, so the second
// include succeeds by way of the library folder. Letter case, a leading tab and a blank before the
// parenthesis make no difference to the control line.
TEST(Include, FoundBesideTheFileThenInTheLibraryFolder) {
  auto p = assembleText("\t$INCLUDE(beside.a51)\n$include (libs.a51)\n\tEND\n",
                        {{"beside.a51", "\tDB\t1\n"}, {"lib/libs.a51", "\tDB\t2\n"}});
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 3), (std::vector<int>{1, 2, -1}));
}

// Both folders offer libs.a51 with different bytes. The -1 after the 1 shows that the library copy
// was not read as well.
TEST(Include, BesideTheFileWinsOverTheLibrary) {
  auto p = assembleText("\t$INCLUDE(libs.a51)\n\tEND\n", {{"libs.a51", "\tDB\t1\n"}, {"lib/libs.a51", "\tDB\t2\n"}});
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 2), (std::vector<int>{1, -1}));
}

// b.a51 lies only in sub, so a search that started from the folder of main.a51 would miss it.
TEST(Include, NestedIncludeLooksBesideTheIncludedFile) {
  auto p = assembleText("\t$INCLUDE(sub/a.a51)\n\tEND\n", {{"sub/a.a51", "\t$INCLUDE(b.a51)\n"}, {"sub/b.a51", "\tDB\t7\n"}});
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 1), (std::vector<int>{7}));
}

// The whole diagnostic text is compared, so a second message would fail the test too. The chain in
// the message lists the open files from the outermost to the repeated one.
TEST(Include, SelfInclusionStopsWithAnError) {
  auto p = assembleText("\t$INCLUDE(main.a51)\n\tEND\n");
  EXPECT_EQ(diagText(*p), "main.a51(1): error: 'main.a51' is already being included: main.a51 -> main.a51\n");
}

// END is itself a statement, which makes two with the nop. The text after it would be an unknown
// instruction if it were parsed, so the error count also proves that reading stopped.
TEST(End, StopsTheReading) {
  auto p = assembleText("\tnop\n\tEND\n\tthis is not read\n");
  EXPECT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(p->stmts.size(), 2u);
}

// The first four instructions take 2 + 2 + 3 + 3 bytes, which puts near at 000AH. The sjmp offset
// counts from the next instruction, 0AH - 2 = 8. A call has no relative form, so its shortest is
// acall. 0900H lies outside the 2K page 0000H to 07FFH, so the references between it and near need
// the long forms.
TEST(ForwardReferences, GenericJumpsTakeTheShortestFormThatReaches) {
  auto p = assembleText("\tjmp\tnear\n\tcall\tnear\n\tjmp\tfar\n\tcall\tfar\nnear:\tnop\n"
                        "\tORG\t0900H\nfar:\tjmp\tnear\n\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  // sjmp +8, acall 000AH, ljmp 0900H, lcall 0900H; from 0900H: ljmp 000AH
  EXPECT_EQ(codeAt(*p, 0, 12), (std::vector<int>{0x80, 0x08, 0x11, 0x0A, 0x02, 0x09, 0x00, 0x12, 0x09, 0x00, 0x00, -1}));
  EXPECT_EQ(codeAt(*p, 0x900, 3), (std::vector<int>{0x02, 0x00, 0x0A}));
}

// Growing one jump to ljmp moves the code after it; a first jump whose
// target is pushed out of reach by that move must grow as well.
TEST(ForwardReferences, GrowthPropagates) {
  // With both jumps at 2 bytes, b1 would be at 2 + 2 + 124 = 0080H. The layout has to be worked
  // out again after the second jump grows to 3 bytes.
  std::string src = "\tjmp\tb1\n\tjmp\tc1\n";
  for (int i = 0; i < 124; ++i) src += "\tnop\n";
  src += "b1:\tnop\n\tORG\t1000H\nc1:\tnop\n\tEND\n";
  // jmp c1 must be ljmp (3 bytes); that pushes b1 from 0080H to 0081H, which
  // is 127 bytes after the first jmp: still an sjmp.  One nop more and the
  // first jmp no longer reaches once the second has grown.
  auto p = assembleText(src);
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(codeAt(*p, 0, 5), (std::vector<int>{0x80, 0x7F, 0x02, 0x10, 0x00}));
  EXPECT_EQ(symbolValue(*p, "b1"), 0x81);
  // Here b1 starts out at 2 + 2 + 125 = 0081H, which is in reach at 127 bytes, and moves to 0082H
  // once the second jump has grown. The choice made for the first jump must then be taken back.
  // Its ajmp is also 2 bytes long, so b1 does not move again.
  std::string src2 = "\tjmp\tb1\n\tjmp\tc1\n";
  for (int i = 0; i < 125; ++i) src2 += "\tnop\n";
  src2 += "b1:\tnop\n\tORG\t1000H\nc1:\tnop\n\tEND\n";
  auto q = assembleText(src2); // now b1 is 128 bytes away: ajmp
  ASSERT_EQ(q->errors, 0) << diagText(*q);
  EXPECT_EQ(codeAt(*q, 0, 2), (std::vector<int>{0x01, 0x82}));
}

// The definitions stand in reverse order of need, so a single pass from the top cannot give k1 its
// value. It settles from the end: last - first = 3, k2 = 3*2 = 6, k1 = 6 + 1 = 7.
TEST(ForwardReferences, EquChainsSettle) {
  auto p = assembleText("k1\tEQU\tk2+1\nk2\tEQU\tk3*2\n\tmov\tA,#k1\nk3\tEQU\tlast-first\nfirst:\tDS\t3\nlast:\tEND\n");
  ASSERT_EQ(p->errors, 0) << diagText(*p);
  EXPECT_EQ(symbolValue(*p, "k1"), 7);
  EXPECT_EQ(codeAt(*p, 0, 2), (std::vector<int>{0x74, 7}));
}

} // namespace
