// The optimiser: sequences of instructions in, printed lines out.  A
// sequence that does not end its own list is finished as a jump would
// finish it: optimised, then printed.
#include <unistd.h>

#include <string>
#include <vector>

#include "code_fixture.h"
#include "driver/diag.h"
#include "driver/driver.h"

namespace vantor {
namespace {

// Feeds short instruction lists to the emitter and compares the printed assembly character for
// character. One table of rows serves two loops: the first emits a row, then OP_OPTIMISE and
// OP_FLUSH, and compares the output with the row's expected text; the second prints each row
// twice, once flushing after each instruction and once with optNoOptimise set, and compares the
// two runs with each other. Two more tests build their lists by hand, because a row cannot raise
// suppressDepth or mark a register as kept. Register flags and the output file outlive a row, so
// both loops reset them before emitting.
struct Case {
    const char* what;
    std::vector<Instruction> in;
    // Compared as a whole, so tabs, order and operand spelling all count. The spelling depends on
    // the operation and the side: a move writes R3 as AR3 while dec leaves it R3, and a move
    // reading the accumulator prints _ACC while one loading it prints A.
    const char* out;
    // Marks R2 nocopy before the row is emitted. Two rows send the same five instructions and
    // differ in this flag: with it the store into R2 and the copy into R3 both print, without it
    // they become the single line mov AR3,_ACC.
    bool r2NoCopy = false;
};

const std::vector<Case>& cases()
{
    // A folded move lands where the earlier instruction stood, not the later one: mov A,R2; mov
    // B,_x+1; mov _x,A gives mov _x,AR2 followed by mov _B,_x+1. This is why rows put reads and
    // writes between the two: moving the store up is right only if nothing in between touches its
    // destination or needs the load that disappears.
    static const std::vector<Case> all = {
        {"a move through A becomes one move",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tAR3,AR2\n"},
        {"a literal is forwarded into orl",
         {{OP_MOV, {"A", "#005H"}}, {OP_ORL, {"_x", "A"}}},
         "\torl\t_x,#005H\n"},
        {"anl takes over the row of the earlier move",
         {{OP_MOV, {"A", "#00FH"}}, {OP_ANL, {"_x", "A"}}},
         "\tanl\t_x,#00FH\n"},
        {"xrl takes over the row of the earlier move",
         {{OP_MOV, {"A", "#0F0H"}}, {OP_XRL, {"_x", "A"}}},
         "\txrl\t_x,#0F0H\n"},
        // anl, orl and xrl into a direct byte take only A or an immediate.
        {"a register is not forwarded into xrl of a direct byte",
         {{OP_MOV, {"A", "R6"}}, {OP_XRL, {"_x", "A"}}},
         "\tmov\tA,AR6\n\txrl\t_x,A\n"},
        {"a direct byte is not forwarded into orl of a direct byte",
         {{OP_MOV, {"A", "_y"}}, {OP_ORL, {"_x", "A"}}},
         "\tmov\tA,_y\n\torl\t_x,A\n"},
        {"an indirect source is not forwarded into anl of a direct byte",
         {{OP_MOV, {"A", "@R0"}}, {OP_ANL, {"_x", "A"}}},
         "\tmov\tA,@R0\n\tanl\t_x,A\n"},
        {"anl into the accumulator takes a direct source",
         {{OP_MOV, {"R2", "_y"}}, {OP_ANL, {"A", "R2"}}},
         "\tanl\tA,_y\n"},
        {"xrl into the accumulator takes an indirect source",
         {{OP_MOV, {"R2", "@R0"}}, {OP_XRL, {"A", "R2"}}},
         "\txrl\tA,@R0\n"},
        {"orl into the accumulator takes a direct source",
         {{OP_MOV, {"R2", "_y"}}, {OP_ORL, {"A", "R2"}}},
         "\torl\tA,_y\n"},
        {"a pop does not fold into a move through R0 (pop takes a direct byte)",
         {{OP_POP, {"R4"}}, {OP_MOV, {"@R0", "R4"}}},
         "\tpop\tAR4\n\tmov\t@R0,AR4\n"},
        {"a pop folds into a move to the accumulator",
         {{OP_POP, {"R4"}}, {OP_MOV, {"A", "R4"}}},
         "\tpop\t_ACC\n"},
        {"add is not one of the operations that fold",
         {{OP_MOV, {"A", "#005H"}}, {OP_ADD, {"_x", "A"}}},
         "\tmov\tA,#005H\n\tadd\t_x,_ACC\n"},
        {"an indirect source is forwarded",
         {{OP_MOV, {"A", "@R0"}}, {OP_MOV, {"R2", "A"}}},
         "\tmov\tAR2,@R0\n"},
        {"movx cannot be the earlier instruction",
         {{OP_MOVX, {"A", "@DPTR"}}, {OP_MOV, {"R2", "A"}}},
         "\tmovx\tA,@DPTR\n\tmov\tAR2,_ACC\n"},
        {"a pop and a move become a pop into the destination",
         {{OP_POP, {"R4"}}, {OP_MOV, {"R2", "R4"}}},
         "\tpop\tAR2\n"},
        {"a pop does not fold into orl",
         {{OP_POP, {"R4"}}, {OP_ORL, {"_x", "R4"}}},
         "\tpop\tAR4\n\torl\t_x,AR4\n"},
        {"a write of the destination in between stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "#001H"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\tmov\tAR3,#001H\n\tmov\tAR3,_ACC\n"},
        {"the write in between need not be next to either",
         {{OP_MOV, {"A", "R2"}}, {OP_INC, {"R4"}}, {OP_DEC, {"R3"}}, {OP_RL, {"R5"}},
          {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\tinc\tAR4\n\tdec\tR3\n\trl\tR5\n\tmov\tAR3,_ACC\n"},
        {"writing R0 changes what @R0 names",
         {{OP_MOV, {"A", "R2"}}, {OP_INC, {"R0"}}, {OP_MOV, {"@R0", "A"}}},
         "\tmov\tA,AR2\n\tinc\tAR0\n\tmov\t@R0,_ACC\n"},
        // Folding would move the write of R3 above the xch, which then
        // swaps the new R3 into B instead of the old one.
        {"an untracked write of the destination in between stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_XCH, {"R3", "B"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\txch\tR3,_B\n\tmov\tAR3,_ACC\n"},
        {"an untracked write elsewhere does not stop the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_XCH, {"R4", "B"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tAR3,AR2\n\txch\tR4,_B\n"},
        {"a read of the destination in between stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"B", "R3"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\tmov\t_B,AR3\n\tmov\tAR3,_ACC\n"},
        {"a read of the forwarded source in between stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_PUSH, {"A"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\tpush\t_ACC\n\tmov\tAR3,_ACC\n"},
        {"a read through R0 in between stops a fold into R0",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"B", "@R0"}}, {OP_MOV, {"R0", "A"}}},
         "\tmov\tA,AR2\n\tmov\t_B,@R0\n\tmov\tAR0,_ACC\n"},
        // Every use of a variable is a text of its own.
        {"a write of the same direct byte by another text stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"_x", "#001H"}}, {OP_MOV, {"_x", "A"}}},
         "\tmov\tA,AR2\n\tmov\t_x,#001H\n\tmov\t_x,_ACC\n"},
        {"a read of the same direct byte by another text stops the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"B", "_x"}}, {OP_MOV, {"_x+0", "A"}}},
         "\tmov\tA,AR2\n\tmov\t_B,_x\n\tmov\t_x+0,_ACC\n"},
        {"another byte of the same variable does not stop the fold",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"B", "_x+1"}}, {OP_MOV, {"_x", "A"}}},
         "\tmov\t_x,AR2\n\tmov\t_B,_x+1\n"},
        {"loading DPTR writes DPH",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"DPTR", "#_p"}}, {OP_MOV, {"DPH", "A"}}},
         "\tmov\tA,AR2\n\tmov\tDPTR,#_p\n\tmov\t_DPH,_ACC\n"},
        {"a move of a register to itself is dropped with its load",
         {{OP_MOV, {"A", "R5"}}, {OP_MOV, {"R5", "A"}}},
         ""},
        {"the result of a bit load is never forwarded",
         {{OP_CLR, {"A"}}, {OP_MOVBIT, {"C", "_b"}}, {OP_RLC, {"A"}}, {OP_MOV, {"R2", "A"}},
          {OP_MOV, {"R3", "R2"}}},
         "\tclr\tA\n\tmov\tC,_b\n\trlc\tA\n\tmov\tAR2,_ACC\n\tmov\tAR3,AR2\n",
         true},
        {"without nocopy the same register is forwarded",
         {{OP_CLR, {"A"}}, {OP_MOVBIT, {"C", "_b"}}, {OP_RLC, {"A"}}, {OP_MOV, {"R2", "A"}},
          {OP_MOV, {"R3", "R2"}}},
         "\tclr\tA\n\tmov\tC,_b\n\trlc\tA\n\tmov\tAR3,_ACC\n"},
        // Folding would leave R2 unwritten for the second read.
        {"a source read again later is not forwarded",
         {{OP_MOV, {"R2", "_c"}}, {OP_MOV, {"A", "R2"}}, {OP_RLC, {"A"}}, {OP_MOV, {"R3", "A"}},
          {OP_MOV, {"A", "R2"}}, {OP_MOV, {"@R0", "A"}}},
         "\tmov\tAR2,_c\n\tmov\tA,AR2\n\trlc\tA\n\tmov\tAR3,_ACC\n\tmov\t@R0,AR2\n"},
        {"a source written again before its next read is forwarded",
         {{OP_MOV, {"R2", "_c"}}, {OP_MOV, {"A", "R2"}}, {OP_MOV, {"R2", "#001H"}}, {OP_MOV, {"R3", "R2"}}},
         "\tmov\tA,_c\n\tmov\tAR3,#001H\n"},
        {"the accumulator a jump tests is not forwarded away",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}, {OP_JZ, {"l"}}},
         "\tmov\tA,AR2\n\tmov\tAR3,_ACC\n\tjz\tl\n"},
        {"a rewrite is seen by the next instruction",
         {{OP_MOV, {"A", "_x"}}, {OP_MOV, {"R2", "A"}}, {OP_MOV, {"R3", "R2"}}},
         "\tmov\tAR3,_x\n"},
        {"a source that was not written in the list is left alone",
         {{OP_MOV, {"R3", "R2"}}, {OP_MOV, {"R4", "A"}}},
         "\tmov\tAR3,AR2\n\tmov\tAR4,_ACC\n"},
        {"a list ending in a label is folded before the label",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}, {OP_LABEL, {"l"}}},
         "\tmov\tAR3,AR2\nl:\n"},
        {"nothing is folded across a label",
         {{OP_MOV, {"A", "R2"}}, {OP_LABEL, {"l"}}, {OP_MOV, {"R3", "A"}}, {OP_RET, {}}},
         "\tmov\tA,AR2\nl:\n\tmov\tAR3,_ACC\n\tret\t\n"},
        {"nothing is folded across a jump",
         {{OP_MOV, {"A", "R2"}}, {OP_JZ, {"l"}}, {OP_MOV, {"R3", "A"}}},
         "\tmov\tA,AR2\n\tjz\tl\n\tmov\tAR3,_ACC\n"},
        // A fold takes away the write of its source: not while the list
        // still reads that source.
        {"a source read again in the list keeps its write",
         {{OP_MOV, {"R2", "_y"}}, {OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}, {OP_MOV, {"A", "R2"}},
          {OP_MOV, {"R4", "A"}}},
         "\tmov\tAR2,_y\n\tmov\tAR3,AR2\n\tmov\tAR4,AR2\n"},
        {"the accumulator read again keeps its load",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}, {OP_RLC, {"A"}}, {OP_MOV, {"R4", "A"}}},
         "\tmov\tA,AR2\n\tmov\tAR3,_ACC\n\trlc\tA\n\tmov\tAR4,_ACC\n"},
        {"a jz after the fold still tests the accumulator",
         {{OP_MOV, {"A", "_x"}}, {OP_MOV, {"R3", "A"}}, {OP_JZ, {"l"}}},
         "\tmov\tA,_x\n\tmov\tAR3,_ACC\n\tjz\tl\n"},
        {"optimising twice gives the same lines",
         {{OP_MOV, {"A", "R2"}}, {OP_MOV, {"R3", "A"}}, {OP_OPTIMISE, {}}, {OP_MOV, {"A", "R4"}},
          {OP_MOV, {"R5", "A"}}, {OP_RET, {}}},
         "\tmov\tAR3,AR2\n\tmov\tAR5,AR4\n\tret\t\n"},
    };
    return all;
}

