// Golden texts of the assembly file: segment directives and headers, the
// maps in their fixed order, vectors and start-up code, library includes,
// pragma lines and END, for the default options, the large model, each
// option that moves something, and compile-only mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "expr/expr.h"
#include "layout_fixture.h"

namespace vantor {
namespace {

// The fifteen vectors of a program without interrupt functions.
const std::string kNoVectors =
    "\tORG\t0\n\tLJMP\t_Start\n"
    "\tORG\t00003H\n\tRETI\n\n\n"
    "\tORG\t0000BH\n\tRETI\n\n\n"
    "\tORG\t00013H\n\tRETI\n\n\n"
    "\tORG\t0001BH\n\tRETI\n\n\n"
    "\tORG\t00023H\n\tRETI\n\n\n"
    "\tORG\t0002BH\n\tRETI\n\n\n"
    "\tORG\t00033H\n\tRETI\n\n\n"
    "\tORG\t0003BH\n\tRETI\n\n\n"
    "\tORG\t00043H\n\tRETI\n\n\n"
    "\tORG\t0004BH\n\tRETI\n\n\n"
    "\tORG\t00053H\n\tRETI\n\n\n"
    "\tORG\t0005BH\n\tRETI\n\n\n"
    "\tORG\t00063H\n\tRETI\n\n\n"
    "\tORG\t0006BH\n\tRETI\n\n\n"
    "\tORG\t00073H\n\tRETI\n\n\n";

// Clearing internal RAM, 0FFH down to 0 through R0 in bank 0.
const std::string kClearIram =
    "\tCLR\tA\n\tMOV\t_PSW,A\n\tMOV\tR0,A\n"
    "STARTUP_CLRI:\n\tMOV\t@R0,A\n\tDJNZ\tR0,STARTUP_CLRI\n";

// R0 is the inner counter and R1 counts its rounds. DJNZ decrements before it tests, so a zero in
// R0 gives a full round of 256 bytes: R0 = 0 with R1 = 1 clears exactly 256. The loop needs DPTR
// at the first byte and relies on A still being zero from the internal RAM clear.
const std::string kClearXramLoop =
    "STARTUP_CLRX:\n\tMOVX\t@DPTR,A\n\tINC\tDPTR\n\tDJNZ\tR0,STARTUP_CLRX\n\tDJNZ\tR1,STARTUP_CLRX\n";

// These tests compare the whole output, so a single changed character or a moved section fails
// them. The other suites search for fragments.
class GoldenLayout : public LayoutTest {
protected:
    // What allocation writes for:
    //   data int counter; idata char buf[10]; bit flag; sbit LED = 0x93;
    //   sfr P1 = 0x90; xdata int table[20];
    void declare()
    {
        // The operands of DS and DBIT are decimal, while addresses are hexadecimal with an H. The
        // 0040 of the table is therefore 40 bytes, 20 ints of two bytes, and shows up as 028H in
        // the clear loop's count.
        add(dataMap, "_counter:\tDS\t0002\n");
        add(idataMap, "_buf:\tDS\t0010\n");
        add(bitMap, "_flag:\tDBIT\t0001\n");
        add(sbitMap, "_LED\tBIT\t00093H\n");
        add(sfrMap, "_P1\tDATA\t00090H\n");
        add(xdataMap, "_table:\tDS\t0040\n");
    }
};

// No main is declared here, so the start-up code has no call of it, yet the rest of the output is
// still written in full. For the stack, counter leaves 032H to 07FH free (78 bytes) and buf leaves
// 08AH to 0FFH (118 bytes), so the upper run is taken. The pointer is loaded with the last used
// byte because the 8051 increments it before each push.
TEST_F(GoldenLayout, DefaultsWithOnlyDeclarations)
{
    declare();
    EXPECT_EQ(layout(),
              ";\n; Directly addressable Data Space\n;\n"
              "\tDSEG\tAT\t030H\n"
              "_counter:\tDS\t0002\n"
              ";\n; Indirectly addressable data space\n;\n"
              "\tISEG\tAT\t080H\n"
              "_buf:\tDS\t0010\n"
              ";\n; Automatic variables in Direct data Space\n;\n"
              "\tDSEG\n"
              ";\n; Bitaddressable data space\n;\n"
              "\tBSEG\n"
              "_flag:\tDBIT\t0001\n"
              "_LED\tBIT\t00093H\n"
              ";\n; Special Function Registers\n;\n"
              "\tDSEG\n"
              "_P1\tDATA\t00090H\n"
              ";\n; Data space in external storage (RAM)\n;\n"
              "\tXSEG\tAT\t00000H\n"
              "_table:\tDS\t0040\n"
              ";\n; Code Space \n;\n"
              "\tCSEG\tAT\t0\n" +
                  kNoVectors +
                  "_Start:\n" + kClearIram +
                  "\tMOV\tDPTR,#00000H\n\tMOV\tR0,#028H\n\tMOV\tR1,#001H\n" + kClearXramLoop +
                  // Above the last byte of buf (080H + 10 - 1): the stack
                  // grows into free RAM only.
                  "\tMOV\t_SP,#089H\n"
                  "\tSJMP\t_Start\n"
                  "\n\n"
                  "\t$INCLUDE(libs.a51)\n"
                  "\tEND\n");
    // The message goes to the listing and not into the assembly text, so the comparison above
    // cannot catch it. The file name in it is the one the fixture sets.
    EXPECT_NE(listing().find("prog.c(0):  ERROR( 75) *** function 'main' undefined"), std::string::npos)
        << listing();
}

// The external stack takes the page from 00000H, which pushes the external data to 00100H, and
// DPTR starts there too. The clear count is 028H, the 40 bytes of the table alone: the two bytes
// of automatics behind it are not counted.
TEST_F(GoldenLayout, LargeModel)
{
    largeModel();
    declareMain();
    add(dataMap, "_counter:\tDS\t0002\n");
    add(xdataMap, "_table:\tDS\t0040\n");
    add(overlayMap, "_main_1_i:\tDS\t0002\n");
    add(codeMap, ";main's code\n");
    EXPECT_EQ(layout(),
              ";\n; Directly addressable Data Space\n;\n"
              "\tDSEG\tAT\t030H\n"
              "_SPX:\tDS\t2\n"
              "_counter:\tDS\t0002\n"
              ";\n; Indirectly addressable data space\n;\n"
              "\tISEG\tAT\t080H\n"
              ";\n; Bitaddressable data space\n;\n"
              "\tBSEG\n"
              ";\n; Special Function Registers\n;\n"
              "\tDSEG\n"
              ";\n; External Stack\n;\n"
              "\tXSEG\tAT\t00000H\n"
              "\tDS\t0\n"
              ";\n; Data space in external storage (RAM)\n;\n"
              "\tXSEG\tAT\t00100H\n"
              "_table:\tDS\t0040\n"
              ";\n; AutoMatic Variables in Xstorage (RAM)\n;\n"
              "\tXSEG\n"
              "_main_1_i:\tDS\t0002\n"
              ";\n; Code Space \n;\n"
              "\tCSEG\tAT\t0\n" +
                  kNoVectors +
                  "_Start:\n" + kClearIram +
                  "\tMOV\tDPTR,#00100H\n\tMOV\tR0,#028H\n\tMOV\tR1,#001H\n" + kClearXramLoop +
                  // _SPX and counter take 030H to 033H; the automatics are
                  // in external data.
                  "\tMOV\t_SP,#033H\n"
                  "\tMOV\t_SPX,#0\n"
                  "\tLCALL\t_main\n\n"
                  "\tSJMP\t_Start\n"
                  ";main's code\n"
                  "\n\n"
                  "\t$INCLUDE(libx.a51)\n"
                  "\tEND\n");
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(optXramStart, 0);   // the setting as given: the layout moves only its own copy
}

TEST_F(GoldenLayout, CompileOnly)
{
    optCompileOnly = 1;
    optExternalStack = 1;
    optDataStart = 0x40;
    libraryList = {"mylib.a51"};
    declare();
    addPragma("MATH\tSET\t1\n");
    add(codeMap, ";code\n");
    add(stringMap, ";strings\n");
    add(constMap, ";constants\n");
    EXPECT_EQ(layout(),
              ";\n; Directly addressable Data Space\n;\n"
              "\tDSEG\n"
              "_counter:\tDS\t0002\n"
              ";\n; Indirectly addressable data space\n;\n"
              "\tISEG\n"
              "_buf:\tDS\t0010\n"
              ";\n; Automatic variables in Direct data Space\n;\n"
              "\tDSEG\n"
              ";\n; Bitaddressable data space\n;\n"
              "\tBSEG\n"
              "_flag:\tDBIT\t0001\n"
              "_LED\tBIT\t00093H\n"
              ";\n; Special Function Registers\n;\n"
              "\tDSEG\n"
              "_P1\tDATA\t00090H\n"
              ";\n; Data space in external storage (RAM)\n;\n"
              "\tXSEG\n"
              "_table:\tDS\t0040\n"
              ";\n; Code Space \n;\n"
              "\tCSEG\n"
              ";code\n;strings\n;constants\n"
              "\n\n"
              "\t$INCLUDE(mylib.a51)\n");
    EXPECT_EQ(listing(), "") << "no main check in compile-only mode";
}

// One option each, and the lines of the output that show it.
struct OptionCase {
    // Names the row in failure messages.
    const char* what;
    // Called from the test body, after SetUp has reset the settings; running it while the table is
    // built would lose its effect. A lambda converts to this plain pointer only without captures,
    // so rows reach the fixture through its public static functions.
    void (*set)();
    std::vector<std::string> lines;   // each must appear, in this order
    // None of these may appear anywhere in the output, whatever the position.
    std::vector<std::string> absent;
};

// The rows that move external storage also set the stack page, which is the start address divided
// by 256: 4096 gives 16 and 8192 gives 32. Each row starts from the defaults plus one byte of
// external data, so a row has to add any internal data it depends on.
const OptionCase kOptionCases[] = {
    {"-d64", [] { optDataStart = 64; }, {"\tDSEG\tAT\t040H\n"}, {"\tDSEG\tAT\t030H\n"}},
    {"-i160", [] { optIdataStart = 160; }, {"\tISEG\tAT\t0A0H\n"}, {"\tISEG\tAT\t080H\n"}},
    {"-r4096", [] { optXramStart = optXstackStart = 4096; optXstackPage = 16; },
     {"; Data space in external storage (RAM)\n;\n\tXSEG\tAT\t01000H\n", "\tMOV\tDPTR,#01000H\n"},
     {"External Stack"}},
    {"-x -r4096: the stack takes the first page",
     [] { optExternalStack = 1; optXramStart = optXstackStart = 4096; optXstackPage = 16; },
     {"\tDSEG\tAT\t030H\n_SPX:\tDS\t2\n", ";\n; External Stack\n;\n\tXSEG\tAT\t01000H\n\tDS\t0\n",
      ";\n; Data space in external storage (RAM)\n;\n\tXSEG\tAT\t01100H\n", "\tMOV\t_SP,#031H\n\tMOV\t_SPX,#0\n",
      "\t$INCLUDE(libx.a51)\n\tEND\n"},
     {"libs.a51", "AutoMatic"}},
    {"-x -r4096 -X8192: separate places",
     [] { optExternalStack = 1; optXramStart = 4096; optXstackStart = 8192; optXstackPage = 32; },
     {"; External Stack\n;\n\tXSEG\tAT\t02000H\n", "; Data space in external storage (RAM)\n;\n\tXSEG\tAT\t01000H\n"},
     {}},
    {"-p100", [] { optStackPointer = 100; }, {"\tMOV\t_SP,#064H\n"}, {}},
    {"a function using register bank 2", [] { highestBank = 2; }, {"\tMOV\t_SP,#017H\n"}, {}},
    {"-p48 wins over register bank 3", [] { highestBank = 3; optStackPointer = 48; }, {"\tMOV\t_SP,#030H\n"}, {}},
    // Without -p the stack starts above the last byte the variables take.
    {"-p32 wins over direct data", [] {
         // Sixteen bytes take 030H to 03FH, which would put the stack pointer at 03FH. The
         // option's 32 is used as given, 020H, although it lies below the data.
         LayoutTest::add(dataMap, "_a:\tDS\t0016\n");
         optStackPointer = 32;
     },
     {"\tMOV\t_SP,#020H\n"}, {}},
    {"bits only: the stack starts above their bytes", [] { LayoutTest::add(bitMap, "_f:\tDBIT\t0009\n"); },
     {"\tMOV\t_SP,#021H\n"}, {}},
    {"direct data above register bank 3", [] {
         // Bank 3 alone would give 01FH, the last of its eight registers (3 * 8 + 7), as bank 2
         // gives 017H. The byte at 030H is higher and decides.
         highestBank = 3;
         LayoutTest::add(dataMap, "_a:\tDS\t0001\n");
     },
     {"\tMOV\t_SP,#030H\n"}, {}},
    {"direct data and the overlay cells after it", [] {
         // In the small model the overlay cells follow the direct data: _a takes 030H to 032H and
         // _f_1_x 033H and 034H.
         LayoutTest::add(dataMap, "_a:\tDS\t0003\n");
         LayoutTest::add(overlayMap, "_f_1_x:\tDS\t0002\n");
         // One bit occupies the byte at 020H, below the direct data, so it does not matter here.
         // In the row with bits only, nine of them need two bytes, 020H and 021H, and do set the
         // stack.
         LayoutTest::add(bitMap, "_f:\tDBIT\t0001\n");
     },
     {"\tMOV\t_SP,#034H\n"}, {}},
    {"an object placed with at, above the others", [] {
         // The text saves the location counter, jumps to 060H for four bytes and returns, so _b
         // continues at 032H. A count that merely added up the DS lines would miss that the
         // highest used byte is 063H.
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n?SORG?0\tEQU\t$\n\tORG\t00060H\n_port:\tDS\t0004\n"
                                  "\tORG\t?SORG?0\n_b:\tDS\t0001\n");
     },
     {"\tMOV\t_SP,#063H\n"}, {}},
    {"-d64 moves the direct data and the stack", [] {
         // 64 is 040H, so the two bytes end at 041H.
         optDataStart = 64;
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n");
     },
     {"\tMOV\t_SP,#041H\n"}, {}},
    // Between direct and indirect data lies free RAM too: the stack takes
    // the longer of the two runs (DefaultsWithOnlyDeclarations has it
    // above buf).
    {"-i160: the run below indirect data is the longer", [] {
         // Indirect data now starts at 0A0H. The run from 032H to 09FH has 110 bytes, the one from
         // 0A4H to 0FFH only 92.
         optIdataStart = 160;
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n");
         LayoutTest::add(idataMap, "_buf:\tDS\t0004\n");
     },
     {"\tMOV\t_SP,#031H\n"}, {}},
    {"indirect data up to 0E3H leaves the longer run below it", [] {
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n");
         // 100 bytes from 080H end at 0E3H and leave 28 above, against 78 below.
         LayoutTest::add(idataMap, "_buf:\tDS\t0100\n");
     },
     {"\tMOV\t_SP,#031H\n"}, {}},
    {"indirect data up to 0FFH", [] {
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n");
         // 128 bytes fill 080H to 0FFH, so no run is left above them.
         LayoutTest::add(idataMap, "_buf:\tDS\t0128\n");
     },
     {"\tMOV\t_SP,#031H\n"}, {}},
    {"runs of one length: the higher one", [] {
         LayoutTest::add(dataMap, "_a:\tDS\t0002\n");   // 030H-031H, then 78 free up to 080H
         LayoutTest::add(idataMap, "_buf:\tDS\t0050\n");   // 080H-0B1H, then 78 free
     },
     {"\tMOV\t_SP,#0B1H\n"}, {}},
    {"large model: the automatics in external data leave the stack alone", [] {
         // The pointer for the external stack, _SPX, takes 030H and 031H itself, which is where
         // the expected value comes from. Counting the 40 bytes of automatics as direct data would
         // raise it to 059H.
         LayoutTest::largeModel();
         LayoutTest::add(overlayMap, "_f_1_x:\tDS\t0040\n");
     },
     {"\tMOV\t_SP,#031H\n"}, {}},
    {"-la.a51 -lb.a51", [] { libraryList = {"a.a51", "b.a51"}; },
     {"\n\n\t$INCLUDE(a.a51)\n\t$INCLUDE(b.a51)\n\t$INCLUDE(libs.a51)\n\tEND\n"}, {}},
    {"# pragma include lines", [] {
         LayoutTest::addPragma("FLOAT\tSET\t1\n");
         LayoutTest::addPragma("PRINTF\tSET\t1\n");
         libraryList = {"a.a51"};
     },
     {"\t$INCLUDE(a.a51)\nFLOAT\tSET\t1\nPRINTF\tSET\t1\n\t$INCLUDE(libs.a51)\n\tEND\n"}, {}},
};

// Each row runs as a test of its own with a fresh SetUp, so the options of one row do not reach
// the next.
class OptionLayout : public LayoutTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionLayout, ShowsTheOption)
{
    const OptionCase& c = GetParam();
    // Without reserved external data there is no clear loop, and the rows that look for its DPTR
    // load would fail.
    add(xdataMap, "_x:\tDS\t0001\n");
    c.set();
    const std::string text = layout();
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << c.what << ": missing or out of order:\n" << line << "\nin:\n" << text;
        // Continuing behind the whole match enforces the order and keeps two expected fragments
        // from sharing the same text.
        at = found + line.size();
    }
    for (const std::string& line : c.absent)
        EXPECT_EQ(text.find(line), std::string::npos) << c.what << ": unexpected " << line << "\nin:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Options, OptionLayout, ::testing::ValuesIn(kOptionCases));

