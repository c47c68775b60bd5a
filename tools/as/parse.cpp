// One source line into a statement record.
//
// Line forms:   [label:] [instruction | directive]      [; comment]
//               name EQU|SET|DATA|IDATA|XDATA|BIT|CODE expr
//               SET name expr            (older form of SET)
//               $CONTROL[(argument)]     ($INCLUDE(file); others are ignored)
//
// Expression precedence, loosest first: OR XOR; AND; NOT; EQ NE LT LE GT GE
// (= <> < <= > >=); + -; * / MOD SHL SHR; unary - + HIGH LOW; byte.bit.
#include "as.h"

#include <algorithm>
#include <cctype>

namespace vantor::as {

namespace {

// Only a Name token can match, so a quoted 'OR' stays a text value and does not act as the
// operator.
bool isWord(const Token& t, std::string_view upperWord)
{
    return t.kind == Tok::Name && iequals(t.text, upperWord);
}

// Recursive descent over the tokens of one line, with i as the cursor that the methods share.
// Expression rules append nodes to p.nodes and return the index of the root, or -1 after a
// failure. The token list must end with a Tok::End token, because the cursor and the lookahead
// read t without a bounds check.
struct Parser {
    Program& p;
    const std::vector<Token>& t;
    size_t i = 0;
    std::string error;
    int nesting = 0; // open parentheses and unary operators being parsed

    const Token& cur() const { return t[i]; }
    bool atEnd() const { return t[i].kind == Tok::End; }
    bool punct(std::string_view s) const { return isPunct(t[i], s); }
    bool word(std::string_view w) const { return isWord(t[i], w); }

    // Keeps the first message, since later ones tend to be consequences of it. The -1 lets a rule
    // that yields an index report and return in one statement.
    int32_t fail(std::string text)
    {
        if (error.empty())
            error = std::move(text);
        return -1;
    }

    // Operands are built before their operator, so a child has a lower index than its parent. An
    // operand of -1 means there is none. Once an error is set nothing more is appended, and the -1
    // travels up through the callers.
    int32_t node(ExprOp op, int32_t lhs, int32_t rhs = -1, int64_t value = 0)
    {
        if (!error.empty())
            return -1;
        int32_t depth = 1;
        // A leaf has depth 1. A chain leans to the left and gets deeper with each operator: in
        // A+B+C, A+B has depth 2 and the whole has 3. The parser does not recurse for such a
        // chain, so the nesting count would miss it and the limit has to be tested here too.
        for (int32_t child : {lhs, rhs})
            if (child >= 0)
                depth = std::max(depth, p.nodes[child].depth + 1);
        if (depth > kMaxExprDepth)
            return tooDeep();
        p.nodes.push_back(ExprNode{op, lhs, rhs, value, depth});
        return static_cast<int32_t>(p.nodes.size() - 1);
    }

    int32_t tooDeep()
    {
        return fail("expression nested too deeply (more than " + std::to_string(kMaxExprDepth) + " levels)");
    }

    // Entered by every rule that calls itself through a nested operand.
    struct Nest {
        Parser& ps;
        // Counting in the constructor and destructor keeps nesting right on the early returns of
        // the rules as well.
        explicit Nest(Parser& parser)
            : ps(parser)
        {
            ++ps.nesting;
        }
        ~Nest() { --ps.nesting; }
        // Tested on the way down, because a run of "(" or "-" recurses before it has built a node
        // whose depth could be checked. A pair of parentheses costs two levels, as it passes
        // through both parseNot and parseUnary; a prefix sign costs one.
        bool tooDeep() const { return ps.nesting > kMaxExprDepth; }
    };

    std::string shown() const { return atEnd() ? std::string("end of line") : "'" + std::string(cur().text) + "'"; }

    int32_t parseExpr() { return parseOr(); }

    // Operators of one level group from the left: A OR B XOR C becomes (A OR B) XOR C. The loop
    // tests error because a failed operand can leave the cursor on another operator.
    int32_t parseOr()
    {
        int32_t l = parseAnd();
        while (error.empty() && (word("OR") || word("XOR"))) {
            ExprOp op = word("OR") ? ExprOp::Or : ExprOp::Xor;
            ++i;
            l = node(op, l, parseAnd());
        }
        return l;
    }

