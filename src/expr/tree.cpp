// Expression and statement trees: the constructors the grammar actions
// call, deep copy, release and the marks that say whether a node's value
// is used.
#include <cstdio>
#include <initializer_list>

#include "driver/diag.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "front/tokens.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

expr* takeNode(int type)
{
    expr* n = exprPool.get();
    n->type = type;
    n->used = 0;
    n->line = lineNumber;
    n->level = blockLevel;
    return n;
}

bool isSingleLiteral(const value* v)
{
    return v != nullptr && v->type != nullptr && v->type->lclass == SPECIFIER && v->type->next == nullptr
           && v->type->sclass == SC_LITERAL;
}


} // namespace

expr* newExpr(int type, int kind)
{
    expr* n = takeNode(type);
    if (type == EX_OP)
        n->payload.kind = kind;
    return n;
}

expr* newExpr(int type, value* leafval)
{
    expr* n = takeNode(type);
    if (type >= EX_OP && type <= 3)
        n->payload.leafval = leafval;
    return n;
}

expr* newExpr(int type, link* lnk)
{
    expr* n = takeNode(type);
    if (type >= EX_OP && type <= 3)
        n->payload.lnk = lnk;
    return n;
}

expr* newNode(int kind, expr* left, expr* right)
{
    expr* n = newExpr(EX_OP, kind);
    n->left = left;
    n->right = right;
    return n;
}

void freeExpr(expr* n)
{
    if (n == nullptr)
        return;
    freeExpr(n->right);
    freeExpr(n->left);
    if (n->type == EX_OP && n->payload.kind == FOR) {
        // A for loop keeps its test, step and three labels beside the
        // tree; its left child is the initialization.
        for (expr* part : {n->s1.node, n->s3.node, n->s4.node, n->s5.node, n->s6.node})
            freeExpr(part);
        if (n->s2.node != n->left)
            freeExpr(n->s2.node);
    }
    exprPool.release(n);
}

namespace {

// A leaf's value, and the identifier's own record unless it is a label's
// or a member name of a function (given back with the function's labels),
// an earlier declaration the identifier came back as, or a filed symbol.
void dropLeaf(expr* n, bool labelLeaf)
{
    value* v = n->payload.leafval;
    symbol* own = v != nullptr ? v->sym : nullptr;
    const bool lent = labelLeaf || (own != nullptr && (own->flags & ismember) != 0 && own->level > 0);
    const bool member = own != nullptr && (own->flags & ismember) != 0;
    if (own != nullptr && !lent && (own->flags & redecl) == 0
        && (member || hashFind(symbolTable, own, own->name) != own))
        freeSymbol(own);
    freeValueList(v);
    n->payload.leafval = nullptr;
}

void dropNode(expr* n, bool labelLeaf)
{
    if (n == nullptr)
        return;
    if (n->type == EX_VALUE) {
        dropLeaf(n, labelLeaf);
    } else if (n->type == EX_TYPE) {
        freeLinkChain(n->payload.lnk);
        n->payload.lnk = nullptr;
    } else {
        const int kind = n->payload.kind;
        dropNode(n->left, kind == LABEL || kind == GOTO);
        dropNode(n->right, false);
        if (kind == FOR) {
            for (exprWord* part : {&n->s1, &n->s3, &n->s4, &n->s5, &n->s6}) {
                dropNode(part->node, false);
                part->node = nullptr;
            }
            if (n->s2.node != n->left)
                dropNode(n->s2.node, false);
            n->s2.node = nullptr;
        }
        n->left = n->right = nullptr;
    }
    freeExpr(n);
}

} // namespace

void dropTree(expr* n)
{
    dropNode(n, false);
}

namespace {

// The lent records of the function being compiled.
symbol* lentSymbols[kSymbolPoolSize];
int lentCount = 0;

} // namespace

void lendSymbol(symbol* s)
{
    if (s != nullptr && lentCount < kSymbolPoolSize)
        lentSymbols[lentCount++] = s;
}

void releaseLentSymbols()
{
    for (int i = 0; i < lentCount; ++i) {
        symbol* s = lentSymbols[i];
        // A function that was not compiled leaves its labels filed.
        hashDelete(labelTable, s, s->name);
        freeSymbol(s);
    }
    lentCount = 0;
}

void forgetLentSymbols()
{
    lentCount = 0;
}

namespace {

// A copy of a label symbol the statement nodes name: like the symbol
// itself it is given back with the function's labels.
symbol* lentCopy(const symbol* label)
{
    symbol* copy = copySymbol(label);
    if (copy != nullptr)
        lendSymbol(copy);
    return copy;
}

} // namespace

