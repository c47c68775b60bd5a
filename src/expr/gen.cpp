// The generation walk: every expression node is generated with its
// operands in a fixed order and handed to its operator; statement nodes
// go to genStatement; value leaves are resolved against the symbol table.
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

int valueWanted = 0;

namespace {

// Raised while the function leaf of a call is resolved.
int calleeByName = 0;

// Kinds whose right operand is generated (and prepared) before the left.
bool isRightFirst(int kind)
{
    switch (kind) {
    case '[': case '.': case PTR_OP: case '&': case '|': case '^': case '*': case '-': case '+':
    case '~': case '!': case LEFT_OP: case RIGHT_OP: case CAST: case '/': case '%': case '>':
    case '<': case LE_OP: case GE_OP: case EQ_OP: case NE_OP: case '=': case STRING_CAT:
        return true;
    default:
        return false;
    }
}

// The finished operand: loaded unless it can stay, and entered in the
// saved-register list while the other operand is generated.
value* finishOperand(value* v)
{
    if (v != nullptr && !isDirectValue(v))
        v = prepareOperand(v);
    markSaved(v);
    return v;
}

// A piece of a joined string: its text, not a literal of the string pool
// (only the joined text is filed there, by its user).
value* stringPiece(expr* n)
{
    // The leaf hands out its own value, as any leaf does (the joining
    // gives it back), but without going into the string pool.
    if (n != nullptr && n->type == EX_VALUE) {
        value* v = n->payload.leafval;
        n->payload.leafval = nullptr;
        return v;
    }
    return genExpr(n);
}

value* generate(expr* n)
{
    const int kind = n->payload.kind;
    value* left = nullptr;
    value* right = nullptr;
    if (kind == STRING_CAT) {
        right = stringPiece(n->right);
        left = stringPiece(n->left);
    } else if (isRightFirst(kind)) {
        right = genExpr(n->right);
        // A member name is only a name; the pieces of a joined string are
        // texts to be joined, not operands to be loaded.
        if (kind != '.' && kind != PTR_OP && kind != STRING_CAT)
            right = finishOperand(right);
        const int lease = leaseOf(right);
        left = genExpr(n->left);
        // A right operand pushed while the left one was generated comes
        // back now, before the operator reads its type or its bytes.
        right = reclaim(right, lease);
    }
    const bool unary = n->right == nullptr;
    switch (kind) {
    case '!': return genLogicalNot(left);
    case '~': return genComplement(left);
    case '+': return unary ? genUnaryMinus(kind, left) : genAdd(left, right);
    case '-': return unary ? genUnaryMinus(kind, left) : genSubtract(left, right);
    case '*': return unary ? genIndirection(left) : genMultiply(left, right);
    case '/': return genDivide(left, right);
    case '%': return genModulo(left, right);
    case '&': return unary ? genAddressOf(left) : genBitwise(left, right, kind);
    case '^':
    case '|': return genBitwise(left, right, kind);
    case LEFT_OP: return genShift(left, right, Shift::Left);
    case RIGHT_OP: return genShift(left, right, Shift::Right);
    case '<': case '>': case LE_OP: case GE_OP: case EQ_OP: case NE_OP:
        return genCompare(left, right, kind);
    case AND_OP:
    case OR_OP: return genLogicalAndOr(n);
    case '?': return genConditional(n->left, n->right);
    case '=': return genAssign(left, right);
    case AND_ASSIGN: case XOR_ASSIGN: case OR_ASSIGN: case MUL_ASSIGN: case DIV_ASSIGN: case MOD_ASSIGN:
    case ADD_ASSIGN: case SUB_ASSIGN: case LEFT_ASSIGN: case RIGHT_ASSIGN:
        return genCompoundAssign(kind, n->left, n->right);
    case CAST: {
        // The left child is the type leaf: the target chain is its payload.
        // The result has a copy of its own, so the leaf's chain goes back
        // like the value of a value leaf.
        freeValueList(left);
        if (n->left == nullptr)
            return genCast(nullptr, right);
        value* result = genCast(n->left->payload.lnk, right);
        freeLinkChain(n->left->payload.lnk);
        n->left->payload.lnk = nullptr;
        return result;
    }
    case '[': return genIndex(left, right);
    case '.': return genMember(left, right);
    case PTR_OP: return genPtrMember(left, right);
    case INC_OP:
    case DEC_OP: {
        value* operand = genExpr(n->right);
        value* other = genExpr(n->left);
        const int postfix = operand == nullptr ? 1 : 0;
        if (operand == nullptr)
            operand = other;
        else
            freeValueList(other);
        return genIncDec(postfix, operand, kind == INC_OP ? 1 : -1);
    }
    case ',':
        freeValueList(genExpr(n->left));
        return genExpr(n->right);
    case SIZEOF: {
        ++suppressDepth;
        value* operand = genExpr(n->right);
        --suppressDepth;
        expr* size = sizeofNode(operand != nullptr ? operand->type : nullptr);
        value* result = size->payload.leafval;
        freeExpr(size);
        freeValueList(operand);
        return result;
    }
    case STRING_CAT: return concatStrings(left, right);
    case CALL: {
        // A function named in the call is called, not used as an address.
        const bool named = n->left != nullptr && n->left->type == EX_VALUE;
        calleeByName += named ? 1 : 0;
        value* f = genExpr(n->left);
        calleeByName -= named ? 1 : 0;
        return genCall(f, n->right);
    }
    default:
        clearSaved();
        return genStatement(n);
    }
}

} // namespace

