// The data lines of initialized objects and of the string pool, compiled
// in-process: each case is a file-scope declaration and the text it
// leaves in the code-space maps.
#include <gtest/gtest.h>

#include <string>

#include "compile_fixture.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"

namespace vantor {
namespace {

// Each test compiles a source string in-process and compares the text left in the variable maps
// with an exact expected string. The source always goes through restart() and then parse(), and
// the maps, message counts and symbol table are read only after that. The helpers cover the two
// common questions: what data was written to code space, and how large an object became.
class StaticData : public CompileTest {
protected:
    // The code-space variables' text and the string pool's after `source`.
    std::string constText(const std::string& source)
    {
        // Without the restart, text from the previous source would stay in the maps. It also
        // starts the string labels over: two neighbouring cases both expect _str_0.
        restart();
        parse(source);
        return mapText(constMap);
    }
    // The size is in bytes, not elements, so code int a[] = {1, 2} gives 4. A name that is not
    // found gives -1, which no real size can match.
    int arraySize(const char* name)
    {
        auto* s = static_cast<symbol*>(hashFind(symbolTable, nullptr, name));
        return s != nullptr ? typeSize(s->type) : -1;
    }
};

// The expected text is exact, down to tabs and the choice of DB or DW. A missing int is one DW 0,
// but a missing array inside a structure is filled byte by byte: {4} leaves four DB 0 lines for
// int b[2].
TEST_F(StaticData, LinesOfEachKindOfInitializer)
{
    const std::string long130(130, 'q');
    // Some values worked out: 300 is 012CH, so its low byte 2CH comes first. Bit-fields a = 1 and
    // b = 2 share a byte as 2 * 16 + 1 = 021H. In &s.b[1] the char takes one byte and b[0] two,
    // hence _s+3, and a + 3 is three ints on, hence _a+6.
    const struct {
        const char* what;
        std::string source;
        std::string text;
    } cases[] = {
        {"a string fills an array without size, with its zero", "code char s[] = \"abc\";",
         "_s:\n\tDB\t'abc'\n\tDB\t0\n"},
        {"an array longer than the string is padded", "code char s[6] = \"abc\";",
         "_s:\n\tDB\t'abc'\n\tDB\t0\n\tDB\t0\n\tDB\t0\n"},
        {"an array just as long as the text has no zero", "code char s[3] = \"abc\";", "_s:\n\tDB\t'abc'\n"},
        {"130 characters make lines of 60, 60 and 10", "code char s[] = \"" + long130 + "\";",
         "_s:\n\tDB\t'" + std::string(60, 'q') + "'\n\tDB\t'" + std::string(60, 'q') + "'\n\tDB\t'" +
             std::string(10, 'q') + "'\n\tDB\t0\n"},
        {"escapes and quotes are bytes of their own", "code char s[] = \"it's \\\"a\\\\b\\\"\\n\";",
         "_s:\n\tDB\t'it',027H,'s ',022H,'a',05CH,'b',022H,00AH\n\tDB\t0\n"},
        {"int and char numbers, low byte first", "code int x = 300; code char c = 65;",
         "_x:\n\tDB\tLOW(0012CH),HIGH(0012CH)\n_c:\n\tDB\t041H\n"},
        {"negative numbers keep only their width", "code char t[] = {-1}; code int i = -2;",
         "_t:\n\tDB\t0FFH\n_i:\n\tDB\tLOW(0FFFEH),HIGH(0FFFEH)\n"},
        {"an int array element by element", "code int a[3] = {1, 2, 3};",
         "_a:\n\tDB\tLOW(00001H),HIGH(00001H)\n\tDB\tLOW(00002H),HIGH(00002H)\n\tDB\tLOW(00003H),HIGH(00003H)\n"},
        {"missing elements are zeros of their size", "code int a[3] = {7};",
         "_a:\n\tDB\tLOW(00007H),HIGH(00007H)\n\tDW\t0\n\tDW\t0\n"},
        {"bit-fields sharing a byte are packed into it",
         "code struct { unsigned a:4, b:4; int v; } s = {1, 2, 3};",
         "_s:\n\tDB\t021H\n\tDB\tLOW(00003H),HIGH(00003H)\n"},
        {"a union writes its first member and pads to its size", "code union { char c; int i; } u = {5};",
         "_u:\n\tDB\t005H\n\tDB\t0\n"},
        {"a structure in part: the rest is zero", "code struct { char a; int b; char c[2]; } s = {9};",
         "_s:\n\tDB\t009H\n\tDW\t0\n\tDB\t0\n\tDB\t0\n"},
        {"nested braces", "code struct { char a; int b[2]; } s[2] = {{1, {2, 3}}, {4}};",
         "_s:\n\tDB\t001H\n\tDB\tLOW(00002H),HIGH(00002H)\n\tDB\tLOW(00003H),HIGH(00003H)\n"
         "\tDB\t004H\n\tDB\t0\n\tDB\t0\n\tDB\t0\n\tDB\t0\n"},
        {"a function's address low byte first", "void f(void) {} code void (*t[2])(void) = {f, 0};",
         "_t:\n\tDB\tLOW(_f),HIGH(_f)\n\tDB\tLOW(00000H),HIGH(00000H)\n"},
        {"a generic pointer to external data has memory type 1",
         "xdata char xb[4]; code char _generic *p = xb;", "_p:\n\tDB\tLOW(_xb),HIGH(_xb),001H\n"},
        {"a generic pointer to code space has memory type 2", "code char t[2]; code char _generic *p = t;",
         "_t:\tDS\t0002\n_p:\n\tDB\tLOW(_t),HIGH(_t),002H\n"},
        {"a generic null pointer is three zero bytes", "code char _generic *p = 0;",
         "_p:\n\tDB\tLOW(00000H),HIGH(00000H)\n\tDB\t0\n"},
        {"the address of a variable, a member, an element, and an array plus a constant",
         "int x; struct { char a; int b[3]; } s; int a[4];\n"
         "code int _generic *p[4] = {&x, &s.b[1], &a[2], a + 3};",
         "_p:\n\tDB\tLOW(_x),HIGH(_x),000H\n\tDB\tLOW(_s+3),HIGH(_s+3),000H\n"
         "\tDB\tLOW(_a+4),HIGH(_a+4),000H\n\tDB\tLOW(_a+6),HIGH(_a+6),000H\n"},
        {"a one-byte pointer takes the address itself", "idata char c[2]; code char _data *p = &c[1];",
         "_p:\n\tDB\t_c+1\n"},
        {"a code pointer to a string literal", "code char _code *p = \"hi\";", "_p:\n\tDB\tLOW(_str_0),HIGH(_str_0)\n"},
        {"a generic pointer to a string literal", "code char _generic *p = \"hi\";",
         "_p:\n\tDB\tLOW(_str_0),HIGH(_str_0),002H\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts carry over from case to case, so only the difference matters. These are the four
        // messages that the Messages test provokes on purpose; a valid initializer must raise none
        // of them.
        const int before = messageCount(25) + messageCount(19) + messageCount(3) + messageCount(70);
        EXPECT_EQ(constText(c.source), c.text);
        EXPECT_EQ(messageCount(25) + messageCount(19) + messageCount(3) + messageCount(70), before) << listingText();
    }
}

TEST_F(StaticData, ArraySizesFromTheInitializer)
{
    // The doubled backslash hands the compiler the two characters of the escape. The string is
    // then a, tab, b and the closing zero.
    constText("code char s[] = \"a\\tb\"; code int a[] = {1, 2};");
    EXPECT_EQ(arraySize("s"), 4);   // the escape is one byte
    EXPECT_EQ(arraySize("a"), 4);
}

// Equal literals are not merged, so "one" appears under two labels, while adjacent literals are
// joined into one entry before pooling.
TEST_F(StaticData, StringPool)
{
    restart();
    parse("code char _code *p = \"one\"; code char _code *q = \"one\";\n"
          "code char _code *r = \"jo\" \"ined\";\n"
          "code int n = sizeof(\"not pooled\");\n");
    EXPECT_EQ(mapText(stringMap), "_str_0:\n\tDB\t'one'\n\tDB\t0\n_str_1:\n\tDB\t'one'\n\tDB\t0\n"
                                  "_str_2:\n\tDB\t'joined'\n\tDB\t0\n");
    // Three entries for p, q and r; the operand of sizeof must not add a fourth.
    EXPECT_EQ(strCount, 3);
}

// A rejected initializer still leaves data of the object's full size: int a[2] = 5 writes four
// zero bytes, and a string too long for its array is cut to fit.
TEST_F(StaticData, Messages)
{
    const struct {
        const char* source;
        int message;
        std::string text;
    } cases[] = {
        {"code char s[2] = \"abc\";", 25, "_s:\n\tDB\t'ab'\n"},
        {"code int a[2] = 5;", 70, "_a:\n\tDB\t0\n\tDB\t0\n\tDB\t0\n\tDB\t0\n"},
        {"code struct { int a; } s = 5;", 70, "_s:\n\tDB\t0\n\tDB\t0\n"},
        // A one-byte pointer into internal data cannot reach a string.
        {"code char _data *p = \"hi\";", 19, "_p:\n\tDB\t0\n"},
        {"int v; code int x = v;", 3, "_x:\n\tDB\tLOW(00000H),HIGH(00000H)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The listing runs on over the cases.
        const int before = messageCount(c.message);
        EXPECT_EQ(constText(c.source), c.text);
        // Exactly one more, so reporting the same mistake twice fails as well.
        EXPECT_EQ(messageCount(c.message), before + 1) << listingText();
    }
}

// A module compiled alone has no start-up code to copy initial values
// into RAM: each such initializer is reported as lost and the object
// keeps its plain reservation; code space keeps its data.
TEST_F(StaticData, CompileOnlyReportsRamInitializers)
{
    // The option has to be set before parse(), since the initializers are handled while the source
    // is compiled.
    optCompileOnly = 1;
    restart();
    parse("int x = 5; xdata char b[2] = {1}; bit f = 1; code int k = 2;\n"
          "void g(void) { static char s[2] = {1, 2}; static int n = 3; }\n");
    // One message per object, not per value: x, b, f and the static locals s and n. The constant k
    // is in code space and does not count.
    EXPECT_EQ(messageCount(16), 5) << listingText();
    // Static locals are reserved beside the globals, under labels that carry the function's name.
    // Only DS lines may appear, with no DB data.
    EXPECT_EQ(mapText(dataMap), "_x:\tDS\t0002\n_g_1_s:\tDS\t0002\n_g_1_n:\tDS\t0002\n");
    EXPECT_EQ(mapText(xdataMap), "_b:\tDS\t0002\n");
    EXPECT_EQ(mapText(bitMap), "_f:\tDBIT\t0001\n");
    EXPECT_EQ(mapText(constMap), "_k:\n\tDB\tLOW(00002H),HIGH(00002H)\n");
    EXPECT_EQ(assemblyText().find("STARTUP_INIT"), std::string::npos);
}

// A string literal lives in code space: a pointer into data cannot hold
// it, whether initialized or assigned.
TEST_F(StaticData, StringsOnlyForPointersThatReachCodeSpace)
{
    restart();
    parse("char _data *dp; char _xdata *xp; char _code *cp; char _generic *gp;\n"
          "void main() { cp = \"a\"; gp = \"b\"; dp = \"c\"; xp = \"d\"; }\n");
    // Only the assignments to dp and xp are refused; cp and gp can hold a code address. An
    // assignment raises message 48, whereas the bad pointer initializer in the Messages test
    // raises 19.
    EXPECT_EQ(messageCount(48), 2) << listingText();
}

} // namespace
} // namespace vantor
