// The load sequences of every memory space, the naming of bytes, the
// promotion of chars and bit-fields, and address computation.  Expected
// lines are the instructions as the printer writes them: the first
// operand of a mov in its alternative form (AR2 for R2, _DPL, _B), the
// second in its direct form (_ACC for A).
#include <functional>

#include "access_fixture.h"
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "val/val.h"

namespace vantor {
namespace {

// The operand is a function because it has to be built after restartCase(); a value made with the
// table would belong to a state that has been reset since.
struct LoadCase {
    const char* what;
    std::function<value*(AccessTest&)> operand;
    Lines lines;
    int bytes;   // registers in the result chain
};

class Loads : public AccessTest {
public:
    value* v(const char* name, link* type, memmap* map) { return variable(name, type, map); }
    // A pointer held in temporaries R2 (and R3): the pending dereference
    // of an object of `target` type in `map`.
    value* deref(link* target, memmap* map, int pointerBytes)
    {
        // The map must be set before the copy is taken, since the pointer's own type comes from
        // that copy. loaded() frees the copy and the next line frees the original.
        target->map = map;
        value* p = loaded(copyChain(target), pointerBytes);
        freeLinkChain(target);
        // It designates the object pointed to.
        p->flags = (p->flags & ~isliteral) | islval | isderef;
        return p;
    }
};

// Counts the registers of a result, which are linked through next with byte 0 first; null gives 0.
int chainLength(const value* v)
{
    int n = 0;
    for (; v != nullptr; v = v->next)
        ++n;
    return n;
}

TEST_F(Loads, EverySpace)
{
    // Three derivations recur in the lines. A stack offset points past the last byte, so an int at
    // 4 starts at 4 - 2 = 2, which is added to AR1. A bit-field is rotated right by its offset and
    // masked to its width: offset 2, width 3 gives two "rr A" and 007H. In a 12-bit field the
    // first byte is taken whole and the second keeps 12 - 8 = 4 bits, hence 00FH.
    const LoadCase cases[] = {
        {"int in direct data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("x", spec(NOUN_INT), dataMap); },
         {"mov AR2,_x", "mov AR3,_x+1"}, 2},
        {"char in indirect data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("c", spec(NOUN_CHAR), idataMap); },
         {"mov AR0,#_c", "mov A,@R0", "mov AR2,_ACC"}, 1},
        {"int in indirect data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("i", spec(NOUN_INT), idataMap); },
         {"mov AR0,#_i", "mov A,@R0", "mov AR2,_ACC", "inc AR0", "mov A,@R0", "mov AR3,_ACC"}, 2},
        {"int in external data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("x", spec(NOUN_INT), xdataMap); },
         {"mov DPTR,#_x", "movx A,@DPTR", "mov AR2,_ACC", "inc DPTR", "movx A,@DPTR", "mov AR3,_ACC"}, 2},
        {"int in code space: clr A before every movc",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("k", spec(NOUN_INT), constMap); },
         {"mov DPTR,#_k", "clr A", "movc A,@A+DPTR", "mov AR2,_ACC", "inc DPTR", "clr A", "movc A,@A+DPTR",
          "mov AR3,_ACC"},
         2},
        {"int on the internal stack at offset 4",
         [](AccessTest& t) { return t.stacked("a", spec(NOUN_INT), istackMap, 4); },
         {"mov A,#002H", "add A,AR1", "mov AR0,_ACC", "mov A,@R0", "mov AR2,_ACC", "inc AR0", "mov A,@R0",
          "mov AR3,_ACC"},
         2},
        {"bit variable",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("b", bitField(0, 1), bitMap); },
         {"clr A", "mov C,_b", "rlc A", "mov AR2,_ACC"}, 1},
        {"char through a pointer into external data",
         [](AccessTest& t) { return static_cast<Loads&>(t).deref(spec(NOUN_CHAR), xdataMap, 2); },
         {"mov _DPL,AR2", "mov _DPH,AR3", "movx A,@DPTR", "mov AR2,_ACC"}, 1},
        {"char through a pointer into code space",
         [](AccessTest& t) { return static_cast<Loads&>(t).deref(spec(NOUN_CHAR), constMap, 2); },
         {"mov _DPL,AR2", "mov _DPH,AR3", "clr A", "movc A,@A+DPTR", "mov AR2,_ACC"}, 1},
        {"int through a pointer into internal data",
         [](AccessTest& t) { return static_cast<Loads&>(t).deref(spec(NOUN_INT), idataMap, 1); },
         {"mov AR0,AR2", "mov A,@R0", "mov AR2,_ACC", "inc AR0", "mov A,@R0", "mov AR3,_ACC"}, 2},
        {"char through a pointer into the external stack page",
         [](AccessTest& t) { return static_cast<Loads&>(t).deref(spec(NOUN_CHAR), xstackMap, 1); },
         {"mov AR0,AR2", "movx A,@R0", "mov AR2,_ACC"}, 1},
        {"int through a generic pointer",
         [](AccessTest&) {
             // A generic pointer takes three bytes: R2 and R3 go to DPTR, R4 to B. The library
             // routine is called once per byte, with DPTR advanced between the calls.
             value* p = loaded(spec(NOUN_INT), 3);
             p->flags = (p->flags & ~isliteral) | islval | isgenderef;
             return p;
         },
         {"mov _DPL,AR2", "mov _DPH,AR3", "mov _B,AR4", "lcall _GenericPtrRval", "mov AR2,_ACC", "inc DPTR",
          "lcall _GenericPtrRval", "mov AR3,_ACC"},
         2},
        {"3-bit field at bit 2 in indirect data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("s", bitField(2, 3), idataMap); },
         {"mov AR0,#_s", "clr A", "mov A,@R0", "rr A", "rr A", "anl A,#007H", "mov AR2,_ACC"}, 1},
        {"12-bit field at bit 0 through a pointer",
         [](AccessTest& t) { return static_cast<Loads&>(t).deref(bitField(0, 12), idataMap, 1); },
         {"mov AR0,AR2", "clr A", "mov A,@R0", "mov AR2,_ACC", "inc AR0", "clr A", "mov A,@R0", "anl A,#00FH",
          "mov AR3,_ACC"},
         2},
        {"16-bit field in external data",
         [](AccessTest& t) { return static_cast<Loads&>(t).v("w", bitField(0, 16), xdataMap); },
         {"mov DPTR,#_w", "clr A", "movx A,@DPTR", "mov AR2,_ACC", "inc DPTR", "clr A", "movx A,@DPTR",
          "mov AR3,_ACC"},
         2},
        {"array in external data becomes its address",
         [](AccessTest& t) {
             // An array is not read: its address becomes the value, so eight chars still give a
             // two-byte result.
             return static_cast<Loads&>(t).v("a", declarator(DCL_ARRAY, spec(NOUN_CHAR), 8), xdataMap);
         },
         {"mov AR2,#LOW(_a)", "mov AR3,#HIGH(_a)"}, 2},
        {"pointer variable in external data",
         [](AccessTest& t) {
             // Here the pointer itself lies in external data, so its two bytes are read like an
             // int's and nothing is dereferenced yet.
             return static_cast<Loads&>(t).v("p", declarator(DCL_FPOINTER, spec(NOUN_CHAR)), xdataMap);
         },
         {"mov DPTR,#_p", "movx A,@DPTR", "mov AR2,_ACC", "inc DPTR", "movx A,@DPTR", "mov AR3,_ACC"}, 2},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state makes R2 the first free register again, which the expected lines and the
        // check against regR2 rely on.
        restartCase();
        value* r = prepareOperand(c.operand(*this));
        EXPECT_EQ(code(), c.lines);
        ASSERT_NE(r, nullptr);
        // This holds for the pointer cases too: the registers of the pointer are given up before
        // the result takes its own, so the value lands in R2 again.
        EXPECT_EQ(r, regR2);
        EXPECT_EQ(chainLength(r), c.bytes);
        EXPECT_NE(r->flags & istmp, 0);
        freeValueList(r);
        // Freeing the result must leave no register busy, which also shows that the operand's own
        // temporaries were returned.
        EXPECT_EQ(busyTempCount(), 0);
    }
}

