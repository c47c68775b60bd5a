// The front end: the scanner and the parser, whose rule actions drive the
// whole compilation.
#pragma once

#include <string_view>

#include "driver/listing.h"   // lineNumber, inMainFile: the line tracker's
#include "front/tokens.h"
#include "symt/symt.h"        // blockLevel: the level of new symbols

namespace vantor {

// Text of the token the scanner returned last.
std::string_view currentTokenText();

// Prints a parser error with a caret under the current token's column.
void reportSyntaxError(std::string_view text);

// Declares the run-time routines imul, idiv, imod, udiv and umod as reentrant
// functions returning int, each with two int parameters.
void declareLibraryRoutines();

// Parses scannerInput to its end; the compilation happens in the rule
// actions.  Returns the parser's result (0 on acceptance).
int parseProgram();

// Set when the parse stopped before the end of the input (an error it
// could not recover from): what is missing then, such as main, is not
// reported as well.
extern bool parseStopped;

#ifndef NDEBUG
// The debug build's pool check: beginPoolCheck counts what the pools hold
// before the parse, notePoolUse after each file-scope declaration;
// checkPoolUse, after a function definition, ends the process with an
// internal-check message when the definition left records in use that
// nothing of file scope holds.
void beginPoolCheck();
void notePoolUse();
void checkPoolUse(const char* function);
#endif
// The check after the function being read is skipped: a test's window on
// the trees has taken part of it for good.  Nothing in release builds.
void skipPoolCheck();

// Called once when the scanner reaches the end of its input: flushes the
// source echo and writes the assembly file.
void endOfInput();

} // namespace vantor
