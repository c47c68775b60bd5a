/* The grammar of the compiler.  Every rule action does its part of the
 * compilation when the rule is reduced: declarations build symbols and
 * type chains and file-scope ones are allocated at once; a function body
 * becomes one tree that is generated when its definition is reduced.
 *
 * The rules are listed in their fixed order, so that the rule numbers of
 * the generated tables are the numbers the rules are known by (1 to 244;
 * rule 0 accepts) and a reduce/reduce conflict goes to the rule listed
 * first.  Shift/reduce conflicts shift.  The actions call the named
 * operations of actions.h. */

%define api.prefix {vgram}
%define api.value.type {vantor::semanticCell}
%define api.token.prefix {TOK_}

%code requires {
#include "front/tokens.h"
}

%code {
#include <iterator>
#include <string_view>

#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

using namespace vantor;

int vgramlex();
void vgramerror(const char* message);

/* A fixed state stack of 150 entries, never grown.  The generated parser
 * stops when it has just stored the entry that fills its array, so the
 * array has one entry more: 150 states fit, pushing one more overflows. */
#define YYINITDEPTH (vantor::kStateStackSize + 1)
#define YYMAXDEPTH (vantor::kStateStackSize + 1)

}

%token <text> IDENTIFIER 257
%token <text> TYPE_NAME 258
%token <val> CONSTANT 259
%token <val> STRING_LITERAL 260
%token SIZEOF 261
%token STRING_CAT 262
%token PTR_OP 263
%token INC_OP 264
%token DEC_OP 265
%token LEFT_OP 266
%token RIGHT_OP 267
%token LE_OP 268
%token GE_OP 269
%token EQ_OP 270
%token NE_OP 271
%token AND_OP 272
%token OR_OP 273
%token <num> MUL_ASSIGN 274
%token <num> DIV_ASSIGN 275
%token <num> MOD_ASSIGN 276
%token <num> ADD_ASSIGN 277
%token <num> SUB_ASSIGN 278
%token <num> LEFT_ASSIGN 279
%token <num> RIGHT_ASSIGN 280
%token <num> AND_ASSIGN 281
%token <num> XOR_ASSIGN 282
%token <num> OR_ASSIGN 283
%token TYPEDEF 284
%token EXTERN 285
%token STATIC 286
%token AUTO 287
%token REGISTER 288
%token CODE 289
%token INTERRUPT 290
%token SFR 291
%token AT 292
%token SBIT 293
%token REENTRANT 294
%token USING 295
%token XDATA 296
%token DATA 297
%token IDATA 298
%token LIB 299
%token CHAR 300
%token SHORT 301
%token INT 302
%token LONG 303
%token SIGNED 304
%token UNSIGNED 305
%token FLOAT 306
%token DOUBLE 307
%token CONST 308
%token VOLATILE 309
%token VOID 310
%token BIT 311
%token STRUCT 312
%token UNION 313
%token ENUM 314
%token ELLIPSIS 315
%token FAR 317
%token PTR_XDATA 318
%token PTR_CODE 319
%token PTR_GENERIC 320
%token PTR_DATA 321
%token CASE 322
%token DEFAULT 323
%token IF 324
%token ELSE 325
%token SWITCH 326
%token WHILE 327
%token DO 328
%token FOR 329
%token GOTO 330
%token CONTINUE 331
%token BREAK 332
%token RETURN 333

%type <node> function_definition function_body
%type <lnk> function_attributes function_attribute
%type <node> primary_expr string_literal_list postfix_expr argument_expr_list
%type <node> unary_expr cast_expr multiplicative_expr additive_expr shift_expr
%type <node> relational_expr equality_expr and_expr exclusive_or_expr
%type <node> inclusive_or_expr logical_and_expr logical_or_expr
%type <node> conditional_expr assignment_expr expression constant_expr
%type <num> unary_operator assignment_operator
%type <sym> declaration init_declarator_list init_declarator
%type <lnk> declaration_specifiers storage_class_specifier storage_class
%type <num> interrupt_attribute struct_or_union
%type <lnk> type_specifier sfr_reg_bit struct_or_union_specifier enum_specifier
%type <sdef> opt_stag stag
%type <sym> struct_declaration_list struct_declaration struct_declarator_list
%type <sym> struct_declarator enumerator_list enumerator
%type <val> opt_assign_expr
%type <sym> declarator attributed_declarator direct_declarator
%type <lnk> pointer pointer_step pointer_space type_specifier_list
%type <sym> parameter_identifier_list identifier_list
%type <val> parameter_type_list parameter_list parameter_declaration
%type <lnk> type_name abstract_declarator direct_abstract_declarator
%type <init> initializer initializer_list
%type <node> statement labeled_statement compound_statement
%type <sym> declaration_list
%type <node> statement_list expression_statement else_statement
%type <node> if_mark selection_statement while_mark iteration_statement
%type <sym> switch_mark
%type <node> for_mark expression_opt jump_statement
%type <sym> identifier

