// Rule actions of expressions: one operator node per rule, with the
// operands marked as used by their parent.
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

expr* valueLeaf(value* v)
{
    return newExpr(EX_VALUE, v);
}

expr* identifierLeaf(symbol* s)
{
    return valueLeaf(symbolValue(s));
}

expr* operatorNode(int kind, expr* left, expr* right)
{
    return newNode(kind, markUsed(left), markUsed(right));
}

// The member name after "." or "->" is a symbol of its own that the
// look-up of identifiers leaves alone; the identifier's record is dropped
// unless it is an earlier declaration.
expr* memberNode(int kind, expr* object, symbol* member)
{
    symbol* name = newSymbol(member->name, blockLevel);
    name->flags |= ismember;
    if ((member->flags & redecl) == 0)
        freeSymbol(member);
    // The leaf's value (and every copy of the tree) only names the record,
    // so inside a function it goes back after the function.
    if (blockLevel > 0)
        keepWithLabels(name);
    return newNode(kind, markUsed(object), valueLeaf(symbolValue(name)));
}

// The newest argument goes left, the earlier ones right.
expr* argumentList(expr* earlier, expr* last)
{
    return newNode(ARG_LIST, markUsed(last), markUsed(earlier));
}

expr* sizeofTypeName(link* type)
{
    expr* size = sizeofNode(type);
    freeLinkChain(type);
    return size;
}

expr* castNode(link* type, expr* operand)
{
    return newNode(CAST, newExpr(EX_TYPE, type), markUsed(operand));
}

expr* conditionalNode(expr* condition, expr* yes, expr* no)
{
    expr* alternatives = newNode(':', markUsed(yes), markUsed(no));
    return newNode('?', markUsed(condition), markUsed(alternatives));
}

namespace {

// An increment, a decrement, a call or an assignment anywhere in the tree.
bool hasSideEffects(const expr* n)
{
    if (n == nullptr || n->type != EX_OP)
        return false;
    switch (n->payload.kind) {
    case INC_OP: case DEC_OP: case CALL: case '=': case MUL_ASSIGN: case DIV_ASSIGN: case MOD_ASSIGN:
    case ADD_ASSIGN: case SUB_ASSIGN: case LEFT_ASSIGN: case RIGHT_ASSIGN: case AND_ASSIGN: case XOR_ASSIGN:
    case OR_ASSIGN:
        return true;
    default:
        return hasSideEffects(n->left) || hasSideEffects(n->right);
    }
}

} // namespace

// "=" and the bitwise compound assignments are nodes of their own; the
// other compound assignments become "x = x op y" with a copy of x, unless
// generating x twice would apply its side effects twice: then they stay
// nodes of their own too, and x is generated once.
expr* assignmentNode(expr* target, int op, expr* source)
{
    expr* left = markUsed(target);
    expr* right = markUsed(source);
    int binary = 0;
    switch (op) {
    case MUL_ASSIGN: binary = '*'; break;
    case DIV_ASSIGN: binary = '/'; break;
    case MOD_ASSIGN: binary = '%'; break;
    case ADD_ASSIGN: binary = '+'; break;
    case SUB_ASSIGN: binary = '-'; break;
    case LEFT_ASSIGN: binary = LEFT_OP; break;
    case RIGHT_ASSIGN: binary = RIGHT_OP; break;
    default: return newNode(op, left, right);
    }
    if (hasSideEffects(left))
        return newNode(op, left, right);
    return newNode('=', copyExpr(left), markUsed(newNode(binary, left, right)));
}

expr* commaNode(expr* left, expr* right)
{
    return newNode(',', clearUsed(left), markUsed(right));
}

} // namespace vantor
