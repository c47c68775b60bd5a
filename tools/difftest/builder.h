// The generator's working state: the program's lines so far, the objects in
// scope, the functions that can be called, and the operations that make
// expressions and statements.  Each operation appends matching text to both
// renderings.
#pragma once

#include <string>
#include <vector>

#include "gen.h"
#include "model.h"

namespace vantor::difftest {

struct Function {
    std::string name;
    Base result = Base::SI;
    std::vector<Base> params;
    bool pure = false;          // writes nothing but its own locals and parameters
    bool reentrant = false;
    bool recursive = false;     // its first parameter counts the depth down
    int level = 0;              // calls only functions of a lower level
};

// An lvalue in both texts.
struct Place {
    std::string d, h;
    Base t = Base::SI;
    bool simple = false;        // a plain variable (no index, no pointer)
};

class Builder {
public:
    Builder(std::uint64_t seed, Features features, const Shape& shape);
    Program build();

private:
    // Program structure (program.cpp).
    void declareStructs();
    void declareGlobals();
    void declareFunction(int index);
    void defineFunction(Function& f);
    void defineRecursive(Function& f);
    void defineMain();
    void checksumLines();
    std::string spaceWord(Space s) const;
    std::string pointerWord(PtrKind k) const;
    std::string structText(int sdef, bool host) const;

    // Expressions (expr.cpp).
    Ex expr(Base t, int depth);
    Ex leaf(Base t);
    Ex constant(Base t);
    Ex binary(Base t, int depth);
    Ex unary(Base t, int depth);
    Ex compare(Base t, int depth);
    Ex logic(Base t, int depth);
    Ex conditional(Base t, int depth);
    Ex shift(Base t, int depth);
    Ex cast(Base t, int depth);
    Ex call(Base t, int depth, bool pureOnly);
    Ex divisor(Base t, int depth);
    Ex index(int len, int depth);
    Ex operand(Base t, int depth);          // never a constant
    Ex truthy(int depth);                   // a condition of any type
    Ex convert(const Ex& e, Base to);       // a safe conversion, cast or not
    bool readable(Base t) const;
    bool place(Base t, bool forWrite, int depth, Place& out);

    // Statements (stmt.cpp).
    void block(int count, int depth);
    void statement(int depth);
    void assignment(int depth);
    void compound(int depth);
    void incdec();
    void ifStatement(int depth);
    void loop(int depth);
    void switchStatement(int depth);
    void gotoStatement(int depth);
    void callStatement();
    void pointerStatement();
    void emit(const std::string& d, const std::string& h, LineKind kind = LineKind::Statement);
    int open(const std::string& d, const std::string& h, LineKind kind = LineKind::Statement);
    void close(int first, const std::string& d = "}", const std::string& h = "}");
    std::string indent() const { return std::string(static_cast<std::size_t>(indent_) * 4, ' '); }
    Obj* freeCounter();
    std::string newLabel();

    Random rnd_;
    Features f_;
    Shape shape_;
    std::vector<Line> lines_;
    std::vector<StructDef> structs_;
    std::vector<Obj> globals_;
    std::vector<Obj> locals_;            // parameters, locals and counters of the function being made
    std::vector<Function> functions_;
    Function* current_ = nullptr;        // null in main
    bool inMain_ = false;
    int indent_ = 0;
    int loopDepth_ = 0;
    int switchDepth_ = 0;
    int labelCount_ = 0;
    std::vector<std::string> pendingLabels_;   // forward goto targets still to be placed
};

} // namespace vantor::difftest
