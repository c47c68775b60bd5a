// Initialized variables of every space, compiled, assembled and run up to
// the call of main from random RAM contents: every object holds its
// initial value, in both models, with and without the optimiser; and the
// bytes of string literals read back unchanged through both assemblers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "process.h"
#include "run8051.h"

namespace vantor {
namespace {

using vantortest::CProgram;
using vantortest::CRun;
using vantortest::Space;
using vantortest::StopAt;

struct Expect {
    const char* name;   // assembly name
    Space space;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> text(const std::string& s, bool zero = true)
{
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    if (zero)
        bytes.push_back(0);
    return bytes;
}

// A long text, so that the copy crosses a page of external data.
const std::string kLong = [] {
    std::string s;
    for (int k = 0; k < 270; ++k)
        s += static_cast<char>('A' + k % 26);
    return s;
}();

CRun runToMain(const std::string& source, const std::vector<std::string>& options)
{
    CProgram program;
    program.source = source;
    program.options = options;
    program.stopAt = StopAt::MainCall;
    program.dumps = {{Space::Iram, 0x00, 0xFF}, {Space::Xram, 0x0000, 0x07FF}};
    // Functions that are defined but never called are only a warning.
    return vantortest::runC(vantortest::defaultToolchain(), program);
}

::testing::AssertionResult holds(const CRun& r, const Expect& e)
{
    const auto at = vantortest::listingSymbol(r.listing, e.name);
    if (!at)
        return ::testing::AssertionFailure() << "no address for " << e.name;
    const std::vector<std::uint8_t>& memory = r.sim.dumps[e.space == Space::Iram ? 0 : 1];
    for (std::size_t k = 0; k < e.bytes.size(); ++k) {
        const std::size_t address = *at + k;
        if (address >= memory.size() || memory[address] != e.bytes[k])
            return ::testing::AssertionFailure()
                   << e.name << " byte " << k << " at " << address << ": "
                   << (address < memory.size() ? int(memory[address]) : -1) << ", expected " << int(e.bytes[k]);
    }
    return ::testing::AssertionSuccess();
}

TEST(InitializedRam, EveryObjectHoldsItsValueWhenMainStarts)
{
    const std::string source = "data int di = 300;\n"
                               "data char dc[] = \"a'\\\\\\\"\\n\";\n"
                               "data struct { unsigned a:4, b:4; int v; } ds = {1, 2, 3};\n"
                               "data union { int i; char c[3]; } du = {0x1234};\n"
                               "data int part[4] = {7};\n"
                               "idata char ic[3] = {-1, 2};\n"
                               "idata int ii = -2;\n"
                               "xdata char xs[] = \"" + kLong + "\";\n"
                               "xdata int xi[2] = {0x1122, 0x3344};\n"
                               "xdata at 0x700 char xa[3] = {9, 8, 7};\n"
                               "int plain = 0x55AA;\n"
                               "char zero;\n"
                               "bit b1 = 1; bit b0 = 0; bit b2 = 5;\n"
                               "void f(void) { static char st[3] = {4, 5, 6}; static int sa[2] = {-1, 9}; }\n"
                               "void main() {}\n";
    for (bool large : {false, true}) {
        for (bool optimise : {true, false}) {
            std::vector<std::string> options;
            if (large)
                options.push_back("-mL");
            if (!optimise)
                options.push_back("-b");
            SCOPED_TRACE(std::string(large ? "large model" : "small model") + (optimise ? "" : ", -b"));
            const CRun r = runToMain(source, options);
            ASSERT_TRUE(vantortest::succeeded(r));
            // Objects without a space of their own follow the model.
            const Space model = large ? Space::Xram : Space::Iram;
            const Expect expected[] = {
                {"_di", Space::Iram, {0x2C, 0x01}},
                {"_dc", Space::Iram, {'a', '\'', '\\', '"', '\n', 0}},
                {"_ds", Space::Iram, {0x21, 0x03, 0x00}},
                {"_du", Space::Iram, {0x34, 0x12, 0x00}},
                {"_part", Space::Iram, {7, 0, 0, 0, 0, 0, 0, 0}},
                {"_ic", Space::Iram, {0xFF, 0x02, 0x00}},
                {"_ii", Space::Iram, {0xFE, 0xFF}},
                {"_xs", Space::Xram, text(kLong)},
                {"_xi", Space::Xram, {0x22, 0x11, 0x44, 0x33}},
                {"_xa", Space::Xram, {9, 8, 7}},
                {"_plain", model, {0xAA, 0x55}},
                {"_zero", model, {0}},
                {"_f_1_st", model, {4, 5, 6}},
                {"_f_1_sa", model, {0xFF, 0xFF, 9, 0}},
            };
            for (const Expect& e : expected)
                EXPECT_TRUE(holds(r, e));
            // The bits: b1 and b2 set (5 is not 0), b0 clear.
            for (const auto& [name, value] : {std::pair{"_b1", 1}, std::pair{"_b0", 0}, std::pair{"_b2", 1}}) {
                const auto bit = vantortest::listingSymbol(r.listing, name);
                ASSERT_TRUE(bit.has_value()) << name;
                const std::uint8_t byte = r.sim.dumps[0][0x20 + *bit / 8];
                EXPECT_EQ((byte >> (*bit % 8)) & 1, value) << name;
            }
        }
    }
}

// Objects that lie one after the other share a table entry; one without
// an initializer between them, or one with an address of its own, ends
// the run.
TEST(InitializedRam, NeighboursShareOneEntry)
{
    const CRun r = runToMain("int a = 1, b = 2; int gap; int d = 4; xdata at 0x300 int e = 5; xdata int f = 6;\n"
                             "xdata char g[2] = {7, 8};\nvoid main() {}\n",
                             {});
    ASSERT_TRUE(vantortest::succeeded(r));
    for (const char* entry : {"\tDB\t004H,_a\n", "\tDB\t002H,_d\n", "\tDB\t001H,002H,LOW(_e),HIGH(_e)\n",
                              "\tDB\t001H,004H,LOW(_f),HIGH(_f)\n"})
        EXPECT_NE(r.assembly.find(entry), std::string::npos) << entry;
    EXPECT_TRUE(holds(r, {"_a", Space::Iram, {1, 0, 2, 0}}));
    EXPECT_TRUE(holds(r, {"_gap", Space::Iram, {0, 0}}));
    EXPECT_TRUE(holds(r, {"_d", Space::Iram, {4, 0}}));
    EXPECT_TRUE(holds(r, {"_e", Space::Xram, {5, 0}}));
    EXPECT_TRUE(holds(r, {"_f", Space::Xram, {6, 0, 7, 8}}));
}

TEST(InitializedRam, WithoutInitializedDataTheStartUpCodeHasNoCopy)
{
    const CRun r = runToMain("int x; code int k = 1; void main() {}\n", {});
    ASSERT_TRUE(vantortest::succeeded(r));
    EXPECT_EQ(r.assembly.find("STARTUP_INIT"), std::string::npos);
}

// Every byte value from 1 to 255 in a string literal, written as octal
// escapes, is in code space as it was written, whichever assembler reads
// the compiler's DB lines.
TEST(StringBytes, EveryByteReadsBackUnchanged)
{
    std::string literal;
    std::string bytes;
    for (int c = 1; c <= 255; ++c) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        literal += escape;
        bytes += static_cast<char>(c);
    }
    // Quotes and backslashes written as they are, too.
    literal += "'\\\\\\\"";
    bytes += "'\\\"";
    CProgram program;
    program.source = "code char all[] = \"" + literal + "\";\nvoid main() {}\n";
    program.stopAt = StopAt::MainReturn;
    const CRun r = vantortest::runC(vantortest::defaultToolchain(), program);
    ASSERT_TRUE(vantortest::succeeded(r));
    for (auto assembler : {vantortest::Assembler::VantorAs, vantortest::Assembler::Mcu8051ide}) {
        SCOPED_TRACE(assembler == vantortest::Assembler::VantorAs ? "vantor-as" : "mcu8051ide");
        vantortest::Toolchain tools = vantortest::defaultToolchain();
        tools.assembler = assembler;
        vantortest::ScratchDir dir;
        const vantortest::AsmResult assembled = vantortest::assembleProgram(tools, dir, r.assembly);
        ASSERT_TRUE(assembled.ok) << assembled.messages;
        vantortest::CodeImage image;
        std::string error;
        ASSERT_TRUE(vantortest::readHexImage(assembled.hexPath, image, error)) << error;
        const auto at = vantortest::listingSymbol(assembled.listing, "_all");
        ASSERT_TRUE(at.has_value());
        std::string got;
        for (std::size_t k = 0; k <= bytes.size(); ++k)
            got += static_cast<char>(image[*at + k]);
        EXPECT_EQ(got, bytes + '\0');
    }
}

// 130 letters, a to z over and over.
const char* const kAlphabet130 = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";

// String literals with every escape, joined literals, pointers of every
// kind initialized with strings and arrays, a table of function pointers
// in code space called one by one, bit-fields, a union, partly
// initialized arrays and structures, a bit and static locals: checked by
// the program itself in both models, with and without -b.
TEST(InitializedData, SelfCheckingProgram)
{
    const std::string source = R"(code char esc[] = "\a\b\f\n\r\t\v\\\'\"\?\101\x42\0z";
code unsigned char escWant[] = {7, 8, 12, 10, 13, 9, 11, 92, 39, 34, 63, 65, 66, 0, 122, 0};
code char joined[] = "ab" "cd" "";
code char hx[] = "\x4" "1" "\0" "2";
char _code *cp = "hello" " world";
char _generic *gp = "gen";
xdata char xbuf[4] = {1, 2, 3};
char _generic *gx = xbuf;
idata char ibuf[2] = {7, 8};
char _generic *gi = ibuf;
char _data *dp = ibuf;
char _xdata *xp = xbuf;
char _generic *gnull = 0;
code char longs[] = ")" + std::string(kAlphabet130) + R"(";
int f1(void) { return 11; }
int f2(void) { return 22; }
int f3(void) { return 33; }
code int (*tab[3])(void) = {f1, f2, f3};
code int want[3] = {11, 22, 33};
code struct { unsigned a:3, b:5; int v; } bf = {5, 17, -2};
data union { int i; char c[3]; } un = {0x1234};
int part[5] = {1, 2};
xdata int xv = 9;
idata char ic = 3;
int _generic *ga = &part[1];
int _generic *gb = part + 4;
int _xdata *xa = &xv;
char _data *da = &ic;
struct { char a; int b[3]; } sm = {1, {2, 3, 4}};
int _generic *gm = &sm.b[2];
char _generic *gc = (char _generic *)&sm;
code int (*fa)(void) = &f2;
struct { char a; int b[2]; } nest[2] = {{1, {2, 3}}, {4}};
bit flag = 1;
int counter(void) { static int c = 5; static char s[2] = {9, 8}; c++; s[0]++; return c + s[0]; }
int main()
{
    char k;
    int w, r;
    if (sizeof(esc) != 16) return 1;
    for (k = 0; k < 16; k++)
        if (esc[k] != (char)escWant[k]) return 2;
    if (sizeof(joined) != 5 || joined[2] != 'c' || joined[4] != 0) return 3;
    if (cp[6] != 'w' || cp[11] != 0) return 4;
    if (gp[1] != 'e') return 5;
    if (gx[2] != 3 || gi[1] != 8 || *dp != 7) return 6;
    if (gnull != 0) return 7;
    if (sizeof(longs) != 131 || longs[129] != 'z' || longs[130] != 0) return 8;
    for (k = 0; k < 3; k++) {
        r = tab[k]();
        w = want[k];
        if (r != w) return 9;
    }
    for (k = 0; k < 3; k++)
        if (tab[k]() != 11 * (k + 1)) return 18;
    if (bf.a != 5 || bf.b != 17 || bf.v != -2) return 10;
    if (un.c[0] != 0x34 || un.c[1] != 0x12 || un.c[2] != 0) return 11;
    if (part[0] != 1 || part[1] != 2 || part[4] != 0) return 12;
    if (nest[0].b[1] != 3 || nest[1].a != 4 || nest[1].b[0] != 0) return 13;
    if (!flag) return 14;
    if (sizeof("abc") != 4 || sizeof("a\n") != 3 || sizeof(hx) != 5 || hx[0] != 4 || hx[1] != '1' || hx[2] != 0
        || hx[3] != '2') return 17;
    if (*ga != 2 || *gb != 0 || *xa != 9 || *da != 3 || *gm != 4 || *gc != 1 || fa() != 22) return 16;
    if (counter() != 16 || counter() != 18) return 15;
    return 0;
}
)";
    for (bool large : {false, true}) {
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(large ? "large model" : "small model") + (optimise ? "" : ", -b"));
            CProgram program;
            program.source = source;
            if (large)
                program.options.push_back("-mL");
            if (!optimise)
                program.options.push_back("-b");
            program.stopAt = StopAt::MainReturn;
            EXPECT_TRUE(vantortest::returnsValue(vantortest::runC(vantortest::defaultToolchain(), program), 0));
        }
    }
    // The data lines read the same with the independent assembler.
    CProgram program;
    program.source = source;
    program.stopAt = StopAt::MainReturn;
    vantortest::Toolchain tools = vantortest::defaultToolchain();
    tools.assembler = vantortest::Assembler::Mcu8051ide;
    EXPECT_TRUE(vantortest::returnsValue(vantortest::runC(tools, program), 0));
}