    int32_t parseAnd()
    {
        int32_t l = parseNot();
        while (error.empty() && word("AND")) {
            ++i;
            l = node(ExprOp::And, l, parseNot());
        }
        return l;
    }

    // NOT is looser than the comparisons, so NOT A = B negates the result of A = B. It calls
    // itself for its operand, which makes NOT NOT A valid.
    int32_t parseNot()
    {
        Nest nest(*this);
        if (nest.tooDeep())
            return tooDeep();
        if (word("NOT")) {
            ++i;
            return node(ExprOp::Not, parseNot());
        }
        return parseRel();
    }

    // Takes one comparison at most. In ORG A < B < C the second "<" is left over, and parseLine
    // reports it as unexpected.
    int32_t parseRel()
    {
        int32_t l = parseAdd();
        struct RelOp {
            std::string_view w, s;
            ExprOp op;
        };
        static constexpr RelOp ops[] = {
            {"EQ", "=", ExprOp::Eq},  {"NE", "<>", ExprOp::Ne}, {"LT", "<", ExprOp::Lt},
            {"LE", "<=", ExprOp::Le}, {"GT", ">", ExprOp::Gt},  {"GE", ">=", ExprOp::Ge},
        };
        for (const RelOp& r : ops) {
            if (word(r.w) || punct(r.s)) {
                ++i;
                return node(r.op, l, parseAdd());
            }
        }
        return l;
    }

    int32_t parseAdd()
    {
        int32_t l = parseMul();
        while (error.empty() && (punct("+") || punct("-"))) {
            ExprOp op = punct("+") ? ExprOp::Add : ExprOp::Sub;
            ++i;
            l = node(op, l, parseMul());
        }
        return l;
    }

    int32_t parseMul()
    {
        int32_t l = parseUnary();
        for (;;) {
            ExprOp op;
            if (punct("*"))
                op = ExprOp::Mul;
            else if (punct("/"))
                op = ExprOp::Div;
            else if (word("MOD"))
                op = ExprOp::Mod;
            else if (word("SHL"))
                op = ExprOp::Shl;
            else if (word("SHR"))
                op = ExprOp::Shr;
            else
                return l;
            // This loop looks for an operator before it looks at error. In "1 * * 2" the missing
            // operand leaves the cursor on the second "*", and this test ends the loop there.
            if (!error.empty())
                return -1;
            ++i;
            l = node(op, l, parseUnary());
        }
    }

    // Prefix operators take a single operand and bind tighter than the binary ones: HIGH X+1 is
    // (HIGH X)+1. The bit selector binds tighter still, so HIGH X.1 is HIGH (X.1).
    int32_t parseUnary()
    {
        Nest nest(*this);
        if (nest.tooDeep())
            return tooDeep();
        if (punct("-")) {
            ++i;
            return node(ExprOp::Neg, parseUnary());
        }
        if (punct("+")) {
            ++i;
            return parseUnary();
        }
        if (word("HIGH") || word("LOW")) {
            ExprOp op = word("HIGH") ? ExprOp::High : ExprOp::Low;
            ++i;
            return node(op, parseUnary());
        }
        int32_t x = parsePrimary();
        // The bit number is a primary, not a full expression: X.N+1 reads as (X.N)+1, and a
        // computed bit number needs parentheses, as in X.(N+1).
        if (punct(".")) {
            ++i;
            x = node(ExprOp::Bitsel, x, parsePrimary());
        }
        return x;
    }

