// Implicit conversions between pointers of different kinds, compiled
// in-process: an address that the destination's kind cannot reach (an
// external-data array for a one-byte pointer, a code pointer for an
// external-data pointer) is a warning at its line in every place a value
// is converted implicitly; casts and conversions to generic pointers stay
// silent.  Also the bytes an integer keeps as a pointer to a function, and
// members read through pointers, which are never locals used before they
// are given a value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compile_fixture.h"
#include "driver/driver.h"
#include "front/front.h"
#include "mem/mem.h"

namespace vantor {
namespace {

class PointerConversion : public WholeFileTest {
protected:
    // The listing of `source` compiled alone, in the large model when
    // `large` is set.
    std::string compiled(const std::string& source, bool large)
    {
        optLargeModel = large ? 1 : 0;
        restart();
        const std::size_t before = listingText().size();
        parse(source);
        return listingText().substr(before);
    }
};

// The messages 48 and 19 in a listing.
int pointerWarnings(const std::string& listing)
{
    int n = 0;
    for (const char* tag : {"WARNING( 48) ***", "WARNING( 19) ***"}) {
        for (std::size_t at = listing.find(tag); at != std::string::npos; at = listing.find(tag, at + 1))
            ++n;
    }
    return n;
}

const char* const kPointers = "int _xdata *xp; int _code *cp; int _generic *gp; int *p;\n";

TEST_F(PointerConversion, AddressOutOfReachIsAWarningAtItsLine)
{
    const struct {
        const char* what;
        bool large;
        std::string source;
        const char* message;
    } cases[] = {
        {"an external-data array passed for a data pointer", true,
         "int tbl[4];\nint sum(int *q, char n) { return q[n]; }\nvoid main() {\n  sum(tbl, 1);\n}\n",
         "t.c(4):  WARNING( 48) *** indirections to different types function parameter for sum \n"},
        {"an external-data pointer into a data pointer", false, std::string(kPointers) + "void main() {\n  p = xp;\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  p \n"},
        {"a data pointer into an external-data pointer", false, std::string(kPointers) + "void main() {\n  xp = p;\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  xp \n"},
        {"a code pointer into an external-data pointer", false, std::string(kPointers) + "void main() {\n  xp = cp;\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  xp \n"},
        {"a generic pointer into a data pointer", false, std::string(kPointers) + "void main() {\n  p = gp;\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  p \n"},
        {"the address of an external-data variable into a data pointer", true,
         "int x; int *p;\nvoid main() {\n  p = &x;\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  p \n"},
        {"an external-data array returned as a data pointer", true,
         "int tbl[4];\nint *first(void) {\n  return tbl;\n}\nvoid main() { first(); }\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  return  first \n"},
        {"a string for a data pointer", false, "char *s;\nvoid main() {\n  s = \"ab\";\n}\n",
         "t.c(3):  WARNING( 48) *** indirections to different types  assignment  s \n"},
        {"a static initializer of external data for a data pointer", true,
         "int tbl[4];\nint *p = tbl;\nvoid main() {}\n",
         "t.c(2):  WARNING( 19) *** Initializer different levels of indirections\n"},
        // A local's initializer is an assignment at block entry: its
        // message names the declaration's line.
        {"a local initializer of external data for a data pointer", true,
         "int tbl[4];\nvoid main() {\n  int a;\n  int *lp =\n    tbl;\n  a = *lp;\n}\n",
         "t.c(4):  WARNING( 48) *** indirections to different types  assignment  lp \n"},
        {"an inner block's initializer", true,
         "int tbl[4];\nvoid main() {\n  int a;\n  a = 1;\n  { char *q = tbl; a = *q; }\n}\n",
         "t.c(5):  WARNING( 48) *** indirections to different types  assignment  q \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listing = compiled(c.source, c.large);
        EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
        EXPECT_EQ(pointerWarnings(listing), 1) << listing;
    }
}

TEST_F(PointerConversion, ReachableAddressesAndCastsAreSilent)
{
    const struct {
        const char* what;
        bool large;
        std::string source;
    } cases[] = {
        {"casts", false,
         std::string(kPointers) + "void main() { p = (int *)xp; xp = (int _xdata *)cp; cp = (int _code *)gp; }\n"},
        {"a cast of an external-data array", true,
         "int tbl[4];\nint sum(int *q) { return *q; }\nvoid main() { sum((int *)tbl); }\n"},
        {"every kind into a generic pointer", true,
         std::string(kPointers) + "int tbl[2]; code int ct[2];\nvoid main() { gp = p; gp = xp; gp = cp; gp = tbl; gp = ct; }\n"},
        {"arrays of the pointer's own space", true,
         "int tbl[2]; data int dt[2]; idata int it[2]; code int ct[2]; int *p; int _xdata *xp; int _code *cp;\n"
         "int sum(int _xdata *q) { return *q; }\n"
         "void main() { p = dt; p = it; xp = tbl; cp = ct; sum(tbl); }\n"},
        {"data arrays in the small model", false,
         "int tbl[4];\nint sum(int *q) { return *q; }\nint *first(void) { return tbl; }\n"
         "int *p = tbl;\nvoid main() { sum(tbl); first(); }\n"},
        {"a function for a pointer to a function", false,
         "int twice(int v) { return v + v; }\nint (*fp)(int);\nvoid main() { fp = twice; }\n"},
        {"the address of a function for a pointer to a function", false,
         "int twice(int v) { return v + v; }\nint (*fp)(int);\nvoid main() { fp = &twice; fp = *twice; }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listing = compiled(c.source, c.large);
        EXPECT_EQ(pointerWarnings(listing), 0) << listing;
    }
}

TEST_F(PointerConversion, MembersAreNotLocalsUsedBeforeInitialization)
{
    const std::string listing = compiled(
        "struct rec { unsigned mode : 3; int value; };\n"
        "int get(struct rec *r) { return r->mode + r->value + r[1].value; }\n"
        "struct rec *rp;\n"
        "int loc(void) reentrant { int n; return n + 1; }\n"
        "void main() { get(rp); loc(); }\n",
        false);
    EXPECT_EQ(listing.find("'mode'"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("'value'"), std::string::npos) << listing;
    // A local read before any store still is one.
    EXPECT_NE(listing.find("t.c(4):  WARNING( 85) *** 'auto' variable 'n' used before initialization\n"),
              std::string::npos)
        << listing;
}

// Both bytes of the number are the code address.
TEST_F(PointerConversion, IntegerToFunctionPointerKeepsBothBytes)
{
    compiled("void (*f)(void);\nvoid main() {\n  f = (void (*)(void))0x7000;\n}\n", false);
    const std::string code = assemblyText();
    EXPECT_NE(code.find("\tmov\t_f,#000H\n\tmov\t_f+1,#070H\n"), std::string::npos) << code;
}

} // namespace
} // namespace vantor