using Optimiser = CodeTest;

// If the suppressed store reached the list, it would pair with the load of A and both would print
// as mov AR3,AR2, losing the live load. The expected text is the load alone, unchanged.
TEST_F(Optimiser, ThrownAwayInstructionsNeverRewriteLiveOnes)
{
    emit(OP_MOV, regA, regR2);
    ++suppressDepth;
    emit(OP_MOV, regR3, regA);
    --suppressDepth;
    emit(OP_OPTIMISE);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tmov\tA,AR2\n");
}

// Nothing in this list reads R6 after the second move, so the list alone would allow its load to
// go; only iskept tells the optimiser otherwise. The test puts no such mark on the accumulator, so
// that load does fold: mov A,R6 and mov _x,A become mov _x,AR6.
TEST_F(Optimiser, ARegisterVariableKeepsItsWrite)
{
    // R6 holds a register variable: its value is read again later, past
    // this list, so its load is not folded into the move that reads it.
    regR6->flags |= iskept;
    emit(OP_MOV, regR6, textValue("#005H"));
    emit(OP_MOV, regA, regR6);
    emit(OP_MOV, textValue("_x"), regA);
    emit(OP_OPTIMISE);
    emit(OP_FLUSH);
    // The flag sits in shared register state, not in the test, so it is taken off again here,
    // leaving the other bits of flags as they were.
    regR6->flags &= ~iskept;
    EXPECT_EQ(output(), "\tmov\tAR6,#005H\n\tmov\t_x,AR6\n");
}

