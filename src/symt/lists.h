// Operations on the singly linked lists of records (symbols, values,
// initializer elements), each linked through its `next` field.
#pragma once

namespace vantor {

// The same records with their `next` links reversed; the old last record
// is returned as the new first.
template <typename Record>
Record* reverseList(Record* first)
{
    Record* reversed = nullptr;
    while (first != nullptr) {
        Record* next = first->next;
        first->next = reversed;
        reversed = first;
        first = next;
    }
    return reversed;
}

} // namespace vantor
