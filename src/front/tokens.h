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

// T(name, number) for every token the scanner returns, in the order of
// their numbers.  The grammar declares the same tokens in the same order
// and checks each name and number against this list.
// clang-format off
#define VANTOR_TOKENS(T) \
    T(IDENTIFIER, 257)     /* an identifier not found in `typedefTable` */ \
    T(TYPE_NAME, 258)      /* an identifier found in `typedefTable` */ \
    T(CONSTANT, 259)       /* an integer, character or floating literal */ \
    T(STRING_LITERAL, 260) /* a string literal */ \
    T(SIZEOF, 261)         /* "sizeof" */ \
    T(STRING_CAT, 262)     /* never scanned (a node kind only) */ \
    T(PTR_OP, 263)         /* "->" */ \
    T(INC_OP, 264)         /* "++" */ \
    T(DEC_OP, 265)         /* "--" */ \
    T(LEFT_OP, 266)        /* "<<" */ \
    T(RIGHT_OP, 267)       /* ">>" */ \
    T(LE_OP, 268)          /* "<=" */ \
    T(GE_OP, 269)          /* ">=" */ \
    T(EQ_OP, 270)          /* "==" */ \
    T(NE_OP, 271)          /* "!=" */ \
    T(AND_OP, 272)         /* "&&" */ \
    T(OR_OP, 273)          /* two vertical bars */ \
    T(MUL_ASSIGN, 274)     /* "*=" */ \
    T(DIV_ASSIGN, 275)     /* "/=" */ \
    T(MOD_ASSIGN, 276)     /* "%=" */ \
    T(ADD_ASSIGN, 277)     /* "+=" */ \
    T(SUB_ASSIGN, 278)     /* "-=" */ \
    T(LEFT_ASSIGN, 279)    /* "<<=" */ \
    T(RIGHT_ASSIGN, 280)   /* ">>=" */ \
    T(AND_ASSIGN, 281)     /* "&=" */ \
    T(XOR_ASSIGN, 282)     /* "^=" */ \
    T(OR_ASSIGN, 283)      /* a vertical bar followed by "=" */ \
    T(TYPEDEF, 284)        /* "typedef" */ \
    T(EXTERN, 285)         /* "extern" */ \
    T(STATIC, 286)         /* "static" */ \
    T(AUTO, 287)           /* "auto" */ \
    T(REGISTER, 288)       /* "register" */ \
    T(CODE, 289)           /* "code" */ \
    T(INTERRUPT, 290)      /* "interrupt" */ \
    T(SFR, 291)            /* "sfr" */ \
    T(AT, 292)             /* "at" */ \
    T(SBIT, 293)           /* "sbit" */ \
    T(REENTRANT, 294)      /* "reentrant" */ \
    T(USING, 295)          /* "using" */ \
    T(XDATA, 296)          /* "xdata" */ \
    T(DATA, 297)           /* "data" */ \
    T(IDATA, 298)          /* "idata" */ \
    T(LIB, 299)            /* "_lib" */ \
    T(CHAR, 300)           /* "char" */ \
    T(SHORT, 301)          /* "short" */ \
    T(INT, 302)            /* "int" */ \
    T(LONG, 303)           /* "long" */ \
    T(SIGNED, 304)         /* "signed" */ \
    T(UNSIGNED, 305)       /* "unsigned" */ \
    T(FLOAT, 306)          /* "float" (no grammar rule uses it) */ \
    T(DOUBLE, 307)         /* "double" (no grammar rule uses it) */ \
    T(CONST, 308)          /* "const" */ \
    T(VOLATILE, 309)       /* "volatile" */ \
    T(VOID, 310)           /* "void" */ \
    T(BIT, 311)            /* "bit" */ \
    T(STRUCT, 312)         /* "struct" */ \
    T(UNION, 313)          /* "union" */ \
    T(ENUM, 314)           /* "enum" */ \
    T(ELLIPSIS, 315)       /* never scanned ("..." scans as three "." tokens) (used by grammar rules) */ \
    T(FAR, 317)            /* "far" (no grammar rule uses it) */ \
    T(PTR_XDATA, 318)      /* "_xdata" */ \
    T(PTR_CODE, 319)       /* "_code" */ \
    T(PTR_GENERIC, 320)    /* "_generic" */ \
    T(PTR_DATA, 321)       /* "_data" and also "_near" */ \
    T(CASE, 322)           /* "case" */ \
    T(DEFAULT, 323)        /* "default" */ \
    T(IF, 324)             /* "if" */ \
    T(ELSE, 325)           /* "else" */ \
    T(SWITCH, 326)         /* "switch" */ \
    T(WHILE, 327)          /* "while" */ \
    T(DO, 328)             /* "do" */ \
    T(FOR, 329)            /* "for" */ \
    T(GOTO, 330)           /* "goto" */ \
    T(CONTINUE, 331)       /* "continue" */ \
    T(BREAK, 332)          /* "break" */ \
    T(RETURN, 333)         /* "return" */
// clang-format on

enum : int {
#define VANTOR_TOKEN_NAME(name, number) name = number,
    VANTOR_TOKENS(VANTOR_TOKEN_NAME)
#undef VANTOR_TOKEN_NAME
};

// The first number after the largest token; node kinds of their own
// continue from it.
inline constexpr int kTokenEnd = [] {
    int end = 0;
#define VANTOR_TOKEN_END(name, number) end = (number) >= end ? (number) + 1 : end;
    VANTOR_TOKENS(VANTOR_TOKEN_END)
#undef VANTOR_TOKEN_END
    return end;
}();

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
