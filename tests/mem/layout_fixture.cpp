// The layout fixture.
#include "layout_fixture.h"

#include <unistd.h>

#include <cstring>

#include "code/code.h"
#include "driver/driver.h"
#include "process.h"
#include "symt/hasht.h"

namespace vantor {

namespace {

// Puts the global state that the output layout reads into a known condition for each test and
// takes it down afterwards. Tests append text to the maps, may file symbols, then have the layout
// written to a temporary file and read back whole. The maps outlive a test, the two output files
// and the symbols do not.
void empty(std::FILE* file)
{
    // Buffered text has to leave the stream before the cut, or it would land in the emptied file
    // later. The rewind keeps the next write from starting at the old offset.
    std::fflush(file);
    if (::ftruncate(::fileno(file), 0) != 0)
        ADD_FAILURE() << "cannot empty a map file";
    std::rewind(file);
}

} // namespace

void LayoutTest::SetUpTestSuite()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    initHasht();
    initMemory();
    initCode();
}

void LayoutTest::SetUp()
{
    resetSettings();
    for (memmap* map : {xstackMap, istackMap, codeMap, constMap, stringMap, dataMap, xdataMap, idataMap, bitMap,
                        overlayMap, sfrMap, regMap, sbitMap})
        empty(map->oFile);
    empty(pragmaFile);
    overlayMap->flags = direct;
    for (symbol*& entry : vectorTable)
        entry = nullptr;
    highestBank = 0;
    staticInitList = nullptr;
    asmFile = std::tmpfile();
    listingFile = std::tmpfile();
    std::strcpy(sourceName, "prog.c");
}

void LayoutTest::TearDown()
{
    // The symbol is a member of this fixture, but the table carries on into the next test.
    if (main_ != nullptr)
        hashDelete(symbolTable, main_, "main");
    main_ = nullptr;
    used_ = 0;
    std::fclose(asmFile);
    std::fclose(listingFile);
    asmFile = listingFile = stdout;
    resetSettings();
}

void LayoutTest::largeModel()
{
    optLargeModel = 1;
    optExternalStack = 1;
    overlayMap->flags = fmap;
}

void LayoutTest::add(memmap* map, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), map->oFile);
}

void LayoutTest::addPragma(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), pragmaFile);
}

void LayoutTest::declareMain()
{
    main_ = function("main");
    hashInsert(symbolTable, main_, "main", 0);
}

symbol* LayoutTest::function(const char* name)
{
    // There are four slots per test, and main takes one of them.
    symbol* s = &functions_[used_++];
    copyName(s->name, sizeof s->name, name);
    formatName(s->rname, sizeof s->rname, "_%s", name);
    return s;
}

std::string LayoutTest::layout()
{
    writeLayout();
    return vantortest::fileText(asmFile);
}

std::string LayoutTest::listing()
{
    return vantortest::fileText(listingFile);
}

} // namespace vantor
