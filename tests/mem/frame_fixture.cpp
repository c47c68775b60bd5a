/*
 * Runs the compiler in-process for the frame tests and hands back the generated code as lines of
 * text. compile() parses a source and keeps the assembly; codeLines() filters the code map, and
 * functionLines() cuts one function out of that result. A test that changes options does so before
 * restart(), and calls compile() last.
 */
#include "frame_fixture.h"

#include <cstring>
#include <sstream>

#include "driver/compile.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "front/front.h"
#include "mem/mem.h"

namespace vantor {

namespace {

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
    CompileTest::SetUp();
    std::strcpy(sourceName, "t.c");
}

void FrameTest::TearDown()
{
    CompileTest::TearDown();
    resetSettings();
}

void FrameTest::restart()
{
    CompileTest::restart();
    resetSpillStack();
    highestBank = 0;
    staticInitList = nullptr;
    declareLibraryRoutines();
}

std::string FrameTest::compile(const std::string& source)
{
    EXPECT_EQ(parse(source), 0) << listingText();
    assembly = assemblyText();
    return assembly;
}

std::vector<std::string> FrameTest::codeLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(mapText(codeMap))) {
        // Header lines start with a semicolon too, so they are exempted from the comment filter;
        // functionLines() finds functions by them.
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
            // The header fills k to k + 2 and its last line is also kDashes, so only a dash line
            // beyond that opens the next function.
            if (j > k + 2 && lines[j] == kDashes)
                break;
            result.push_back(lines[j]);
        }
        break;
    }
    return result;
}

} // namespace vantor
