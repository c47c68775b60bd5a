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
    // A bit is returned as the number 0 or 1, not as the byte that holds
    // it.
    if (isBitValue(v))
        v = bitAsByte(v);
    const int c = compareTypes(result, v->type);
    if (c < 0) {
        checkPointerReach(result, v, " return ", functionName());
        v = genCast(result, v);
    }
    else if (c == 0)
        report(Msg::ReturnValueMismatch);
    if (!isDirectValue(v))
        v = prepareOperand(v);
    const int n = isVoidSpecifier(v->type) ? 0 : valueSize(v);
    value* const targets[] = {regDPL, regDPH, regB};
    for (int i = 0; i < n && i < 3; ++i)
        emit(OP_MOV, targets[i], operandByte(v, i));
    freeValueList(v);
}

// A switch on a constant goes straight to its case.
void jumpToConstantCase(const expr* node, value* v, value* cases)
{
    const int number = static_cast<int>(node->s3.num);
    const int k = constValue(v);
    freeValueList(v);
    for (value* c = cases; c != nullptr; c = c->next) {
        if (constValue(c) == k) {
            char text[kCaseLabelSize];
            caseLabelText(text, sizeof text, number, k);
            emit(OP_LJMP, localLabel(text));
            return;
        }
    }
    emit(OP_LJMP, node->s2.num != 0 ? textf("_%s_default_%d", functionName(), number)
                                    : textf("_%s_swBrk_%d", functionName(), number));
}

} // namespace

void caseLabelText(char* buffer, int size, int switchNumber, int caseValue)
{
    if (caseValue < 0)
        std::snprintf(buffer, static_cast<std::size_t>(size), "_case_%d_m%lld", switchNumber,
                      -static_cast<long long>(caseValue));   // the most negative int too
    else
        std::snprintf(buffer, static_cast<std::size_t>(size), "_case_%d_%d", switchNumber, caseValue);
}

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
        report(Msg::BreakOutOfContext);
        return;
    }
    const char* text = labelText(v);
    if (hashFind(labelTable, nullptr, text) != nullptr)
        emit(OP_LJMP, localLabel(text));
    else
        report(Msg::LabelUndefined, text);
    freeValueList(v);
    leaf->payload.leafval = nullptr;
}

void genReturn(value* v)
{
    link* result = resultType(currentFunction);
    if (v != nullptr) {
        if (isVoidSpecifier(result) && !isVoidSpecifier(v->type)) {
            report(Msg::VoidReturnsValue);
            freeValueList(v);
        } else {
            loadResult(result, v);
        }
    } else if (!isVoidSpecifier(result)) {
        report(Msg::CannotReturnValue);
    }
    if (currentFunction != nullptr)
        emit(OP_LJMP, textf("_%s_RET", currentFunction->rname));
}

void genSwitch(expr* node)
{
    const int number = static_cast<int>(node->s3.num);
    value* v = genExpr(node->left);
    const bool integral = v != nullptr && typeIsSpecifier(v)
                          && (v->type->noun == NOUN_INT || v->type->noun == NOUN_CHAR || v->type->noun == NOUN_BIT
                              || v->type->noun == NOUN_SBIT);
    value* cases = node->s1.val;
    node->s1.val = nullptr;
    if (!integral) {
        report(Msg::NonIntegralSwitch);
        freeValueList(v);
        freeValueList(cases);
        return;
    }
    if (isConstant(v)) {
        jumpToConstantCase(node, v, cases);
    } else {
        value* r = isBitValue(v) ? bitAsByte(v) : prepareOperand(v);
        const int n = valueSize(r);
        const bool isUnsigned = (specOf(r)->sflags & isunsigned) != 0;
        for (value* c = cases; c != nullptr; c = c->next) {
            const int k = constValue(c);
            // A char compared with a case value it cannot hold never
            // matches it.
            if (n == 1 && (k < (isUnsigned ? 0 : -128) || k > (isUnsigned ? 255 : 127)))
                continue;
            char text[kCaseLabelSize];
            caseLabelText(text, sizeof text, number, k);
            // "_slbl" and the case label's own text after "_case".
            value* next = textf("_slbl%s", text + 5);
            for (int i = 0; i < n; ++i)
                emit(OP_CJNE, operandByte(r, i), byteText(k >> (8 * i)), textValue(next->name));
            emit(OP_LJMP, localLabel(text));
            emit(OP_LABEL, next);
        }
        freeValueList(r);
        emit(OP_LJMP, node->s2.num != 0 ? textf("_%s_default_%d", functionName(), number)
                                        : textf("_%s_swBrk_%d", functionName(), number));
    }
    freeValueList(cases);
    freeValueList(genExpr(node->right));
}

} // namespace vantor