    int32_t parsePrimary()
    {
        const Token& k = cur();
        if (k.kind == Tok::Number) {
            ++i;
            return node(ExprOp::Number, -1, -1, k.num);
        }
        // One or two characters make a number, the first one in the high byte: 'AB' is 41H * 256 +
        // 42H = 4142H. Reading them as unsigned char keeps characters above 7FH from turning
        // negative.
        if (k.kind == Tok::Text) {
            if (k.str.empty() || k.str.size() > 2)
                return fail("a text of " + std::to_string(k.str.size()) + " characters is not a value");
            ++i;
            int64_t v = 0;
            for (unsigned char c : k.str)
                v = v * 256 + c;
            return node(ExprOp::Number, -1, -1, v);
        }
        // Only the reference to the location is stored. The address differs between passes, so it
        // cannot be filled in while parsing.
        if (punct("$")) {
            ++i;
            return node(ExprOp::Here, -1);
        }
        // For "()" the inner rule fails with the cursor on ")", which is then skipped as usual;
        // the error already set is what rejects the line.
        if (punct("(")) {
            ++i;
            int32_t x = parseExpr();
            if (!punct(")"))
                return fail("expected ')' instead of " + shown());
            ++i;
            return x;
        }
        // The node holds the index of the symbol, not its value, because the definition may come
        // further down and its value may change from pass to pass.
        if (k.kind == Tok::Name) {
            if (isReservedWord(upper(k.text)))
                return fail("'" + std::string(k.text) + "' cannot be used in an expression");
            ++i;
            return node(ExprOp::Symbol, -1, -1, findSymbol(p, k.text));
        }
        return fail("expected a value instead of " + shown());
    }

    // A name that a line defines must not be a word of the language.
    int32_t defName(const Token& k)
    {
        if (isReservedWord(upper(k.text)))
            return fail("'" + std::string(k.text) + "' is a reserved word");
        return findSymbol(p, k.text);
    }

    // The prefix characters decide first, then a register standing alone, and what remains is an
    // expression. Whether the mnemonic accepts the combination is left to matchInstr.
    void parseOperand(Operand& o)
    {
        if (punct("#")) {
            ++i;
            o.kind = OpKind::Imm;
            o.expr = parseExpr();
            return;
        }
        if (punct("/")) {
            ++i;
            o.kind = OpKind::Notbit;
            o.expr = parseExpr();
            return;
        }
        if (punct("@")) {
            ++i;
            if (word("R0") || word("R1")) {
                o.kind = OpKind::AtR;
                o.reg = word("R1") ? 1 : 0;
            } else if (word("DPTR")) {
                o.kind = OpKind::AtDptr;
            } else if (word("A") && isPunct(t[i + 1], "+") && (isWord(t[i + 2], "DPTR") || isWord(t[i + 2], "PC"))) {
                o.kind = isWord(t[i + 2], "PC") ? OpKind::AtAPc : OpKind::AtADptr;
                // The cursor still stands on A. These two steps and the common one below pass over
                // A, "+" and the register name.
                i += 2;
            } else {
                fail("bad indirect operand: only @R0, @R1, @DPTR, @A+DPTR and @A+PC exist");
                return;
            }
            ++i;
            return;
        }
        // A register name counts only as the whole operand, followed by a comma or the end of the
        // line. Otherwise, as in C+1, the name goes to the expression parser. Looking at t[i + 1]
        // is within bounds because a Name is not the end token.
        if (cur().kind == Tok::Name && (t[i + 1].kind == Tok::End || isPunct(t[i + 1], ","))) {
            std::string w = upper(cur().text);
            static constexpr std::pair<std::string_view, OpKind> regs[] = {
                {"A", OpKind::A}, {"AB", OpKind::Ab}, {"C", OpKind::C}, {"DPTR", OpKind::Dptr}};
            for (auto [name, kind] : regs) {
                if (w == name) {
                    o.kind = kind;
                    ++i;
                    return;
                }
            }
            if (w.size() == 2 && w[0] == 'R' && w[1] >= '0' && w[1] <= '7') {
                o.kind = OpKind::Reg;
                o.reg = static_cast<uint8_t>(w[1] - '0');
                ++i;
                return;
            }
        }
        o.kind = OpKind::Expr;
        o.expr = parseExpr();
    }

