// The name tables and their scopes.
#include <gtest/gtest.h>

#include "symt/hasht.h"
#include "symt/symt.h"

namespace vantor {
namespace {

// The tables are globals that outlive a test, so SetUp empties them before each one. New entries
// go to the front of their chain, and the hiding of outer names rests on that order.
class Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        initSymt();
        initHasht();
        clearTable(typedefTable);
    }
    // The key is the symbol's own name field, already cut to length by newSymbol, and not the text
    // passed in.
    symbol* file(hashTable& t, const char* name, int level)
    {
        symbol* s = newSymbol(name, level);
        hashInsert(t, s, s->name, level);
        return s;
    }
};

TEST_F(Tables, InnerDeclarationHidesOuterUntilItsLevelGoes)
{
    symbol* outer = file(symbolTable, "x", 0);
    symbol* inner = file(symbolTable, "x", 2);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "x"), inner);
    hashDeleteLevel(symbolTable, 2);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "x"), outer);
}

TEST_F(Tables, DeleteLevelKeepsShallowerEntries)
{
    symbol* keep = file(symbolTable, "k", 0);
    file(symbolTable, "a", 1);
    file(symbolTable, "b", 2);
    file(symbolTable, "c", 3);
    const int free = bucketPool.top();
    // The given level and all deeper ones go: a, b and c at levels 1, 2 and 3 give back three
    // buckets, while k at level 0 stays.
    hashDeleteLevel(symbolTable, 1);
    EXPECT_EQ(bucketPool.top(), free + 3);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "a"), nullptr);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "c"), nullptr);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "k"), keep);
    hashDeleteLevel(symbolTable, 0);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "k"), nullptr);
}

TEST_F(Tables, FindStopsAtTheFirstEntryMatchingEitherWay)
{
    // A search takes an object, a name or both; with a null object the name alone decides.
    symbol* ab = file(symbolTable, "ab", 0);
    symbol* abc = file(symbolTable, "abc", 0);
    symbol* a = file(symbolTable, "a", 0);
    // One chain, front to back: a, abc, ab.  Asked for abc under the name
    // "ab", the walk meets abc before the entry named "ab".
    EXPECT_EQ(hashFind(symbolTable, abc, "ab"), abc);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "ab"), ab);
    // The front entry matches by name before ab is reached by identity.
    EXPECT_EQ(hashFind(symbolTable, ab, "a"), a);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "A"), nullptr);
}

TEST_F(Tables, DeleteRemovesOnlyThatObject)
{
    symbol* first = file(symbolTable, "n", 0);
    // Name and level are equal for all three, so just the object's identity tells them apart. The
    // deletions cover an entry in the middle of the chain and then the one at its front.
    symbol* second = file(symbolTable, "n", 0);
    symbol* third = file(symbolTable, "n", 0);
    hashDelete(symbolTable, second, "n");
    EXPECT_EQ(hashFind(symbolTable, nullptr, "n"), third);
    hashDelete(symbolTable, third, "n");
    EXPECT_EQ(hashFind(symbolTable, nullptr, "n"), first);
    hashDelete(symbolTable, third, "n");   // not filed any more: no effect
    EXPECT_EQ(hashFind(symbolTable, nullptr, "n"), first);
}

TEST_F(Tables, NamesDifferingAfterThirtyTwoCharactersAreOneName)
{
    const std::string stem(32, 'q');
    symbol* s = file(symbolTable, (stem + "first").c_str(), 0);
    // The searched name is cut in the same way as the stored one, so whatever follows the 32nd
    // character plays no part on either side.
    EXPECT_EQ(hashFind(symbolTable, nullptr, stem + "second"), s);
    EXPECT_EQ(hashFind(symbolTable, nullptr, std::string(100, 'q')), s);
}

TEST_F(Tables, TablesAreSeparate)
{
    // The same name filed as a typedef must not turn up as a symbol.
    symbol* t = file(typedefTable, "name", 0);
    EXPECT_EQ(hashFind(typedefTable, nullptr, "name"), t);
    EXPECT_EQ(hashFind(symbolTable, nullptr, "name"), nullptr);
}

} // namespace
} // namespace vantor
