/*
 * Turns expression trees and type chains into short strings and gives the grammar tests access to
 * maps, error counts and symbols. treeText() recurses through a tree, calling kindName() for
 * operators, leafText() for values and chainText() for types. The remaining helpers read the state
 * of the compilation, or detach parts of a function's tree before it is compiled.
 */
#include "grammar_fixture.h"

#include <initializer_list>

#include "driver/diag.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// A token whose code is below 256 is its own character, so '+' prints as "+". A named kind missing
// from the switch prints as "#" and its number, so a test still sees a definite text.
std::string kindName(int kind)
{
    switch (kind) {
    case LEFT_OP: return "<<";
    case RIGHT_OP: return ">>";
    case LE_OP: return "<=";
    case GE_OP: return ">=";
    case EQ_OP: return "==";
    case NE_OP: return "!=";
    case AND_OP: return "&&";
    case OR_OP: return "||";
    case AND_ASSIGN: return "&=";
    case XOR_ASSIGN: return "^=";
    case OR_ASSIGN: return "|=";
    case INC_OP: return "++";
    case DEC_OP: return "--";
    case PTR_OP: return "->";
    case SIZEOF: return "sizeof";
    case STRING_CAT: return "cat";
    case CAST: return "cast";
    case CALL: return "call";
    case ARG_LIST: return "args";
    case STMT_SEQ: return "seq";
    case BLOCK: return "block";
    case LABEL: return "label";
    case FUNCTION: return "function";
    case IF: return "if";
    case SWITCH: return "switch";
    case WHILE: return "while";
    case FOR: return "for";
    case GOTO: return "goto";
    case RETURN: return "return";
    default: break;
    }
    if (kind > 0 && kind < 256)
        return std::string(1, static_cast<char>(kind));
    return "#" + std::to_string(kind);
}

// The order of the tests matters: a value with a symbol prints the symbol's name even when its
// type is a literal. A literal whose chain starts with a declarator is a string and is quoted;
// another literal prints its integer. What is neither prints the value's own name.
std::string leafText(const value* v)
{
    if (v == nullptr)
        return "none";
    if (v->sym != nullptr)
        return v->sym->name;
    const link* spec = getSpec(v->type);
    if (spec != nullptr && spec->sclass == SC_LITERAL) {
        if (v->type->lclass == DECLARATOR)
            return std::string("\"") + (spec->v.v_text != nullptr ? spec->v.v_text : "") + "\"";
        return std::to_string(spec->v.v_int);
    }
    return v->name;
}

std::string labelName(const symbol* s)
{
    return s != nullptr ? s->name : "none";
}

} // namespace

std::string treeText(const expr* n)
{
    if (n == nullptr)
        return "-";
    if (n->type == EX_VALUE)
        return leafText(n->payload.leafval);
    if (n->type == EX_TYPE)
        return "<" + chainText(n->payload.lnk) + ">";
    // The payload is read as an operator kind here because value and type nodes, which use other
    // members of it, have returned above.
    const int kind = n->payload.kind;
    std::string head = kindName(kind);
    std::string extra;
    // The meaning of s1, s2 and s3 depends on the kind: s1 is a symbol for IF, WHILE and BLOCK but
    // a node for FOR. A new case must read the member its kind fills.
    switch (kind) {
    case IF:
        head += "[" + labelName(n->s1.sym) + "]";
        break;
    case WHILE:
        head += "[" + labelName(n->s1.sym) + " " + labelName(n->s2.sym) + "]";
        break;
    case SWITCH:
        head += "[" + std::to_string(n->s3.num) + "]";
        break;
    case FOR:
        head += std::string("[") + n->name1 + " " + n->name2 + " " + n->name3 + "]";
        // FOR returns here because its parts hang on s1, s2 and s3 as well as right; the common
        // ending would print left and right alone.
        return "(" + head + " " + treeText(n->s2.node) + " " + treeText(n->s1.node) + " " +
               treeText(n->s3.node) + " " + treeText(n->right) + ")";
    case BLOCK: {
        std::string names;
        // The block's declarations are listed along their next links, so two symbols a and b give
        // "block{a b}".
        for (const symbol* s = n->s1.sym; s != nullptr; s = s->next)
            names += (names.empty() ? "" : " ") + std::string(s->name);
        head += "{" + names + "}";
        break;
    }
    default:
        break;
    }
    return "(" + head + " " + treeText(n->left) + " " + treeText(n->right) + ")";
}

// Walks the chain from the outermost declarator to the specifier, so an array of three pointers to
// char reads "array[3] ptr char". Flags such as unsigned are not shown, and a null chain gives an
// empty string.
std::string chainText(const link* chain)
{
    std::string text;
    for (const link* l = chain; l != nullptr; l = l->next) {
        if (!text.empty())
            text += " ";
        if (l->lclass == DECLARATOR) {
            switch (l->dcltype) {
            case DCL_POINTER: text += "ptr"; break;
            case DCL_FPOINTER: text += "fptr"; break;
            case DCL_CPOINTER: text += "cptr"; break;
            case DCL_GPOINTER: text += "gptr"; break;
            case DCL_ARRAY: text += "array[" + std::to_string(l->nelem) + "]"; break;
            case DCL_FUNCTION: text += "func"; break;
            default: text += "?"; break;
            }
            continue;
        }
        switch (l->noun) {
        case NOUN_INT: text += "int"; break;
        case NOUN_CHAR: text += "char"; break;
        case NOUN_VOID: text += "void"; break;
        case NOUN_STRUCT: text += "struct"; break;
        case NOUN_BIT: text += "bit"; break;
        case NOUN_SBIT: text += "sbit"; break;
        default: text += "?"; break;
        }
    }
    return text;
}

// Passing null leaves no map out, which lets a test require that nothing was placed in the listed
// maps.
std::string GrammarTest::otherMapsText(const memmap* except)
{
    std::string text;
    for (const memmap* map : {xstackMap, istackMap, constMap, stringMap, dataMap, xdataMap, idataMap,
                              bitMap, overlayMap, sfrMap, regMap, sbitMap}) {
        if (map != except)
            text += mapText(map);
    }
    return text;
}

int GrammarTest::errors() const
{
    return errorCount - messageCount(75);
}

// The block's list is cleared once its head is saved, so the caller alone holds the declarations.
// Call it before takeBody(), which clears function->right and would leave nothing to find. A
// function without a body gives null.
symbol* GrammarTest::takeDeclarations(expr* function)
{
    expr* block = function->right;
    if (block == nullptr)
        return nullptr;
    symbol* declarations = block->s1.sym;
    block->s1.sym = nullptr;
    skipPoolCheck();
    return declarations;
}

void GrammarTest::takeBody(expr* function)
{
    function->right = nullptr;
    skipPoolCheck();
}

// The cast holds because symbolTable's entries are symbols; structTable, for one, holds structdef
// records and needs another cast.
symbol* GrammarTest::findSymbol(const std::string& name)
{
    return static_cast<symbol*>(hashFind(symbolTable, nullptr, name));
}

} // namespace vantor