    void parseInstr(Stmt& st, int mnemonic)
    {
        st.kind = StmtKind::Instr;
        st.mnemonic = static_cast<uint8_t>(mnemonic);
        while (!atEnd() && error.empty()) {
            // Tested before nops is used as an index, so ops[2] is the last operand written.
            if (st.nops == 3) {
                fail("too many operands");
                return;
            }
            parseOperand(st.ops[st.nops++]);
            if (!error.empty() || atEnd())
                break;
            if (!punct(",")) {
                fail("expected ',' instead of " + shown());
                return;
            }
            ++i; // a comma after the last operand is ignored ("swap A,")
        }
        // Operand forms are matched only after a clean parse; otherwise the operands may be
        // incomplete.
        std::string e;
        if (error.empty() && !matchInstr(st, e))
            fail(e);
    }

    // The items of a statement lie side by side in p.items, and the statement keeps the first
    // index and the count. That holds because nothing else is added to p.items while the list is
    // parsed. Unlike in parseInstr, a trailing comma is an error: "DB 1," goes on to look for a
    // value.
    void parseItems(Stmt& st, bool bytes)
    {
        st.items = static_cast<uint32_t>(p.items.size());
        do {
            if (punct(","))
                ++i;
            DataItem item;
            // In DB a text standing alone is a string of any length. With an operator after it, it
            // is a number: 'A'+1 gives the single byte 42H. DW always takes the numeric route, so
            // its texts are limited to two characters.
            if (bytes && cur().kind == Tok::Text && (t[i + 1].kind == Tok::End || isPunct(t[i + 1], ","))) {
                item.text = cur().str;
                ++i;
            } else {
                item.expr = parseExpr();
            }
            p.items.push_back(std::move(item));
        } while (error.empty() && punct(","));
        st.nitems = static_cast<uint32_t>(p.items.size()) - st.items;
    }

    // The name is passed as a token since the two forms put it in different places; the cursor
    // must already be at the value.
    void parseDefinition(Stmt& st, const Token& name, SymKind kind)
    {
        st.kind = StmtKind::Define;
        st.name = defName(name);
        st.defKind = kind;
        st.expr = parseExpr();
    }

