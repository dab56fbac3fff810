#pragma once

#include <cstddef>
#include <cstdint>

namespace quav::test
{

// Counts heap allocations and releases made by the current thread while it is alive, so a
// test can prove that a call (processBlock after a warm-up block, say) takes no memory.
//
// The test executable replaces every standard global operator new and operator delete and,
// on an unsanitised glibc build, also malloc, calloc, realloc and free, because JUCE's
// containers (HeapBlock, Array, MidiBuffer, AudioBuffer) take their memory from malloc.
// Only the constructing thread's calls are counted: allocations made by other threads at
// the same time are not. Counters nest; an inner one sees only what happens in its own scope.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    // Allocations (new, new[], malloc, calloc, realloc) on this thread since construction.
    std::size_t count() const noexcept;

    // Releases (delete, delete[], free) of non-null pointers on this thread since construction.
    std::size_t releases() const noexcept;

    // The most heap memory this thread held at any moment since construction beyond what it
    // held then, in bytes (blocks as the heap sized them). Memory given back that was taken
    // before construction lowers the count, so this is a floor of the true rise.
    std::size_t peakBytes() const noexcept;

    // True when this thread currently has a counter alive.
    static bool isCounting() noexcept;

    // True when malloc-family calls are counted too (false under AddressSanitizer and
    // ThreadSanitizer, which own malloc themselves; then only operator new is seen).
    static bool countsMalloc() noexcept;

private:
    std::size_t allocationsAtStart;
    std::size_t releasesAtStart;
    std::ptrdiff_t liveAtStart;
    std::ptrdiff_t outerPeak;
};

} // namespace quav::test
