// Statement code: the jumps, labels and returns that the grammar lowered
// the statements into.  Every label is local to the function being
// compiled: its assembly text is "_", the function's name and the label's
// own text.
#include <cstdio>

#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The label's own text: the assembly name of its symbol when it has one.
const char* labelText(value* v)
{
    if (v->sym != nullptr)
        copyName(v->name, kValueNameSize, v->sym->rname[0] != '\0' ? v->sym->rname : v->sym->name);
    return v->name;
}

const char* functionName()
{
    return currentFunction != nullptr ? currentFunction->name : "";
}

// The type a function gives back: what follows its function declarator.
link* resultType(const symbol* f)
{
    if (f == nullptr)
        return nullptr;
    for (link* l = f->type; l != nullptr; l = l->next) {
        if (l->lclass == DECLARATOR && l->dcltype == DCL_FUNCTION)
            return l->next;
    }
    return nullptr;
}

bool isVoidSpecifier(const link* type)
{
    return type != nullptr && type->lclass == SPECIFIER && type->noun == NOUN_VOID;
}

// The returned value in DPL, DPH and B, converted to the result type.
void loadResult(link* result, value* v)
{
    const int c = compareTypes(result, v->type);
    if (c < 0)
        v = genCast(result, v);
    else if (c == 0)
        report(61);
    if (!isDirect(v))
        v = prepareOperand(v);
    const int n = isVoidSpecifier(v->type) ? 0 : valueSize(v);
    value* const targets[] = {regDPL, regDPH, regB};
    for (int i = 0; i < n && i < 3; ++i)
        emit(OP_MOV, targets[i], operandByte(v, i));
    freeValueList(v);
}

} // namespace

value* localLabel(const char* text)
{
    return textf("_%s%s", functionName(), text);
}

void genLabel(expr* leaf)
{
    value* v = leaf != nullptr ? leaf->payload.leafval : nullptr;
    if (v == nullptr)
        return;
    emit(OP_LABEL, localLabel(labelText(v)));
    freeValueList(v);
    leaf->payload.leafval = nullptr;
}

void genGoto(expr* leaf)
{
    value* v = leaf != nullptr ? leaf->payload.leafval : nullptr;
    if (v == nullptr) {
        report(64);
        return;
    }
    const char* text = labelText(v);
    if (hashFind(labelTable, nullptr, text) != nullptr)
        emit(OP_LJMP, localLabel(text));
    else
        report(58, text);
    freeValueList(v);
    leaf->payload.leafval = nullptr;
}

void genReturn(value* v)
{
    link* result = resultType(currentFunction);
    if (v != nullptr) {
        if (isVoidSpecifier(result) && !isVoidSpecifier(v->type)) {
            report(59);
            freeValueList(v);
        } else {
            loadResult(result, v);
        }
    } else if (!isVoidSpecifier(result)) {
        report(60);
    }
    if (currentFunction != nullptr)
        emit(OP_LJMP, textf("_%s_RET", currentFunction->rname));
}

} // namespace vantor