TEST_F(Loads, ResultIsALoadedValueOfTheSameType)
{
    value* r = prepareOperand(variable("x", spec(NOUN_INT, isunsigned), xdataMap));
    // On a chain of temporaries isliteral marks a value that is loaded and islval one that still
    // has to be fetched.
    EXPECT_NE(r->flags & isliteral, 0);
    EXPECT_EQ(r->flags & islval, 0);
    ASSERT_NE(r->type, nullptr);
    EXPECT_EQ(r->type->noun, NOUN_INT);
    EXPECT_NE(r->etype->sflags & isunsigned, 0);
    // Already loaded: never loaded again.
    code();
    EXPECT_EQ(prepareOperand(r), r);
    // The earlier code() call emptied the output, so an empty list here proves that the second
    // prepareOperand emitted nothing.
    EXPECT_EQ(code(), Lines{});
    freeValueList(r);
}

TEST_F(Loads, ExternalStackReadsWithMovx)
{
    // TearDown resets the settings, so the option does not reach the next test.
    optExternalStack = 1;
    // One byte ending at offset 1 starts at 1 - 1 = 0; the addition to AR1 is emitted even for
    // zero.
    value* r = prepareOperand(stacked("c", spec(NOUN_CHAR), xstackMap, 1));
    EXPECT_EQ(code(), (Lines{"mov A,#000H", "add A,AR1", "mov AR0,_ACC", "movx A,@R0", "mov AR2,_ACC"}));
    freeValueList(r);
}

