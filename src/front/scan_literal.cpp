// Literal values for the scanner's CONSTANT and STRING_LITERAL tokens,
// kept here until the constants module provides intConstant, charConstant
// and stringConstant; the scanner then calls those instead and this file
// goes.  The records are the same: a value whose type is a private chain
// ending in a specifier of storage class SC_LITERAL.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/diag.h"
#include "front/scan.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// Makes a value whose type chain is a single specifier link, so type and etype point at the same
// record. The callers then store the literal through etype.
value* literal(int noun)
{
    value* v = newValue();
    link* spec = newLink();
    spec->lclass = SPECIFIER;
    spec->noun = noun;
    spec->sclass = SC_LITERAL;
    v->type = v->etype = spec;
    v->flags = isliteral;
    return v;
}

} // namespace

value* scannerIntConstant(std::string_view text)
{
    value* v = literal(NOUN_INT);
    const std::string t(text);
    link* spec = v->etype;
    if (t.find_first_of("uU") != std::string::npos)
        spec->sflags |= isunsigned;
    if (t.find_first_of("lL") != std::string::npos)
        spec->sflags |= islong;
    // An "x" decides for hex before the leading zero is looked at, so 0x10 is not taken as octal.
    // A lone "0" has no second character and stays a signed decimal.
    const bool hex = t.find_first_of("xX") != std::string::npos;
    const bool octal = !hex && t.size() > 1 && t[0] == '0';
    unsigned number = 0;
    int signedNumber = 0;
    if (hex || octal) {
        // Conversion stops at the first character that is no digit of the base, so suffix letters
        // need no stripping: 0x1FuL gives 31.
        std::sscanf(t.c_str(), hex ? "%x" : "%o", &number);
        spec->sflags |= isunsigned;
        spec->v.v_int = static_cast<int>(number);
    } else if (spec->sflags & isunsigned) {
        std::sscanf(t.c_str(), "%u", &number);
        spec->v.v_int = static_cast<int>(number);
    } else {
        std::sscanf(t.c_str(), "%d", &signedNumber);
        spec->v.v_int = signedNumber;
    }
    if (!hex && std::strtoll(t.c_str(), nullptr, 10) > 32767)
        report(82, t.c_str());
    return v;
}

value* scannerCharConstant(std::string_view text)
{
    value* v = literal(NOUN_CHAR);
    const std::string t(text);
    // Index 0 holds the opening quote. The cast sign-extends the character, so byte 0xE9 becomes
    // -23.
    int code = t.size() > 1 ? static_cast<signed char>(t[1]) : 0;
    if (t.size() > 2 && t[1] == '\\') {
        unsigned number = 0;
        switch (t[2]) {
        case 'a': code = 7; break;
        case 'b': code = 8; break;
        case 'f': code = 12; break;
        case 'n': code = 10; break;
        case 'r': code = 13; break;
        case 't': code = 9; break;
        case 'v': code = 11; break;
        // Octal reading starts at the 0 itself, hex reading after the x; both end at the closing
        // quote. '\012' gives 10 and '\x41' gives 65.
        case '0': std::sscanf(t.c_str() + 2, "%o", &number); code = static_cast<int>(number); break;
        case 'x': std::sscanf(t.c_str() + 3, "%x", &number); code = static_cast<int>(number); break;
        default: code = static_cast<signed char>(t[2]); break;
        }
    }
    v->etype->v.v_int = code;
    return v;
}

value* scannerStringConstant(std::string_view text)
{
    value* v = literal(NOUN_CHAR);
    link* array = newLink();
    array->lclass = DECLARATOR;
    array->dcltype = DCL_ARRAY;
    array->nelem = static_cast<int>(text.size());
    // The array link goes in front of the specifier: type now starts at the array, while etype
    // still reaches the specifier that holds the text.
    array->next = v->etype;
    v->type = array;
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        reportOutOfMemory("val", static_cast<int>(text.size() + 1));
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Escapes are copied undecoded, both characters at once, so an escaped quote survives
        // while bare quotes are dropped. The six characters "a\"b" become the four a\"b. The copy
        // never outgrows the source text, so size + 1 bytes also hold the terminator.
        if (text[i] == '\\' && i + 1 < text.size()) {
            copy[length++] = text[i++];
            copy[length++] = text[i];
        } else if (text[i] != '"') {
            copy[length++] = text[i];
        }
    }
    copy[length] = '\0';
    v->etype->v.v_text = copy;
    return v;
}

} // namespace vantor
