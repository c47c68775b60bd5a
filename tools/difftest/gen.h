// The program generator of the differential tester: random, well-defined C
// programs in the common subset of the 8051 dialect and the host's C, each
// ending in a checksum that main returns.
//
// Every program is produced twice, line for line: once for vantor (the
// dialect's types and storage classes) and once for the host compiler, where
// fixed-width types stand in for the 8051's (int is int16_t, char is int8_t
// or uint8_t) and every intermediate result is converted to the type the
// dialect gives it, so 16-bit int arithmetic wraps and char plus, minus,
// bitwise and shifts stay char on the host as well.
//
// The generator only builds expressions whose value is defined and the
// same under the dialect's rules and under C's (with a 16-bit int): shift
// counts stay below the width, divisors are never zero (and never -1),
// indexes stay inside their arrays, && and || have no side effects, no
// operator has two constant operands (the dialect folds those in 32-bit
// arithmetic without the char rules), and no char is compared with a
// constant it cannot hold (that comparison is folded too).  A char sum or
// difference takes the first operand's signedness (a char constant is
// never first in such a sum: + adds it second), & | ^ of two chars of
// different signedness are unsigned, and a signed value meets an unsigned
// constant as C has it.  A char constant that is not
// negative is an unsigned byte to the dialect: with an unsigned char it is
// divided by div AB and the quotient stays an unsigned char.
//
// Records: Features (what the programs may use), Shape (how big they are),
// Line and Program (the two texts, line for line).
// Operations: generate, parseFeatures, featureNames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::difftest {

// One switch per construct family; a program uses only the enabled ones.
enum class Feature : unsigned {
    AddSub,      // binary + and -
    Mul,         // *
    DivMod,      // / and %
    Unary,       // unary -, ~ and !
    Compare,     // < > <= >= == !=
    Logic,       // && and ||
    Cond,        // ?:
    Shift,       // << and >>
    Bitwise,     // & | ^
    Cast,        // explicit conversions between the four scalar types
    Compound,    // += -= *= /= %= <<= >>= &= |= ^=
    IncDec,      // ++ and -- statements
    If,          // if and if/else
    Loops,       // while, do/while and for over counters
    Switch,      // switch with case, default and break
    Goto,        // forward goto inside a function
    Calls,       // calls of ordinary functions with parameters
    Reentrant,   // reentrant functions, one of them recursive
    Arrays,      // arrays and indexing
    Structs,     // structures, member access, arrays of structures
    Pointers,    // pointers into internal data and external data
    Spaces,      // objects placed in data, idata and xdata
    Count
};

constexpr unsigned kFeatureCount = static_cast<unsigned>(Feature::Count);

struct Features {
    std::uint32_t bits = 0;
    bool has(Feature f) const { return (bits >> static_cast<unsigned>(f)) & 1u; }
    Features& set(Feature f, bool on = true)
    {
        const std::uint32_t m = 1u << static_cast<unsigned>(f);
        bits = on ? (bits | m) : (bits & ~m);
        return *this;
    }
    static Features all() { return Features{(1u << kFeatureCount) - 1u}; }
};

// The name of each feature, as the command line writes it.
std::string_view featureName(Feature f);
// "all", "none", or a comma-separated list of names, each optionally
// preceded by '-' to remove it from what came before ("all,-goto").
// False with the bad word in `error`.
bool parseFeatures(std::string_view text, Features& out, std::string& error);
// The enabled features as a comma-separated list.
std::string featureNames(Features f);

struct Shape {
    int globals = 8;        // scalar globals
    int arrays = 3;         // global arrays (with Arrays)
    int functions = 4;      // besides main
    int statements = 12;    // statements per function body (top level)
    int depth = 3;          // expression depth
};

// Kinds of lines, for the reducer: a statement can be taken out with the
// lines it spans; pinned lines (declarations, initial assignments, returns,
// headers) stay.
enum class LineKind { Pinned, Statement, Function, Global };

struct Line {
    std::string vantor;     // the dialect's text
    std::string host;       // the host's text
    LineKind kind = LineKind::Pinned;
    int last = 0;           // index of the last line of what this line starts
    std::string name;       // Function and Global: the name it defines
};

struct Program {
    std::uint64_t seed = 0;
    Features features;
    std::vector<Line> lines;

    std::string vantorText() const;   // the source for vantor
    std::string hostText() const;     // the source for the host compiler
};

Program generate(std::uint64_t seed, Features features, const Shape& shape = Shape{});

} // namespace vantor::difftest
