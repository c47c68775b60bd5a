// The driver: command-line settings, the files of a compilation and the
// preprocessor run.  All settings are process-wide and read by later stages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/version.h"   // kVersion

namespace vantor {

inline constexpr std::string_view kProductName = "VANTOR 8051 C Compiler";
inline constexpr int kSourceNameSize = 128;   // name as typed, for messages

// Settings of the command line.
extern int optLargeModel;       // -mL: variables in external data
extern int optExternalStack;    // -x, -mL: stack through _SPX
extern int optStackAutos;       // -a: automatics on the stack
extern int optCompileOnly;      // -c: relocatable output, no start-up
extern int optNoOptimise;       // -b: back-end optimiser off
extern int optGenericPointers;  // -g: unqualified pointers are generic
extern int optXramStart;        // -r<n>: external data start
extern int optXstackStart;      // -X<n>: external stack location
extern int optXstackPage;       // optXstackStart >> 8
extern int optStackPointer;     // -p<n>: initial SP, -1 when not given
extern int optDataStart;        // -d<n>: direct data start, -1 when not given
extern int optIdataStart;       // -i<n>: indirect data start, -1 when not given
extern std::string outputName;                 // -o<name>, else derived
extern std::vector<std::string> libraryList;   // -l<name>, in order
extern std::vector<std::string> cppArgs;       // preprocessor argument vector
extern std::string listingName;                // outputName cut, plus ".L51"

// Files of the compilation.
extern char sourceName[kSourceNameSize];  // as typed, for message prefixes
extern std::FILE* sourceFile;      // the source, fed to the preprocessor
extern std::FILE* listingSource;   // the source opened again for the listing
extern std::FILE* asmFile;         // the assembly output
extern std::FILE* listingFile;     // the listing output
extern std::FILE* scannerInput;    // the preprocessed text
extern bool sourceNameSeen;        // a file name was on the command line
extern std::string sourcePath;     // the source name in full
// What was wrong with the command line, one text each, in order.
extern std::vector<std::string> commandLineErrors;
// The last option that took the next argument as its value while no
// source name had been seen ("option '-o' took 'a.c' as its value").
extern std::string swallowedName;

// Resets every setting to its initial value (the program does it once;
// tests call it between cases).
void resetSettings();

// Reads the command line (argv[0] is the program name) into the settings
// and the names of the files; what is wrong goes to commandLineErrors.
void scanCommandLine(int argc, char** argv);

// Checks the names and opens the files of the compilation: the source
// twice, the listing, and the assembly file, which is written only at the
// end (see finishOutputs).  False, after reporting why, when one of them
// cannot be had or an output would overwrite the source or the other
// output.
bool openFiles();

// Writes the assembly file from what was compiled and closes both
// outputs; false, after saying which on standard error, when one could not
// be written in full.  An assembly file that was not written in full is
// removed.
bool finishOutputs();

// Ends the run at a fatal stop whose message has been printed.  The
// assembly file is written from what was compiled when `layoutWritten`,
// else removed; a line on standard error says which.
[[noreturn]] void stopCompilation(int status, bool layoutWritten);

// Prints the usage text to standard error.
void printUsage();

// Runs the preprocessor over sourceFile into a temporary file that becomes
// scannerInput.  `self` is the path of the running compiler (to find the
// preprocessor beside it); `envp` is passed on unchanged.
void runPreprocessor(std::string_view self, char** envp);

// Name of the preprocessor program of this project.
inline constexpr std::string_view kPreprocessorName = "vantor-cpp";
// Its last argument: this text and the source name, which its messages
// then show instead of its standard input.
inline constexpr std::string_view kSourceNameOption = "--source-name=";

} // namespace vantor