// A wrong row is reported and the loop goes on to the next, but a failed truncation ends the test,
// since later comparisons could read lines left by earlier rows.
TEST_F(Optimiser, SequencesInAndOut)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // The loop never clears nocopy itself and relies on these two calls for it: the row after
        // the marked one sends the same list and expects R2 to be forwarded.
        initValues();
        initCode();
        // Rewinding comes first: it writes out buffered text and puts the position at zero.
        // ftruncate leaves the position alone, so without the rewind the next row would write
        // beyond the new end and the file would begin with zero bytes.
        std::rewind(out_);
        ASSERT_EQ(ftruncate(fileno(out_), 0), 0);
        if (c.r2NoCopy)
            regR2->flags |= nocopy;
        for (const Instruction& instruction : c.in)
            emitText(instruction);
        // Needed for rows whose last instruction does not end the list, such as a plain mov. One
        // row also holds an OP_OPTIMISE in its middle, and there the second run must change
        // nothing already folded.
        emit(OP_OPTIMISE);
        emit(OP_FLUSH);
        EXPECT_EQ(output(), c.out);
    }
}

// With the option each list prints as the instructions would print one
// by one, when there is never anything to fold.
TEST_F(Optimiser, OffWithTheOption)
{
    // The row's expected text is not used here, since it describes folded output. The first row,
    // for example, must give mov A,AR2 and mov AR3,_ACC in both passes instead of its one line.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        std::string alone;
        std::string withOption;
        // Pass 0 leaves the optimiser on and makes the reference text; pass 1 sets the option and
        // leaves printing to the end of the row.
        for (int pass = 0; pass < 2; ++pass) {
            initValues();
            initCode();
            std::rewind(out_);
            ASSERT_EQ(ftruncate(fileno(out_), 0), 0);
            optNoOptimise = pass;
            if (c.r2NoCopy)
                regR2->flags |= nocopy;
            for (const Instruction& instruction : c.in) {
                emitText(instruction);
                if (pass == 0)
                    emit(OP_FLUSH);
            }
            emit(OP_OPTIMISE);
            emit(OP_FLUSH);
            (pass == 0 ? alone : withOption) = output();
        }
        EXPECT_EQ(withOption, alone);
    }
}

} // namespace
} // namespace vantor
