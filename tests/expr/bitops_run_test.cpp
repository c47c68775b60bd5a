// Shifts and bitwise operators run for real: each case's code is
// generated in-process from operands in every kind of place (a literal,
// direct, indirect and external data, a register variable), its result
// stored into external data; all cases of a table form one program,
// assembled and run once, optimised and with the optimiser off.  The
// expected bytes follow C: a right shift of a signed value keeps the
// sign, a char is shifted as a char, a bitwise result has the width of
// the wider operand.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "run8051.h"
#include "val/val.h"

namespace vantor {
namespace {

enum class Where { Literal, Data, Idata, Xdata, Register };

struct Operand {
    Where where;
    int bytes;        // 1 (char) or 2 (int)
    bool isUnsigned;
    int number;
};

Operand lit(int n, int bytes = 2, bool u = false) { return {Where::Literal, bytes, u, n}; }
Operand in(Where w, int bytes, bool u, int n) { return {w, bytes, u, n}; }

struct Case {
    Operand left;
    int op;   // LEFT_OP, RIGHT_OP, '&', '^', '|'
    Operand right;
};

// C's result of the case, as the bytes of the result's width.
int extend(const Operand& o)
{
    const int n = o.number & (o.bytes == 1 ? 0xFF : 0xFFFF);
    if (o.isUnsigned)
        return n;
    return o.bytes == 1 ? static_cast<std::int8_t>(n) : static_cast<std::int16_t>(n);
}

int resultBytes(const Case& c)
{
    if (c.op == LEFT_OP || c.op == RIGHT_OP)
        return c.left.bytes;
    return c.left.bytes > c.right.bytes ? c.left.bytes : c.right.bytes;
}

std::vector<std::uint8_t> expected(const Case& c)
{
    const int a = extend(c.left);
    const int b = extend(c.right);
    int r = 0;
    switch (c.op) {
    case LEFT_OP: r = b >= 32 ? 0 : static_cast<int>(static_cast<unsigned>(a) << b); break;
    case RIGHT_OP: r = a >> (b >= 31 ? 31 : b); break;
    case '&': r = a & b; break;
    case '^': r = a ^ b; break;
    default: r = a | b; break;
    }
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < resultBytes(c); ++k)
        bytes.push_back(static_cast<std::uint8_t>(r >> (8 * k)));
    return bytes;
}

class BitOpsRun : public AccessTest {
public:
    // The operand of a case: made, and given its number by code that runs
    // before the case's own.  The cell is one address in every space.
    value* operand(const Operand& o, const char* cell)
    {
        link* type = spec(o.bytes == 1 ? NOUN_CHAR : NOUN_INT, o.isUnsigned ? isunsigned : 0);
        const unsigned n = static_cast<unsigned>(o.number);
        if (o.where == Where::Literal) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", n & (o.bytes == 1 ? 0xFF : 0x7FFF));
            value* v = intConstant(text);
            // A number above 7FFFH is written as one, with its sign.
            if ((n & 0x8000) != 0 && o.bytes == 2)
                getSpec(v->type)->v.v_int = static_cast<std::int16_t>(n & 0xFFFF);
            if (o.bytes == 1)
                getSpec(v->type)->noun = NOUN_CHAR;
            if (o.isUnsigned)
                getSpec(v->type)->sflags |= isunsigned;
            freeLinkChain(type);
            return v;
        }
        if (o.where == Where::Register) {
            value* first = takeTemps(o.bytes, type);
            freeLinkChain(type);
            int k = 0;
            for (value* r = first; r != nullptr; r = r->next, ++k) {
                r->flags |= iskept;
                r->flags &= ~isfresh;
                text("\tMOV\t%s,#0%02XH", r->name, (n >> (8 * k)) & 0xFF);
            }
            kept_.push_back(first);
            first->flags |= islval;
            return first;
        }
        memmap* map = o.where == Where::Data ? dataMap : (o.where == Where::Idata ? idataMap : xdataMap);
        for (int k = 0; k < o.bytes; ++k) {
            const unsigned byte = (n >> (8 * k)) & 0xFF;
            if (o.where == Where::Data) {
                text("\tMOV\t_%s+%d,#0%02XH", cell, k, byte);
            } else if (o.where == Where::Idata) {
                text("\tMOV\tR0,#_%s+%d", cell, k);
                text("\tMOV\t@R0,#0%02XH", byte);
            } else {
                text("\tMOV\tDPTR,#_%s+%d", cell, k);
                text("\tMOV\tA,#0%02XH", byte);
                text("\tMOVX\t@DPTR,A");
            }
        }
        return variable(cell, type, map);
    }