TEST_F(Loads, BitResultIsNotForwarded)
{
    value* r = prepareOperand(variable("b", bitField(0, 1), bitMap));
    // The bit was gathered through the carry into a whole register, yet its type stays NOUN_BIT,
    // and nocopy marks the result.
    EXPECT_NE(r->flags & nocopy, 0);
    EXPECT_EQ(r->type->noun, NOUN_BIT);
    freeValueList(r);
}

TEST_F(Loads, LiteralsAndReadyValuesStay)
{
    value* n = intConstant("300");
    EXPECT_EQ(prepareOperand(n), n);
    // This value keeps R2 and R3 busy, so the literal loaded below goes to R4 and R5. As a 16-bit
    // number -2 is 0FFFEH: low byte 0FEH, high byte 0FFH.
    value* r = loaded(spec(NOUN_INT), 2);
    EXPECT_EQ(prepareOperand(r), r);
    EXPECT_EQ(code(), Lines{});
    // A literal loaded into registers: its bytes, arithmetic shift.
    value* t = loadLiteral(intConstant("-2"));
    EXPECT_EQ(code(), (Lines{"mov AR4,#0FEH", "mov AR5,#0FFH"}));
    EXPECT_EQ(t->etype->sclass, SC_CONST);
    freeValueList(n);
    freeValueList(r);
    freeValueList(t);
}

TEST_F(Loads, LiteralPointerGetsTheMapOfItsTarget)
{
    // The table holds the addresses of the map variables, so the current map is read at the
    // comparison.
    const struct {
        int kind;
        memmap** map;
    } cases[] = {{DCL_POINTER, &idataMap}, {DCL_FPOINTER, &xdataMap}, {DCL_GPOINTER, &xdataMap},
                 {DCL_CPOINTER, &codeMap}};
    for (const auto& c : cases) {
        value* n = intConstant("16");
        // The constant's storage class and value live in its specifier, which goes with the old
        // chain. The new chain therefore needs etype, class and value set again before the load.
        freeLinkChain(n->type);
        n->type = declarator(c.kind, spec(NOUN_CHAR));
        n->etype = getSpec(n->type);
        n->etype->sclass = SC_LITERAL;
        n->etype->v.v_int = 16;
        value* r = loadOperand(n, InRegisters::IfNeeded);
        ASSERT_NE(r->etype, nullptr);
        EXPECT_EQ(r->etype->map, *c.map) << c.kind;
        // The emitted lines are dropped, as this test is about the map alone.
        code();
        freeValueList(r);
    }
}

TEST_F(Loads, DirectPointerStaysUnlessForced)
{
    value* p = variable("p", declarator(DCL_POINTER, spec(NOUN_CHAR)), dataMap);
    // A pointer in direct data can be used where it is, so the same value comes back and no
    // register is taken. Always forces the copy into R2.
    EXPECT_EQ(loadOperand(p, InRegisters::IfNeeded), p);
    EXPECT_EQ(code(), Lines{});
    value* r = loadOperand(p, InRegisters::Always);
    EXPECT_EQ(code(), Lines{"mov AR2,_p"});
    freeValueList(r);
}

TEST_F(Loads, UseBeforeAssignmentWarns)
{
    value* x = variable("x", spec(NOUN_INT), dataMap, 1);
    // variable() marks a local as assigned, so the flag has to be cleared to provoke the warning.
    x->sym->flags &= ~isinit;
    freeValueList(prepareOperand(x));
    EXPECT_NE(listing().find("'auto' variable 'x' used before initialization"), std::string::npos);
}

TEST_F(Loads, BytesOfAValue)
{
    value* c = variable("c", spec(NOUN_CHAR), dataMap);
    value* x = variable("x", spec(NOUN_INT), dataMap);
    value* n = intConstant("300");
    value* r = loaded(spec(NOUN_INT), 2);
    EXPECT_STREQ(operandByte(c, 0)->name, "_c");
    // Byte 1 of a char is "#0" even for a signed one: naming bytes does not extend the sign, which
    // is promoteOperand's work.
    EXPECT_STREQ(operandByte(c, 1)->name, "#0");
    EXPECT_STREQ(operandByte(x, 1)->name, "_x+1");
    // 300 is 012CH, so byte 0 is 02CH and byte 1 is 001H.
    EXPECT_STREQ(operandByte(n, 0)->name, "#02CH");
    EXPECT_STREQ(operandByte(n, 1)->name, "#001H");
    EXPECT_EQ(operandByte(r, 0), regR2);
    EXPECT_EQ(operandByte(r, 1), regR3);
    // A register reached past its type is still a register of the chain.
    EXPECT_EQ(operandByte(r, 2), regR3);
}

