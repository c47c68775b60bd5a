// The generator's picture of a program while it is being built: the four
// scalar types with their rules, the objects in scope, and a small random
// source that gives the same numbers for a seed on every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gen.h"

namespace vantor::difftest {

// The scalar types of the common subset.
enum class Base { SC, UC, SI, UI };   // signed char, unsigned char, int, unsigned int

bool isChar(Base t);
bool isSigned(Base t);
Base withSign(Base t, bool isSigned);      // the type of t's size with that signedness
std::string vantorType(Base t);            // "signed char", "unsigned int", ...
std::string hostType(Base t);              // "int8_t", "uint16_t", ...
long minOf(Base t);
long maxOf(Base t);

// The dialect's result type of a binary operator (+ - * / % & | ^) on
// operands of types l and r: C's with a 16-bit int, except that + - & | ^
// of two chars (of the first one's signedness; & | ^ of a signed and an
// unsigned one unsigned) and / % of two unsigned chars stay char.  False when the pair is not generated.  `op` is the
// operator text.
bool binaryResult(const std::string& op, Base l, Base r, Base& result);

// The host's text of `l op r` (a binary operator of binaryResult) whose
// result has the type `result`: operands of an unsigned int operation are
// taken to 16 bits and then to uint32_t, so that the host neither overflows
// nor divides a sign-extended value; the result is converted to its type.
std::string hostOperation(const std::string& op, Base result, const std::string& l, const std::string& r);

// One generated expression in both texts.
struct Ex {
    std::string d;           // the dialect's text
    std::string h;           // the host's text
    Base t = Base::SI;
    bool isConst = false;    // a literal (the dialect folds it)
    long value = 0;          // a literal's number
};

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    std::uint64_t next();
    int below(int n);                 // 0 .. n-1
    int range(int lo, int hi);        // lo .. hi
    bool chance(int percent);
    template <class T> const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

private:
    std::uint64_t state_;
};

enum class Space { Default, Data, Idata, Xdata };
enum class PtrKind { Data, Xdata, Generic };

struct Field {
    std::string name;
    Base t;
    int len = 0;             // 0 for a scalar member
};

struct StructDef {
    std::string name;        // the tag
    std::vector<Field> fields;
};

enum class ObjKind { Scalar, Array, Struct, StructArray, Pointer };

// What a pointer points at: one object of this shape (element 0 of an
// array, or the object itself).
struct Target {
    ObjKind kind = ObjKind::Scalar;   // Scalar, Array or Struct
    Base t = Base::SI;
    int len = 0;                      // Array
    int sdef = -1;                    // Struct
};

struct Obj {
    std::string name;
    ObjKind kind = ObjKind::Scalar;
    Base t = Base::SI;                // Scalar, Array
    int len = 0;                      // Array, StructArray
    int sdef = -1;                    // Struct, StructArray
    Space space = Space::Default;
    // Pointer
    PtrKind pk = PtrKind::Data;
    Target target;
    std::vector<std::string> targets; // the objects it may point at
    // Where it lives and how it may be used.
    bool global = true;
    bool counter = false;             // a loop counter: read, never written by statements
    int lo = 0, hi = 0;               // a counter's values inside its loop: lo .. hi-1
    bool live = false;                // a counter inside its loop
};

} // namespace vantor::difftest