%expect 1

%start translation_unit

%%

translation_unit
    : external_declaration                                  /* 1 */
    | translation_unit external_declaration                 /* 2 */
    ;

external_declaration
    : function_definition                   { compileDefinition($1); }
    | declaration                           { fileScopeDeclaration($1); }
    ;

function_definition
    : declarator function_body              { $$ = defineFunction(nullptr, $1, $2); }
    | declaration_specifiers declarator function_body
                                            { $$ = defineFunction($1, $2, $3); }
    ;

function_attributes
    : function_attribute
    | function_attribute function_attributes    { $$ = mergeSpec($1, $2); }
    ;

function_attribute
    : USING CONSTANT                        { $$ = usingAttribute($2); }
    | REENTRANT                             { $$ = reentrantAttribute(); }
    | interrupt_attribute                   { $$ = interruptAttribute($1); }
    ;

function_body
    : compound_statement
    | declaration_list compound_statement   { $$ = bodyAfterDeclarations($1, $2); }
    ;

/* ---- expressions (rules 14 to 89) ---- */

primary_expr
    : identifier                            { $$ = identifierLeaf($1); }
    | CONSTANT                              { $$ = valueLeaf($1); }
    | string_literal_list
    | '(' expression ')'                    { $$ = $2; }
    ;

string_literal_list
    : STRING_LITERAL                        { $$ = valueLeaf($1); }
    | string_literal_list STRING_LITERAL    { $$ = newNode(STRING_CAT, $1, valueLeaf($2)); }
    ;

postfix_expr
    : primary_expr
    | postfix_expr '[' expression ']'       { $$ = newNode('[', $1, markUsed($3)); }
    | postfix_expr '(' ')'                  { $$ = newNode(CALL, markUsed($1), nullptr); }
    | postfix_expr '(' argument_expr_list ')'
                                            { $$ = operatorNode(CALL, $1, $3); }
    | postfix_expr '.' identifier           { $$ = memberNode('.', $1, $3); }
    | postfix_expr PTR_OP identifier        { $$ = memberNode(PTR_OP, $1, $3); }
    | postfix_expr INC_OP                   { $$ = newNode(INC_OP, markUsed($1), nullptr); }
    | postfix_expr DEC_OP                   { $$ = newNode(DEC_OP, markUsed($1), nullptr); }
    ;

argument_expr_list
    : assignment_expr
    | argument_expr_list ',' assignment_expr    { $$ = argumentList($1, $3); }
    ;

unary_expr
    : postfix_expr
    | INC_OP unary_expr                     { $$ = newNode(INC_OP, nullptr, markUsed($2)); }
    | DEC_OP unary_expr                     { $$ = newNode(DEC_OP, nullptr, markUsed($2)); }
    | unary_operator cast_expr              { $$ = newNode($1, markUsed($2), nullptr); }
    | SIZEOF unary_expr                     { $$ = newNode(SIZEOF, nullptr, $2); }
    | SIZEOF '(' type_name ')'              { $$ = sizeofTypeName($3); }
    ;

unary_operator
    : '&'                                   { $$ = '&'; }
    | '*'                                   { $$ = '*'; }
    | '+'                                   { $$ = '+'; }
    | '-'                                   { $$ = '-'; }
    | '~'                                   { $$ = '~'; }
    | '!'                                   { $$ = '!'; }
    ;

cast_expr
    : unary_expr
    | '(' type_name ')' cast_expr           { $$ = castNode($2, $4); }
    ;

multiplicative_expr
    : cast_expr
    | multiplicative_expr '*' cast_expr     { $$ = operatorNode('*', $1, $3); }
    | multiplicative_expr '/' cast_expr     { $$ = operatorNode('/', $1, $3); }
    | multiplicative_expr '%' cast_expr     { $$ = operatorNode('%', $1, $3); }
    ;

