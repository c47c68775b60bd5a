// Record pools: order of hand-out, zero-filling, release of whole lists and
// the orderly stop when a pool runs dry.
#include <gtest/gtest.h>

#include <cstring>

#include "code/code.h"
#include "driver/compile.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace {

// Each test starts from full pools. A pool's top() is the number of records still free: it falls
// by one with each get and rises by one with each release, and the tests use it to count what was
// given back.
class Pools : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCompilerState();
    }
};

TEST_F(Pools, HighestRecordComesFirstAndGetsGoDown)
{
    symbol* first = newSymbol("a", 0);
    symbol* second = newSymbol("b", 0);
    // Records are handed out from the high end of the array downwards, so the earlier one has the
    // higher address and neighbours differ by exactly one.
    EXPECT_GT(first, second);
    EXPECT_EQ(first - second, 1);
    link* l1 = newLink();
    link* l2 = newLink();
    EXPECT_EQ(l1 - l2, 1);
    expr* e1 = exprPool.get();
    expr* e2 = exprPool.get();
    EXPECT_EQ(e1 - e2, 1);
    EXPECT_EQ(symbolPool.top(), kSymbolPoolSize - 2);
}

TEST_F(Pools, CapacitiesAreFixed)
{
    EXPECT_EQ(symbolPool.top(), 5120);
    EXPECT_EQ(structdefPool.top(), 256);
    EXPECT_EQ(linkPool.top(), 10240);
    EXPECT_EQ(bucketPool.top(), 5376);
    EXPECT_EQ(valuePool.top(), 10240 - 15);   // the fixed registers
    EXPECT_EQ(initListPool.top(), 5120);
    EXPECT_EQ(exprPool.top(), 10240);
    EXPECT_EQ(opchainPool.top(), 256);
}

TEST_F(Pools, RecordsComeZeroFilled)
{
    symbol* s = newSymbol("x", 3);
    s->flags = 0x7f;
    s->type = newLink();
    // The record is dirtied on purpose. Its next link survives freeSymbol, so finding it null
    // later shows that the record is cleared when it is handed out and not merely when it is
    // released.
    s->next = s;
    freeSymbol(s);
    symbol* again = newSymbol("y", 1);
    // The record released last is the first to be handed out again.
    ASSERT_EQ(again, s);
    EXPECT_STREQ(again->name, "y");
    EXPECT_EQ(again->level, 1);
    EXPECT_EQ(again->flags, 0);
    EXPECT_EQ(again->type, nullptr);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->ival, nullptr);
}

TEST_F(Pools, LongNamesAreCutToThirtyTwoCharacters)
{
    const std::string name(100, 'n');
    symbol* s = newSymbol(name, 0);
    EXPECT_EQ(std::strlen(s->name), 32u);
    structdef* sd = newStructdef(name);
    EXPECT_EQ(std::strlen(sd->tag), 32u);
}

TEST_F(Pools, FreeSymbolKeepsNextAndReleasesTypeAndArgs)
{
    symbol* a = newSymbol("a", 0);
    symbol* b = newSymbol("b", 0);
    a->next = b;
    a->type = newLink();
    a->type->next = newLink();
    a->args = newValue();
    // The counts are taken once everything is allocated, so the increases below are what
    // freeSymbol itself returns: two links of the type and one argument.
    const int links = linkPool.top();
    const int values = valuePool.top();
    freeSymbol(a);
    // The next link is kept so that a list can still be followed after one of its records has been
    // released.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(a->name[0], '\0');
    EXPECT_EQ(linkPool.top(), links + 2);
    EXPECT_EQ(valuePool.top(), values + 1);

    const int symbols = symbolPool.top();
    symbol* c = newSymbol("c", 0);
    symbol* d = newSymbol("d", 0);
    c->next = d;
    freeSymbolList(c);
    EXPECT_EQ(symbolPool.top(), symbols);
}

