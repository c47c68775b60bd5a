// Rule actions of declarators, pointers, parameters, type names,
// initializers and the identifier rule.
#include <string>

#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

link* newDeclarator(int kind)
{
    link* l = newLink();
    l->lclass = DECLARATOR;
    l->dcltype = kind;
    return l;
}

bool reused(const symbol* s)
{
    return (s->flags & redecl) != 0;
}

// The function declarators of the declarator being built, counted from
// its name outwards ("(*pick(void))(int)" has two): the parameters of the
// first are the symbol's own, those of any later one belong to the
// function a pointer in the chain points to.
const symbol* countedDeclarator = nullptr;
int functionDeclarators = 0;

// The position of the function declarator just met, 0 for the first.
int nextFunctionDeclarator(const symbol* s)
{
    if (s != countedDeclarator) {
        countedDeclarator = s;
        functionDeclarators = 0;
    }
    return functionDeclarators++;
}

// The DCL_FUNCTION link at `position` among those of the chain, or none.
link* functionLinkAt(link* chain, int position)
{
    for (link* l = chain; l != nullptr; l = l->next) {
        if (l->lclass == DECLARATOR && l->dcltype == DCL_FUNCTION && position-- == 0)
            return l;
    }
    return nullptr;
}

// Parameters whose types have been copied onto a function link: the
// values go, and with them the parameters' own records (never filed).
void dropParameters(value* parameters)
{
    for (value* p = parameters; p != nullptr; p = p->next) {
        if (p->sym != nullptr && !reused(p->sym))
            freeSymbol(p->sym);
        p->sym = nullptr;
    }
    freeValueList(parameters);
}

namespace {

constexpr int kMaxArrayElements = 0xFFFF;

} // namespace

// A DCL_ARRAY link of the constant size, or none (message 3) when the
// size is not a constant.  `size` none makes an array of 0 elements.
link* arrayLink(expr* size, bool constantRequired)
{
    if (size == nullptr)
        return newDeclarator(DCL_ARRAY);
    value* v = genExpr(markUsed(size));   // the size is wanted, see constantOf
    link* array = nullptr;
    const link* spec = v != nullptr ? getSpec(v->type) : nullptr;
    if (!constantRequired || (spec != nullptr && spec->sclass == SC_LITERAL)) {
        array = newDeclarator(DCL_ARRAY);
        array->nelem = constValue(v);
        // No space of the 8051 holds more than 65535 elements; a size out
        // of range is reported and taken as 1, so that nothing overflows.
        if (array->nelem < 0 || array->nelem > kMaxArrayElements) {
            reportError(lineNumber, "array size " + std::to_string(array->nelem) + " out of range (0 to " +
                                        std::to_string(kMaxArrayElements) + ")");
            array->nelem = 1;
        }
    } else {
        report(Msg::ConstantExpected);
    }
    freeValueList(v);
    freeExpr(size);
    return array;
}

// Appends `tail` to an abstract chain.  A specifier the chain ends with
// (qualifiers after its last asterisk, "char * const") stays last, as it
// does in a named declarator: declarators go in front of it and a tail
// ending in a specifier merges into it.
link* appendAbstract(link* chain, link* tail)
{
    link* before = nullptr;
    link* last = chain;
    while (last != nullptr && last->next != nullptr) {
        before = last;
        last = last->next;
    }
    if (last == nullptr || last->lclass != SPECIFIER || tail == nullptr)
        return appendChain(chain, tail);
    if (before != nullptr)
        before->next = nullptr;
    else
        chain = nullptr;
    link* rest = getSpec(tail) != nullptr ? mergeSpecifiers(last, tail) : appendChain(tail, last);
    return appendChain(chain, rest);
}

} // namespace

void resetDeclarators()
{
    countedDeclarator = nullptr;
    functionDeclarators = 0;
}

symbol* pointerDeclarator(link* pointer, symbol* declarator)
{
    if (declarator != nullptr && !reused(declarator))
        addToChain(declarator, 0, pointer);
    return declarator;
}