// Static locals of every kind keep their values from call to call; with
// their start-up assignments and the copy loop the start-up code is long,
// and its jump back to _Start must still reach.
TEST(InitializedData, StaticLocals)
{
    const std::string source = R"(int f(void)
{
    static bit b = 1;
    static char msg[] = "ok";
    static struct { char a; int v; } s = {3, -4};
    static char _code *p = "xy";
    static int n = 10;
    int r;
    r = 0;
    if (!b) r |= 1;
    if (msg[1] != 'k' || sizeof(msg) != 3) r |= 2;
    if (s.a != 3 || s.v != -4) r |= 4;
    if (p[1] != 'y') r |= 8;
    n++;
    msg[0]++;
    return r;
}
int main()
{
    if (f() != 0) return 1;
    if (f() != 0) return 2;
    return 0;
}
)";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"-b"}, {"-mL"}, {"-mL", "-b"}, {"-a"}}) {
        SCOPED_TRACE(options.empty() ? std::string("small model") : options[0] + (options.size() > 1 ? " -b" : ""));
        CProgram program;
        program.source = source;
        program.options = options;
        program.stopAt = StopAt::MainReturn;
        EXPECT_TRUE(vantortest::returnsValue(vantortest::runC(vantortest::defaultToolchain(), program), 0));
    }
    // Forty static ints take far more start-up code than a short jump spans.
    std::string many = "int f(void)\n{\n";
    for (int k = 0; k < 40; ++k)
        many += "    static int s" + std::to_string(k) + " = " + std::to_string(k * 3) + ";\n";
    many += "    return s39 - s1;\n}\nint main() { return f(); }\n";
    CProgram program;
    program.source = many;
    program.options = {"-mL"};
    program.stopAt = StopAt::MainReturn;
    EXPECT_TRUE(vantortest::returnsValue(vantortest::runC(vantortest::defaultToolchain(), program), 39 * 3 - 3));
}

} // namespace
} // namespace vantor