TEST_F(Pools, ValueListSkipsKeptRegistersAndCutsTheirChain)
{
    regR4->flags |= iskept;
    regR5->flags |= iskept;
    value* temp = newValue();
    // The list runs R4, R5, temporary: two kept registers in front of the only record that may
    // return to the pool.
    regR4->next = regR5;
    regR5->next = temp;
    temp->type = newLink();
    const int values = valuePool.top();
    const int links = linkPool.top();
    freeValueList(regR4);
    EXPECT_EQ(regR4->next, regR5);        // kept and untouched
    EXPECT_EQ(regR5->next, nullptr);      // cut from the released temporary
    EXPECT_EQ(valuePool.top(), values + 1);
    EXPECT_EQ(linkPool.top(), links + 1);
    EXPECT_NE(regR4->flags & iskept, 0);
    // The registers are shared globals, so their flags and links are put back to the plain state.
    regR4->flags = regR5->flags = isreg;
    regR4->next = regR5->next = nullptr;
}

TEST_F(Pools, MachineRegistersGoBackToTheAllocatorNotThePool)
{
    // Releasing a machine register clears these two flags and leaves isreg set, while the pool
    // count stays as it was.
    regR2->flags |= istmp | isfresh;
    const int values = valuePool.top();
    freeValueList(regR2);
    EXPECT_EQ(valuePool.top(), values);
    EXPECT_EQ(regR2->flags & (istmp | isfresh), 0);
    EXPECT_NE(regR2->flags & isreg, 0);
}

TEST_F(Pools, SecondReleaseOfTheTopRecordIsReportedAndNotPushed)
{
    link* l = newLink();
    const int links = linkPool.top();
    ::testing::internal::CaptureStdout();
    freeLink(l);
    // The record is on top of the free stack at this moment, which is the case the pool detects;
    // it prints a line and does not push again.
    freeLink(l);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "pushing the same link\n");
    EXPECT_EQ(linkPool.top(), links + 1);
    // Had the link been pushed twice, both calls would return the same record.
    EXPECT_NE(newLink(), newLink());

    value* v = newValue();
    ::testing::internal::CaptureStdout();
    freeValueList(v);
    freeValueList(v);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "pushing the same value\n");
}

TEST_F(Pools, FixedRegistersHaveTheirThreeTexts)
{
    struct Row { value* reg; const char* name; const char* dir; const char* alt; };
    const Row rows[] = {
        {regR2, "R2", "AR2", "AR2"}, {regR7, "R7", "AR7", "AR7"}, {regA, "A", "_ACC", "A"},
        {regB, "B", "_B", "_B"}, {regDPTR, "DPTR", "DPTR", "DPTR"}, {regDPH, "DPH", "_DPH", "_DPH"},
        {regDPL, "DPL", "_DPL", "_DPL"}, {regR0, "R0", "AR0", "AR0"}, {regR1, "R1", "AR1", "AR1"},
        {regAtR0, "@R0", "@R0", "@R0"}, {regC, "C", "C", "C"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(row.reg->name, row.name);
        EXPECT_STREQ(row.reg->dirname, row.dir);
        EXPECT_STREQ(row.reg->altname, row.alt);
        EXPECT_EQ(row.reg->flags, isreg);
    }
    // R0 and its indirect form @R0 are separate records joined by this pointer.
    EXPECT_EQ(regR0->partner, regAtR0);
    // Taken from the pool in the table's order, so in descending addresses.
    EXPECT_GT(regR2, regR3);
    EXPECT_GT(regR7, regA);
    EXPECT_GT(regAtR0, regC);
}

using PoolsDeathTest = Pools;

// googletest runs suites whose names end in DeathTest before the others. Each block runs in a
// child process, so the pools of the test itself are not used up.
TEST_F(PoolsDeathTest, ExhaustionStopsInOrderNamingThePool)
{
    // The loop makes one get more than the pool holds, 257 for the 256 structdef records, so the
    // last one has to end the program with status 1.
    EXPECT_EXIT(
        {
            for (int i = 0; i <= kStructdefPoolSize; ++i)
                newStructdef("s");
        },
        ::testing::ExitedWithCode(1), "symt: out of 'structdef' records.*too large");
    EXPECT_EXIT(
        {
            for (int i = 0; i <= kOpchainPoolSize; ++i)
                opchainPool.get();
        },
        ::testing::ExitedWithCode(1), "code: out of 'opchain' records.*too large");
}

} // namespace
} // namespace vantor
