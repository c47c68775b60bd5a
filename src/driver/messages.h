// The numbered message table, one line per message: its number, the name
// callers give it and its printf-style text.  The number printed inside
// each text is part of the text.  The texts are kept exactly as the
// compiler has always printed them, spelling included, because users and
// scripts match on them.
#pragma once

#include <array>

// M(number, name, text) for every message, in the order of the numbers.
// clang-format off
#define VANTOR_MESSAGES(M) \
    M( 1, DuplicateSymbol, " ERROR(  1) *** Duplicate symbol '%s', symbol IGNORED\n") \
    M( 2, DeclarationIgnored, " ERROR(  2) *** Syntax Error Declaration ingonerd\n") \
    M( 3, ConstantExpected, " ERROR(  3) *** Constant Expected Found Variable\n") \
    M( 4, MallocFailed, " ERROR(  4) *** 'malloc' failed file '%s' for size %d\n") \
    M( 5, FopenFailed, " ERROR(  5) *** 'fopen' failed on file '%s'\n") \
    M( 6, InvalidOclass, " ERROR(  6) *** Internal Error Oclass invalid '%s'\n") \
    M( 7, CannotAllocate, " ERROR(  7) *** Cannot allocate variable '%s'.\n") \
    M( 8, OldStyleDeclaration, " ERROR(  8) *** Old style C declaration. IGNORED '%s'\n") \
    M( 9, OutOfStackSpace, " ERROR(  9) *** Out of stack Space. '%s' not allocted\n") \
    M(10, NoTemporary, " ERROR( 10) *** FATAL Compiler Internal Error .unable to allocate temporary variable\nTerminating : Contact Author with source code\n") \
    M(11, LvalueRequired, "  ERROR( 11) *** 'lvalue' required for '%s' operation .\n") \
    M(12, TempFileFailed, "  ERROR( 12) *** Creation of temp file failed\n") \
    M(13, FunctionExpected, "  ERROR( 13) *** Function expected here '%s'\n") \
    M(14, AttributeWithoutFunction, "  ERROR( 14) *** 'using', 'interrupt' or 'reentrant' must follow a function definiton .'%s'\n") \
    M(15, AddressAndInitialValue, "  ERROR( 15) *** Absolute address & initial value both cannot be specified for a 'sfr','sbit' storage class, initial value ignored '%s'\n") \
    M(16, NotInitializable, "  WARNING( 16) *** Variable in the storage class cannot be initialized .'%s'\n") \
    M(17, AutoStorageClass, "  WARNING( 17) *** Automatic variables cannot be assigned a storage class '%s'\n") \
    M(18, AutoAbsoluteAddress, "  ERROR( 18) *** Automatic variable '%s' cannot be given an absolute address \n") \
    M(19, InitializerIndirection, "  WARNING( 19) *** Initializer different levels of indirections\n") \
    M(20, FunctionRedefined, "  ERROR( 20) *** Function name '%s' redefined \n") \
    M(21, UndefinedIdentifier, "  ERROR( 21) *** Undefined identifier '%s'\n") \
    M(22, StackOverflow, "  ERROR( 22) *** Stack Over Flow (stack exceeds 256 bytes)\n") \
    M(23, ArrayOrPointerRequired, "  ERROR( 23) *** Array or pointer required for '%s' operation \n") \
    M(24, IndexNotInteger, "  ERROR( 24) *** Array index not an integer\n") \
    M(25, ArrayBoundExceeded, "  ERROR( 25) *** Array bound Exceeded, assuming zero\n") \
    M(26, StructExpected, "  ERROR( 26) *** Structure/Union expected left of '.%s'\n") \
    M(27, NotAMember, "  ERROR( 27) *** '%s' not a structure/union member\n") \
    M(28, PointerRequired, "  ERROR( 28) *** Pointer required\n") \
    M(29, IllegalUnaryOperand, "  ERROR( 29) *** 'unary %c': illegal operand\n") \
    M(30, PromotionFailed, "  ERROR( 30) *** convertion error: integral promotion failed\n") \
    M(31, BitFieldNotInt, "  ERROR( 31) *** type must be INT for bit field definition\n") \
    M(32, BitFieldTooWide, "  ERROR( 32) *** bit field size greater than 16 . assuming 16\n") \
    M(33, HighOrderTruncation, "  WARNING( 33) *** high order truncation might occur\n") \
    M(34, WriteToCode, "  ERROR( 34) *** Attempt to write to code Space 'write ignored'\n") \
    M(35, ConstantLvalue, "  ERROR( 35) *** Lvalue specifies constant object\n") \
    M(36, IllegalAddressOperand, "  ERROR( 36) *** '&' illegal operand , %s\n") \
    M(37, AggregateCast, "  ERROR( 37) *** illegal cast (cast cannot be aggregate)\n") \
    M(38, BadIndirection, "  ERROR( 38) *** '*' bad operand\n") \
    M(39, TooManyArguments, "  ERROR( 39) *** Argument count error, argument ignored\n") \
    M(40, TooFewArguments, "  ERROR( 40) *** Function was expecting more arguments\n") \
    M(41, FunctionNameExpected, "  ERROR( 41) *** Function name expected '%s'.ANSI style declaration REQUIRED\n") \
    M(42, InvalidPlusOperand, "  ERROR( 42) *** invalid operand '+'\n") \
    M(43, PointerPlusPointer, "  ERROR( 43) *** pointer + pointer invalid\n") \
    M(44, InvalidShiftOperand, "  ERROR( 44) *** invalid operand for shift operator\n") \
    M(45, AggregateCompare, "  ERROR( 45) *** compare operand cannot be struct/union\n") \
    M(46, InvalidBitwiseOperand, "  ERROR( 46) *** operand invalid for bitwise operation\n") \
    M(47, InvalidLogicalOperand, "  ERROR( 47) *** Invalid operand for '&&' or '||'\n") \
    M(48, DifferentIndirections, "  WARNING( 48) *** indirections to different types %s %s \n") \
    M(49, AggregateAssignment, "  ERROR( 49) *** cannot assign values to aggregates\n") \
    M(50, DirectArrayIndex, "  ERROR( 50) *** Arrays in direct space can be accessed by literal index only\n") \
    M(51, PointerToBit, "  ERROR( 51) *** Array or Pointer to bit|sbit|sfr not allowed.'%s'\n") \
    M(52, DuplicateTypedefOrEnum, "  ERROR( 52) *** typedef/enum '%s' duplicate.Previous definiton Ignored\n") \
    M(53, ArgumentTypeMismatch, "  ERROR( 53) *** Actual Argument type different from declaration %d\n") \
    M(54, ReturnTypeMismatch, "  ERROR( 54) *** Function return value mismatch\n") \
    M(55, AggregateReturn, "  ERROR( 55) *** Function cannot return aggregate. Func body ignored\n") \
    M(56, AnsiDeclarationNeeded, "  ERROR( 56) *** ANSI Style declaration needed\n") \
    M(57, LabelRedefined, "  ERROR( 57) *** Label name redefined '%s'\n") \
    M(58, LabelUndefined, "  ERROR( 58) *** Label undefined '%s'\n") \
    M(59, VoidReturnsValue, "  ERROR( 59) *** void function returning value\n") \
    M(60, CannotReturnValue, "  ERROR( 60) *** function cannot return value\n") \
    M(61, ReturnValueMismatch, "  WARNING( 61) *** function return value mismatch\n") \
    M(62, CaseWithoutSwitch, "  ERROR( 62) *** 'case/default' found without 'switch'.statement ignored\n") \
    M(63, CaseNotConstant, "  ERROR( 63) *** 'case' expression not constant. statement ignored\n") \
    M(64, BreakOutOfContext, "  ERROR( 64) *** 'break/continue' statement out of context\n") \
    M(65, NonIntegralSwitch, "  ERROR( 65) *** nonintegral used in switch expression\n") \
    M(66, FunctionHasBody, "  ERROR( 66) *** function '%s' already has body\n") \
    M(67, UnknownSize, "  ERROR( 67) *** attempt to allocate variable of unknown size '%s'\n") \
    M(68, AutoAggregateInitialized, "  ERROR( 68) *** aggregate 'auto' variable '%s' cannot be initialized\n") \
    M(69, TooManyInitializers, "  ERROR( 69) *** too many initializers\n") \
    M(70, InitializerNeedsBraces, "  ERROR( 70) *** struct/union/array '%s' : initialization needs curly braces\n") \
    M(71, NonAddressInitializer, "  ERROR( 71) *** non-address initialization expression\n") \
    M(72, InterruptTaken, "  ERROR( 72) *** interrupt no '%d' already has a service routine\n") \
    M(73, InterruptArguments, "  ERROR( 73) *** interrupt routine cannot have arguments, arguments ingored\n") \
    M(74, IncludeFileMissing, "  ERROR( 74) *** critical compiler #include file missing.\t\t\n") \
    M(75, MainUndefined, "  ERROR( 75) *** function 'main' undefined\t\t\t\t\t\t\n") \
    M(76, ExternInitialized, "  ERROR( 76) *** 'extern' variable '%s' cannot be initialised\t\n") \
    M(77, PreprocessorFailed, "  ERROR( 77) *** Pre_Processor failed\t\t\t\t\t\t\t\n") \
    M(78, DupFailed, "  ERROR( 78) *** _dup call failed\t\t\t\t\t\t\t\t\n") \
    M(79, InfiniteLoop, "  WARNING( 79) *** statment may cause infinite loop\t\t\t\t\n") \
    M(80, ZeroWhileLoop, "  WARNING( 80) *** 'while' loop with 'zero' constant.loop eliminated\n") \
    M(81, NoSideEffects, "  WARNING( 81) *** %s expression has NO side effects.expr eliminated\n") \
    M(82, ConstantOutOfRange, "  WARNING( 82) *** constant value '%s', out of range.\t\t\t\t\n") \
    M(83, ConstantComparison, "  WARNING( 83) *** comparison will either, ALWAYs succeed or ALWAYs fail\n") \
    M(84, CompilerTerminating, "  ERROR( 84) *** Compiler Terminating , fix previous errors & recompile\n") \
    M(85, UsedBeforeInitialization, "  WARNING( 85) *** 'auto' variable '%s' used before initialization\n") \
    M(86, Unreferenced, "  WARNING( 86) *** unreferenced %s : '%s'\n") \
    M(87, UnknownOperandSize, "  ERROR( 87) *** unknown size for operand\n") \
    M(88, LongNotSupported, "  WARNING( 88) *** '%s' 'long' not supported , declared as 'int' .\n") \
    M(89, LiteralToGeneric, "  WARNING( 89) *** LITERAL value being cast to '_generic' pointer\n") \
    M(90, AddressOutOfRange, "  ERROR(90) *** %s '%s' address of of range\n") \
    M(91, BitStorageClass, "  ERROR(91) *** storage class CANNOT be specified for bit variable '%s'\n") \
    M(92, RecursiveCall, "  WARNING(92) *** recursive call of non-reentrant function '%s' from '%s', its parameters and locals are overwritten\n") \
    M(93, SharedNonReentrant, "  WARNING(93) *** non-reentrant function '%s' reachable from '%s' and from '%s', its parameters and locals may be overwritten\n") \
    M(94, NoOwnRegisterBank, "  WARNING(94) *** function '%s' has no register bank of its own and is called from '%s' (using %d)\n") \
    M(95, StackTooSmall, "  WARNING(95) *** the stack has room for %d bytes from %s, but the calls need at least %d: %s\n") \
    M(96, RecursionStackTooSmall, "  WARNING(96) *** recursive call of '%s' from '%s': the stack has room for %d bytes from %s, %d calls deep need at least %d\n")
