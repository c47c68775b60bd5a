// Fixed-capacity record pools.  Each record kind comes from one block
// allocated at start-up and moves between "free" and "in use" through a
// stack of record pointers; nothing is allocated per record while
// compiling.  The block is pushed in address order, so the record with the
// highest address is handed out first, and every record is zero-filled
// when it is taken.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantor {

// Ends the process in order when a pool has no free record left: the
// message names the pool and says that the source is too large for it.
[[noreturn]] void poolExhausted(std::string_view module, std::string_view stack,
                                std::string_view record, int capacity);
// Message 4 on standard error and exit status 1 (a block cannot be had).
[[noreturn]] void reportOutOfMemory(std::string_view module, int size);

template <typename T, int N>
class Pool {
    static_assert(std::is_trivially_copyable_v<T>, "pool records are zero-filled");

public:
    constexpr Pool(std::string_view module, std::string_view stack, std::string_view record)
        : module_(module), stack_(stack), record_(record) {}

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { destroy(); }

    // Allocates the block and pushes every record, lowest address first.
    void create()
    {
        destroy();
        block_ = static_cast<T*>(std::calloc(N, sizeof(T)));
        slots_ = static_cast<T**>(std::calloc(N + 1, sizeof(T*)));
        if (block_ == nullptr || slots_ == nullptr)
            reportOutOfMemory(module_, N);
        for (int i = 0; i < N; ++i)
            slots_[top_ + 1 + i] = &block_[i];
        top_ += N;
    }

    // Pops the topmost free record and zero-fills it.
    T* get()
    {
        if (top_ == 0)
            poolExhausted(module_, stack_, record_, N);
        T* record = slots_[top_--];
        std::memset(static_cast<void*>(record), 0, sizeof(T));
        return record;
    }

    // Pushes a record back onto the free stack.
    void release(T* record)
    {
        if (top_ >= N)
            return;   // more releases than records: never overrun the stack
        slots_[++top_] = record;
    }

    // As release, but a record that is already the topmost free one is
    // reported with `warning` on standard output and not pushed twice, so
    // that it can never be handed out twice.
    void releaseChecked(T* record, const char* warning)
    {
        if (top_ > 0 && slots_[top_] == record) {
            std::fputs(warning, stdout);
            return;
        }
        release(record);
    }

    int top() const { return top_; }                  // number of free records
    // The record that the next get hands out (none when the pool is empty).
    const T* topFree() const { return top_ > 0 ? slots_[top_] : nullptr; }
    static constexpr int capacity() { return N; }
    bool owns(const T* record) const { return block_ != nullptr && record >= block_ && record < block_ + N; }
    // The record's place in the block, or -1 for one of no pool of this kind.
    int indexOf(const T* record) const { return owns(record) ? static_cast<int>(record - block_) : -1; }
    std::string_view stackName() const { return stack_; }
    std::string_view recordName() const { return record_; }
    int inUse() const { return block_ != nullptr ? N - top_ : 0; }

    // Calls `visit` for every record in use, in address order (for the
    // debug build's checks; it walks the whole block).
    template <typename F>
    void forEachInUse(F visit) const
    {
        if (block_ == nullptr)
            return;
        std::vector<bool> free(N, false);
        for (int i = 1; i <= top_; ++i)
            free[static_cast<std::size_t>(slots_[i] - block_)] = true;
        for (int i = 0; i < N; ++i)
            if (!free[static_cast<std::size_t>(i)])
                visit(&block_[i]);
    }

private:
    void destroy()
    {
        std::free(block_);
        std::free(slots_);
        block_ = nullptr;
        slots_ = nullptr;
        top_ = 0;
    }

    std::string_view module_;
    std::string_view stack_;
    std::string_view record_;
    T* block_ = nullptr;
    T** slots_ = nullptr;   // slot 0 is never used
    int top_ = 0;
};

} // namespace vantor
