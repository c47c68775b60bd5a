// A fixture for the output layout: the maps are made once per process and
// emptied before every test, the settings reset, and the assembly and
// listing files are fresh temporary files.  Tests put text into the maps'
// files the way allocation would and read back what writeLayout wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "mem/mem.h"
#include "symt/symt.h"

namespace vantor {

class LayoutTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The large model as the command line gives it (-mL): external stack,
    // overlay map in external data.
    static void largeModel();
    // Appends text to a map's file.
    static void add(memmap* map, std::string_view text);
    static void addPragma(std::string_view text);

protected:    // Files a function symbol named "main" at level 0.
    void declareMain();
    // A function symbol for the interrupt vector table.
    symbol* function(const char* name);

    // Runs writeLayout and returns the whole output.
    std::string layout();
    // What the listing received (messages).
    std::string listing();

private:
    symbol functions_[4] = {};
    int used_ = 0;
    symbol* main_ = nullptr;
};

} // namespace vantor