// clang-format on

namespace vantor {

// The messages by name; each value is the number the message prints.
enum class Msg : int {
// Turns one row of the list into one enumerator and drops the text, so the first row becomes
// "DuplicateSymbol = 1,". The value is written out from the row's number rather than left to the
// enum's own counting, which would start at 0 and put every name one below the number its text
// prints. The comma belongs to the expansion because the rows have no separator between them; the
// one left after the last row is allowed in an enumerator list.
#define VANTOR_MESSAGE_NAME(number, name, text) name = number,
    // The list macro receives the name of the helper macro and applies it to each row, so a new
    // row reaches the enum, the count and the table without further edits. Two rows with the same
    // name fail to compile here, but two with the same number would be accepted, since enumerators
    // may share a value; numbersFollowTheLines in messages.cpp rejects that case. The scoped enum
    // keeps names such as StackOverflow out of the namespace, so callers write Msg::StackOverflow.
    VANTOR_MESSAGES(VANTOR_MESSAGE_NAME)
#undef VANTOR_MESSAGE_NAME
};

// Each row contributes a "+1" whatever its three arguments hold, so the rows themselves are
// counted and not the highest number. The helper must still accept all three arguments, because
// the list passes them to whichever macro it is given. Commas inside a text, as in message 82, do
// no harm: within a string literal they don't separate macro arguments. A comma outside the quotes
// would, and the row would then have too many arguments to expand.
#define VANTOR_MESSAGE_ONE(number, name, text) +1
// Expands to 0 +1 +1 and so on, which gives 96 for the present list; the leading 0 keeps the
// expression valid even with no rows. The count has to be known before messageTable, whose size it
// is. Since both come from the same list, the table has exactly one text per row and no null
// pointers at its end, which matters to textsPrintTheirNumbers: it walks 1 to kMessageCount and
// reads through every pointer. It equals the highest message number only while the numbers run
// without gaps.
inline constexpr int kMessageCount = 0 VANTOR_MESSAGES(VANTOR_MESSAGE_ONE);
#undef VANTOR_MESSAGE_ONE

// Message N (1 to kMessageCount) is messageTable[N - 1].
inline constexpr std::array<const char*, kMessageCount> messageTable = {
#define VANTOR_MESSAGE_TEXT(number, name, text) text,
    VANTOR_MESSAGES(VANTOR_MESSAGE_TEXT)
#undef VANTOR_MESSAGE_TEXT
};

// Returns a pointer to a string literal, which lives for the whole run and must be neither freed
// nor written to. The result is a printf format, so the arguments used with it have to match its
// conversions in number, order and type: RecursionStackTooSmall, for example, wants two strings,
// an int, a string and two more ints. The argument must be one of the listed enumerators. The
// range isn't checked, and a zero value made with Msg{} has no row.
constexpr const char* messageText(Msg message)
{
    // The cast is needed because a scoped enum doesn't convert to int by itself, and the 1 is
    // taken off because messages count from 1 and the array from 0: Msg::TempFileFailed is 12 and
    // reads index 11, the text with "( 12)". This works only while a row's number equals its place
    // in the list. With rows 12 and 13 swapped, the enumerator would still be 12 but index 11
    // would hold the text of 13; the static_asserts in messages.cpp stop such a build. New
    // messages therefore go at the end, with the next number in both the row and its text.
    return messageTable[static_cast<int>(message) - 1];
}

} // namespace vantor