    // One case: the operation, then its result stored at _R<k> in
    // external data.
    void generate(const Case& c, int k)
    {
        value* left = operand(c.left, c.left.where == Where::Literal ? "" : "la");
        value* right = operand(c.right, "ra");
        emit(OP_FLUSH);
        // As the generation walk leaves them: the right operand prepared
        // unless it is directly addressable, both entered as live.
        if (!isDirect(right))
            right = prepareOperand(right);
        valueWanted = 1;
        value* result = nullptr;
        if (c.op == LEFT_OP || c.op == RIGHT_OP)
            result = genShift(left, right, c.op == LEFT_OP ? Shift::Left : Shift::Right);
        else
            result = genBitwise(left, right, c.op);
        const int n = resultBytes(c);
        EXPECT_EQ(valueSize(result), n) << "case " << k;
        emit(OP_MOV, regDPTR, textf("#_R%d", k));
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                emit(OP_INC, regDPTR);
            emit(OP_MOV, regA, operandByte(result, i));
            emit(OP_MOVX, textValue("@DPTR"), regA);
        }
        freeValueList(result);
        emit(OP_FLUSH);
        for (value* r : kept_) {
            for (value* b = r; b != nullptr; b = b->next)
                b->flags &= ~iskept;
            freeValueList(r);
        }
        kept_.clear();
        EXPECT_EQ(busyTempCount(), 0) << "case " << k;
    }

    // All cases as one program; the result cells are dumped in order.
    vantortest::CRun run(const std::vector<Case>& cases, bool optimise)
    {
        restartCase();
        optNoOptimise = optimise ? 0 : 1;
        std::string body;
        int total = 0;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            generate(cases[k], static_cast<int>(k));
            total += resultBytes(cases[k]);
        }
        emit(OP_FLUSH);
        body = vantortest::fileText(out_);
        std::string cells;
        for (std::size_t k = 0; k < cases.size(); ++k)
            cells += "_R" + std::to_string(k) + ":\tDS\t" + std::to_string(resultBytes(cases[k])) + "\n";
        const std::string program = "\tDSEG\tAT\t030H\n_la:\tDS\t2\n_ra:\tDS\t2\n"
                                    "\tISEG\tAT\t080H\n"
                                    "\tXSEG\tAT\t0200H\n" + cells +
                                    "\tCSEG\tAT\t0\n\tUSING\t0\n\tMOV\t_SP,#07H\n" + body +
                                    "CASES_DONE:\n\tSJMP\tCASES_DONE\n\t$INCLUDE(libs.a51)\n\tEND\n";
        vantortest::CProgram settings;
        settings.stopAt = vantortest::StopAt::Label;
        settings.stopLabel = "CASES_DONE";
        settings.dumps = {{vantortest::Space::Xram, 0x200, static_cast<std::uint16_t>(0x200 + total - 1)}};
        if (std::getenv("BITOPS_SHOW") != nullptr)
            std::fputs(program.c_str(), stderr);
        return vantortest::runA51(vantortest::defaultToolchain(), program, settings);
    }

    void check(const std::vector<Case>& cases)
    {
        std::vector<std::uint8_t> want;
        for (const Case& c : cases) {
            const std::vector<std::uint8_t> bytes = expected(c);
            want.insert(want.end(), bytes.begin(), bytes.end());
        }
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(optimise ? "optimised" : "optimiser off (-b)");
            const vantortest::CRun r = run(cases, optimise);
            ASSERT_TRUE(vantortest::memoryIs(r, 0, want)) << describe(cases, r);
        }
    }

    // Which case owns which bytes of the dump, for a failure message.
    static std::string describe(const std::vector<Case>& cases, const vantortest::CRun& r)
    {
        std::string text;
        std::size_t at = 0;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::vector<std::uint8_t> want = expected(cases[k]);
            bool same = !r.sim.dumps.empty();
            for (std::size_t i = 0; same && i < want.size(); ++i)
                same = at + i < r.sim.dumps[0].size() && r.sim.dumps[0][at + i] == want[i];
            if (!same)
                text += "case " + std::to_string(k) + " differs\n";
            at += want.size();
        }
        return text;
    }

