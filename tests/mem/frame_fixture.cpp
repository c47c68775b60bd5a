#include "frame_fixture.h"

#include <cstring>
#include <sstream>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "expr/access.h"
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

std::function<void(expr*)>* currentHook = nullptr;

void forwardDefinition(expr* function)
{
    if (currentHook != nullptr && *currentHook)
        (*currentHook)(function);
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::string kDashes = ";" + std::string(49, ' ') + "-";

} // namespace

Lines functionHeader(const std::string& rname)
{
    return {kDashes, ";Function " + rname, kDashes};
}

void FrameTest::SetUp()
{
    resetSettings();
    std::strcpy(sourceName, "t.c");
    listing_ = std::tmpfile();
    asm_ = std::tmpfile();
    listingFile = listing_;
    listingSource = nullptr;
    asmFile = asm_;
    currentHook = &onDefinition;
    restart();
}

void FrameTest::TearDown()
{
    definitionHook = nullptr;
    currentHook = nullptr;
    if (input_ != nullptr) {
        resetScanner(nullptr);
        std::fclose(input_);
        input_ = nullptr;
    }
    listingFile = stdout;
    asmFile = stdout;
    std::fclose(listing_);
    std::fclose(asm_);
    resetSettings();
}

void FrameTest::restart()
{
    initSymt();
    initHasht();
    initValues();
    initMemory();
    initExpr();
    initCode();
    resetSpillStack();
    for (hashTable* table : {&symbolTable, &typedefTable, &structTable, &enumTable, &labelTable})
        clearTable(*table);
    resetListing();
    resetGrammarState();
    highestBank = 0;
    staticInitList = nullptr;
    suppressDepth = 0;
    errorCount = 0;
    curLine = 0;
    valueWanted = 0;
    blockLevel = 0;
    definitionHook = &forwardDefinition;
    declareLibraryRoutines();
}

std::string FrameTest::compile(const std::string& source)
{
    if (input_ != nullptr)
        std::fclose(input_);
    input_ = std::tmpfile();
    std::fwrite(source.data(), 1, source.size(), input_);
    std::rewind(input_);
    resetScanner(input_);
    EXPECT_EQ(parseProgram(), 0) << listingText();
    assembly = vantortest::fileText(asm_);
    return assembly;
}

std::vector<std::string> FrameTest::codeLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(mapText(codeMap))) {
        const bool header = line == kDashes || line.rfind(";Function ", 0) == 0;
        if (!line.empty() && line[0] == ';' && !header)
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> FrameTest::functionLines(const std::string& name) const
{
    const std::vector<std::string> lines = codeLines();
    std::vector<std::string> result;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        if (lines[k] != kDashes || lines[k + 1] != ";Function " + name)
            continue;
        for (std::size_t j = k; j < lines.size(); ++j) {
            if (j > k + 2 && lines[j] == kDashes)
                break;
            result.push_back(lines[j]);
        }
        break;
    }
    return result;
}

std::string FrameTest::mapText(const memmap* map)
{
    return vantortest::fileText(map->oFile);
}

std::string FrameTest::listingText() const
{
    return vantortest::fileText(listing_);
}

int FrameTest::messageCount(int number) const
{
    std::string tag = messageTable[number - 1];
    tag = tag.substr(tag.find_first_not_of(' '));
    tag = tag.substr(0, tag.find("***") + 3);
    const std::string text = listingText();
    int count = 0;
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
        ++count;
    return count;
}

} // namespace vantor
