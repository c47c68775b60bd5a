// Token numbers shared by the scanner, the grammar and the expression
// trees (whose node kinds are token numbers).  Single characters are
// their own codes; 0 ends the input; 256 is the parser's error token.
#pragma once

namespace vantor {

struct value;
struct symbol;
struct link;
struct expr;
struct initList;
struct structdef;

enum : int {
    IDENTIFIER = 257,       // an identifier not found in `typedefTable`
    TYPE_NAME = 258,        // an identifier found in `typedefTable`
    CONSTANT = 259,         // an integer, character or floating literal
    STRING_LITERAL = 260,   // a string literal
    SIZEOF = 261,           // "sizeof"
    STRING_CAT = 262,       // never scanned (a node kind only)
    PTR_OP = 263,           // "->"
    INC_OP = 264,           // "++"
    DEC_OP = 265,           // "--"
    LEFT_OP = 266,          // "<<"
    RIGHT_OP = 267,         // ">>"
    LE_OP = 268,            // "<="
    GE_OP = 269,            // ">="
    EQ_OP = 270,            // "=="
    NE_OP = 271,            // "!="
    AND_OP = 272,           // "&&"
    OR_OP = 273,            // two vertical bars
    MUL_ASSIGN = 274,       // "*="
    DIV_ASSIGN = 275,       // "/="
    MOD_ASSIGN = 276,       // "%="
    ADD_ASSIGN = 277,       // "+="
    SUB_ASSIGN = 278,       // "-="
    LEFT_ASSIGN = 279,      // "<<="
    RIGHT_ASSIGN = 280,     // ">>="
    AND_ASSIGN = 281,       // "&="
    XOR_ASSIGN = 282,       // "^="
    OR_ASSIGN = 283,        // a vertical bar followed by "="
    TYPEDEF = 284,          // "typedef"
    EXTERN = 285,           // "extern"
    STATIC = 286,           // "static"
    AUTO = 287,             // "auto"
    REGISTER = 288,         // "register"
    CODE = 289,             // "code"
    INTERRUPT = 290,        // "interrupt"
    SFR = 291,              // "sfr"
    AT = 292,               // "at"
    SBIT = 293,             // "sbit"
    REENTRANT = 294,        // "reentrant"
    USING = 295,            // "using"
    XDATA = 296,            // "xdata"
    DATA = 297,             // "data"
    IDATA = 298,            // "idata"
    LIB = 299,              // "_lib"
    CHAR = 300,             // "char"
    SHORT = 301,            // "short"
    INT = 302,              // "int"
    LONG = 303,             // "long"
    SIGNED = 304,           // "signed"
    UNSIGNED = 305,         // "unsigned"
    FLOAT = 306,            // "float" (no grammar rule uses it)
    DOUBLE = 307,           // "double" (no grammar rule uses it)
    CONST = 308,            // "const"
    VOLATILE = 309,         // "volatile"
    VOID = 310,             // "void"
    BIT = 311,              // "bit"
    STRUCT = 312,           // "struct"
    UNION = 313,            // "union"
    ENUM = 314,             // "enum"
    ELLIPSIS = 315,         // never scanned ("..." scans as three "." tokens) (used by grammar rules)
    FAR = 317,              // "far" (no grammar rule uses it)
    PTR_XDATA = 318,        // "_xdata"
    PTR_CODE = 319,         // "_code"
    PTR_GENERIC = 320,      // "_generic"
    PTR_DATA = 321,         // "_data" and also "_near"
    CASE = 322,             // "case"
    DEFAULT = 323,          // "default"
    IF = 324,               // "if"
    ELSE = 325,             // "else"
    SWITCH = 326,           // "switch"
    WHILE = 327,            // "while"
    DO = 328,               // "do"
    FOR = 329,              // "for"
    GOTO = 330,             // "goto"
    CONTINUE = 331,         // "continue"
    BREAK = 332,            // "break"
    RETURN = 333,           // "return"
};

// The value passed with each token and kept on the parser's value stack:
// nine 32-bit words (padded to the pointer size on 64-bit hosts).  IDENTIFIER and TYPE_NAME carry their text (at most
// 35 characters), constants and strings a new value, compound
// assignments their own token number.
inline constexpr int kTokenTextSize = 36;
union semanticCell {
    char text[kTokenTextSize];
    int num;
    value* val;
    symbol* sym;
    link* lnk;
    expr* node;
    initList* init;
    structdef* sdef;
};
static_assert(sizeof(semanticCell) >= 9 * 4, "room for nine words of text");

// Set by the scanner for the token it returns.
extern semanticCell semanticValue;

// Returns the next token of scannerInput (0 at the end of the input).
int scanToken();

} // namespace vantor
