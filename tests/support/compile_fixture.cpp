/*
 * Runs the compiler inside the test process. SetUp points the compiler's global listing and
 * assembly streams at temporary files, restart renews its state, and parse feeds it a text; the
 * text getters and messageCount then read those files back. Definitions reach the test through a
 * static pointer to the fixture's onDefinition, so one fixture can be active at a time.
 */
#include "compile_fixture.h"

#include <cstring>
#include <initializer_list>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "front/scan.h"
#include "process.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The grammar calls a plain function; it hands the definition on to the
// running test's `onDefinition`.
std::function<void(expr*)>* currentHook = nullptr;

// The pointer refers to the fixture's member itself, so a test may set onDefinition after SetUp.
// An empty function is skipped.
void forwardDefinition(expr* function)
{
    if (currentHook != nullptr && *currentHook)
        (*currentHook)(function);
}

} // namespace

void CompileTest::SetUp()
{
    resetSettings();
    listing_ = std::tmpfile();
    listingFile = listing_;
    listingSource = nullptr;
    asm_ = std::tmpfile();
    asmFile = asm_;
    currentHook = &onDefinition;
    // The call is virtual: for a WholeFileTest this also declares the library routines.
    restart();
}

void CompileTest::TearDown()
{
    definitionHook = nullptr;
    currentHook = nullptr;
    if (input_ != nullptr) {
        // The scanner lets go of the file before it is closed, so it keeps no pointer to a closed
        // stream.
        resetScanner(nullptr);
        std::fclose(input_);
        input_ = nullptr;
    }
    listingFile = stdout;
    std::fclose(listing_);
    asmFile = stdout;
    std::fclose(asm_);
}

void CompileTest::restart()
{
    resetCompilerState();
    definitionHook = &forwardDefinition;
}

int CompileTest::parse(const std::string& text)
{
    // A second parse in the same test replaces the input file; the listing and assembly files go
    // on growing.
    if (input_ != nullptr)
        std::fclose(input_);
    input_ = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), input_);
    std::rewind(input_);
    resetScanner(input_);
    return parseProgram();
}

std::string CompileTest::mapText(const memmap* map)
{
    return vantortest::fileText(map->oFile);
}

std::string CompileTest::listingText() const
{
    return vantortest::fileText(listing_);
}

std::string CompileTest::assemblyText() const
{
    return vantortest::fileText(asm_);
}

int CompileTest::messageCount(int number) const
{
    // The message's own tag: "ERROR(  1) ***", "WARNING( 16) ***", ...
    std::string tag = messageTable[number - 1];
    // Message numbers start at 1. The tag is cut from the first non-blank character through the
    // three asterisks, so "ERROR(  1) ***" cannot also count another number.
    tag = tag.substr(tag.find_first_not_of(' '));
    tag = tag.substr(0, tag.find("***") + 3);
    const std::string text = listingText();
    int count = 0;
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
        ++count;
    return count;
}

void WholeFileTest::SetUp()
{
    CompileTest::SetUp();
    std::strcpy(sourceName, "t.c");
}

void WholeFileTest::TearDown()
{
    CompileTest::TearDown();
    // Settings changed by the case are put back, so they do not reach a later test.
    resetSettings();
}

void WholeFileTest::restart()
{
    CompileTest::restart();
    declareLibraryRoutines();
}

} // namespace vantor
