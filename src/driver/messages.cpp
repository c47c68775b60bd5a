// The numbered message table.  Message N is entry N - 1; the number printed
// inside each text is part of the text.  The texts are kept exactly as the
// compiler has always printed them, spelling included, because users and
// scripts match on them.
#include "diag.h"

namespace vantor {

const std::array<const char*, kMessageCount> messageTable = {
    " ERROR(  1) *** Duplicate symbol '%s', symbol IGNORED\n", // 1
    " ERROR(  2) *** Syntax Error Declaration ingonerd\n", // 2
    " ERROR(  3) *** Constant Expected Found Variable\n", // 3
    " ERROR(  4) *** 'malloc' failed file '%s' for size %d\n", // 4
    " ERROR(  5) *** 'fopen' failed on file '%s'\n", // 5
    " ERROR(  6) *** Internal Error Oclass invalid '%s'\n", // 6
    " ERROR(  7) *** Cannot allocate variable '%s'.\n", // 7
    " ERROR(  8) *** Old style C declaration. IGNORED '%s'\n", // 8
    " ERROR(  9) *** Out of stack Space. '%s' not allocted\n", // 9
    " ERROR( 10) *** FATAL Compiler Internal Error .unable to allocate temporary variable\nTerminating : Contact Author with source code\n", // 10
    "  ERROR( 11) *** 'lvalue' required for '%s' operation .\n", // 11
    "  ERROR( 12) *** Creation of temp file failed\n", // 12
    "  ERROR( 13) *** Function expected here '%s'\n", // 13
    "  ERROR( 14) *** 'using', 'interrupt' or 'reentrant' must follow a function definiton .'%s'\n", // 14
    "  ERROR( 15) *** Absolute address & initial value both cannot be specified for a 'sfr','sbit' storage class, initial value ignored '%s'\n", // 15
    "  WARNING( 16) *** Variable in the storage class cannot be initialized .'%s'\n", // 16
    "  WARNING( 17) *** Automatic variables cannot be assigned a storage class '%s'\n", // 17
    "  ERROR( 18) *** Automatic variable '%s' cannot be given an absolute address \n", // 18
    "  WARNING( 19) *** Initializer different levels of indirections\n", // 19
    "  ERROR( 20) *** Function name '%s' redefined \n", // 20
    "  ERROR( 21) *** Undefined identifier '%s'\n", // 21
    "  ERROR( 22) *** Stack Over Flow (stack exceeds 256 bytes)\n", // 22
    "  ERROR( 23) *** Array or pointer required for '%s' operation \n", // 23
    "  ERROR( 24) *** Array index not an integer\n", // 24
    "  ERROR( 25) *** Array bound Exceeded, assuming zero\n", // 25
    "  ERROR( 26) *** Structure/Union expected left of '.%s'\n", // 26
    "  ERROR( 27) *** '%s' not a structure/union member\n", // 27
    "  ERROR( 28) *** Pointer required\n", // 28
    "  ERROR( 29) *** 'unary %c': illegal operand\n", // 29
    "  ERROR( 30) *** convertion error: integral promotion failed\n", // 30
    "  ERROR( 31) *** type must be INT for bit field definition\n", // 31
    "  ERROR( 32) *** bit field size greater than 16 . assuming 16\n", // 32
    "  WARNING( 33) *** high order truncation might occur\n", // 33
    "  ERROR( 34) *** Attempt to write to code Space 'write ignored'\n", // 34
    "  ERROR( 35) *** Lvalue specifies constant object\n", // 35
    "  ERROR( 36) *** '&' illegal operand , %s\n", // 36
    "  ERROR( 37) *** illegal cast (cast cannot be aggregate)\n", // 37
    "  ERROR( 38) *** '*' bad operand\n", // 38
    "  ERROR( 39) *** Argument count error, argument ignored\n", // 39
    "  ERROR( 40) *** Function was expecting more arguments\n", // 40
    "  ERROR( 41) *** Function name expected '%s'.ANSI style declaration REQUIRED\n", // 41
    "  ERROR( 42) *** invalid operand '+'\n", // 42
    "  ERROR( 43) *** pointer + pointer invalid\n", // 43
    "  ERROR( 44) *** invalid operand for shift operator\n", // 44
    "  ERROR( 45) *** compare operand cannot be struct/union\n", // 45
    "  ERROR( 46) *** operand invalid for bitwise operation\n", // 46
    "  ERROR( 47) *** Invalid operand for '&&' or '||'\n", // 47
    "  WARNING( 48) *** indirections to different types %s %s \n", // 48
    "  ERROR( 49) *** cannot assign values to aggregates\n", // 49
    "  ERROR( 50) *** Arrays in direct space can be accessed by literal index only\n", // 50
    "  ERROR( 51) *** Array or Pointer to bit|sbit|sfr not allowed.'%s'\n", // 51
    "  ERROR( 52) *** typedef/enum '%s' duplicate.Previous definiton Ignored\n", // 52
    "  ERROR( 53) *** Actual Argument type different from declaration %d\n", // 53
    "  ERROR( 54) *** Function return value mismatch\n", // 54
    "  ERROR( 55) *** Function cannot return aggregate. Func body ignored\n", // 55
    "  ERROR( 56) *** ANSI Style declaration needed\n", // 56
    "  ERROR( 57) *** Label name redefined '%s'\n", // 57
    "  ERROR( 58) *** Label undefined '%s'\n", // 58
    "  ERROR( 59) *** void function returning value\n", // 59
    "  ERROR( 60) *** function cannot return value\n", // 60
    "  WARNING( 61) *** function return value mismatch\n", // 61
    "  ERROR( 62) *** 'case/default' found without 'switch'.statement ignored\n", // 62
    "  ERROR( 63) *** 'case' expression not constant. statement ignored\n", // 63
    "  ERROR( 64) *** 'break/continue' statement out of context\n", // 64
    "  ERROR( 65) *** nonintegral used in switch expression\n", // 65
    "  ERROR( 66) *** function '%s' already has body\n", // 66
    "  ERROR( 67) *** attempt to allocate variable of unknown size '%s'\n", // 67
    "  ERROR( 68) *** aggregate 'auto' variable '%s' cannot be initialized\n", // 68
    "  ERROR( 69) *** too many initializers\n", // 69
    "  ERROR( 70) *** struct/union/array '%s' : initialization needs curly braces\n", // 70
    "  ERROR( 71) *** non-address initialization expression\n", // 71
    "  ERROR( 72) *** interrupt no '%d' already has a service routine\n", // 72
    "  ERROR( 73) *** interrupt routine cannot have arguments, arguments ingored\n", // 73
    "  ERROR( 74) *** critical compiler #include file missing.\t\t\n", // 74
    "  ERROR( 75) *** function 'main' undefined\t\t\t\t\t\t\n", // 75
    "  ERROR( 76) *** 'extern' variable '%s' cannot be initialised\t\n", // 76
    "  ERROR( 77) *** Pre_Processor failed\t\t\t\t\t\t\t\n", // 77
    "  ERROR( 78) *** _dup call failed\t\t\t\t\t\t\t\t\n", // 78
    "  WARNING( 79) *** statment may cause infinite loop\t\t\t\t\n", // 79
    "  WARNING( 80) *** 'while' loop with 'zero' constant.loop eliminated\n", // 80
    "  WARNING( 81) *** %s expression has NO side effects.expr eliminated\n", // 81
    "  WARNING( 82) *** constant value '%s', out of range.\t\t\t\t\n", // 82
    "  WARNING( 83) *** comparison will either, ALWAYs succeed or ALWAYs fail\n", // 83
    "  ERROR( 84) *** Compiler Terminating , fix previous errors & recompile\n", // 84
    "  WARNING( 85) *** 'auto' variable '%s' used before initialization\n", // 85
    "  WARNING( 86) *** unreferenced %s : '%s'\n", // 86
    "  ERROR( 87) *** unknown size for operand\n", // 87
    "  WARNING( 88) *** '%s' 'long' not supported , declared as 'int' .\n", // 88
    "  WARNING( 89) *** LITERAL value being cast to '_generic' pointer\n", // 89
    "  ERROR(90) *** %s '%s' address of of range\n", // 90
    "  ERROR(91) *** storage class CANNOT be specified for bit variable '%s'\n", // 91
    "  WARNING(92) *** recursive call of non-reentrant function '%s' from '%s', its parameters and locals are overwritten\n", // 92
    "  WARNING(93) *** non-reentrant function '%s' reachable from '%s' and from '%s', its parameters and locals may be overwritten\n", // 93
    "  WARNING(94) *** function '%s' has no register bank of its own and is called from '%s' (using %d)\n", // 94
};

} // namespace vantor