TEST_F(Loads, Promotion)
{
    value* s = promoteOperand(loaded(spec(NOUN_CHAR), 1));
    // "rlc A" moves the sign bit into the carry, and subtracting A from itself with that borrow
    // leaves 0 or 0FFH. For 80H the carry is 1 and byte 1 becomes 0FFH; for 7FH it is 0 and byte 1
    // is 0.
    EXPECT_EQ(code(), (Lines{"mov A,AR2", "rlc A", "subb A,_ACC", "mov AR3,_ACC"}));
    EXPECT_EQ(s->next, regR3);
    EXPECT_EQ(s->type->noun, NOUN_INT);
    // Registers are given back between the steps, so the unsigned case starts at R2 again and
    // needs just a zero in R3.
    freeValueList(s);
    value* u = promoteOperand(loaded(spec(NOUN_CHAR, isunsigned), 1));
    EXPECT_EQ(code(), (Lines{"clr A", "mov AR3,_ACC"}));
    freeValueList(u);
    value* n = promoteOperand(charConstant("'a'"));
    // A constant is widened by changing its type; no register or instruction is needed.
    EXPECT_EQ(n->etype->noun, NOUN_INT);
    EXPECT_EQ(code(), Lines{});
    // A 12-bit field is two bytes already; an unsigned char left in direct
    // data has "#0" for its byte 1.
    value* w = loaded(bitField(0, 12), 2);
    EXPECT_EQ(promoteOperand(w), w);
    value* x = variable("x", spec(NOUN_CHAR, isunsigned), dataMap);
    EXPECT_EQ(promoteOperand(x), x);
    EXPECT_EQ(code(), Lines{});
    // A signed one is read first, for its sign.
    value* y = promoteOperand(variable("y", spec(NOUN_CHAR), dataMap));
    // w still holds R2 and R3, which is why y is read into R4 and its sign byte goes to R5.
    EXPECT_EQ(code(), (Lines{"mov AR4,_y", "mov A,AR4", "rlc A", "subb A,_ACC", "mov AR5,_ACC"}));
    EXPECT_EQ(y->type->noun, NOUN_INT);
    freeValueList(n);
    freeValueList(w);
    freeValueList(x);
    freeValueList(y);
}

TEST_F(Loads, Addresses)
{
    // Stack addresses are worked out as for loads: four chars ending at offset 5 start at 5 - 4 =
    // 1. Addresses of internal memory take one register, those of external data and the literal
    // int two.
    const struct {
        const char* what;
        std::function<value*(AccessTest&)> operand;
        int force;
        Lines lines;
    } cases[] = {
        {"literal int", [](AccessTest&) { return intConstant("0x1234"); }, 0,
         {"mov AR2,#LOW(01234H)", "mov AR3,#012H"}},
        {"array on the internal stack",
         [](AccessTest& t) { return t.stacked("a", declarator(DCL_ARRAY, spec(NOUN_CHAR), 4), istackMap, 5); }, 0,
         {"mov A,#001H", "add A,AR1", "mov AR2,_ACC"}},
        {"array in external data",
         [](AccessTest& t) { return t.variable("a", declarator(DCL_ARRAY, spec(NOUN_INT), 4), xdataMap); }, 0,
         {"mov AR2,#LOW(_a)", "mov AR3,#HIGH(_a)"}},
        {"char in indirect data", [](AccessTest& t) { return t.variable("c", spec(NOUN_CHAR), idataMap); }, 0,
         {"mov AR2,#_c"}},
        {"direct data, forced", [](AccessTest& t) { return t.variable("d", spec(NOUN_CHAR), dataMap); }, 1,
         {"mov AR2,#_d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restartCase();
        // Among these cases force matters for direct data, whose address is not taken otherwise,
        // as the check after the loop shows.
        value* r = makePointer(c.operand(*this), c.force != 0 ? InRegisters::Always : InRegisters::IfNeeded);
        EXPECT_EQ(code(), c.lines);
        EXPECT_EQ(r, regR2);
        // The flags are the reverse of a loaded value's: the registers hold an address, and the
        // result designates the object found there.
        EXPECT_NE(r->flags & islval, 0);
        EXPECT_EQ(r->flags & isliteral, 0);
        freeValueList(r);
    }
    value* d = variable("d", spec(NOUN_CHAR), dataMap);
    EXPECT_EQ(makePointer(d, InRegisters::IfNeeded), d);
    value* t = loaded(spec(NOUN_INT), 2);
    // A value already in temporaries is returned as it is, even with Always, and no code is
    // emitted.
    EXPECT_EQ(makePointer(t, InRegisters::Always), t);
    EXPECT_EQ(code(), Lines{});
    freeValueList(d);
    freeValueList(t);
}

} // namespace
} // namespace vantor