value* genExpr(expr* n)
{
    if (n == nullptr)
        return nullptr;
    if (n->type == EX_VALUE)
        return leafValue(n->payload.leafval);
    if (n->type == EX_READY)
        return n->payload.leafval;
    if (n->type != EX_OP)
        return nullptr;   // a type leaf: its chain is the node's payload
    const int kind = n->payload.kind;
    if (kind != FUNCTION && kind != STMT_SEQ && kind != BLOCK)
        curLine = n->line;
    const int raise = n->used != 0 ? 1 : 0;
    valueWanted += raise;
    value* result = generate(n);
    valueWanted -= raise;
    return result;
}

value* genStatement(expr* n)
{
    if (n == nullptr)
        return nullptr;
    if (n->type == EX_VALUE)
        return leafValue(n->payload.leafval);
    if (n->type != EX_OP)
        return nullptr;
    switch (n->payload.kind) {
    case FUNCTION: {
        ++calleeByName;   // the definition names its function
        value* f = genExpr(n->left);
        --calleeByName;
        compileFunction(f, n->right);
        return f;
    }
    case IF: genIf(n); return nullptr;
    case SWITCH: genSwitch(n); return nullptr;
    case WHILE: genWhile(n); return nullptr;
    case FOR: genFor(n); return nullptr;
    case GOTO:
        genGoto(n->left);
        return genExpr(n->right);
    case RETURN:
        genReturn(genExpr(n->right));
        return nullptr;
    case STMT_SEQ:
        freeValueList(genExpr(n->left));
        // No operand waits across statements.
        clearSaved();
        freeValueList(genExpr(n->right));
        return nullptr;
    case BLOCK: compileBlock(n); return nullptr;
    case LABEL:
        genLabel(n->left);
        return genExpr(n->right);
    default:
        return nullptr;
    }
}

value* leafValue(value* v)
{
    if (v == nullptr)
        return nullptr;
    link* spec = v->etype;
    if (spec != nullptr && spec->sclass == SC_LITERAL && v->type != nullptr && v->type->lclass == DECLARATOR
        && v->type->dcltype == DCL_ARRAY) {
        const int number = addString(spec->v.v_text != nullptr ? spec->v.v_text : "");
        formatName(v->name, kValueNameSize, "%s%d", "_str_", number);
        spec->sclass = SC_CODE;
        spec->map = constMap;
    }
    symbol* own = v->sym;
    if (own == nullptr || (own->flags & ismember) != 0)
        return v;
    auto* found = static_cast<symbol*>(hashFind(symbolTable, nullptr, own->name));
    if (found == nullptr) {
        report(Msg::UndefinedIdentifier, own->name);
        freeLinkChain(own->type);
        own->type = own->etype = newIntSpec();
        own->etype->map = dataMap;
        found = own;
    }
    found->flags |= isref;
    // A function used other than by calling it may be called through a
    // pointer from anywhere.
    if (found->type != nullptr && found->type->lclass == DECLARATOR && found->type->dcltype == DCL_FUNCTION
        && calleeByName == 0)
        noteAddressTaken(found);
    if ((found->flags & inregs) != 0 && found->regs != nullptr) {
        value* regs = found->regs;
        // The registers stand for the variable: the identifier's own value
        // and symbol, and the type copy of the previous use, go back.
        if (own != found)
            freeSymbol(own);
        freeValueList(v);
        freeLinkChain(regs->type);
        regs->type = copyChain(found->type);
        regs->etype = getSpec(regs->type);
        regs->flags = (regs->flags | islval) & ~(isliteral | isderef);
        regs->sym = found;
        return regs;
    }
    if (found != own) {
        freeValueList(v);
        freeSymbol(own);
        return symbolValue(found);
    }
    freeLinkChain(v->type);
    v->type = copyChain(found->type);
    v->etype = getSpec(v->type);
    // A symbol not yet given an assembly name keeps the name the value
    // was made with ("_" and the C name).
    if (found->rname[0] != '\0')
        copyName(v->name, kValueNameSize, found->rname);
    return v;
}

} // namespace vantor
