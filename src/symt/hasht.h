// The name tables: five tables of 256 chains, each chain chosen by the
// first character of the name.  Entries are filed in front, so the most
// recent declaration of a name hides older ones until it is deleted.
#pragma once

#include <string_view>

#include "symt/pool.h"

namespace vantor {

inline constexpr int kBucketNameSize = 36;

// One entry of a table: a symbol or structdef filed under a name.
struct bucket {
    void* sym;                     // the filed record (not owned)
    char name[kBucketNameSize];    // copy of the name
    int level;                     // block level of the declaration
    bucket* prev;                  // previous entry of the chain
    bucket* next;                  // next entry of the chain
};

inline constexpr int kChainCount = 256;
using hashTable = bucket* [kChainCount];

extern hashTable symbolTable;    // variables, functions, parameters, enumerators
extern hashTable typedefTable;   // typedef names
extern hashTable structTable;    // structure and union tags
extern hashTable enumTable;      // enumeration tags
extern hashTable labelTable;     // statement labels of the current function

inline constexpr int kBucketPoolSize = 5376;
extern Pool<bucket, kBucketPoolSize> bucketPool;

// Creates the bucket pool.
void initHasht();
// Forgets every entry of a table without returning its buckets (start-up).
void clearTable(hashTable& table);

void hashInsert(hashTable& table, void* object, std::string_view name, int level);
// The first entry that is `object` or is named `name`, or none.
void* hashFind(hashTable& table, const void* object, std::string_view name);
// Removes the entry filed for exactly `object` in the chain of `name`.
void hashDelete(hashTable& table, const void* object, std::string_view name);
// Removes every entry of level `level` or deeper.
void hashDeleteLevel(hashTable& table, int level);

} // namespace vantor