symbol* attributedDeclarator(symbol* declarator, link* attributes)
{
    if (declarator != nullptr && !reused(declarator))
        addToChain(declarator, 0, attributes);
    return declarator;
}

symbol* arrayDeclarator(symbol* declarator, expr* size)
{
    link* array = arrayLink(size, true);
    if (declarator != nullptr && array != nullptr && reused(declarator)) {
        // The earlier declaration has the type; "extern int b[];" learns
        // its size from the definition.
        link* first = declarator->type;
        if (first != nullptr && first->lclass == DECLARATOR && first->dcltype == DCL_ARRAY && first->nelem == 0)
            first->nelem = array->nelem;
        freeLink(array);
        return declarator;
    }
    if (declarator != nullptr && array != nullptr)
        addToChain(declarator, 0, array);
    return declarator;
}

void enterParameters()
{
    ++blockLevel;
}

symbol* functionDeclarator(symbol* declarator)
{
    if (declarator == nullptr)
        return nullptr;
    nextFunctionDeclarator(declarator);
    if (!reused(declarator))
        addToChain(declarator, DCL_FUNCTION, nullptr);
    return declarator;
}

// The first function declarator's parameters are the symbol's args (the
// cells of a function, the parameters of a pointer to one).  Where the
// function is not the symbol itself, its link also carries their types,
// so that a copy of the type (a typedef's, a pointer's value) can still
// be called; the parameters of any later declarator are kept on the link
// alone.
symbol* prototypeDeclarator(symbol* declarator, value* parameters)
{
    --blockLevel;
    if (declarator == nullptr)
        return nullptr;
    const int position = nextFunctionDeclarator(declarator);
    if (!reused(declarator))
        addToChain(declarator, DCL_FUNCTION, nullptr);
    parameters = reverseValueList(parameters);
    link* function = functionLinkAt(declarator->type, position);
    const bool own = position == 0 && function == declarator->type;
    if (function != nullptr && !own && function->params == nullptr)
        function->params = copyParamTypes(parameters);
    if (position == 0 && reused(declarator) && (declarator->flags & hasbody) != 0) {
        // Declared again after its definition: the parameters keep the
        // places the body reads them from.
        dropParameters(parameters);
    } else if (position == 0) {
        // A function declared again (its definition after the prototype)
        // takes the new list; the earlier one goes back.
        if (declarator->args != nullptr && declarator->args != parameters)
            dropParameters(declarator->args);
        declarator->args = parameters;
    } else {
        dropParameters(parameters);
    }
    return declarator;
}

symbol* oldStyleDeclarator(symbol* declarator, symbol* identifiers)
{
    if (declarator != nullptr) {
        report(Msg::OldStyleDeclaration, declarator->name);
        if (!reused(declarator))
            freeSymbol(declarator);
    }
    // Records of earlier declarations met among the names stay filed.
    for (symbol* s = identifiers; s != nullptr;) {
        symbol* following = s->next;
        if (!reused(s))
            freeSymbol(s);
        s = following;
    }
    return nullptr;
}

link* pointerStep(link* space)
{
    return space != nullptr ? space : newDeclarator(DCL_POINTER);
}

link* pointerSpace(int token)
{
    switch (token) {
    case PTR_XDATA: return newDeclarator(DCL_FPOINTER);
    case PTR_CODE: return newDeclarator(DCL_CPOINTER);
    case PTR_DATA: return nullptr;
    case PTR_GENERIC: return newDeclarator(DCL_GPOINTER);
    default: return newDeclarator(optGenericPointers ? DCL_GPOINTER : DCL_POINTER);
    }
}

link* pointerWithSpecifiers(link* step, link* specs, link* rest)
{
    if (specs != nullptr && rest != nullptr) {
        // Qualifiers between two asterisks would put a specifier in the
        // middle of the chain, where it would read as the type pointed
        // to; a pointer link has no place for them, so they go.
        freeLinkChain(specs);
        specs = nullptr;
    }
    if (specs != nullptr) {
        specs->next = rest;
        step->next = specs;
    } else {
        step->next = rest;
    }
    return step;
}

