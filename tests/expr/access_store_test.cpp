// Stores back through R0, DPTR or a direct name, bit-fields merged into
// their bytes, stack pointer moves, and the spill stack.
#include "access_fixture.h"
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "val/val.h"

namespace vantor {
namespace {

class Stores : public AccessTest {
protected:
    // The new contents: loaded registers typed like the destination.
    value* contents(link* type, memmap* map, int bytes)
    {
        type->map = map;
        return loaded(type, bytes);
    }
};

TEST_F(Stores, EveryDestination)
{
    const struct {
        const char* what;
        link* (*type)();
        memmap** map;
        int bytes;
        int direct;
        Lines lines;
    } cases[] = {
        {"int in external data", [] { return spec(NOUN_INT); }, &xdataMap, 2, 0,
         {"mov A,AR2", "movx @DPTR,A", "inc DPTR", "mov A,AR3", "movx @DPTR,A"}},
        {"int in indirect data", [] { return spec(NOUN_INT); }, &idataMap, 2, 0,
         {"mov A,AR2", "mov @R0,_ACC", "inc AR0", "mov A,AR3", "mov @R0,_ACC"}},
        {"int on the external stack", [] { return spec(NOUN_INT); }, &xstackMap, 2, 0,
         {"mov A,AR2", "movx @R0,A", "inc AR0", "mov A,AR3", "movx @R0,A"}},
        {"int in direct data by name", [] { return spec(NOUN_INT); }, &dataMap, 2, 1,
         {"mov _t+0,AR2", "mov _t+1,AR3"}},
        {"int from a one-byte chain: the last byte again", [] { return spec(NOUN_INT); }, &idataMap, 1, 0,
         {"mov A,AR2", "mov @R0,_ACC", "inc AR0", "mov A,AR2", "mov @R0,_ACC"}},
        {"3-bit field at bit 2: cut, shifted, merged", [] { return bitField(2, 3); }, &idataMap, 1, 0,
         {"mov A,AR2", "anl A,#007H", "rl A", "rl A", "mov _B,_ACC", "mov A,@R0", "anl A,#0E3H", "orl A,_B",
          "mov @R0,_ACC"}},
        {"8-bit field: the whole byte", [] { return bitField(0, 8); }, &idataMap, 1, 0,
         {"mov A,AR2", "mov @R0,_ACC"}},
        {"5-bit field at bit 3 of a direct byte", [] { return bitField(3, 5); }, &dataMap, 1, 1,
         {"mov A,AR2", "anl A,#01FH", "rl A", "rl A", "rl A", "mov _B,_ACC", "mov A,_t", "anl A,#007H",
          "orl A,_B", "mov _t,_ACC"}},
        {"12-bit field in external data: low byte whole, high nibble merged", [] { return bitField(0, 12); },
         &xdataMap, 2, 0,
         {"mov A,AR2", "movx @DPTR,A", "inc DPTR", "mov A,AR3", "anl A,#00FH", "mov _B,_ACC", "movx A,@DPTR",
          "anl A,#0F0H", "orl A,_B", "movx @DPTR,A"}},
        {"9-bit field in a direct pair of bytes", [] { return bitField(0, 9); }, &dataMap, 2, 1,
         {"mov A,AR2", "mov _t,_ACC", "mov A,AR3", "anl A,#001H", "mov _B,_ACC", "mov A,_t+1", "anl A,#0FEH",
          "orl A,_B", "mov _t+1,_ACC"}},
        {"16-bit field: both bytes whole", [] { return bitField(0, 16); }, &idataMap, 2, 0,
         {"mov A,AR2", "mov @R0,_ACC", "inc AR0", "mov A,AR3", "mov @R0,_ACC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restartCase();
        value* v = contents(c.type(), *c.map, c.bytes);
        if (c.direct != 0)
            storeDirect(v, "_t");
        else
            storeIndirect(v);
        EXPECT_EQ(code(), c.lines);
        EXPECT_EQ(v, regR2);   // the value stays with the caller
        freeValueList(v);
    }
}

TEST_F(Stores, CodeSpaceAndConstantsAreNotWritten)
{
    value* k = contents(spec(NOUN_INT), constMap, 2);
    storeIndirect(k);
    link* constant = spec(NOUN_CHAR);
    constant->sclass = SC_CONST;
    value* c = contents(constant, idataMap, 1);
    freeValueList(k);
    storeIndirect(c);
    EXPECT_EQ(code(), Lines{});
    EXPECT_NE(listing().find("Attempt to write to code Space"), std::string::npos);
    EXPECT_NE(listing().find("Lvalue specifies constant object"), std::string::npos);
    freeValueList(c);
}

TEST_F(Stores, StackPointerMoves)
{
    adjustSP(0);
    EXPECT_EQ(code(), Lines{});
    adjustSP(4);
    EXPECT_EQ(code(), (Lines{"mov A,#004H", "add A,_SP ", "mov _SP ,_ACC"}));
    adjustSP(-4);
    EXPECT_EQ(code(), (Lines{"mov A,#0FCH", "add A,_SP ", "mov _SP ,_ACC"}));
    adjustSP(256);
    EXPECT_EQ(code(), (Lines{"mov A,#000H", "add A,_SP ", "mov _SP ,_ACC"}));
    adjustSP(257);
    EXPECT_EQ(code(), Lines{});
    EXPECT_NE(listing().find("Stack Over Flow (stack exceeds 256 bytes)"), std::string::npos);
    adjustSP(-257);   // the refused reservation is not given back either
    EXPECT_EQ(code(), Lines{});
    optExternalStack = 1;
    adjustSP(2);
    EXPECT_EQ(code(), (Lines{"mov A,#002H", "add A,_SPX", "mov _SPX,_ACC"}));
}

class Spills : public AccessTest {};

// The pushed value and the new value of its register are told apart: the
// new one is used as it is, the old one comes back into other registers.
TEST_F(Spills, RegisterHandedOutAgainKeepsItsNewValue)
{
    value* a = loaded(spec(NOUN_INT), 2);   // R2, R3
    markSaved(a);
    const int lease = leaseOf(a);
    value* b = loaded(spec(NOUN_INT), 2);   // R4, R5
    value* c = loaded(spec(NOUN_INT), 2);   // R6, R7
    value* t = takeTemps(2, spec(NOUN_INT)); // pushes a: R2, R3 again
    t->flags |= isliteral;
    EXPECT_EQ(t, regR2);
    EXPECT_EQ(prepareOperand(t), t);          // no pop for the new value
    freeValueList(c);                         // R6, R7 free for a
    code();
    value* back = reclaim(a, lease);
    // Last byte first: the old byte 1 in R6, byte 0 in R7.
    EXPECT_EQ(code(), (Lines{"pop AR6", "pop AR7"}));
    EXPECT_EQ(back, regR7);
    EXPECT_EQ(back->next, regR6);
    EXPECT_EQ(typeSize(back->type), 2);
    EXPECT_EQ(t->next, regR3);                 // t's chain is untouched
    EXPECT_EQ(spillDepth(), 0);
    freeValueList(back);
    freeValueList(b);
    freeValueList(t);
}

TEST_F(Spills, OldestSavedValueIsPushedAndComesBackInByteOrder)
{
    value* a = loaded(spec(NOUN_INT), 2);   // R2, R3
    markSaved(a);
    const int lease = leaseOf(a);
    value* b = loaded(spec(NOUN_INT), 2);   // R4, R5
    markSaved(b);
    value* c = loaded(spec(NOUN_INT), 2);   // R6, R7
    ASSERT_EQ(busyTempCount(), 6);
    value* t = newTemp();
    EXPECT_EQ(t, regR2);
    EXPECT_EQ(code(), (Lines{"push AR2", "push AR3"}));
    EXPECT_EQ(spillDepth(), 2);
    // R2 is handed out again: its new value is not the pushed one, which
    // its holder finds by the lease it noted.
    EXPECT_EQ(t->flags & isspilled, 0);
    freeValueList(t);

    value* back = reclaim(a, lease);
    EXPECT_EQ(code(), (Lines{"pop AR2", "pop AR3"}));
    EXPECT_EQ(spillDepth(), 0);
    // Popped last byte first: the old byte 0 is in R3, which leads the
    // chain and carries the type.
    ASSERT_EQ(back, regR3);
    EXPECT_EQ(back->next, regR2);
    ASSERT_NE(back->type, nullptr);
    EXPECT_EQ(typeSize(back->type), 2);
    EXPECT_NE(back->flags & isliteral, 0);
    EXPECT_EQ(regR2->flags & isspilled, 0);
    EXPECT_EQ(regR3->flags & isspilled, 0);
    freeValueList(back);
    freeValueList(b);
    freeValueList(c);
    EXPECT_EQ(busyTempCount(), 0);
}

// A value popped back into other registers is a new handing-out of them:
// its holder's lease must not be one that a pushed entry of the same
// register still carries, or the live value would be taken for that
// entry and the entry popped in its place.
TEST_F(Spills, PoppedValueIsNotTakenForAnOlderPushedOne)
{
    value* a = loaded(spec(NOUN_INT), 2);   // R2, R3
    markSaved(a);
    const int leaseA = leaseOf(a);
    value* b = loaded(spec(NOUN_INT), 2);   // R4, R5
    markSaved(b);
    const int leaseB = leaseOf(b);
    value* c = loaded(spec(NOUN_INT), 2);   // R6, R7
    value* t1 = newTemp();                  // pushes a
    value* t2 = newTemp();
    value* t3 = newTemp();                  // pushes b
    EXPECT_EQ(spillDepth(), 4);
    freeValueList(t1);
    freeValueList(t2);
    freeValueList(t3);
    code();

    // b comes back into R2 and R3, the registers of a's pushed entries.
    value* back = reclaim(b, leaseB);
    EXPECT_EQ(code(), (Lines{"pop AR2", "pop AR3"}));
    ASSERT_EQ(back, regR3);
    markSaved(back);
    const int leaseBack = leaseOf(back);
    EXPECT_EQ(reclaim(back, leaseBack), back);
    EXPECT_EQ(code(), Lines{});
    EXPECT_EQ(spillDepth(), 2);

    // a is still pushed, and comes back whole into R4 and R5.
    value* again = reclaim(a, leaseA);
    EXPECT_EQ(code(), (Lines{"pop AR4", "pop AR5"}));
    EXPECT_EQ(spillDepth(), 0);
    ASSERT_EQ(again, regR5);
    EXPECT_EQ(again->next, regR4);
    freeValueList(again);
    freeValueList(back);
    freeValueList(c);
    EXPECT_EQ(busyTempCount(), 0);
}

// A value comes back while all six registers are busy and another value
// waits on the list.  Its entries leave the stack (into A and B) before
// that value is pushed to make room, so the pops take its own bytes, and
// the other value's entries lie above where nothing is still to be popped.
TEST_F(Spills, ValuePoppedIntoAFullSetComesBackWhole)
{
    value* a = loaded(spec(NOUN_INT), 2);   // R2, R3
    markSaved(a);
    const int leaseA = leaseOf(a);
    value* b = loaded(spec(NOUN_INT), 2);   // R4, R5
    markSaved(b);
    const int leaseB = leaseOf(b);
    value* c = loaded(spec(NOUN_INT), 2);   // R6, R7
    value* t = takeTemps(2, spec(NOUN_INT)); // pushes a: R2, R3 again
    ASSERT_EQ(busyTempCount(), 6);
    code();

    value* back = reclaim(a, leaseA);
    EXPECT_EQ(code(), (Lines{"pop _ACC", "pop _B", "push AR4", "push AR5", "mov AR4,_ACC", "mov AR5,_B"}));
    // Byte 1 came off first (into A, then R4), byte 0 second (B, R5).
    ASSERT_EQ(back, regR5);
    EXPECT_EQ(back->next, regR4);
    EXPECT_EQ(typeSize(back->type), 2);
    EXPECT_EQ(spillDepth(), 2);

    // b, pushed to make room, is the only entry left and comes back whole.
    freeValueList(t);
    value* b2 = reclaim(b, leaseB);
    EXPECT_EQ(code(), (Lines{"pop AR2", "pop AR3"}));
    ASSERT_EQ(b2, regR3);
    EXPECT_EQ(b2->next, regR2);
    EXPECT_EQ(spillDepth(), 0);
    freeValueList(back);
    freeValueList(b2);
    freeValueList(c);
    EXPECT_EQ(busyTempCount(), 0);
}

TEST_F(Spills, NothingSavedMeansNothingPushed)
{
    value* a = loaded(spec(NOUN_INT), 2);
    EXPECT_EQ(spillTemps(), 0);
    EXPECT_EQ(code(), Lines{});
    freeValueList(a);
}

TEST_F(Spills, UnspillOfAnEmptyStackLeavesTheValue)
{
    value* a = loaded(spec(NOUN_CHAR), 1);
    a->flags |= isspilled;
    ::testing::internal::CaptureStderr();
    value* r = unspill(a);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "stack underflow\n");
    EXPECT_EQ(r, a);
    EXPECT_EQ(r->flags & isspilled, 0);
    EXPECT_EQ(code(), Lines{});
    EXPECT_EQ(busyTempCount(), 1);
    freeValueList(r);
}

} // namespace
} // namespace vantor
