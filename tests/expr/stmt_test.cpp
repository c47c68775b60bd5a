// Statement code compiled in-process: the messages of jumps and returns,
// and the label and jump texts that the assembler must accept.
#include <gtest/gtest.h>

#include <string>

#include "compile_fixture.h"
#include "mem/mem.h"

namespace vantor {
namespace {

// Each test hands a small program to compile() and then searches the returned text or compares
// message counts. The restart before each parse makes the label numbers begin again at 0, so
// expected texts such as _main_if_0 can be written out in full and do not depend on the order of
// the cases.
class StmtCode : public CompileTest {
protected:
    // The code map's text after compiling `source` from scratch.
    std::string compile(const std::string& source)
    {
        restart();
        parse(source);
        return mapText(codeMap);
    }
};

TEST_F(StmtCode, JumpAndReturnMessages)
{
    // The first source defines the label in f and jumps from main, so it also shows that a label
    // of one function is not visible in the next.
    const struct {
        const char* what;
        const char* source;
        int message;
    } cases[] = {
        {"goto to a label the function does not define",
         "void f(void) { here: ; }\nvoid main(void) { goto here; }\n", 58},
        {"break outside any loop or switch", "void main(void) { break; }\n", 64},
        {"continue outside any loop", "void main(void) { continue; }\n", 64},
        {"a void function returning a value", "void main(void) { return 1; }\n", 59},
        {"a bare return in an int function", "int main(void) { return; }\n", 60},
        {"a pointer returned from an int function", "char *p;\nint main(void) { return p; }\n", 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken before compiling and subtracted afterwards, so a case passes only if
        // its message appears exactly once. A message with another number does not fail the case.
        const int before = messageCount(c.message);
        const std::string code = compile(c.source);
        EXPECT_EQ(messageCount(c.message) - before, 1);
        // The function still ends in its epilogue.
        EXPECT_NE(code.find("__main_RET:"), std::string::npos);
    }
}

TEST_F(StmtCode, ReturnsJumpToTheEpilogueWithTheirValue)
{
    const std::string code = compile("char c;\nchar main(void) { return c; }\n");
    // A char result is only DPL.
    EXPECT_NE(code.find("\tmov\t_DPL,_c\n\tljmp\t__main_RET\n"), std::string::npos) << code;
    // A result widened to two bytes would also load the high half of the data pointer, so that
    // register must not appear anywhere in the text.
    EXPECT_EQ(code.find("_DPH"), std::string::npos) << code;
}

TEST_F(StmtCode, ConditionAndOperatorMessages)
{
    // Constant comparisons must be folded before the loop is judged: 1 < 2 becomes true and gives
    // 79 like while (1), and 2 < 1 becomes false and gives 80 like while (0). A bit holds only 0
    // or 1, so neither b == 2 nor b < 0 can ever be true.
    const struct {
        const char* what;
        const char* source;
        int message;
    } cases[] = {
        {"a struct compared", "struct s { int a; } x, y;\nvoid main(void) { if (x == y) ; }\n", 45},
        {"a struct in &&", "struct s { int a; } x;\nint i;\nvoid main(void) { if (i && x) ; }\n", 47},
        {"an array in ||", "char a[3];\nvoid main(void) { if (0 || a) ; }\n", 47},
        {"branches of ?: of different types", "int i; char *p;\nint main(void) { return i ? i : p; }\n", 48},
        {"a switch on a pointer", "char *p;\nvoid main(void) { switch (p) { case 1: ; } }\n", 65},
        {"while with a constant true condition", "void main(void) { while (1) { } }\n", 79},
        {"for with neither condition nor body", "void main(void) { for (;;) ; }\n", 79},
        {"while (0)", "int i;\nvoid main(void) { while (0) { i; } }\n", 80},
        {"while on a comparison of constants that holds", "void main(void) { while (1 < 2) { } }\n", 79},
        {"while on a comparison of constants that fails", "void main(void) { while (2 < 1) { } }\n", 80},
        {"a bit compared with 2", "bit b;\nvoid main(void) { if (b == 2) ; }\n", 83},
        {"a bit below 0", "bit b;\nvoid main(void) { while (b < 0) ; }\n", 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = messageCount(c.message);
        compile(c.source);
        EXPECT_EQ(messageCount(c.message) - before, 1);
    }
}

// Tests and jumps as the 8051 instructions they must be.
TEST_F(StmtCode, TestsAndJumps)
{
    // Conditional jumps on the 8051 reach only about 128 bytes, so a test hops over an ljmp that
    // can reach the far label. cjne sets the carry when its first operand is the smaller one,
    // which is why a chain may jump to the very next line: only the carry matters there. 300 is
    // 012CH, so its high byte is 001H. In the switch, a mismatch in either byte skips the ljmp to
    // the case.
    const struct {
        const char* what;
        const char* source;
        const char* code;   // a run of lines the function must contain
    } cases[] = {
        {"if (!b) on a bit is one jnb over the jump to the else label",
         "bit b;\nvoid main(void) { if (!b) ; }\n", "\tjnb\t_b,_main_if_0\n\tljmp\t_main_else_0\n_main_if_0:\n"},
        {"b == 1 on a bit is a plain test of the bit", "bit b;\nvoid main(void) { if (b == 1) ; }\n",
         "\tjb\t_b,_main_if_0\n"},
        {"while (b); is one jb back to the loop's test",
         "bit b;\nvoid main(void) { while (b) ; }\n", "_main_whiletst_0:\n\tjb\t_b,_main_whiletst_0\n"},
        {"a two-byte condition is one mov and one orl", "int i;\nvoid main(void) { if (i) ; }\n",
         "\tmov\tA,_i\n\torl\tA,_i+1\n\tjnz\t_main_if_0\n"},
        {"an int against 300: high bytes first", "int i;\nchar main(void) { return i < 300; }\n",
         "\tmov\tA,_i+1\n\tmov\t_B,#001H\n"},
        {"a switch on an int compares both bytes of each case",
         "int i;\nvoid main(void) { switch (i) { case 5: ; } }\n",
         "\tcjne\tR2,#005H,_slbl_0_5\n\tcjne\tR3,#000H,_slbl_0_5\n\tljmp\t_main_case_0_5\n_slbl_0_5:\n"},
        {"a switch without default leaves through the label its body ends with",
         "int i;\nvoid main(void) { switch (i) { case 1: ; } }\n", "\tljmp\t_main_swBrk_0\n"},
        {"a negative case label is a symbol, the same in the jump and the label",
         "int i;\nvoid main(void) { switch (i) { case -3: ; } }\n",
         "\tljmp\t_main_case_0_m3\n_slbl_0_m3:\n"},
        {"a comparison in a condition jumps on the carry its cjne chain leaves",
         "int i; int j;\nvoid main(void) { if (i < j) ; }\n",
         "\tcjne\tA,_B,main_labl_0\nmain_labl_0:\n\tjc\t_main_if_0\n\tljmp\t_main_else_0\n_main_if_0:\n"},
        {"an equality in a condition falls through the chain when equal",
         "char c;\nvoid main(void) { while (c == 5) { } }\n",
         "\tcjne\tA,_B,main_labl_1\nmain_labl_2:\n\tsjmp\t_main_labl_0\nmain_labl_1:\n"
         "\tljmp\t_main_whilebrk_0\n_main_labl_0:\n"},
        {"the most negative case label keeps its digits",
         "int i;\nvoid main(void) { switch (i) { case -2147483647 - 1: ; } }\n",
         "\tljmp\t_main_case_0_m2147483648\n"},
        {"for (;;) jumps back to its test label", "void main(void) { for (;;) { } }\n",
         "_main_fortest_0:\n_main_forcont_0:\n\tjmp\t_main_fortest_0\n_main_forbrk_0:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string code = compile(c.source);
        // The search is for one unbroken substring, so an extra instruction between the expected
        // lines, another label number or a changed tab fails the case. The whole text is printed
        // then.
        EXPECT_NE(code.find(c.code), std::string::npos) << code;
    }
    // The negative case's own label.
    const std::string code = compile("int i;\nvoid main(void) { switch (i) { case -3: ; } }\n");
    // The table checked only the jump to this label. The definition must spell the negative value
    // the same way, or the assembler would find the jump's target undefined.
    EXPECT_NE(code.find("_main_case_0_m3:\n"), std::string::npos) << code;
    // while (0) has no code.
    const std::string none = compile("int i;\nvoid main(void) { while (0) { i; } }\n");
    // With the test label directly followed by the break label, neither the condition nor the body
    // has left an instruction between them.
    EXPECT_NE(none.find("_main_whiletst_0:\n_main_whilebrk_0:\n"), std::string::npos) << none;
}

} // namespace
} // namespace vantor