expr* copyExpr(const expr* n)
{
    if (n == nullptr)
        return nullptr;
    expr* copy = exprPool.get();
    copy->type = n->type;
    copy->used = n->used;
    copy->line = n->line;
    copy->level = n->level;
    if (n->type == EX_VALUE) {
        copy->payload.leafval = copyValue(n->payload.leafval);
        // The name after "." or "->" is a record of its own, lent out.
        const symbol* own = copy->payload.leafval != nullptr ? copy->payload.leafval->sym : nullptr;
        if (own != nullptr && (own->flags & ismember) != 0)
            lendSymbol(copy->payload.leafval->sym);
        return copy;
    }
    if (n->type == EX_TYPE) {
        copy->payload.lnk = copyChain(n->payload.lnk);
        return copy;
    }
    copy->payload = n->payload;
    switch (n->payload.kind) {
    case IF:
        copy->s1.sym = lentCopy(n->s1.sym);
        break;
    case SWITCH:
        if (n->s1.val != nullptr)
            copy->s1.val = copyValue(n->s1.val);
        copy->s2.num = n->s2.num & 0xFF;
        copy->s3 = n->s3;
        break;
    case WHILE:
        copy->s1.sym = lentCopy(n->s1.sym);
        copy->s2.sym = lentCopy(n->s2.sym);
        break;
    case FOR:
        copy->s1.node = copyExpr(n->s1.node);
        // The initialization is also the left child: one copy serves both.
        if (n->s2.node != n->left)
            copy->s2.node = copyExpr(n->s2.node);
        copy->s3.node = copyExpr(n->s3.node);
        copy->s5.node = copyExpr(n->s5.node);
        copy->s4.node = copyExpr(n->s4.node);
        copy->s6.node = copyExpr(n->s6.node);
        copyName(copy->name1, sizeof copy->name1, n->name1);
        copyName(copy->name2, sizeof copy->name2, n->name2);
        copyName(copy->name3, sizeof copy->name3, n->name3);
        break;
    case BLOCK:
        copy->s1.sym = copySymbolList(n->s1.sym);
        copy->s2 = n->s2;
        break;
    default:
        break;
    }
    copy->left = copyExpr(n->left);
    copy->right = copyExpr(n->right);
    if (n->payload.kind == FOR && n->s2.node == n->left)
        copy->s2.node = copy->left;
    // The label of a LABEL or GOTO node is a copy of a label symbol.
    const bool labelLeaf = (n->payload.kind == LABEL || n->payload.kind == GOTO) && copy->left != nullptr
                           && copy->left->type == EX_VALUE && copy->left->payload.leafval != nullptr;
    if (labelLeaf)
        lendSymbol(copy->left->payload.leafval->sym);
    return copy;
}

expr* markUsed(expr* n)
{
    if (n != nullptr)
        n->used = 1;
    return n;
}

expr* clearUsed(expr* n)
{
    if (n != nullptr) {
        n->used = 0;
        if (n->type == EX_OP) {
            clearUsed(n->left);
            clearUsed(n->right);
        }
    }
    return n;
}

expr* sizeofNode(const link* type)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", typeSize(type));
    return newExpr(EX_VALUE, intConstant(text));
}

expr* functionNode(symbol* sym, expr* body)
{
    auto* f = static_cast<symbol*>(hashFind(symbolTable, sym, sym->name));
    if (f == nullptr) {
        hashInsert(symbolTable, sym, sym->name, sym->level);
        f = sym;
    }
    currentFunction = f;
    nameParameters(f);
    return newNode(FUNCTION, newExpr(EX_VALUE, symbolValue(f)), body);
}

expr* blockNode(symbol* decls, expr* stmts)
{
    expr* n = newNode(BLOCK, nullptr, stmts);
    n->s1.sym = decls;
    n->level += 1;
    return n;
}

expr* labelNode(symbol* sym, expr* stmt)
{
    auto* same = static_cast<symbol*>(hashFind(symbolTable, nullptr, sym->name));
    if (same != nullptr && same->level == sym->level)
        sym = newSymbol(sym->name, sym->level);
    if (hashFind(labelTable, nullptr, sym->name) != nullptr)
        report(Msg::LabelRedefined, sym->name);
    else
        hashInsert(labelTable, sym, sym->name, sym->level);
    expr* n = newNode(LABEL, newExpr(EX_VALUE, symbolValue(sym)), stmt);
    n->line = 0;
    return n;
}

expr* caseNode(expr* sw, expr* e, expr* stmt)
{
    if (sw == nullptr) {
        report(Msg::CaseWithoutSwitch);
        freeExpr(e);
        freeExpr(stmt);
        return nullptr;
    }
    value* v = genExpr(markUsed(e));   // the label's value is wanted
    freeExpr(e);
    if (!isSingleLiteral(v)) {
        report(Msg::CaseNotConstant);
        freeValueList(v);
        freeExpr(stmt);
        return nullptr;
    }
    value** end = &sw->s1.val;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = v;
    char text[kCaseLabelSize];
    caseLabelText(text, sizeof text, static_cast<int>(sw->s3.num), constValue(v));
    return labelNode(newSymbol(text, 0), stmt);
}

expr* defaultNode(expr* sw, expr* stmt)
{
    if (sw == nullptr) {
        report(Msg::CaseWithoutSwitch);
        freeExpr(stmt);
        return nullptr;
    }
    sw->s2.num = 1;
    char text[kCaseLabelSize];
    std::snprintf(text, sizeof text, "_default_%d", static_cast<int>(sw->s3.num));
    return labelNode(newSymbol(text, 0), stmt);
}

} // namespace vantor