additive_expr
    : multiplicative_expr
    | additive_expr '+' multiplicative_expr { $$ = operatorNode('+', $1, $3); }
    | additive_expr '-' multiplicative_expr { $$ = operatorNode('-', $1, $3); }
    ;

shift_expr
    : additive_expr
    | shift_expr LEFT_OP additive_expr      { $$ = operatorNode(LEFT_OP, $1, $3); }
    | shift_expr RIGHT_OP additive_expr     { $$ = operatorNode(RIGHT_OP, $1, $3); }
    ;

relational_expr
    : shift_expr
    | relational_expr '<' shift_expr        { $$ = operatorNode('<', $1, $3); }
    | relational_expr '>' shift_expr        { $$ = operatorNode('>', $1, $3); }
    | relational_expr LE_OP shift_expr      { $$ = operatorNode(LE_OP, $1, $3); }
    | relational_expr GE_OP shift_expr      { $$ = operatorNode(GE_OP, $1, $3); }
    ;

equality_expr
    : relational_expr
    | equality_expr EQ_OP relational_expr   { $$ = operatorNode(EQ_OP, $1, $3); }
    | equality_expr NE_OP relational_expr   { $$ = operatorNode(NE_OP, $1, $3); }
    ;

and_expr
    : equality_expr
    | and_expr '&' equality_expr            { $$ = operatorNode('&', $1, $3); }
    ;

exclusive_or_expr
    : and_expr
    | exclusive_or_expr '^' and_expr        { $$ = operatorNode('^', $1, $3); }
    ;

inclusive_or_expr
    : exclusive_or_expr
    | inclusive_or_expr '|' exclusive_or_expr   { $$ = operatorNode('|', $1, $3); }
    ;

logical_and_expr
    : inclusive_or_expr
    | logical_and_expr AND_OP inclusive_or_expr { $$ = operatorNode(AND_OP, $1, $3); }
    ;

logical_or_expr
    : logical_and_expr
    | logical_or_expr OR_OP logical_and_expr    { $$ = operatorNode(OR_OP, $1, $3); }
    ;

conditional_expr
    : logical_or_expr
    | logical_or_expr '?' expression ':' conditional_expr
                                            { $$ = conditionalNode($1, $3, $5); }
    ;

assignment_expr
    : conditional_expr
    | unary_expr assignment_operator assignment_expr
                                            { $$ = assignmentNode($1, $2, $3); }
    ;

assignment_operator
    : '='                                   { $$ = '='; }
    | MUL_ASSIGN
    | DIV_ASSIGN
    | MOD_ASSIGN
    | ADD_ASSIGN
    | SUB_ASSIGN
    | LEFT_ASSIGN
    | RIGHT_ASSIGN
    | AND_ASSIGN
    | XOR_ASSIGN
    | OR_ASSIGN
    ;

expression
    : assignment_expr
    | expression ',' assignment_expr        { $$ = commaNode($1, $3); }
    ;

constant_expr
    : conditional_expr
    ;

/* ---- declarations (rules 90 to 204) ---- */

declaration
    : declaration_specifiers ';'            { $$ = finishDeclaration($1, nullptr); }
    | declaration_specifiers init_declarator_list ';'
                                            { $$ = finishDeclaration($1, $2); }
    ;

declaration_specifiers
    : storage_class_specifier
    | storage_class_specifier declaration_specifiers    { $$ = mergeSpecifiers($1, $2); }
    | type_specifier
    | type_specifier declaration_specifiers             { $$ = mergeSpecifiers($1, $2); }
    ;

init_declarator_list
    : init_declarator
    | init_declarator_list ',' init_declarator  { $$ = prependSymbol($1, $3); }
    ;

init_declarator
    : declarator                            { $$ = setInitializer($1, nullptr); }
    | declarator '=' initializer            { $$ = setInitializer($1, $3); }
    ;

storage_class_specifier
    : storage_class
    | storage_class AT CONSTANT             { $$ = absoluteAddress($1, $3); }
    ;

