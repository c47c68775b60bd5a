// What the cross-check changes in mcu8051ide's copy of a program, for the
// places where mcu8051ide reads the compiler's output differently from the
// instruction set's assembler syntax.  Each change keeps the lines where
// they were (one line in, one line out), and the bytes the corrected text
// should give are the bytes of the original:
//   - "swap A," (the compiler's comma after the last operand) is an error
//     for mcu8051ide: the comma is dropped;
//   - sibling blocks define the same "NAME EQU $" origin once each, with
//     the same value; mcu8051ide refuses any second definition: each later
//     one (and the uses after it) gets a name of its own;
//   - mcu8051ide sizes a generic jmp or call from a first pass that takes
//     the long form for forward targets and does not follow ORG: each one
//     is written as the form vantor-as chose for that line, read from
//     vantor-as's listing, so the comparison still checks vantor-as's
//     choice against the distance mcu8051ide computes for that form.
//
// Operations: dropSwapComma, renameSiblingOrigins, fixGenericJumps,
// forMcu8051ide (all three, in that order).
#pragma once

#include <string>
#include <string_view>

namespace vantortest {

std::string dropSwapComma(std::string_view text);
std::string renameSiblingOrigins(std::string_view text);
// `listing` is vantor-as's listing of `text`; a line it does not show with
// a jump's opcode is added to `problems`.
std::string fixGenericJumps(std::string_view text, std::string_view listing, std::string& problems);

std::string forMcu8051ide(std::string_view text, std::string_view listing, std::string& problems);

} // namespace vantortest