// Each map's text lands in its own place, in the fixed order.
TEST_F(LayoutTest, MapsInTheirOrder)
{
    // A mark is an assembler comment and reserves no space. Its leading semicolon also keeps
    // ";data" from matching inside ";idata" or ";xdata".
    const auto mark = [](memmap* map, const char* text) { add(map, std::string(";") + text + "\n"); };
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large model" : "small model");
        if (large) {
            // The second round needs emptied maps and new output files, or the marks and output of
            // the first would still be there. The framework's own TearDown then closes the files
            // of the last SetUp.
            TearDown();
            SetUp();
            largeModel();
        }
        mark(dataMap, "data");
        mark(idataMap, "idata");
        mark(overlayMap, "overlay");
        mark(bitMap, "bit");
        mark(sbitMap, "sbit");
        mark(sfrMap, "sfr");
        mark(xstackMap, "xstack");
        mark(xdataMap, "xdata");
        mark(codeMap, "code");
        mark(stringMap, "string");
        mark(constMap, "const");
        addPragma(";pragma\n");
        const std::string text = layout();
        std::vector<std::string> order;
        // Two things differ between the models: the overlay map moves from behind the indirect
        // data to behind the external data, and the external stack appears.
        if (large)
            order = {";data", ";idata", ";bit", ";sbit", ";sfr", ";xstack", ";xdata", ";overlay", ";code", ";string",
                     ";const", ";pragma", "\t$INCLUDE(libx.a51)"};
        else
            order = {";data", ";idata", ";overlay", ";bit", ";sbit", ";sfr", ";xdata", ";code", ";string", ";const",
                     ";pragma", "\t$INCLUDE(libs.a51)"};
        std::size_t at = 0;
        for (const std::string& m : order) {
            const std::size_t found = text.find(m, at);
            ASSERT_NE(found, std::string::npos) << m << " missing or out of order in:\n" << text;
            at = found;
        }
        if (!large) {
            // The map received its mark in both rounds, so its absence shows that the small model
            // skips the map's text.
            EXPECT_EQ(text.find(";xstack"), std::string::npos) << "no external stack segment in the small model";
        }
    }
}

