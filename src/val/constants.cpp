// Integer, character and string literals, the joining of adjacent string
// literals, and the integer of a constant.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/diag.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// String texts live to the end of the run.  They are kept here so that
// they are given back when the process ends instead of being lost.
class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore()
    {
        for (char* text : texts_)
            std::free(text);
    }
    char* take(int size)
    {
        auto* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
        if (text == nullptr)
            reportOutOfMemory("val", size);
        texts_.push_back(text);
        return text;
    }

private:
    std::vector<char*> texts_;
};

TextStore textStore;

bool contains(std::string_view text, char lower, char upper)
{
    return text.find(lower) != std::string_view::npos || text.find(upper) != std::string_view::npos;
}

// A scanf-style integer conversion in `base` (8, 10 or 16): an optional
// sign, for base 16 an optional "0x", then digits up to the first one
// the base cannot use.  The result wraps to 32 bits, as the conversion
// into an int does.
int readNumber(std::string_view text, int base)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && digitValue(text[i + 2]) < 16)
        i += 2;
    std::uint32_t result = 0;
    for (; i < text.size() && digitValue(text[i]) < base; ++i)
        result = result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digitValue(text[i]));
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

// The literal's number in `base`, past its "0x" prefix; large readings are
// held at a value that is still above every limit tested.
long long literalReading(std::string_view text, int base)
{
    std::size_t i = base == 16 && text.size() > 2 && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    long long result = 0;
    for (; i < text.size() && digitValue(text[i]) < base; ++i) {
        if (result < (1LL << 40))
            result = result * base + digitValue(text[i]);
    }
    return result;
}

// Copies the text of a string literal with every double quote removed;
// the character after a backslash is always kept.
int copyStringText(char* out, std::string_view text)
{
    int length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            out[length++] = text[i];
            if (i + 1 < text.size())
                out[length++] = text[++i];
        } else if (text[i] != '"') {
            out[length++] = text[i];
        }
    }
    out[length] = '\0';
    return length;
}

value* newLiteral(int noun)
{
    value* v = newValue();
    v->flags = isliteral;
    v->type = v->etype = noun == NOUN_CHAR ? newCharSpec() : newIntSpec();
    v->etype->sclass = SC_LITERAL;
    return v;
}

value* newStringLiteral(int nelem, char* text)
{
    value* v = newValue();
    v->flags = isliteral;
    link* array = newLink();
    array->lclass = DECLARATOR;
    array->dcltype = DCL_ARRAY;
    array->nelem = nelem;
    link* spec = newCharSpec();
    spec->sclass = SC_LITERAL;
    spec->v.v_text = text;
    array->next = spec;
    v->type = array;
    v->etype = spec;
    return v;
}

const char* textOf(const value* v)
{
    const link* spec = v != nullptr ? getSpec(v->type) : nullptr;
    return spec != nullptr && spec->v.v_text != nullptr ? spec->v.v_text : "";
}

} // namespace

value* intConstant(std::string_view text)
{
    value* v = newLiteral(NOUN_INT);
    link* spec = v->etype;
    if (contains(text, 'u', 'U'))
        spec->sflags |= isunsigned;
    if (contains(text, 'l', 'L'))
        spec->sflags |= islong;
    const bool hex = contains(text, 'x', 'X');
    const bool octal = !hex && text.size() > 1 && text[0] == '0';
    spec->v.v_int = readNumber(text, hex ? 16 : octal ? 8 : 10);
    // A hexadecimal or octal literal is an int when an int holds it, as in
    // C: 0x10 divides and compares as a signed number.  One above 0x7FFF
    // is unsigned (0xFFFF is 65535, not -1).
    if ((hex || octal) && static_cast<unsigned>(spec->v.v_int) > 0x7FFFu)
        spec->sflags |= isunsigned;
    // A decimal literal must fit an int, or 16 bits with a "u"; a
    // hexadecimal or octal one must fit 16 bits.
    const bool sixteenBits = hex || octal || (spec->sflags & isunsigned) != 0;
    if (literalReading(text, hex ? 16 : octal ? 8 : 10) > (sixteenBits ? 0xFFFF : 32767)) {
        const std::string copy(text);
        report(Msg::ConstantOutOfRange, copy.c_str());
    }
    return v;
}

value* charConstant(std::string_view text)
{
    value* v = newLiteral(NOUN_CHAR);
    int code = 0;
    const char c = text.size() > 1 ? text[1] : '\0';
    if (c != '\\') {
        code = c;
    } else {
        const char e = text.size() > 2 ? text[2] : '\0';
        switch (e) {
        case '"': code = 34; break;
        case '\'': code = 39; break;
        case '?': code = 63; break;
        case 'a': code = 7; break;
        case 'b': code = 8; break;
        case 'f': code = 12; break;
        case 'n': code = 10; break;
        case 'r': code = 13; break;
        case 't': code = 9; break;
        case 'v': code = 11; break;
        case '\\': code = 92; break;
        case '0': code = readNumber(text.substr(2), 8); break;
        case 'x': code = readNumber(text.substr(3), 16); break;
        default: code = e; break;
        }
    }
    // The character code as a signed char would hold it.
    v->etype->v.v_int = static_cast<signed char>(static_cast<unsigned char>(code & 0xFF));
    return v;
}

// A literal is an array of its bytes and the terminating zero.
value* stringConstant(std::string_view text)
{
    const int length = static_cast<int>(text.size());
    char* copy = textStore.take(length + 1);
    copyStringText(copy, text);
    return newStringLiteral(static_cast<int>(decodeText(copy).size()) + 1, copy);
}

// Each literal's escapes are decoded on their own ("\\x4" "1" is 04H and
// '1', not 'A'): the joined text is made of both texts' bytes, written
// back with escapes that end where they are.
value* concatStrings(value* a, value* b)
{
    const std::string bytes = decodeText(textOf(a)) + decodeText(textOf(b));
    const std::string joined = encodeText(bytes);
    char* text = textStore.take(static_cast<int>(joined.size()) + 1);
    std::memcpy(text, joined.c_str(), joined.size() + 1);
    freeValueList(a);
    freeValueList(b);
    return newStringLiteral(static_cast<int>(bytes.size()) + 1, text);
}

int constValue(const value* v)
{
    const link* spec = nullptr;
    if (v != nullptr)
        spec = specOf(v);
    if (spec != nullptr && spec->lclass == SPECIFIER && spec->sclass == SC_LITERAL)
        return spec->v.v_int;
    report(Msg::ConstantExpected);
    return 0;
}

} // namespace vantor
