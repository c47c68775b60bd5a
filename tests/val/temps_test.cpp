// The temporary registers R2 to R7: lowest free first, the marks a fresh
// temporary gets, the count of registers a dry run used, pushing the
// oldest saved value when all six are busy, and the fatal end when
// nothing can be pushed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "code/code.h"
#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// Settings, pools, maps and the instruction chain as at start-up: what the
// temporaries and their spills need.
void freshRegisters()
{
    resetSettings();
    resetCompilerState();
}

class Temps : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshRegisters();
        out_ = std::tmpfile();
        setCodeOutput(out_);
    }
    void TearDown() override
    {
        setCodeOutput(nullptr);
        std::fclose(out_);
    }
    std::FILE* out_ = nullptr;
};

TEST_F(Temps, LowestFreeFirst)
{
    EXPECT_EQ(newTemp(), regR2);
    EXPECT_EQ(newTemp(), regR3);
    EXPECT_EQ(newTemp(), regR4);
    freeRegister(regR3);
    EXPECT_EQ(newTemp(), regR3);
    EXPECT_EQ(busyTempCount(), 3);
    for (value* reg : {regR2, regR3, regR4})
        freeRegister(reg);
    EXPECT_EQ(busyTempCount(), 0);
}

TEST_F(Temps, FreshTemporaryForgetsItsLastUse)
{
    value* r = newTemp();
    r->flags |= issaved | isderef | isgenderef | nocopy | islval;
    r->next = regR5;
    r->type = newIntSpec();
    link* type = r->type;
    freeRegister(r);
    value* again = newTemp();
    ASSERT_EQ(again, r);
    EXPECT_EQ(again->flags & (issaved | isderef | isgenderef | nocopy), 0);
    EXPECT_NE(again->flags & (istmp | isfresh | isreg), 0);
    EXPECT_NE(again->flags & islval, 0);   // left for the caller to set
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->type, nullptr);
    EXPECT_EQ(again->etype, nullptr);
    freeLink(type);
    freeRegister(again);
}

TEST_F(Temps, UseCountSinceTheLastClear)
{
    clearRegUse();
    freeRegister(newTemp());
    freeRegister(newTemp());   // R2 again
    value* a = newTemp();
    value* b = newTemp();      // R3
    EXPECT_EQ(countRegUse(), 2);
    freeRegister(a);
    freeRegister(b);
    clearRegUse();
    EXPECT_EQ(countRegUse(), 0);
}

TEST_F(Temps, AllBusyPushesTheOldestSavedValue)
{
    value* regs[kTempCount];
    for (value*& reg : regs)
        reg = newTemp();
    markSaved(regs[3]);   // R5 first, then R2
    markSaved(regs[0]);
    value* t = newTemp();
    EXPECT_EQ(t, regR5);
    // Handed out again at once: the new value in R5 is not the pushed one.
    EXPECT_EQ(regR5->flags & isspilled, 0);
    EXPECT_EQ(regR2->flags & isspilled, 0);
    EXPECT_EQ(spillDepth(), 1);
    emit(OP_FLUSH);
    std::fflush(out_);
    std::rewind(out_);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out_), nullptr);
    EXPECT_STREQ(line, "\tpush\tAR5\n");
    resetSpillStack();
}

TEST(TempsDeathTest, NothingToPushEndsTheCompilation)
{
    auto exhaust = [] {
        freshRegisters();
        asmFile = std::tmpfile();
        listingFile = std::tmpfile();
        std::strcpy(sourceName, "t.c");
        suppressDepth = 1;   // the message is printed all the same
        for (int k = 0; k <= kTempCount; ++k)
            newTemp();
    };
    EXPECT_EXIT(exhaust(), ::testing::ExitedWithCode(255), "unable to allocate temporary variable");
}

// The output written at the fatal end includes the start-up code, whose
// static initializers are generated then: they need temporaries of their
// own, which must not run into the same end again (the message came twice
// and the whole file was written twice, from released records).
TEST(TempsDeathTest, OutputAtTheFatalEndIsWrittenOnce)
{
    char path[] = "/tmp/vantor-temps-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    auto exhaust = [&path] {
        freshRegisters();
        initExpr();
        asmFile = std::fopen(path, "w");
        listingFile = std::tmpfile();
        std::strcpy(sourceName, "t.c");
        symbol* x = newSymbol("x", 0);
        x->type = x->etype = newIntSpec();
        x->etype->map = xdataMap;
        std::strcpy(x->rname, "_x");
        hashInsert(symbolTable, x, x->name, 0);
        // An initializer whose operand is loaded from external data.
        expr* load = newNode('+', newExpr(EX_VALUE, intConstant("1")), newExpr(EX_VALUE, symbolValue(x)));
        staticInitList = newNode(STMT_SEQ, load, nullptr);
        for (int k = 0; k <= kTempCount; ++k)
            newTemp();
    };
    EXPECT_EXIT(exhaust(), ::testing::ExitedWithCode(255), "unable to allocate temporary variable");
    std::FILE* written = std::fopen(path, "r");
    ASSERT_NE(written, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(written)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(written);
    std::remove(path);
    auto count = [&text](const std::string& piece) {
        int n = 0;
        for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("; Directly addressable Data Space"), 1) << text;
    EXPECT_EQ(count("_Start:\n"), 1) << text;
    EXPECT_EQ(count("\tEND\n"), 1) << text;
    EXPECT_EQ(count("DPTR,#_x"), 1) << text;   // the initializer's load
}

} // namespace
} // namespace vantor