storage_class
    : TYPEDEF                               { $$ = keywordSpecifier(TYPEDEF); }
    | EXTERN                                { $$ = keywordSpecifier(EXTERN); }
    | STATIC                                { $$ = keywordSpecifier(STATIC); }
    | AUTO                                  { $$ = keywordSpecifier(AUTO); }
    | REGISTER                              { $$ = keywordSpecifier(REGISTER); }
    | CODE                                  { $$ = keywordSpecifier(CODE); }
    | DATA                                  { $$ = keywordSpecifier(DATA); }
    | XDATA                                 { $$ = keywordSpecifier(XDATA); }
    | IDATA                                 { $$ = keywordSpecifier(IDATA); }
    | VOLATILE                              { $$ = keywordSpecifier(VOLATILE); }
    | LIB                                   { $$ = keywordSpecifier(LIB); }
    | BIT                                   { $$ = keywordSpecifier(BIT); }
    | sfr_reg_bit
    ;

interrupt_attribute
    : INTERRUPT CONSTANT                    { $$ = interruptNumber($2); }
    ;

type_specifier
    : CHAR                                  { $$ = keywordSpecifier(CHAR); }
    | SHORT                                 { $$ = keywordSpecifier(SHORT); }
    | INT                                   { $$ = keywordSpecifier(INT); }
    | LONG                                  { $$ = keywordSpecifier(LONG); }
    | SIGNED                                { $$ = keywordSpecifier(SIGNED); }
    | UNSIGNED                              { $$ = keywordSpecifier(UNSIGNED); }
    | VOID                                  { $$ = keywordSpecifier(VOID); }
    | CONST                                 { $$ = keywordSpecifier(CONST); }
    | struct_or_union_specifier
    | enum_specifier                        { $$ = enumTypeSpecifier($1); }
    | TYPE_NAME                             { $$ = typedefNameSpecifier($1); }
    ;

sfr_reg_bit
    : SBIT                                  { $$ = keywordSpecifier(SBIT); }
    | SFR                                   { $$ = keywordSpecifier(SFR); }
    ;

struct_or_union_specifier
    : struct_or_union opt_stag '{' struct_declaration_list '}'
                                            { $$ = structSpecifier($1, $2, $4); }
    | struct_or_union stag                  { $$ = structReference($2); }
    ;

struct_or_union
    : STRUCT                                { $$ = STRUCT; }
    | UNION                                 { $$ = UNION; }
    ;

opt_stag
    : stag
    | %empty                                { $$ = anonymousTag(); }
    ;

stag
    : identifier                            { $$ = namedTag($1); }
    ;

struct_declaration_list
    : struct_declaration
    | struct_declaration_list struct_declaration    { $$ = appendSymbols($2, $1); }
    ;

struct_declaration
    : type_specifier_list struct_declarator_list ';'
                                            { $$ = memberDeclaration($1, $2); }
    ;

struct_declarator_list
    : struct_declarator
    | struct_declarator_list ',' struct_declarator  { $$ = prependSymbol($1, $3); }
    ;

struct_declarator
    : declarator
    | ':' constant_expr                     { $$ = unnamedBitField($2); }
    | declarator ':' constant_expr          { $$ = bitField($1, $3); }
    ;

enum_specifier
    : ENUM '{' enumerator_list '}'          { $$ = anonymousEnum($3); }
    | ENUM identifier '{' enumerator_list '}'   { $$ = namedEnum($2, $4); }
    | ENUM identifier                       { $$ = enumReference($2); }
    ;

enumerator_list
    : enumerator
    | enumerator_list ',' enumerator        { $$ = prependSymbol($1, $3); }
    ;

enumerator
    : identifier opt_assign_expr            { $$ = enumerator($1, $2); }
    ;

opt_assign_expr
    : '=' constant_expr                     { $$ = explicitEnumValue($2); }
    | %empty                                { $$ = nextEnumValue(); }
    ;

declarator
    : attributed_declarator
    | pointer attributed_declarator         { $$ = pointerDeclarator($1, $2); }
    ;

attributed_declarator
    : direct_declarator
    | direct_declarator function_attributes { $$ = attributedDeclarator($1, $2); }
    ;

direct_declarator
    : identifier
    | '(' declarator ')'                    { $$ = $2; }
    | direct_declarator '[' ']'             { $$ = arrayDeclarator($1, nullptr); }
    | direct_declarator '[' constant_expr ']'   { $$ = arrayDeclarator($1, $3); }
    | direct_declarator '(' ')'             { $$ = functionDeclarator($1); }
    ;

