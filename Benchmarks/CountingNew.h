#pragma once

// Replaces the program's operator new with one that counts its calls, for benchmarks
// that report heap allocations per step. Include it in exactly one source file of a
// benchmark program: the replacement operators are defined here.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zov::bench {

inline std::atomic<uint64_t> g_allocationCount{0};

// Heap allocations through operator new since the program started.
inline uint64_t AllocationCount()
{
    return g_allocationCount.load(std::memory_order_relaxed);
}

} // namespace zov::bench

// The replaced operator new is malloc underneath, so free is its match; gcc cannot see
// that once the operators are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    zov::bench::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

// The library's nothrow form (std::get_temporary_buffer uses it) must come from the same
// heap as the plain delete above, or the sanitizers see new freed with free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    zov::bench::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