    // The statement after an optional label; the first token is at i.
    void parseStatement(Stmt& st)
    {
        // Blank lines, comment lines and lines with only a label end here without an error.
        if (atEnd())
            return;
        if (cur().kind != Tok::Name) {
            fail("expected an instruction or directive instead of " + shown());
            return;
        }
        std::string w = upper(cur().text);
        static constexpr std::pair<std::string_view, SymKind> defines[] = {
            {"EQU", SymKind::Number},  {"SET", SymKind::Set}, {"DATA", SymKind::Data}, {"IDATA", SymKind::Idata},
            {"XDATA", SymKind::Xdata}, {"BIT", SymKind::Bit}, {"CODE", SymKind::Code}};
        static constexpr std::pair<std::string_view, Seg> segs[] = {
            {"CSEG", Seg::Code}, {"DSEG", Seg::Data}, {"ISEG", Seg::Idata}, {"BSEG", Seg::Bit}, {"XSEG", Seg::Xdata}};
        const Token& first = cur();
        ++i;
        // The second word is examined before the first is taken for a directive or mnemonic, since
        // the first is a name of the user's choice. A label rules this form out: "X: EQU 5" ends
        // at the message further down that asks for a name without a colon.
        if (st.label < 0) {
            for (auto [dw, kind] : defines) {
                if (word(dw)) {
                    ++i;
                    parseDefinition(st, first, kind);
                    return;
                }
            }
        }
        // Without AT no expression is stored, which tells the passes to continue the segment where
        // it was left.
        for (auto [sw, seg] : segs) {
            if (w == sw) {
                st.kind = StmtKind::Seg;
                st.seg = seg;
                if (word("AT")) {
                    ++i;
                    st.expr = parseExpr();
                }
                return;
            }
        }
        // Needs a name after SET. "SET 5" falls through to the message about the missing name.
        if (w == "SET" && cur().kind == Tok::Name) { // SET name[,] expr
            const Token& name = cur();
            ++i;
            if (punct(","))
                ++i;
            parseDefinition(st, name, SymKind::Set);
            return;
        }
        static constexpr std::pair<std::string_view, StmtKind> simple[] = {
            {"ORG", StmtKind::Org}, {"DS", StmtKind::Ds}, {"DBIT", StmtKind::Dbit}, {"USING", StmtKind::Using}};
        for (auto [dw, kind] : simple) {
            if (w == dw) {
                st.kind = kind;
                st.expr = parseExpr();
                return;
            }
        }
        if (w == "DB" || w == "DW") {
            st.kind = w == "DB" ? StmtKind::Db : StmtKind::Dw;
            parseItems(st, w == "DB");
            return;
        }
        if (w == "END") {
            st.kind = StmtKind::End;
            return;
        }
        // Reached when a defining word comes first on the line or after a label.
        for (auto [dw, kind] : defines) {
            if (w == dw) {
                fail("'" + std::string(first.text) + "' needs a name before it (without a colon)");
                return;
            }
        }
        int m = findMnemonic(w);
        if (m < 0) {
            fail("unknown instruction or directive '" + std::string(first.text) + "'");
            return;
        }
        parseInstr(st, m);
    }
};

// "$NAME(argument)": returns false when the line is not a control.
bool parseControl(Program& p, Stmt& st, std::string& includeName)
{
    // A line whose first visible character is "$" is handled here completely and never reaches the
    // lexer.
    std::string_view s = st.text;
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string_view::npos || s[i] != '$')
        return false;
    size_t j = i + 1;
    while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j])))
        ++j;
    std::string name = upper(s.substr(i + 1, j - i - 1));
    size_t open = s.find_first_not_of(" \t", j);
    // The argument ends at the first ")". Without a closing parenthesis it stays empty, so
    // "$INCLUDE(x" gets the same message as "$INCLUDE".
    std::string arg;
    if (open != std::string_view::npos && s[open] == '(') {
        size_t close = s.find(')', open);
        if (close != std::string_view::npos)
            arg = std::string(trim(s.substr(open + 1, close - open - 1)));
    }
    if (name == "INCLUDE") {
        if (arg.empty()) {
            report(p, Severity::Error, static_cast<int>(&st - p.stmts.data()),
                   "$INCLUDE needs a file name in parentheses");
            st.bad = true;
            return true;
        }
        st.kind = StmtKind::Include;
        includeName = arg;
        return true;
    }
    report(p, Severity::Warning, static_cast<int>(&st - p.stmts.data()), "control $" + name + " is ignored");
    return true;
}

} // namespace

// st must be an element of p.stmts, because its index for diagnostics is computed from its
// address. includeName is written only when the statement becomes an Include.
void parseLine(Program& p, Stmt& st, std::string& includeName)
{
    if (parseControl(p, st, includeName))
        return;
    int index = static_cast<int>(&st - p.stmts.data());
    std::vector<Token> tokens;
    std::string error;
    if (!lexLine(st.text, tokens, error)) {
        report(p, Severity::Error, index, error);
        st.bad = true;
        return;
    }
    Parser ps{p, tokens, 0, {}};
    // If the first token is a Name, the end token at least follows it, so tokens[1] exists. A
    // reserved word as label sets the error, and the rest of the line is then skipped.
    if (tokens[0].kind == Tok::Name && isPunct(tokens[1], ":")) {
        st.label = ps.defName(tokens[0]);
        ps.i = 2;
    }
    if (ps.error.empty())
        ps.parseStatement(st);
    // The statement rules stop after what they need, so leftovers show up here: "ORG 5 6" gives
    // "unexpected '6'".
    if (ps.error.empty() && !ps.atEnd())
        ps.fail("unexpected " + ps.shown());
    // A bad statement keeps a label that was parsed before the error. The passes still define it,
    // so one faulty line does not make the references to its label fail too.
    if (!ps.error.empty()) {
        report(p, Severity::Error, index, ps.error);
        st.bad = true;
    }
}

} // namespace vantor::as