value* prependValue(value* list, value* newest)
{
    if (newest == nullptr)
        return list;
    newest->next = list;
    return newest;
}

namespace {

// The pointer kind that reaches an array of the element specifier's
// storage class: the space the caller's array lies in.
int arrayPointerKind(const link* spec)
{
    switch (spec != nullptr ? spec->sclass : SC_DEFAULT) {
    case SC_XDATA: return DCL_FPOINTER;
    case SC_CODE:
    case SC_CONST: return DCL_CPOINTER;
    case SC_DATA:
    case SC_IDATA: return DCL_POINTER;
    default: break;
    }
    if (optGenericPointers)
        return DCL_GPOINTER;
    return optLargeModel ? DCL_FPOINTER : DCL_POINTER;
}

// A parameter declared as an array is a pointer to its element, one
// declared as a function a pointer to the function, as C adjusts them:
// callers pass an address, and the cell holds the address only.
link* adjustParameterType(link* type)
{
    if (type == nullptr || type->lclass != DECLARATOR)
        return type;
    if (type->dcltype == DCL_ARRAY) {
        link* spec = getSpec(type);
        type->dcltype = arrayPointerKind(spec);
        type->nelem = 0;
        // The storage class named where the array lies, not the cell.
        if (spec != nullptr && spec->sclass != SC_REGISTER)
            spec->sclass = SC_DEFAULT;
        return type;
    }
    if (type->dcltype == DCL_FUNCTION) {
        link* pointer = newLink();
        pointer->lclass = DECLARATOR;
        pointer->dcltype = DCL_CPOINTER;
        pointer->next = type;
        return pointer;
    }
    return type;
}

} // namespace

value* namedParameter(link* specs, symbol* declarator)
{
    if (declarator == nullptr) {
        freeLinkChain(specs);
        return nullptr;
    }
    addToChain(declarator, 0, specs);
    declarator->type = adjustParameterType(declarator->type);
    declarator->etype = getSpec(declarator->type);
    return symbolValue(declarator);
}

value* unnamedParameter(link* type)
{
    value* v = newValue();
    v->type = adjustParameterType(type);
    v->etype = getSpec(v->type);
    return v;
}

// A type name is built like the declarator of a named object: the
// declarator links in their order, then the specifiers at the end.
link* abstractTypeName(link* specs, link* declarator)
{
    link* type = appendAbstract(declarator, specs);
    // "(void (*)())" names a code pointer, as a declared one is.
    fixPointerChain(type);
    return type;
}

// "*[3]" is an array of pointers: the suffixes come first, as they do for
// a named declarator, and the pointer links follow them.
link* pointerToAbstract(link* pointer, link* direct)
{
    return appendAbstract(direct, pointer);
}

link* abstractArray(link* inner, expr* size)
{
    link* array = arrayLink(size, false);
    return appendAbstract(inner, array);
}

link* abstractFunction(link* inner, value* parameters)
{
    link* function = newLink();
    function->lclass = DECLARATOR;
    function->dcltype = DCL_FUNCTION;
    parameters = reverseValueList(parameters);
    function->params = copyParamTypes(parameters);
    dropParameters(parameters);
    return appendAbstract(inner, function);
}

initList* expressionInitializer(expr* e)
{
    return newInitList(INIT_NODE, markUsed(e));
}

initList* bracedInitializer(initList* elements)
{
    return newInitList(INIT_DEEP, reverseInitList(elements));
}

initList* prependInitializer(initList* list, initList* newest)
{
    newest->next = list;
    return newest;
}

symbol* identifierSymbol(std::string_view name)
{
    auto* known = static_cast<symbol*>(hashFind(symbolTable, nullptr, name));
    symbol* s = nullptr;
    if (known != nullptr && known->level == blockLevel) {
        known->flags |= redecl;
        s = known;
    } else {
        s = newSymbol(name, blockLevel);
    }
    // A new declarator of the name: its function declarators are counted
    // anew.
    if (s == countedDeclarator)
        countedDeclarator = nullptr;
    return s;
}

} // namespace vantor