// Entry 0 is no vector: its function is called from the start-up code, after internal RAM is
// cleared and before the stack pointer is loaded. Entry n from 1 on belongs to address 3 + 8 * (n
// - 1), so 1 is at 00003H and 15 at 00073H.
TEST_F(LayoutTest, InterruptVectorsAndHook)
{
    vectorTable[0] = function("boot");
    vectorTable[1] = function("tick");
    vectorTable[15] = function("last");
    declareMain();
    const std::string text = layout();
    // The neighbouring entry is part of the search text to show that an unused vector still gets
    // its RETI.
    EXPECT_NE(text.find("\tORG\t00003H\n\tLJMP\t_tick\n\n\n\tORG\t0000BH\n\tRETI\n\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tORG\t0006BH\n\tRETI\n\n\n\tORG\t00073H\n\tLJMP\t_last\n\n\n_Start:\n"), std::string::npos)
        << text;
    // With no variables and only bank 0 in use, the stack pointer is 007H, the last register of
    // that bank.
    EXPECT_NE(text.find(kClearIram + "\n\n\tLCALL\t_boot\n\n\n\tMOV\t_SP,#007H\n\tLCALL\t_main\n\n\tSJMP\t_Start\n"),
              std::string::npos)
        << text;
}

// The external data cleared at start-up: what the DS lines reserve, without
// the objects placed with "at".
struct ClearCase {
    // Written to the external data map as it stands; an empty string leaves the map without text.
    const char* xdata;
    const char* counters;   // the two count loads, or none
};