private:
    void text(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[128];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        emit(OP_TEXT, textValue(line));
    }

    std::vector<value*> kept_;
};

// The operands of the shift tables: signed and unsigned chars and ints,
// negative ones among them.
const Operand kShifted[] = {
    {Where::Data, 2, false, -12345}, {Where::Data, 2, true, 0xB5A3}, {Where::Data, 1, false, -93},
    {Where::Data, 1, true, 0xA5},
};

TEST_F(BitOpsRun, EveryConstantShiftCount)
{
    std::vector<Case> cases;
    for (const Operand& v : kShifted) {
        for (int count = 0; count <= 16; ++count) {
            cases.push_back({v, LEFT_OP, lit(count)});
            cases.push_back({v, RIGHT_OP, lit(count)});
        }
    }
    check(cases);
}

TEST_F(BitOpsRun, EveryVariableShiftCount)
{
    std::vector<Case> cases;
    for (const Operand& v : kShifted) {
        for (int count = 0; count <= 16; ++count) {
            // The count as an int and as a char, in data and in external data.
            const Operand n = count % 2 == 0 ? in(Where::Data, 2, false, count) : in(Where::Xdata, 1, true, count);
            cases.push_back({v, LEFT_OP, n});
            cases.push_back({v, RIGHT_OP, n});
        }
    }
    check(cases);
}

TEST_F(BitOpsRun, ShiftedValuesFromEverywhere)
{
    const std::vector<Case> cases = {
        {in(Where::Register, 2, false, -2), RIGHT_OP, lit(1)},
        {in(Where::Register, 2, false, -32768), RIGHT_OP, lit(8)},
        {in(Where::Register, 1, false, -128), RIGHT_OP, lit(3)},
        // A register variable as the count.
        {in(Where::Data, 2, false, 0x4321), LEFT_OP, in(Where::Register, 2, false, 4)},
        {in(Where::Idata, 2, false, -300), RIGHT_OP, lit(2)},
        {in(Where::Idata, 1, true, 0x81), LEFT_OP, lit(1)},
        {in(Where::Xdata, 2, true, 0x8001), RIGHT_OP, lit(15)},
        {in(Where::Xdata, 2, false, 0x8001), RIGHT_OP, lit(15)},
        {lit(-1000), RIGHT_OP, in(Where::Data, 1, true, 3)},
        {lit(0x00F0, 2, true), LEFT_OP, in(Where::Idata, 2, false, 6)},
        {in(Where::Data, 2, false, 5), LEFT_OP, in(Where::Data, 2, false, 0)},
    };
    check(cases);
}

TEST_F(BitOpsRun, BitwiseOnMixedWidths)
{
    std::vector<Case> cases;
    const Operand values[] = {
        in(Where::Data, 1, false, -91),    in(Where::Data, 1, true, 0xC6),   in(Where::Data, 2, false, 0x5AF0),
        in(Where::Data, 2, true, 0x9C3A),  in(Where::Idata, 1, false, 0x3C), in(Where::Xdata, 2, false, -2),
        in(Where::Register, 1, true, 0x81), in(Where::Register, 2, false, 0x0FF0),
    };
    const Operand others[] = {
        in(Where::Data, 2, false, 0x1234), in(Where::Xdata, 1, false, -16), in(Where::Idata, 1, true, 0xF0),
        lit(0x0F0F), lit(0x7F, 1, false), in(Where::Register, 2, true, 0xA55A),
    };
    for (int op : {'&', '^', '|'}) {
        for (const Operand& a : values) {
            for (const Operand& b : others) {
                if (a.where == Where::Register && b.where == Where::Register)
                    continue;
                cases.push_back({a, op, b});
            }
        }
        // A constant first is the same operation with the operands swapped.
        cases.push_back({lit(0x0F), op, in(Where::Data, 2, false, 0x1234)});
    }
    check(cases);
}

} // namespace
} // namespace vantor
