// Expression and statement trees.  Node kinds reuse the token numbers of
// the scanner (character codes for one-character operators) plus a few
// kinds of their own for casts, calls, argument lists, statement
// sequences, blocks, labels and whole functions.
#pragma once

#include <cstdint>

#include "symt/pool.h"

namespace vantor {

struct value;
struct link;
struct symbol;

// Node types.
constexpr int EX_OP = 0;      // operator or statement node, payload kind
constexpr int EX_VALUE = 1;   // value leaf, payload leafval
constexpr int EX_TYPE = 2;    // type leaf, payload lnk

// Node kinds of the tree that are not tokens.
constexpr int FUNCTION = 5;     // left = function leaf, right = body
constexpr int CAST = 334;       // left = type leaf, right = operand
constexpr int CALL = 335;       // left = function, right = arguments
constexpr int ARG_LIST = 336;   // left = last argument, right = earlier ones
constexpr int STMT_SEQ = 337;   // left, right = two statements in order
constexpr int BLOCK = 338;      // right = statements, s1 = declarations
constexpr int LABEL = 339;      // left = label leaf, right = statement

// One statement field: by node kind a symbol, a list, a node or a number.
union exprWord {
    std::intptr_t num;
    symbol* sym;
    value* val;
    struct expr* node;
    void* ptr;
};

struct expr {
    int type;            // EX_OP, EX_VALUE or EX_TYPE
    int used;            // 1 when the parent uses the node's value
    int level;           // block level when made
    union {
        int kind;        // EX_OP: node kind
        value* leafval;  // EX_VALUE
        link* lnk;       // EX_TYPE
    } payload;
    exprWord s1, s2, s3, s4, s5, s6;   // statement fields
    char name1[30];      // FOR: continue label
    char name2[30];      // FOR: test label
    char name3[32];      // FOR: break label
    int line;            // input line when made
    expr* left;          // first child
    expr* right;         // second child
};

inline constexpr int kExprPoolSize = 10240;
extern Pool<expr, kExprPoolSize> exprPool;

// Creates the node pool.
void initExpr();

} // namespace vantor
