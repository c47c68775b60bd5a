// Declarations the calls depend on: array and function parameters are
// pointers, and an extern declaration followed by the definition is one
// object with its storage placed once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compile_fixture.h"
#include "driver/compile.h"
#include "driver/driver.h"
#include "front/front.h"
#include "mem/mem.h"
#include "programs.h"

namespace vantor {
namespace {

class Declarations : public WholeFileTest {
protected:
    // Returns the assembly generated for the source. Messages are not checked here; a test that
    // cares about them asks messageCount itself.
    std::string compile(const std::string& source)
    {
        parse(source);
        return assemblyText();
    }
    // Counts the places where the string starts. The search resumes one character after each hit,
    // so overlapping matches count too; an empty string must not be passed if the number is to
    // mean anything.
    static int occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(Declarations, ExternThenDefinitionIsOneObject)
{
    // The extern forms come before and, for x, also after the definition, and c has no size until
    // it is defined. Using the last elements, b[9] and c[3], needs the completed types.
    const std::string text = compile("extern int x;\nextern data int b[10];\nextern char c[];\n"
                                     "int x;\ndata int b[10];\nchar c[4];\nextern int x;\n"
                                     "void main() { x++; b[9]++; c[3]++; }\n");
    EXPECT_EQ(messageCount(1), 0) << listingText();
    EXPECT_EQ(occurrences(text, "_x:\tDS\t0002\n"), 1);
    // The size is written in decimal: ten ints of two bytes give 0020.
    EXPECT_EQ(occurrences(text, "_b:\tDS\t0020\n"), 1);
    EXPECT_EQ(occurrences(text, "_c:\tDS\t0004\n"), 1);
    // Looking for the label alone also catches a second _x placed with another size, which the
    // first count on x would miss.
    EXPECT_EQ(occurrences(text, "_x:"), 1);
}

TEST_F(Declarations, ARealConflictIsStillAnError)
{
    compile("extern int y;\nchar y;\nvoid main() {}\n");
    // The same message that must be absent when the declarations agree is expected exactly once
    // when the types differ.
    EXPECT_EQ(messageCount(1), 1);
}

TEST_F(Declarations, ArrayAndFunctionParametersArePointers)
{
    // The cell's size tells a pointer from the object itself: ten chars passed as an array would
    // need ten bytes. The array parameter takes one byte in the small model and two in the large,
    // while the function parameter takes two even in the small one.
    const struct {
        const char* what;
        bool large;
        const char* source;
        const char* cell;
    } cases[] = {
        {"char array, small model", false, "void f(char a[10]) { a; }\nvoid main() {}\n", "_f_PARM_1:\tDS\t0001\n"},
        {"char array, large model", true, "void f(char a[10]) { a; }\nvoid main() {}\n", "_f_PARM_1:\tDS\t0002\n"},
        {"function", false, "void f(int g(char)) { g; }\nvoid main() {}\n", "_f_PARM_1:\tDS\t0002\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets the option, so the large model of the second does not carry over into
        // the third. It is set ahead of restart() and the compile, and each case needs its own
        // start because all of them define f and main.
        optLargeModel = c.large ? 1 : 0;
        restart();
        EXPECT_NE(compile(c.source).find(c.cell), std::string::npos) << assemblyText();
    }
}

// The adjusted parameter reaches the caller's array and calls the
// function it was given.
TEST(DeclarationsRun, ArrayAndFunctionParametersWork)
{
    // Two calls of f take buf[1] from 0 to 2 and buf[3] from 0 to -2, which is 0xFE, and call h
    // twice, so hits is 2. The bound 10 in the parameter has no bearing on buf, which has four
    // elements.
    const char* const source = "char buf[4];\n"
                               "data int hits;\n"
                               "void h(char v) { hits++; v; }\n"
                               "void f(char a[10], void g(char)) { a[1]++; a[3]--; g(a[1]); }\n"
                               "void main() { f(buf, h); f(buf, h); }\n";
    for (const vantortest::Scheme& scheme : vantortest::allSchemes()) {
        SCOPED_TRACE(scheme.what);
        const vantortest::CRun r = vantortest::runProgram(source, scheme);
        ASSERT_TRUE(vantortest::succeeded(r));
        EXPECT_EQ(vantortest::bytesOf(r, "_buf", 4), std::vector<std::uint8_t>({0, 2, 0, 0xFE}));
        EXPECT_EQ(vantortest::bytesOf(r, "_hits", 2), std::vector<std::uint8_t>({2, 0}));
    }
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

// Adds nothing to the fixture; it gives the message tests a suite name of their own.
class CallMessages : public WholeFileTest {};

// Each case is compiled on its own; the counts are of the messages it
// adds.
TEST_F(CallMessages, CountsNonFunctionsAndTypes)
{
    // A count of 0 marks a form that must not bring the message. Here 40 goes with too few
    // arguments, 39 with too many, 41 with calling something that is not a function and 48 with an
    // argument of the wrong type. In the case with np(); np(1); only the second call is wrong,
    // hence a count of 1.
    const struct {
        const char* what;
        const char* source;
        int message;
        int count;
    } cases[] = {
        {"no arguments for parameters", "int f(int a) { return a; }\nvoid main() { f(); }\n", 40, 1},
        {"arguments for no parameters", "int g() { return 1; }\nvoid main() { g(1); }\n", 39, 1},
        {"a call of a variable", "int v;\nvoid main() { v(1); }\n", 41, 1},
        {"a call through a pointer is a call", "int f(int a) { return a; }\nint (*fp)(int);\n"
                                               "void main() { fp = f; fp(1); (*fp)(2); }\n", 41, 0},
        {"an incompatible argument", "int f(int *p) { return *p; }\nstruct s { char c; } t;\n"
                                     "void main() { f(t); }\n", 48, 1},
        // The counts of a call through a pointer come from the pointer's
        // function type, wherever the type was written.
        {"a typedef'd pointer called without its argument", "typedef int (*unary)(int);\nunary fp;\n"
                                                            "void main() { fp(); }\n", 40, 1},
        {"a typedef'd pointer to a function of no parameters", "typedef void (*none)(void);\nnone np;\n"
                                                               "void main() { np(); np(1); }\n", 39, 1},
        {"a cast to a pointer called without its argument", "unsigned a;\nvoid main() { ((int (*)(int))a)(); }\n",
         40, 1},
        {"the result of a function called without its argument",
         "int t(int v) { return v; }\nint (*pick(void))(int) { return t; }\nvoid main() { pick()(); }\n", 40, 1},
        {"a function returning a pointer to one takes its own parameters",
         "int t(int v) { return v; }\nint (*pick(void))(int) { return t; }\nvoid main() { pick()(1); }\n", 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Several cases expect the same number, 40 above all, so the check uses the difference
        // across this one parse and does not depend on the count starting at zero.
        const int before = messageCount(c.message);
        parse(c.source);
        // Only the case's own message is compared; the listing is printed on failure to show
        // whatever else was reported.
        EXPECT_EQ(messageCount(c.message) - before, c.count) << listingText();
    }
}

} // namespace
} // namespace vantor
