// Calls, shared by the call itself (call.cpp) and the passing of its
// arguments (args.cpp).
#pragma once

namespace vantor {

struct expr;
struct link;
struct symbol;
struct value;

// Numbers the return labels (FCALLn) of calls through a pointer.
extern int fcallCount;

// The callee: its declaration (for the parameters) and how it takes them.
struct Callee {
    symbol* sym = nullptr;          // the function, or the pointer it is called through
    const value* params = nullptr;  // the declared parameters, first first
    bool stacked = false;           // arguments on a stack instead of cells
    bool indirect = false;          // called through a pointer in registers
};

// A parameter's type as its function sees it: the symbol's, whose
// declaration checks made pointers to functions code pointers.
const link* paramType(const value* p);

// Pairs the arguments with the parameters from the end and passes them,
// last first; returns the bytes pushed as stacked arguments.
int passArgs(const Callee& c, expr* t);

} // namespace vantor
