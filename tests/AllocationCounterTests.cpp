// Guards the allocation counter that the real-time tests rely on: a counter that missed an
// allocation form (aligned new, nothrow new, JUCE's malloc-based containers), counted other
// threads, or kept counting outside its scope would let an allocating audio path pass or a
// clean one fail.

#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

using quav::test::ScopedAllocationCounter;

namespace
{
// Keeps the optimiser from eliding a new/delete pair the test makes on purpose.
void keep (const void* p)
{
    // The empty assembly takes the pointer as input and declares memory as changed, so the
    // compiler must assume the block is used.
    asm volatile ("" : : "r"(p) : "memory");
}

// An alignment of 64 is above what plain new guarantees on the usual platforms, so new and delete
// choose their aligned overloads for this type.
struct alignas (64) OverAligned
{
    float lane[16];
};

struct AllocationCase
{
    const char* name;
    // True where the memory comes from the malloc family instead of operator new; such a case can
    // only be checked if the counter sees malloc.
    bool needsMallocCounting;
    std::function<void()> allocateAndRelease;
};

const std::vector<AllocationCase>& allocationCases()
{
    // Each case frees what it allocates before it returns, because the test expects a release as
    // well. realloc with a null pointer acts as malloc.
    static const std::vector<AllocationCase> cases {
        { "vector push_back", false, [] { std::vector<int> v; v.push_back (1); keep (v.data()); } },
        { "new", false, [] { auto* p = new int (3); keep (p); delete p; } },
        { "new[]", false, [] { auto* p = new int[32]; keep (p); delete[] p; } },
        { "nothrow new", false, [] { auto* p = new (std::nothrow) int (3); keep (p); delete p; } },
        { "nothrow new[]", false, [] { auto* p = new (std::nothrow) int[8]; keep (p); delete[] p; } },
        { "aligned new", false, [] { auto* p = new OverAligned(); keep (p); delete p; } },
        { "aligned new[]", false, [] { auto* p = new OverAligned[4]; keep (p); delete[] p; } },
        { "aligned nothrow new", false, [] { auto* p = new (std::nothrow) OverAligned(); keep (p); delete p; } },
        { "make_unique", false, [] { auto p = std::make_unique<double> (1.0); keep (p.get()); } },
        { "malloc", true, [] { auto* p = std::malloc (40); keep (p); std::free (p); } },
        { "calloc", true, [] { auto* p = std::calloc (4, 10); keep (p); std::free (p); } },
        { "realloc", true, [] { auto* p = std::realloc (nullptr, 40); keep (p); std::free (p); } },
        { "juce::Array add", true, [] { juce::Array<int> a; a.add (1); keep (a.data()); } },
        { "juce::MidiBuffer addEvent", true, [] {
              juce::MidiBuffer m;
              m.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
              keep (m.data.data());
          } },
        { "juce::AudioBuffer setSize", true, [] {
              juce::AudioBuffer<float> b;
              b.setSize (2, 256);
              keep (b.getReadPointer (0));
          } },
    };
    return cases;
}
} // namespace

// Runs every case under its own fresh counter, so one form that goes uncounted cannot hide behind
// another.
TEST (AllocationCounter, CountsEveryAllocationFormAndItsRelease)
{
    for (const auto& c : allocationCases())
    {
        // Set up before the counter starts, so the memory the trace itself needs is not counted.
        SCOPED_TRACE (c.name);
        if (c.needsMallocCounting && ! ScopedAllocationCounter::countsMalloc())
            continue;

        ScopedAllocationCounter counter;
        c.allocateAndRelease();
        // A lower bound, because a library container may ask for more than one block.
        EXPECT_GE (counter.count(), 1u);
        EXPECT_GE (counter.releases(), 1u);
    }
}

TEST (AllocationCounter, WorkWithoutAllocationCountsZero)
{
    // All storage is obtained before the counter starts. The 64 reserved places match the 64
    // push_backs below exactly; one more would reallocate and fail the test.
    std::vector<int> reserved;
    reserved.reserve (64);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Leaves ample room for the single note event added while counting.
    midi.ensureSize (1024);

    ScopedAllocationCounter counter;
    for (int i = 0; i < 64; ++i)
        reserved.push_back (i);
    buffer.clear();
    buffer.applyGain (0.5f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    midi.clear();
    keep (reserved.data());

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (counter.releases(), 0u);
}

TEST (AllocationCounter, CountsOnlyWhileAlive)
{
    // Also shows that no earlier test on this thread left a counter open.
    EXPECT_FALSE (ScopedAllocationCounter::isCounting());
    std::unique_ptr<int> before;
    {
        ScopedAllocationCounter first;
        EXPECT_TRUE (ScopedAllocationCounter::isCounting());
        EXPECT_EQ (first.count(), 0u);
    }
    EXPECT_FALSE (ScopedAllocationCounter::isCounting());

    // Made while no counter is alive: a later counter must not see it.
    before = std::make_unique<int> (7);
    keep (before.get());

    ScopedAllocationCounter second;
    // The counts are read into locals first and compared afterwards, so nothing the assertions
    // allocate can change them.
    const auto atStart = second.count();
    std::vector<int> v (16, 1);
    keep (v.data());
    const auto afterOneVector = second.count();
    EXPECT_EQ (atStart, 0u);
    // The vector is built at its full size, so it needs exactly one block.
    EXPECT_EQ (afterOneVector, 1u);
}

// An allocation made inside the inner scope counts for both counters: the inner one sees only b
// and reads 1, the outer one sees a and b and reads 2.
TEST (AllocationCounter, NestedCounterSeesOnlyItsOwnScope)
{
    ScopedAllocationCounter outer;
    auto a = std::make_unique<int> (1);
    keep (a.get());
    std::size_t innerCount = 0;
    {
        ScopedAllocationCounter inner;
        auto b = std::make_unique<int> (2);
        keep (b.get());
        innerCount = inner.count();
    }
    const auto outerCount = outer.count();
    EXPECT_EQ (innerCount, 1u);
    EXPECT_EQ (outerCount, 2u);
    // Ending the inner counter must not switch counting off while the outer one is still alive.
    EXPECT_TRUE (ScopedAllocationCounter::isCounting());
}

// Two flags make both counters overlap: the other thread allocates only after this thread's
// counter exists, and that counter stays alive until the work is done.
TEST (AllocationCounter, IgnoresOtherThreads)
{
    std::atomic<bool> go { false }, done { false };
    std::atomic<std::size_t> otherThreadOwnCount { 0 };

    // Started before the counter, so creating the thread is not counted here.
    std::thread other ([&] {
        // Spinning on an atomic lets both threads wait without allocating.
        while (! go.load())
            std::this_thread::yield();

        ScopedAllocationCounter own;
        for (int i = 0; i < 100; ++i)
        {
            // The size starts at 1 because an empty vector would allocate nothing; 100 rounds then
            // give 100 allocations.
            std::vector<int> v (static_cast<size_t> (i + 1), i);
            keep (v.data());
        }
        // Stored before done is set, so the result is there once the main thread sees the flag.
        otherThreadOwnCount = own.count();
        done = true;
    });

    std::size_t seenHere = 0;
    {
        ScopedAllocationCounter counter;
        go = true;
        while (! done.load())
            std::this_thread::yield();
        // Read while the counter is still alive and before the join, so only the waiting loop
        // falls into the measured stretch.
        seenHere = counter.count();
    }
    other.join();

    EXPECT_EQ (seenHere, 0u);
    // Proves that the other thread really allocated; without it, the zero above could also come
    // from a thread that did nothing.
    EXPECT_EQ (otherThreadOwnCount.load(), 100u);
}