param_mark
    : %empty                                { enterParameters(); }
    ;

direct_declarator
    : direct_declarator '(' param_mark parameter_type_list ')'
                                            { $$ = prototypeDeclarator($1, $4); }
    | direct_declarator '(' parameter_identifier_list ')'
                                            { $$ = oldStyleDeclarator($1, $3); }
    ;

pointer
    : pointer_step
    | pointer_step type_specifier_list      { $$ = pointerWithSpecifiers($1, $2, nullptr); }
    | pointer_step pointer                  { $$ = pointerWithSpecifiers($1, nullptr, $2); }
    | pointer_step type_specifier_list pointer  { $$ = pointerWithSpecifiers($1, $2, $3); }
    ;

pointer_step
    : pointer_space '*'                     { $$ = pointerStep($1); }
    ;

pointer_space
    : PTR_XDATA                             { $$ = pointerSpace(PTR_XDATA); }
    | PTR_CODE                              { $$ = pointerSpace(PTR_CODE); }
    | PTR_DATA                              { $$ = pointerSpace(PTR_DATA); }
    | PTR_GENERIC                           { $$ = pointerSpace(PTR_GENERIC); }
    | %empty                                { $$ = pointerSpace(0); }
    ;

type_specifier_list
    : type_specifier
    | type_specifier_list type_specifier    { $$ = mergeSpecifiers($1, $2); }
    ;

parameter_identifier_list
    : identifier_list
    | identifier_list ',' ELLIPSIS
    ;

identifier_list
    : identifier
    | identifier_list ',' identifier        { $$ = prependSymbol($1, $3); }
    ;

parameter_type_list
    : parameter_list
    | parameter_list ',' ELLIPSIS
    ;

parameter_list
    : parameter_declaration
    | parameter_list ',' parameter_declaration  { $$ = prependValue($1, $3); }
    ;

parameter_declaration
    : type_specifier_list declarator        { $$ = namedParameter($1, $2); }
    | type_name                             { $$ = unnamedParameter($1); }
    ;

type_name
    : type_specifier_list
    | type_specifier_list abstract_declarator   { $$ = abstractTypeName($1, $2); }
    ;

abstract_declarator
    : pointer
    | direct_abstract_declarator
    | pointer direct_abstract_declarator    { $$ = pointerToAbstract($1, $2); }
    ;

direct_abstract_declarator
    : '(' abstract_declarator ')'           { $$ = $2; }
    | '[' ']'                               { $$ = abstractArray(nullptr, nullptr); }
    | '[' constant_expr ']'                 { $$ = abstractArray(nullptr, $2); }
    | direct_abstract_declarator '[' ']'    { $$ = abstractArray($1, nullptr); }
    | direct_abstract_declarator '[' constant_expr ']'
                                            { $$ = abstractArray($1, $3); }
    | '(' ')'                               { $$ = abstractFunction(nullptr, nullptr); }
    | '(' parameter_type_list ')'           { $$ = abstractFunction(nullptr, $2); }
    | direct_abstract_declarator '(' ')'    { $$ = abstractFunction($1, nullptr); }
    | direct_abstract_declarator '(' parameter_type_list ')'
                                            { $$ = abstractFunction($1, $3); }
    ;

initializer
    : assignment_expr                       { $$ = expressionInitializer($1); }
    | '{' initializer_list '}'              { $$ = bracedInitializer($2); }
    | '{' initializer_list ',' '}'          { $$ = bracedInitializer($2); }
    ;

initializer_list
    : initializer
    | initializer_list ',' initializer      { $$ = prependInitializer($1, $3); }
    ;

/* ---- statements (rules 205 to 243) ---- */

statement
    : labeled_statement
    | compound_statement
    | expression_statement
    | selection_statement
    | iteration_statement
    | jump_statement
    ;

labeled_statement
    : identifier ':' statement              { $$ = labelStatement($1, $3); }
    | CASE constant_expr ':' statement      { $$ = caseStatement($2, $4); }
    | DEFAULT ':' statement                 { $$ = defaultStatement($3); }
    ;

