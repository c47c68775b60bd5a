// Statement code compiled in-process: the messages of jumps and returns,
// and the label and jump texts that the assembler must accept.
#include <gtest/gtest.h>

#include <string>

#include "compile_fixture.h"
#include "mem/mem.h"

namespace vantor {
namespace {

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
    EXPECT_EQ(code.find("_DPH"), std::string::npos) << code;
}

} // namespace
} // namespace vantor
