#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Replacement global allocation functions for the test executable. Each allocation and
// release is counted on the calling thread while a ScopedAllocationCounter is alive there.
// The counters are plain thread_local integers with constant initialisation, so reading
// them never allocates (which would recurse) and works before main and in every thread.

#if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define QUAV_TEST_SANITIZED_MALLOC 1
    #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define QUAV_TEST_SANITIZED_MALLOC 1
#endif

// On glibc the malloc family can be interposed by forwarding to glibc's own entry points;
// the memory still comes from one heap, so anything glibc hands out can be freed by either.
// Sanitizers interpose malloc themselves, so then only operator new and delete are counted.
#if defined(__GLIBC__) && ! defined(QUAV_TEST_SANITIZED_MALLOC)
    #define QUAV_TEST_COUNT_MALLOC 1
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void __libc_free (void*) noexcept;
}
#else
    #define QUAV_TEST_COUNT_MALLOC 0
#endif

namespace
{
constinit thread_local int countingDepth = 0;
constinit thread_local std::size_t allocationsSeen = 0;
constinit thread_local std::size_t releasesSeen = 0;
// Bytes taken minus bytes given back on this thread while counting (blocks as the heap
// sized them), and the highest that has reached since the innermost counter began.
constinit thread_local std::ptrdiff_t liveBytes = 0;
constinit thread_local std::ptrdiff_t peakLiveBytes = 0;

inline void noteAllocation() noexcept
{
    if (countingDepth > 0)
        ++allocationsSeen;
}

inline void noteBytesTaken (void* p) noexcept
{
    if (p != nullptr && countingDepth > 0)
    {
        liveBytes += static_cast<std::ptrdiff_t> (malloc_usable_size (p));
        peakLiveBytes = std::max (peakLiveBytes, liveBytes);
    }
}

inline void noteRelease (void* p) noexcept
{
    if (p != nullptr && countingDepth > 0)
    {
        ++releasesSeen;
        liveBytes -= static_cast<std::ptrdiff_t> (malloc_usable_size (p));
    }
}

// Uncounted primitives: the public entry points count once, then call these.
inline void* rawAllocate (std::size_t size) noexcept
{
#if QUAV_TEST_COUNT_MALLOC
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

inline void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    // posix_memalign is not interposed here, so it adds no count of its own.
    void* p = nullptr;
    if (alignment < sizeof (void*))
        alignment = sizeof (void*);
    return posix_memalign (&p, alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

inline void rawRelease (void* p) noexcept
{
#if QUAV_TEST_COUNT_MALLOC
    __libc_free (p);
#else
    std::free (p);
#endif
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    for (;;)
    {
        if (auto* p = rawAllocate (size))
        {
            noteBytesTaken (p);
            return p;
        }
        auto* handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    for (;;)
    {
        if (auto* p = rawAllocateAligned (size, static_cast<std::size_t> (alignment)))
        {
            noteBytesTaken (p);
            return p;
        }
        auto* handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void release (void* p) noexcept
{
    noteRelease (p);
    rawRelease (p);
}
} // namespace

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); }
    catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); }
    catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a); }
    catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a); }
    catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

//==============================================================================
#if QUAV_TEST_COUNT_MALLOC
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        auto* p = __libc_malloc (size);
        noteBytesTaken (p);
        return p;
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        auto* p = __libc_calloc (count, size);
        noteBytesTaken (p);
        return p;
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        // Any realloc may move the block, so each one counts; shrinking to zero frees.
        if (size == 0 && p != nullptr)
        {
            noteRelease (p);
            return __libc_realloc (p, size);
        }
        noteAllocation();
        if (p != nullptr && countingDepth > 0)
            liveBytes -= static_cast<std::ptrdiff_t> (malloc_usable_size (p));
        auto* moved = __libc_realloc (p, size);
        if (moved != nullptr)
            noteBytesTaken (moved);
        else if (p != nullptr && countingDepth > 0)
            liveBytes += static_cast<std::ptrdiff_t> (malloc_usable_size (p)); // kept as it was
        return moved;
    }

    void free (void* p) noexcept
    {
        noteRelease (p);
        __libc_free (p);
    }
}
#endif

//==============================================================================
namespace quav::test
{

ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : allocationsAtStart (allocationsSeen)
    , releasesAtStart (releasesSeen)
    , liveAtStart (liveBytes)
    , outerPeak (peakLiveBytes)
{
    peakLiveBytes = liveBytes;
    ++countingDepth;
}

ScopedAllocationCounter::~ScopedAllocationCounter() noexcept
{
    --countingDepth;
    peakLiveBytes = std::max (outerPeak, peakLiveBytes);
}

std::size_t ScopedAllocationCounter::peakBytes() const noexcept
{
    return static_cast<std::size_t> (std::max<std::ptrdiff_t> (0, peakLiveBytes - liveAtStart));
}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return allocationsSeen - allocationsAtStart;
}

std::size_t ScopedAllocationCounter::releases() const noexcept
{
    return releasesSeen - releasesAtStart;
}

bool ScopedAllocationCounter::isCounting() noexcept
{
    return countingDepth > 0;
}

bool ScopedAllocationCounter::countsMalloc() noexcept
{
    return QUAV_TEST_COUNT_MALLOC != 0;
}

} // namespace quav::test
