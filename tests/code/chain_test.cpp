// The pending list: when it is printed, what a flush gives back, deleted
// records while code is thrown away, and the early flush of a long run.
#include <cstring>
#include <string>

#include "code_fixture.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "mem/mem.h"

namespace vantor {
namespace {

using Chain = CodeTest;

TEST_F(Chain, DataInstructionsWaitForTheEndOfTheRun)
{
    emit(OP_MOV, regA, regR2);
    emit(OP_ADD, regA, regB);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(pendingCount(), 2);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tmov\tA,AR2\n\tadd\tA,_B\n");
    EXPECT_TRUE(pendingEmpty());
}

TEST_F(Chain, LabelIntoAnEmptyListIsWrittenAtOnce)
{
    emit(OP_LABEL, operand("main_labl_3"));
    EXPECT_EQ(output(), "main_labl_3:\n");
    EXPECT_TRUE(pendingEmpty());
}

TEST_F(Chain, EveryClassFourRowEndsTheList)
{
    for (int code = 0; code < kOpcodeCount; ++code) {
        if (rowClass(opcodeTable[code]) != CLASS_END)
            continue;
        SCOPED_TRACE(code);
        const int count = operandCount(opcodeTable[code]);
        emit(OP_CLR, regA);
        emit(code, count >= 1 ? operand("x") : nullptr, count >= 2 ? operand("y") : nullptr,
             count >= 3 ? operand("z") : nullptr);
        EXPECT_TRUE(pendingEmpty());
    }
}

TEST_F(Chain, RequestsOnAnEmptyListDoNothing)
{
    emit(OP_FLUSH);
    emit(OP_OPTIMISE);
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(pendingEmpty());
    EXPECT_EQ(opchainPool.top(), kOpchainPoolSize);
}

TEST_F(Chain, OptimiseRequestNeitherPrintsNorReleases)
{
    emit(OP_MOV, regA, regR2);
    emit(OP_MOV, regR3, regA);
    emit(OP_OPTIMISE);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(pendingCount(), 2);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tmov\tAR3,AR2\n");
}

TEST_F(Chain, FlushRequestDoesNotOptimise)
{
    emit(OP_MOV, regA, regR2);
    emit(OP_MOV, regR3, regA);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tmov\tA,AR2\n\tmov\tAR3,_ACC\n");
}

TEST_F(Chain, NoOptimiseOptionPrintsExactlyWhatWasEmitted)
{
    optNoOptimise = 1;
    emit(OP_MOV, regA, regR2);
    emit(OP_MOV, regR3, regA);
    emit(OP_OPTIMISE);
    emit(OP_POP, regR4);
    emit(OP_MOV, regR2, regR4);
    emit(OP_MOV, regA, regR5);
    emit(OP_MOV, regR5, regA);
    emit(OP_RET);
    EXPECT_EQ(output(),
              "\tmov\tA,AR2\n\tmov\tAR3,_ACC\n\tpop\tAR4\n\tmov\tAR2,AR4\n"
              "\tmov\tA,AR5\n\tmov\tAR5,_ACC\n\tret\t\n");
}

TEST_F(Chain, FlushGivesBackTextOperandsAndForgetsCopies)
{
    const int freeValues = valuePool.top();
    value* literal = operand("#001H");
    value* label = operand("_f");
    emit(OP_MOV, regA, literal);
    emit(OP_MOV, regR2, regA);
    emit(OP_OPTIMISE);
    EXPECT_EQ(regR2->copyof, literal);
    EXPECT_EQ(valuePool.top(), freeValues - 2);
    emit(OP_LCALL, label);
    EXPECT_EQ(output(), "\tmov\tAR2,#001H\n\tlcall\t_f\n");
    EXPECT_EQ(valuePool.top(), freeValues);
    EXPECT_EQ(regR2->copyof, nullptr);
    EXPECT_EQ(opchainPool.top(), kOpchainPoolSize);
}

TEST_F(Chain, TextNamedTwiceIsGivenBackOnce)
{
    optNoOptimise = 1;
    const int freeValues = valuePool.top();
    value* shared = operand("_x");
    emit(OP_MOV, regR2, shared);
    emit(OP_MOV, regR3, shared);
    emit(OP_FLUSH);
    EXPECT_EQ(valuePool.top(), freeValues);
    EXPECT_NE(newValue(), newValue());
}

TEST_F(Chain, SuppressedCodeIsBornDeletedAndNeverPrinted)
{
    const int freeValues = valuePool.top();
    ++suppressDepth;
    regR4->copyof = regR5;
    emit(OP_MOV, regR4, operand("#005H"));
    emit(OP_MOV, regA, regR4);
    emit(OP_SJMP, operand("l"));
    --suppressDepth;
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(pendingEmpty());
    EXPECT_EQ(opchainPool.top(), kOpchainPoolSize);
    // Texts made for thrown-away instructions go back to the pool (the
    // register dry run of every function makes many), and registers forget
    // what the optimiser knew of them.
    EXPECT_EQ(valuePool.top(), freeValues);
    EXPECT_EQ(regR4->copyof, nullptr);
}

// A jump or label of thrown-away code does not end the run of the code
// pending before it: that code is still printed, and only the deleted
// records are given back at the jump.
TEST_F(Chain, SuppressedJumpKeepsTheCodeBeforeIt)
{
    emit(OP_INC, regR2);
    ++suppressDepth;
    emit(OP_DEC, regR3);
    emit(OP_SJMP, operand("l"));
    emit(OP_LABEL, operand("l"));
    --suppressDepth;
    EXPECT_EQ(pendingCount(), 1);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tinc\tAR2\n");
}

// A flush asked for inside thrown-away code (a dry run that needs exact
// code) gives back the thrown-away records only.
TEST_F(Chain, SuppressedFlushKeepsTheCodeBeforeIt)
{
    emit(OP_INC, regR2);
    ++suppressDepth;
    emit(OP_DEC, regR3);
    emit(OP_FLUSH);
    EXPECT_EQ(pendingCount(), 1);
    --suppressDepth;
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tinc\tAR2\n");
}

// A move the optimiser folded away before the dry run shares its text
// with the instruction it was folded into: the text stays until that one
// is printed, and no later text can take its record.
TEST_F(Chain, SuppressedJumpAfterAFoldKeepsTheSharedText)
{
    emit(OP_MOV, regR2, regDPL);
    emit(OP_MOV, operand("_g7"), regR2);
    emit(OP_OPTIMISE);
    ++suppressDepth;
    emit(OP_SJMP, operand("l"));
    --suppressDepth;
    emit(OP_MOV, regR2, operand("#000H"));
    emit(OP_MOV, regR3, operand("#001H"));
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tmov\t_g7,_DPL\n\tmov\tAR2,#000H\n\tmov\tAR3,#001H\n");
}

// Thrown-away code that begins with the pool full of real instructions:
// those are printed first, not lost.
TEST_F(Chain, FullListBeforeThrownAwayCodeIsPrinted)
{
    for (int i = 0; i < kOpchainPoolSize; ++i)
        emit(OP_RL, regA);
    ++suppressDepth;
    emit(OP_RR, regA);
    --suppressDepth;
    emit(OP_FLUSH);
    std::string all;
    for (int i = 0; i < kOpchainPoolSize; ++i)
        all += "\trl\tA\n";
    EXPECT_EQ(output(), all);
    EXPECT_EQ(opchainPool.top(), kOpchainPoolSize);
}

TEST_F(Chain, DeletedRecordsStayDeletedAfterTheDepthFalls)
{
    ++suppressDepth;
    emit(OP_INC, regR2);
    --suppressDepth;
    emit(OP_DEC, regR3);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tdec\tR3\n");
}

TEST_F(Chain, LongRunIsFlushedBeforeThePoolRunsOut)
{
    for (int i = 0; i < kOpchainPoolSize; ++i)
        emit(OP_RL, regA);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(pendingCount(), kOpchainPoolSize);
    emit(OP_RR, regA);
    std::string all;
    for (int i = 0; i < kOpchainPoolSize; ++i)
        all += "\trl\tA\n";
    EXPECT_EQ(output(), all);
    EXPECT_EQ(pendingCount(), 1);
    emit(OP_RET);
    EXPECT_EQ(output(), all + "\trr\tA\n\tret\t\n");
    EXPECT_EQ(opchainPool.top(), kOpchainPoolSize);
}

TEST_F(Chain, EarlyFlushCutsTheRunForTheOptimiser)
{
    for (int i = 0; i < kOpchainPoolSize - 1; ++i)
        emit(OP_RL, regA);
    emit(OP_MOV, regA, regR2);   // the last record that fits
    emit(OP_MOV, regR3, regA);   // starts the next list
    emit(OP_RET);
    std::string want;
    for (int i = 0; i < kOpchainPoolSize - 1; ++i)
        want += "\trl\tA\n";
    want += "\tmov\tA,AR2\n\tmov\tAR3,_ACC\n\tret\t\n";
    EXPECT_EQ(output(), want);
}

TEST_F(Chain, DefaultOutputIsTheCodeMapFile)
{
    setCodeOutput(nullptr);
    std::FILE* expected = codeMap != nullptr ? codeMap->oFile : nullptr;
    EXPECT_EQ(codeOutput(), expected);
    setCodeOutput(out_);
    EXPECT_EQ(codeOutput(), out_);
}

// Source lines waiting in the echo slots, numbered from 1.
void pendSourceLines(std::initializer_list<const char*> lines)
{
    resetListing();
    for (const char* text : lines) {
        EchoSlot& slot = echoSlots[echoCount];
        std::snprintf(slot.text, sizeof slot.text, "%s\n", text);
        slot.line = ++echoCount;
        slot.printed = 0;
    }
}

TEST_F(Chain, SourceLineIsEchoedBeforeItsFirstInstruction)
{
    pendSourceLines({"a = b;", "c = d;"});
    curLine = 1;
    emit(OP_INC, regR2);
    emit(OP_INC, regR3);
    curLine = 2;
    emit(OP_DEC, regR4);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), ";a = b;\n\tinc\tAR2\n\tinc\tAR3\n;c = d;\n\tdec\tR4\n");
    resetListing();
}

TEST_F(Chain, LineZeroAtTheStartOfAListEchoesNothing)
{
    pendSourceLines({"a = b;"});
    emit(OP_INC, regR2);
    emit(OP_FLUSH);
    EXPECT_EQ(output(), "\tinc\tAR2\n");
    resetListing();
}

TEST_F(Chain, LineOfAFoldedInstructionIsStillEchoed)
{
    pendSourceLines({"x = 1;", "y = x;"});
    curLine = 1;
    emit(OP_MOV, regA, regR2);
    curLine = 2;
    emit(OP_MOV, regR3, regA);
    emit(OP_RET);
    EXPECT_EQ(output(), ";x = 1;\n\tmov\tAR3,AR2\n;y = x;\n\tret\t\n");
    resetListing();
}

TEST_F(Chain, NoEchoWhileCodeIsThrownAway)
{
    pendSourceLines({"a = b;"});
    curLine = 1;
    ++suppressDepth;
    emit(OP_INC, regR2);
    emit(OP_RET);
    --suppressDepth;
    EXPECT_EQ(output(), "");
    EXPECT_EQ(echoSlots[0].printed, 0);
    resetListing();
}

} // namespace
} // namespace vantor
