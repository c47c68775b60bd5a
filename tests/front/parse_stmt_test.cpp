// Function bodies parsed from text: the trees of expressions and the
// lowering of statements into labels and jumps, error recovery and the
// limit of the parser's stack.
#include <regex>
#include <string>
#include <vector>

#include "driver/diag.h"
#include "expr/expr.h"
#include "grammar_fixture.h"
#include "symt/hasht.h"
#include "symt/symt.h"

namespace vantor {
namespace {

class BodyTest : public GrammarTest {
protected:
    // The statements of the body of `void f() { <body> }` as text (the
    // function itself is then compiled without them).
    std::string body(const std::string& text, int* result = nullptr)
    {
        std::string seen = "(no definition)";
        onDefinition = [&seen](expr* function) {
            const expr* block = function->right;
            seen = block != nullptr ? treeText(block->right) : "-";
            takeBody(function);
        };
        const int status = parse("void f() { " + text + " }");
        if (result != nullptr)
            *result = status;
        else
            EXPECT_EQ(status, 0) << listingText();
        return seen;
    }

    // The targets of the jumps of the body, in the order of the text.
    std::vector<std::string> jumps(const std::string& text)
    {
        const std::string tree = body(text);
        std::vector<std::string> targets;
        static const std::regex jump(R"(\(goto (\S+) )");
        for (std::sregex_iterator it(tree.begin(), tree.end(), jump), end; it != end; ++it)
            targets.push_back((*it)[1]);
        return targets;
    }
};

struct Shape {
    const char* source;
    const char* tree;
};

void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.source;
}

class TreeShapes : public BodyTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(TreeShapes, FollowTheRules)
{
    EXPECT_EQ(body(GetParam().source), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, TreeShapes,
    ::testing::Values(
        Shape{"a = b = c;", "(= a (= b c))"},
        Shape{"x += 3;", "(= x (+ x 3))"},
        Shape{"x <<= 1;", "(= x (<< x 1))"},
        Shape{"x &= 3;", "(&= x 3)"},
        Shape{"x |= y ^ z;", "(|= x (^ y z))"},
        Shape{"f(a, b, c);", "(call f (args c (args b a)))"},
        Shape{"f();", "(call f -)"},
        Shape{"a ? b : c ? d : e;", "(? a (: b (? c (: d e))))"},
        // Between '?' and ':' stands any expression.
        Shape{"x = 1 ? 2 ? 3 : 4 : 5;", "(= x (? 1 (: (? 2 (: 3 4)) 5)))"},
        Shape{"x = a ? b = 1 : c;", "(= x (? a (: (= b 1) c)))"},
        Shape{"a ? b, c : d;", "(? a (: (, b c) d))"},
        Shape{"a || b && c | d;", "(|| a (&& b (| c d)))"},
        Shape{"a == b < c << d + e * f;", "(== a (< b (<< c (+ d (* e f)))))"},
        Shape{"-a * b - c % d;", "(- (* (- a -) b) (% c d))"},
        Shape{"!~a;", "(! (~ a -) -)"},
        Shape{"*p++;", "(* (++ p -) -)"},
        Shape{"--x;", "(-- - x)"},
        Shape{"a[i].m;", "(. ([ a i) m)"},
        Shape{"p->m = 1;", "(= (-> p m) 1)"},
        Shape{"&s;", "(& s -)"},
        Shape{"a, b;", "(, a b)"},
        Shape{"s = \"ab\" \"cd\";", "(= s (cat \"ab\" \"cd\"))"},
        Shape{"x = 'A';", "(= x 65)"},
        Shape{"(char) a;", "(cast <char> a)"},
        Shape{"(char **) p;", "(cast <ptr ptr char> p)"},
        Shape{"(int *[3]) p;", "(cast <array[3] ptr int> p)"},
        Shape{"(char _xdata *) p;", "(cast <fptr char> p)"},
        Shape{"sizeof a;", "(sizeof - a)"},
        Shape{"x = sizeof(int);", "(= x 2)"},
        Shape{"x = sizeof(char *[4]);", "(= x 4)"},
        Shape{"return;", "(return - -)"},
        Shape{"return a + 1;", "(return - (+ a 1))"},
        Shape{"a; ; b;", "(seq (seq a -) b)"},
        Shape{"out: goto out;", "(label out (goto out -))"}));

INSTANTIATE_TEST_SUITE_P(
    Statements, TreeShapes,
    ::testing::Values(
        Shape{"if (a) b;", "(seq (if[_else_0] a b) (label _else_0 -))"},
        Shape{"if (a) b; else c;",
              "(seq (if[_else_0] a (seq b (goto _elseBrk0 -))) (label _else_0 (seq c (label _elseBrk0 -))))"},
        Shape{"if (a) if (b) c; else d;",
              "(seq (if[_else_0] a (seq (if[_else_1] b (seq c (goto _elseBrk0 -))) (label _else_1 (seq d "
              "(label _elseBrk0 -))))) (label _else_0 -))"},
        Shape{"if (a) b; if (c) d;", "(seq (seq (if[_else_0] a b) (label _else_0 -)) (seq (if[_else_1] c d) "
                                     "(label _else_1 -)))"},
        Shape{"while (a) b;",
              "(seq (label _whiletst_0 (while[_whiletst_0 _whilebrk_0] a b)) (label _whilebrk_0 -))"},
        Shape{"do a; while (b);",
              "(seq (label _dotop_0 a) (seq (label _docont_0 (if[_dobreak_0] b (goto _dotop_0 -))) "
              "(label _dobreak_0 -)))"},
        Shape{"for (i = 0; i < 3; i++) a;", "(for[_forcont_0 _fortest_0 _forbrk_0] (= i 0) (< i 3) (++ i -) a)"},
        Shape{"for (;;) ;", "(for[_forcont_0 _fortest_0 _forbrk_0] - - - -)"},
        Shape{"switch (a) { case 1: b; default: c; }",
              "(switch[0] a (seq (block{} - (seq (label _case_0_1 b) (label _default_0 c))) "
              "(label _swBrk_0 -)))"},
        Shape{"switch (a) { case 2*3: b; }",
              "(switch[0] a (seq (block{} - (label _case_0_6 b)) (label _swBrk_0 -)))"},
        Shape{"{ int i; char c; i = c; }", "(block{i c} - (= i c))"},
        Shape{"{ }", "(block{} - -)"}));

struct Targets {
    const char* source;
    std::vector<std::string> jumps;
};

void PrintTo(const Targets& t, std::ostream* os)
{
    *os << t.source;
}

class JumpTargets : public BodyTest, public ::testing::WithParamInterface<Targets> {};

TEST_P(JumpTargets, AreTheInnermostEnclosingLabels)
{
    EXPECT_EQ(jumps(GetParam().source), GetParam().jumps);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, JumpTargets,
    ::testing::Values(
        Targets{"while (a) { switch (b) { case 1: break; } break; continue; }",
                {"_swBrk_0", "_whilebrk_0", "_whiletst_0"}},
        Targets{"switch (a) { case 1: while (b) break; break; }", {"_whilebrk_0", "_swBrk_0"}},
        Targets{"do { break; continue; } while (a);", {"_dobreak_0", "_docont_0", "_dotop_0"}},
        Targets{"for (;;) { continue; break; }", {"_forcont_0", "_forbrk_0"}},
        Targets{"while (a) { for (;;) continue; continue; }", {"_forcont_0", "_whiletst_0"}},
        Targets{"do { while (a) break; break; } while (b);", {"_whilebrk_0", "_dobreak_0", "_dotop_0"}},
        Targets{"break; continue;", {"none", "none"}}));

TEST_F(BodyTest, EveryStatementKindParses)
{
    const std::string tree = body(
        "int i; char c;"
        "start: i = 0;"
        "{ c = 1; }"
        ";"
        "if (i) c = 2; else { c = 3; }"
        "switch (c) { case 1: i++; break; default: i--; }"
        "while (i < 10) i++;"
        "do i--; while (i);"
        "for (i = 0; i < 3; i = i + 1) { if (i == 2) continue; }"
        "goto start;"
        "return i;");
    EXPECT_EQ(errors(), 0) << listingText();
    EXPECT_NE(tree.find("(label start (= i 0))"), std::string::npos) << tree;
    EXPECT_NE(tree.find("(return - i)"), std::string::npos) << tree;
}

TEST_F(BodyTest, SyntaxErrorInABlockIsSkippedToTheNextSemicolon)
{
    const std::string tree = body("a = 1; a = ; a = 2;");
    EXPECT_EQ(tree, "(seq (seq (= a 1) -) (= a 2))");
    EXPECT_EQ(errors(), 1);
    const std::string listing = listingText();
    // reported once, with the caret line and the token
    EXPECT_NE(listing.find("^\n"), std::string::npos) << listing;
    const std::string text = "syntax error : token -> ;\n";
    ASSERT_NE(listing.find(text), std::string::npos) << listing;
    EXPECT_EQ(listing.find(text, listing.find(text) + 1), std::string::npos) << listing;
}

TEST_F(BodyTest, ErrorsWithinThreeTokensAreNotReportedAgain)
{
    // After the recovery the next error comes before three tokens were
    // shifted: it is skipped silently.
    const std::string tree = body("a = ; = ; b = 2;");
    EXPECT_EQ(errors(), 1) << listingText();
    EXPECT_EQ(tree, "(seq (seq - -) (= b 2))");
}

TEST_F(GrammarTest, SyntaxErrorAtFileScopeEndsTheParse)
{
    EXPECT_EQ(parse("int a; float b; int c;"), 1);
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(mapText(dataMap), "_a:\tDS\t0002\n");
}

TEST_F(GrammarTest, TextAfterADeclaratorStandsForABody)
{
    EXPECT_EQ(parse("int f() garbage here; int c;"), 0);
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(mapText(dataMap), "_c:\tDS\t0002\n");
}

TEST_F(GrammarTest, EmptyInputIsASyntaxError)
{
    EXPECT_EQ(parse(""), 1);
    EXPECT_EQ(errors(), 1);
}

// The labels made for the statements of a function are given back once it
// has been compiled: functions full of loops keep no more symbols than
// empty ones (a long program would otherwise run out of symbol records).
TEST_F(GrammarTest, StatementLabelsGoBackAfterTheirFunction)
{
    auto symbolsFor = [this](int functions, const std::string& body) {
        restart();
        std::string text;
        for (int i = 0; i < functions; ++i)
            text += "void f" + std::to_string(i) + "() { " + body + " }";
        const int before = symbolPool.top();
        parse(text);
        return before - symbolPool.top();
    };
    const std::string loops = "if (1) ; else ; if (1) ; while (1) { break; continue; } do ; while (1);"
                              " for (;;) ; switch (1) ;";
    EXPECT_EQ(symbolsFor(20, loops) - symbolsFor(10, loops), symbolsFor(20, "") - symbolsFor(10, ""));
    // The labels of case and default as well.
    const std::string cases = "switch (1) { case 1: case -2: default: ; }";
    EXPECT_EQ(symbolsFor(20, cases) - symbolsFor(10, cases), symbolsFor(20, "") - symbolsFor(10, ""));
    // a definition that is dropped leaves none of its labels filed
    restart();
    EXPECT_EQ(parse("int v; int v() { while (1) ; }"), 0);
    EXPECT_EQ(hashFind(labelTable, nullptr, "_whiletst_0"), nullptr);
    EXPECT_EQ(hashFind(labelTable, nullptr, "_whilebrk_0"), nullptr);
}

// In "int a[((...(1)...))];" the stack holds state 0, the specifiers, the
// declarator and "[" before the first parenthesis, then one entry per
// parenthesis; the innermost constant, reduced to an expression, and its
// closing parenthesis take two more: 6 + k entries at the deepest for k
// parentheses.
std::string nested(int parentheses)
{
    return "int a[" + std::string(parentheses, '(') + "1" + std::string(parentheses, ')') + "];";
}

TEST_F(GrammarTest, StateStackHoldsOneHundredFiftyEntries)
{
    EXPECT_EQ(parse(nested(144)), 0);
    EXPECT_EQ(errors(), 0) << listingText();
    EXPECT_EQ(mapText(dataMap), "_a:\tDS\t0002\n");
}

TEST_F(GrammarTest, StateStackOverflowStopsTheParse)
{
    EXPECT_EQ(parse(nested(145)), 1);
    EXPECT_EQ(errors(), 1);
    EXPECT_NE(listingText().find("YACC stack overflow; consider increasing \"YYMAXDEPTH\" : token -> "),
              std::string::npos)
        << listingText();
    EXPECT_EQ(mapText(dataMap), "");
}

} // namespace
} // namespace vantor
