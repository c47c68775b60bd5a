// A fresh compiler state for tests of types, symbols, values and trees:
// the pools and name tables are made anew, messages go to a scratch
// listing from which the test reads their numbers back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/code.h"
#include "compile_fixture.h"
#include "driver/compile.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/expr.h"
#include "front/front.h"
#include "mem/mem.h"
#include "process.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {
namespace testing_support {

class CompilerState : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCompilerState();   // the maps and instruction pool too: operand access emits code
        listing_ = std::tmpfile();
        ASSERT_NE(listing_, nullptr);
        listingFile = listing_;
        std::strcpy(sourceName, "t.c");
    }
    void TearDown() override
    {
        listingFile = nullptr;
        std::fclose(listing_);
    }

    // A fresh state again, for the next case of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // The whole listing text written so far.
    std::string listing() const { return vantortest::fileText(listing_); }

    // The numbers of the messages reported so far, in order.
    std::vector<int> messages() const
    {
        std::vector<int> numbers;
        const std::string text = listing();
        for (std::size_t at = text.find("*** "); at != std::string::npos; at = text.find("*** ", at + 1)) {
            const std::size_t open = text.rfind('(', at);
            numbers.push_back(std::atoi(text.c_str() + open + 1));
        }
        return numbers;
    }

public:
    // Links and chains written the way declarations build them.
    static link* spec(int noun, int flags = 0, int sclass = SC_DEFAULT)
    {
        link* l = newLink();
        l->lclass = SPECIFIER;
        l->noun = noun;
        l->sflags = flags;
        l->sclass = sclass;
        return l;
    }
    static link* dcl(int kind, int nelem = 0)
    {
        link* l = newLink();
        l->lclass = DECLARATOR;
        l->dcltype = kind;
        l->nelem = nelem;
        return l;
    }
    static link* chain(std::initializer_list<link*> links)
    {
        link* head = nullptr;
        for (link* l : links)
            head = appendChain(head, l);
        return head;
    }
    // A symbol with a ready chain.
    static symbol* declared(const char* name, int level, link* type)
    {
        symbol* s = newSymbol(name, level);
        s->type = type;
        s->etype = getSpec(type);
        return s;
    }
    // A symbol filed in the symbol table.
    static symbol* filed(const char* name, int level, link* type)
    {
        symbol* s = declared(name, level, type);
        hashInsert(symbolTable, s, s->name, level);
        return s;
    }
    // Leaves and nodes as the grammar makes them.
    static expr* leaf(value* v) { return newExpr(EX_VALUE, v); }
    static expr* num(const char* text) { return leaf(intConstant(text)); }
    static expr* op(int kind, expr* l, expr* r = nullptr) { return newNode(kind, markUsed(l), markUsed(r)); }

private:
    std::FILE* listing_ = nullptr;
};

using Messages = std::vector<int>;

} // namespace testing_support
} // namespace vantor
