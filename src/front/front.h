// The front end: the scanner and the parser, whose rule actions drive the
// whole compilation.
#pragma once

#include <string_view>

#include "front/tokens.h"

namespace vantor {

// Line counter of the main source file; advances only while the text
// comes from the main file.
extern int lineNumber;
// Set while the scanned text comes from the main file.
extern bool inMainFile;
// Brace nesting: the block level of new symbols.
extern int blockLevel;

// Text of the token the scanner returned last.
std::string_view currentTokenText();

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

// Called once when the scanner reaches the end of its input: flushes the
// source echo and writes the assembly file.
void endOfInput();

} // namespace vantor