compound_statement
    : '{' '}'                               { $$ = blockNode(nullptr, nullptr); }
    | '{' statement_list '}'                { $$ = blockNode(nullptr, $2); }
    | '{' declaration_list '}'              { $$ = blockNode($2, nullptr); }
    | '{' declaration_list statement_list '}'   { $$ = blockNode($2, $3); }
    | error ';'                             { $$ = nullptr; }
    ;

declaration_list
    : declaration
    | declaration_list declaration          { $$ = appendSymbols($1, $2); }
    ;

statement_list
    : statement
    | statement_list statement              { $$ = newNode(STMT_SEQ, $1, $2); }
    ;

expression_statement
    : ';'                                   { $$ = nullptr; }
    | expression ';'
    ;

else_statement
    : ELSE statement                        { $$ = $2; }
    | %empty                                { $$ = nullptr; }
    ;

if_mark
    : %empty                                { $$ = ifMark($<node>-1); }
    ;

selection_statement
    : IF '(' expression ')' if_mark statement else_statement
                                            { $$ = ifStatement($5, $6, $7); }
    ;

switch_mark
    : %empty                                { $$ = switchMark($<node>-1); }
    ;

selection_statement
    : SWITCH '(' expression ')' switch_mark statement
                                            { $$ = switchStatement($5, $6); }
    ;

while_mark
    : %empty                                { $$ = whileMark($<node>-1); }
    ;

iteration_statement
    : WHILE '(' expression ')' while_mark statement
                                            { $$ = whileStatement($5, $6); }
    ;

do_mark
    : %empty                                { doMark(); }
    ;

iteration_statement
    : DO do_mark statement WHILE '(' expression ')' ';'
                                            { $$ = doStatement($3, $6); }
    ;

for_mark
    : %empty                                { $$ = forMark($<node>-5, $<node>-3, $<node>-1); }
    ;

iteration_statement
    : FOR '(' expression_opt ';' expression_opt ';' expression_opt ')' for_mark statement
                                            { $$ = forStatement($9, $10); }
    ;

expression_opt
    : %empty                                { $$ = nullptr; }
    | expression
    ;

jump_statement
    : GOTO identifier ';'                   { $$ = gotoStatement($2); }
    | CONTINUE ';'                          { $$ = continueStatement(); }
    | BREAK ';'                             { $$ = breakStatement(); }
    | RETURN ';'                            { $$ = returnStatement(nullptr); }
    | RETURN expression ';'                 { $$ = returnStatement($2); }
    ;

/* ---- rule 244 ---- */

identifier
    : IDENTIFIER                            { $$ = identifierSymbol($1); }
    ;

%%

/* The scanner's token with its value cell; a negative result ends the
 * input like 0. */
int vgramlex()
{
    const int token = scanToken();
    vgramlval = semanticValue;
    return token < 0 ? 0 : token;
}

/* The generated parser names two failures: a token without an action and
 * a full state stack. */
void vgramerror(const char* message)
{
    if (std::string_view(message) == "memory exhausted")
        reportSyntaxError("YACC stack overflow; consider increasing \"YYMAXDEPTH\"");
    else
        reportSyntaxError("syntax error");
}

namespace vantor {

bool parseStopped = false;

int parseProgram()
{
#ifndef NDEBUG
    beginPoolCheck();
#endif
    return vgramparse() == 0 ? 0 : 1;
}

} // namespace vantor

/* The tokens declared above are those of front/tokens.h: each with its
 * number, all in the same order (so none is missing between them), and
 * none beyond the largest. */
#define VANTOR_CHECK_NUMBER(name, number) \
    static_assert(TOK_##name == vantor::name, "token " #name " has another number in tokens.h");
VANTOR_TOKENS(VANTOR_CHECK_NUMBER)
#undef VANTOR_CHECK_NUMBER

static_assert([] {
#define VANTOR_SYMBOL_KIND(name, number) YYSYMBOL_##name,
    const int kinds[] = {VANTOR_TOKENS(VANTOR_SYMBOL_KIND)};
#undef VANTOR_SYMBOL_KIND
    for (int i = 0; i < static_cast<int>(std::size(kinds)); ++i) {
        if (kinds[i] != YYSYMBOL_IDENTIFIER + i)
            return false;
    }
    return true;
}(), "the tokens are declared in the order of tokens.h");
/* Bison numbers its own "invalid token" one past the largest token. */
static_assert(YYMAXUTOK == vantor::kTokenEnd, "a token beyond those of tokens.h");
