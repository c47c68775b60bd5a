// The opcode table and the printed form of each kind of instruction line.
#include <iterator>
#include <string>

#include "code_fixture.h"
#include "driver/driver.h"

namespace vantor {
namespace {

// The columns of the opcode table: mnemonic, operand count, class, the two
// optimiser bits, the print modes of both operands and the comma.
struct RowColumns {
    int code;
    // Null for OP_TEXT, OP_LABEL and OP_OPTIMISE, whose rows carry no mnemonic.
    const char* mnemonic;
    // ops runs from 0 (ret) to 3 (cjne). Rows of class 4, such as jumps, calls, labels and
    // returns, end the pending list when they are emitted.
    int ops, cls;
    bool earlier, later;
    // Each mode picks one text of an operand. For R5, mode 0 gives "R5", modes 1 and 2 give "AR5"
    // and mode 3 gives nothing, which is why rows without a second operand mostly have 3 there.
    int mode1, mode2;
    // Whether a comma follows the first operand. div and mul have none, so A and B print joined as
    // "AB".
    bool comma;
};

// The rows must stand in the numeric order of the opcodes, because the test pairs kColumns[i] with
// opcodeTable[i]. A new opcode needs its row at the matching position, not at the end.
constexpr RowColumns kColumns[] = {
    {OP_ACALL, "acall", 1, 4, false, false, 0, 3, false},
    {OP_ADD, "add", 2, 0, false, true, 0, 2, true},
    {OP_ADDC, "addc", 2, 0, false, true, 0, 2, true},
    {OP_AJMP, "ajmp", 1, 4, false, false, 0, 3, false},
    {OP_ANL, "anl", 2, 0, true, true, 1, 1, true},
    {OP_CJNE, "cjne", 3, 4, false, false, 0, 2, true},
    {OP_CLR, "clr", 1, 0, false, false, 0, 3, false},
    {OP_CPL, "cpl", 1, 0, true, false, 0, 3, false},
    {OP_DA, "da", 1, 0, false, false, 0, 3, false},
    {OP_DEC, "dec", 1, 0, false, false, 0, 3, false},
    {OP_DIV, "div", 2, 2, false, false, 0, 0, false},
    {OP_DJNZ, "djnz", 2, 4, false, false, 2, 0, true},
    {OP_INC, "inc", 1, 0, false, false, 2, 3, false},
    {OP_JB, "jb", 2, 4, false, false, 0, 0, true},
    {OP_JBC, "jbc", 2, 4, false, false, 0, 0, true},
    {OP_JC, "jc", 1, 4, false, false, 0, 3, false},
    {OP_JMP, "jmp", 1, 4, false, false, 0, 3, false},
    {OP_JNB, "jnb", 2, 4, false, false, 0, 0, true},
    {OP_JNC, "jnc", 1, 4, false, false, 0, 3, false},
    {OP_JNZ, "jnz", 1, 4, false, false, 0, 3, false},
    {OP_JZ, "jz", 1, 4, false, false, 0, 0, false},
    {OP_LCALL, "lcall", 1, 4, false, false, 0, 3, false},
    {OP_LJMP, "ljmp", 1, 4, false, false, 0, 3, false},
    {OP_MOV, "mov", 2, 0, true, true, 1, 2, true},
    {OP_MOVBIT, "mov", 2, 0, false, false, 1, 2, true},
    {OP_MOVC, "movc", 2, 0, false, false, 0, 0, true},
    {OP_MOVX, "movx", 2, 0, false, false, 0, 0, true},
    {OP_MUL, "mul", 2, 2, false, false, 0, 0, false},
    {OP_FLUSH, "nop", 0, 0, false, false, 3, 3, false},
    {OP_ORL, "orl", 2, 0, true, true, 1, 1, true},
    {OP_POP, "pop", 1, 0, true, false, 2, 3, false},
    {OP_PUSH, "push", 1, 0, true, false, 2, 3, false},
    {OP_RET, "ret", 0, 4, false, false, 3, 3, false},
    {OP_RETI, "reti", 0, 4, false, false, 3, 3, false},
    {OP_RL, "rl", 1, 0, false, false, 0, 3, false},
    {OP_RLC, "rlc", 1, 0, false, false, 0, 3, false},
    {OP_RR, "rr", 1, 0, false, false, 0, 3, false},
    {OP_RRC, "rrc", 1, 0, false, false, 0, 3, false},
    {OP_SETB, "setb", 1, 0, false, false, 0, 3, false},
    {OP_SJMP, "sjmp", 1, 4, false, false, 0, 3, false},
    {OP_SUBB, "subb", 2, 0, false, true, 0, 2, true},
    {OP_SWAP, "swap", 1, 0, false, false, 0, 3, true},
    {OP_XCH, "xch", 2, 2, false, true, 0, 2, true},
    {OP_XCHD, "xchd", 2, 2, false, false, 0, 2, true},
    {OP_XRL, "xrl", 2, 2, true, true, 1, 1, true},
    {OP_TEXT, nullptr, 1, 3, false, false, 0, 3, false},
    {OP_LABEL, nullptr, 1, 4, false, false, 0, 3, false},
    {OP_USING, "using", 1, 4, false, false, 0, 3, false},
    {OP_OPTIMISE, nullptr, 0, 0, false, false, 3, 3, false},
};

// Keeps the loop below inside kColumns: an opcode added without a row here stops the build instead
// of reading past the array.
static_assert(std::size(kColumns) == kOpcodeCount);

TEST(OpcodeTable, FlagWordsDecodeToTheirColumns)
{
    for (int i = 0; i < kOpcodeCount; ++i) {
        const RowColumns& want = kColumns[i];
        const opRow& row = opcodeTable[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.code, want.code);
        // The code must also equal the index, since an opcode is used directly as a subscript, as
        // in opcodeTable[code].
        EXPECT_EQ(row.code, i);
        if (want.mnemonic == nullptr)
            EXPECT_EQ(row.mnemonic, nullptr);
        else
            EXPECT_STREQ(row.mnemonic, want.mnemonic);
        EXPECT_EQ(operandCount(row), want.ops);
        EXPECT_EQ(rowClass(row), want.cls);
        EXPECT_EQ(mayBeEarlier(row), want.earlier);
        EXPECT_EQ(mayBeLater(row), want.later);
        EXPECT_EQ(firstMode(row), want.mode1);
        EXPECT_EQ(secondMode(row), want.mode2);
        EXPECT_EQ(commaAfterFirst(row), want.comma);
    }
}

using PrintedForms = CodeTest;

// Drives real instructions through emit and the flush, so the table's modes and comma are checked
// by their effect on the printed line.
TEST_F(PrintedForms, EachKindOfLine)
{
    struct Case {
        Instruction instruction;
        const char* line;
    };
    // The same register prints differently by position. mov has modes 1 and 2, so "R2","A" gives
    // "AR2,_ACC"; xrl has mode 1 twice, so "_x","A" keeps the plain "A". A label gets a colon and
    // no tab, and OP_TEXT prints its operand as it stands, with only a newline added.
    const Case cases[] = {
        {{OP_MOV, {"A", "R2"}}, "\tmov\tA,AR2\n"},
        {{OP_MOV, {"R2", "A"}}, "\tmov\tAR2,_ACC\n"},
        {{OP_MOV, {"@R0", "A"}}, "\tmov\t@R0,_ACC\n"},
        {{OP_MOV, {"DPH", "B"}}, "\tmov\t_DPH,_B\n"},
        {{OP_ADD, {"A", "B"}}, "\tadd\tA,_B\n"},
        {{OP_SUBB, {"A", "R3"}}, "\tsubb\tA,AR3\n"},
        {{OP_ANL, {"A", "#00FH"}}, "\tanl\tA,#00FH\n"},
        {{OP_ANL, {"A", "R3"}}, "\tanl\tA,AR3\n"},
        {{OP_XRL, {"_x", "A"}}, "\txrl\t_x,A\n"},
        {{OP_ORL, {"R2", "A"}}, "\torl\tAR2,A\n"},
        {{OP_ORL, {"A", "_x"}}, "\torl\tA,_x\n"},
        {{OP_MOVX, {"A", "@DPTR"}}, "\tmovx\tA,@DPTR\n"},
        {{OP_MOVC, {"A", "@A+DPTR"}}, "\tmovc\tA,@A+DPTR\n"},
        {{OP_MOVBIT, {"C", "_flag"}}, "\tmov\tC,_flag\n"},
        {{OP_DIV, {"A", "B"}}, "\tdiv\tAB\n"},
        {{OP_MUL, {"A", "B"}}, "\tmul\tAB\n"},
        {{OP_PUSH, {"A"}}, "\tpush\t_ACC\n"},
        {{OP_POP, {"DPL"}}, "\tpop\t_DPL\n"},
        {{OP_INC, {"DPTR"}}, "\tinc\tDPTR\n"},
        {{OP_INC, {"R0"}}, "\tinc\tAR0\n"},
        {{OP_CLR, {"C"}}, "\tclr\tC\n"},
        {{OP_SWAP, {"A"}}, "\tswap\tA,\n"},
        {{OP_DJNZ, {"B", "label"}}, "\tdjnz\t_B,label\n"},
        {{OP_CJNE, {"A", "B", "label"}}, "\tcjne\tA,_B,label\n"},
        {{OP_JB, {"_flag", "label"}}, "\tjb\t_flag,label\n"},
        {{OP_JZ, {"label"}}, "\tjz\tlabel\n"},
        {{OP_LCALL, {"_f"}}, "\tlcall\t_f\n"},
        {{OP_RET, {}}, "\tret\t\n"},
        {{OP_RETI, {}}, "\treti\t\n"},
        {{OP_USING, {"2"}}, "\tusing\t2\n"},
        {{OP_LABEL, {"label"}}, "label:\n"},
        {{OP_TEXT, {"\tDB\t1"}}, "\tDB\t1\n"},
    };
    // With the optimiser off, each line shows exactly the instruction emitted. TearDown sets the
    // option back to 0.
    optNoOptimise = 1;
    std::string want;
    for (const Case& c : cases) {
        emitText(c.instruction);
        // Instructions such as mov wait in the pending list, so without this request nothing would
        // be there to compare. After a class 4 row the list is already empty and the request does
        // nothing.
        emit(OP_FLUSH);
        // output() returns everything written since SetUp, so the expected text has to grow along
        // with it.
        want += c.line;
        EXPECT_EQ(output(), want) << c.line;
    }
}

TEST(OperandText, ModesPickTheirFormWithFallbacks)
{
    // This test does not use the CodeTest fixture, so it must create the value pool and the fixed
    // registers itself before operand() or regA can be used.
    initValues();
    value* plain = operand("_x");
    EXPECT_STREQ(operandText(regA, 0), "A");
    // Mode 1 keeps "A" for the accumulator, where mode 2 gives the direct address "_ACC". For B,
    // mode 1 already gives "_B".
    EXPECT_STREQ(operandText(regA, 1), "A");
    EXPECT_STREQ(operandText(regA, 2), "_ACC");
    EXPECT_STREQ(operandText(regB, 1), "_B");
    EXPECT_STREQ(operandText(regR5, 0), "R5");
    EXPECT_STREQ(operandText(regR5, 1), "AR5");
    EXPECT_STREQ(operandText(regR5, 2), "AR5");
    EXPECT_STREQ(operandText(regR5, 3), "");
    // A value made from text has only its name, so modes 0 to 2 all fall back to it. Mode 3 is
    // left out because it gives an empty string.
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_STREQ(operandText(plain, mode), "_x");
    // "P1" matches no fixed register, so this is a new value and setting its dirname changes no
    // shared register. With no altname, mode 1 must take dirname before the name, giving "_P1" and
    // not "P1".
    value* directOnly = operand("P1");
    std::snprintf(directOnly->dirname, sizeof directOnly->dirname, "_P1");
    EXPECT_STREQ(operandText(directOnly, 1), "_P1");
}

} // namespace
} // namespace vantor
