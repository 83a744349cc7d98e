#pragma once
// Counts every heap allocation of the program that includes this (in one source file only: it
// replaces the global operator new), so a benchmark can show its loop allocates nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
namespace detail {
inline uint64_t gAllocations = 0;  // the benchmarks run on one thread
}  // namespace detail
inline uint64_t allocations() {
    return detail::gAllocations;
}
// The "allocs" counter: allocations per iteration since `since` (an earlier allocations()).
inline uint64_t reportAllocations(benchmark::State& state, uint64_t since) {
    const uint64_t made = allocations() - since;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    return made;
}
}  // namespace bench

namespace {
void* countedAlloc(std::size_t n) {
    ++bench::detail::gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
    ++bench::detail::gAllocations;
    const auto align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The array and nothrow forms forward to these by default.
void* operator new(std::size_t n) {
    return countedAlloc(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return countedAlignedAlloc(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