// The low byte of the size goes to R0. R1 gets the number of rounds, one more than the high byte
// unless the low byte is zero. In the fourth row 2 + 300 = 302 bytes are 012EH, so R0 = 02EH and
// R1 = 2: 46 bytes in the first round and 256 in the second. The four bytes at 01000H do not
// count.
const ClearCase kClearCases[] = {
    {"", nullptr},
    {"_a:\tDS\t0001\n", "\tMOV\tR0,#001H\n\tMOV\tR1,#001H\n"},
    {"_a:\tDS\t0256\n", "\tMOV\tR0,#000H\n\tMOV\tR1,#001H\n"},
    {"_a:\tDS\t0002\n?SORG?0\tEQU\t$\n\tORG\t01000H\n_port:\tDS\t0004\n\tORG\t?SORG?0\n_t:\tDS\t0300\n",
     "\tMOV\tR0,#02EH\n\tMOV\tR1,#002H\n"},
    {"?SORG?0\tEQU\t$\n\tORG\t08000H\n_dev:\tDS\t0016\n\tORG\t?SORG?0\n", nullptr},
};

class ClearLayout : public LayoutTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearLayout, ReservedExternalData)
{
    add(xdataMap, GetParam().xdata);
    const std::string text = layout();
    const std::string start = "\tMOV\tDPTR,#00000H\n";
    if (GetParam().counters == nullptr) {
        EXPECT_EQ(text.find("STARTUP_CLRX"), std::string::npos) << text;
        // Searching for the two pieces joined together shows that nothing stands between the RAM
        // clear and the stack pointer, not even a leftover DPTR load.
        EXPECT_NE(text.find(kClearIram + "\tMOV\t_SP,#007H\n"), std::string::npos) << text;
    } else {
        // The address load, the counts and the loop must follow the RAM clear without a gap, since
        // the loop uses the zero it left in A.
        EXPECT_NE(text.find(kClearIram + start + GetParam().counters + kClearXramLoop), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClearLayout, ::testing::ValuesIn(kClearCases));

// The static initializers are generated into the start-up code between the
// stack pointers and the call of main; here a statement sequence with
// nothing in it, so only the header shows.
TEST_F(LayoutTest, StaticInitializationSection)
{
    declareMain();
    // Value initialization leaves the remaining fields zero, so the sequence has no operands to
    // generate code from.
    expr sequence{};
    sequence.type = EX_OP;
    sequence.payload.kind = STMT_SEQ;
    // The global points at a local variable, so the layout has to be written before this test
    // returns. The next SetUp sets it back to null.
    staticInitList = &sequence;
    const std::string text = layout();
    // The initializers are a subroutine before _Start, called once the
    // stack pointer is set: the jump back to _Start stays short.
    EXPECT_NE(text.find("STARTUP_STATICS:\n\n\n;\n; initialisation of 'static' automatic variables\n;\n"
                        "\tRET\n\n_Start:\n"),
              std::string::npos)
        << text;
    // The call pushes a return address, so it has to come after the load of the stack pointer, and
    // main must find its statics already set.
    EXPECT_NE(text.find("\tMOV\t_SP,#007H\n\tLCALL\tSTARTUP_STATICS\n\tLCALL\t_main\n\n\tSJMP\t_Start\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace vantor
