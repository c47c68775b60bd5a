// One compilation from the command line to the exit status.
#include "driver/compile.h"

#include <unistd.h>

#include <climits>
#include <initializer_list>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "mem/mem.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

std::string selfPath(const char* argv0)
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0)
        return std::string(path, static_cast<std::size_t>(length));
    return argv0 != nullptr ? argv0 : "";
}

} // namespace

void resetCompilerState()
{
    // The spilled copies go back to the pools they came from, before the
    // pools are made anew.
    resetSpillStack();
    initSymt();
    initHasht();
    initValues();
    initMemory();
    initExpr();
    initCode();
    for (hashTable* table : {&symbolTable, &typedefTable, &structTable, &enumTable, &labelTable})
        clearTable(*table);
    resetListing();
    resetGrammarState();
    lineNumber = 1;
    inMainFile = true;
    blockLevel = 0;
    suppressDepth = 0;
    dryRunDepth = 0;
    errorCount = 0;
    curLine = 0;
    valueWanted = 0;
    highestBank = 0;
    staticInitList = nullptr;
    mainCheckDeferred = false;
    parseStopped = false;
}

void printBanner()
{
    std::printf("%.*s Version %.*s (Alpha)\n", static_cast<int>(kProductName.size()),
                kProductName.data(), static_cast<int>(kVersion.size()), kVersion.data());
}

int compile(int argc, char** argv, char** envp)
{
    resetSettings();
    scanCommandLine(argc, argv);
    // A command line in error compiles nothing and creates no file.
    for (const std::string& text : commandLineErrors)
        reportError(0, text);
    if (!commandLineErrors.empty())
        return 1;
    if (!sourceNameSeen) {
        // Without a source there is nothing to compile: reading the console
        // instead would leave the listing without a file to copy.
        if (!swallowedName.empty())
            reportError(0, "no source file: " + swallowedName);
        else
            printUsage();
        return 1;
    }
    if (!openFiles())
        stopCompilation(1, false);
    runPreprocessor(selfPath(argc > 0 ? argv[0] : nullptr), envp);
    printBanner();
    resetCompilerState();
    declareLibraryRoutines();
    // A parse that stops on an error never meets the end of the input:
    // the end-of-input hook (run once) still completes the listing and
    // writes what was compiled.
    mainCheckDeferred = true;
    parseStopped = parseProgram() != 0;
    endOfInput();
    // The start-up code calls main (not written when compiling only).  A
    // program cut short by a syntax error lacks what came after it: its
    // main is not reported missing as well.
    if (!optCompileOnly && !parseStopped && hashFind(symbolTable, nullptr, "main") == nullptr)
        report(Msg::MainUndefined);
    if (!finishOutputs())
        return 1;
    // Errors make the run fail for make and build scripts; the output files
    // are still written.  Warnings alone keep status 0.
    return errorCount > 0 ? 1 : 0;
}

} // namespace vantor
