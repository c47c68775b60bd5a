/*
 * Gives each test a scanner run of its own. SetUp points the program's global tables, files and
 * counters at fresh state, start puts a text in a temporary file and restarts line tracker and
 * scanner on it, and scan pulls tokens until 0. TearDown detaches the globals again. preprocess
 * stands apart and runs the preprocessor as a separate program.
 */
#include "scan_fixture.h"

#include "driver/diag.h"
#include "driver/driver.h"
#include "driver/listing.h"
#include "front/front.h"
#include "front/scan.h"
#include "front/tokens.h"
#include "process.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

void ScannerTest::SetUp()
{
    initSymt();
    initHasht();
    initValues();
    clearTable(typedefTable);
    resetListing();
    codeSpace_.oFile = std::tmpfile();
    codeMap = &codeSpace_;
    codeFile = codeSpace_.oFile;
    pragmaFile = std::tmpfile();
    listing_ = std::tmpfile();
    listingFile = listing_;
    listingSource = nullptr;
    suppressDepth = 0;
    errorCount = 0;
    layoutCalls = 0;
    // Minus one means the layout writer has not run, which 0, a run with no echo slots pending,
    // could not tell apart.
    echoPendingAtLayout = -1;
    // No capture is needed, as both counters are static members.
    layoutWriter = [] {
        ++layoutCalls;
        echoPendingAtLayout = echoCount;
    };
}

int ScannerTest::layoutCalls = 0;
int ScannerTest::echoPendingAtLayout = -1;

void ScannerTest::TearDown()
{
    layoutWriter = writeLayout;
    codeMap = nullptr;
    codeFile = nullptr;
    std::fclose(codeSpace_.oFile);
    std::fclose(pragmaFile);
    pragmaFile = nullptr;
    listingFile = stdout;
    std::fclose(listing_);
    if (input_ != nullptr) {
        // The scanner keeps reading its last input until it is restarted.
        resetScanner(nullptr);
        std::fclose(input_);
    }
}

void ScannerTest::start(const std::string& text)
{
    if (input_ != nullptr)
        std::fclose(input_);
    // The new input is installed by resetScanner below, so nothing may scan between closing the
    // old file and that call.
    input_ = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), input_);
    std::rewind(input_);
    resetListing();
    resetScanner(input_);
}

std::vector<Token> ScannerTest::scan(const std::string& text)
{
    start(text);
    std::vector<Token> tokens;
    // The tracker's state is copied with each token, before the next scanToken call moves it on.
    for (int kind; (kind = scanToken()) != 0;)
        tokens.push_back({kind, std::string(currentTokenText()), lineNumber, inMainFile, column});
    return tokens;
}

std::vector<int> ScannerTest::kinds(const std::vector<Token>& tokens)
{
    std::vector<int> result;
    for (const Token& token : tokens)
        result.push_back(token.kind);
    return result;
}

std::string preprocess(const std::string& dir, const std::string& source)
{
    const vantortest::RunResult run = vantortest::runProgram({VANTOR_CPP}, dir, source);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

} // namespace vantor
