// The top of the compiler: one compilation from the command line to the
// exit status, which sets up and runs every module.  Only the program's
// entry (and tests) may call these: no module of the compiler sees this
// header, since compile() reaches all of them.
#pragma once

namespace vantor {

// Prints the product banner with its version.
void printBanner();

// Runs one compilation; returns the exit status.
int compile(int argc, char** argv, char** envp);

// Makes the compiler's process state fresh, all but the settings and the
// files: the record pools, the fixed registers, the name tables, the
// memory maps, the instruction chain, the spill stack, the listing
// tracker, the grammar's label stacks, every counter, level and label
// number, and the static initialisation list.  compile() calls it once
// the settings are read (the maps follow the memory model); tests call it
// before every case, so that every name a case makes is the same in any
// order of the cases.
void resetCompilerState();

} // namespace vantor
