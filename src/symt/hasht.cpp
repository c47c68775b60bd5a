// Name tables keyed by the first character of the name.
#include "symt/hasht.h"

#include <cstring>

#include "symt/symt.h"

namespace vantor {

// Files records under names in doubly linked chains whose buckets all come from one shared pool.
// initHasht must create that pool before the first insert, since taking from an empty pool ends
// the program. Insert, find and delete reach a chain through chainOf, so they agree on where a
// name is filed; the filed records themselves are not freed here.
hashTable symbolTable;
hashTable typedefTable;
hashTable structTable;
hashTable enumTable;
hashTable labelTable;

Pool<bucket, kBucketPoolSize> bucketPool("hasht", "bucketStackPtr", "bucket");

void initHasht()
{
    bucketPool.create();
}

void clearTable(hashTable& table)
{
    for (bucket*& head : table)
        head = nullptr;
}

// The chain index is the first character taken as a signed byte; names are
// cut to the same 32 characters as symbol names, so every table sees the
// same name for one identifier.
static std::string_view keyName(std::string_view name)
{
    return name.substr(0, kNameSize - 1);
}

// Returns the head by reference so that insert and delete can replace it in place. The cast back
// to unsigned keeps the index within 0..255: byte 0xE9 becomes -23, then 233. An empty name uses
// chain 0.
static bucket*& chainOf(hashTable& table, std::string_view name)
{
    const signed char first = name.empty() ? 0 : static_cast<signed char>(name[0]);
    return table[static_cast<unsigned char>(first)];
}

static bool sameName(const bucket* entry, std::string_view name)
{
    return std::string_view(entry->name) == keyName(name);
}

void hashInsert(hashTable& table, void* object, std::string_view name, int level)
{
    bucket* entry = bucketPool.get();
    entry->sym = object;
    entry->level = level;
    copyName(entry->name, kBucketNameSize, keyName(name));
    bucket*& head = chainOf(table, name);
    entry->prev = nullptr;
    entry->next = head;
    if (head != nullptr)
        head->prev = entry;
    head = entry;
}

void* hashFind(hashTable& table, const void* object, std::string_view name)
{
    for (bucket* entry = chainOf(table, name); entry != nullptr; entry = entry->next) {
        if ((object != nullptr && entry->sym == object) || sameName(entry, name))
            return entry->sym;
    }
    return nullptr;
}

void hashDelete(hashTable& table, const void* object, std::string_view name)
{
    bucket*& head = chainOf(table, name);
    for (bucket* entry = head; entry != nullptr; entry = entry->next) {
        // Names are not compared here: `name` only picks the chain, and an object not found in it
        // leaves the table unchanged.
        if (entry->sym != object)
            continue;
        if (entry->prev != nullptr)
            entry->prev->next = entry->next;
        else
            head = entry->next;
        if (entry->next != nullptr)
            entry->next->prev = entry->prev;
        bucketPool.release(entry);
        return;
    }
}

void hashDeleteLevel(hashTable& table, int level)
{
    for (bucket* head : table) {
        for (bucket* entry = head; entry != nullptr;) {
            // hashDelete returns the bucket to the pool, so the successor is read before the entry
            // goes.
            bucket* next = entry->next;
            if (entry->level >= level)
                hashDelete(table, entry->sym, entry->name);
            entry = next;
        }
    }
}

} // namespace vantor
