#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace quav
{
// The order in which inputs reach the instrument from outside: a host value, a host's
// program, a controller or a recall the render could not make. Each takes the next number
// when it comes, on whatever thread it comes, so inputs kept apart (a host value waits in
// its parameter, a program in its parked word, a controller in the journal below) are put
// back in the order they came.
inline std::atomic<std::uint64_t>& inputClock() noexcept
{
    static std::atomic<std::uint64_t> clock { 1 };
    return clock;
}

inline std::uint64_t nextInputStamp() noexcept
{
    return inputClock().fetch_add (1);
}

// No input stamped from here on has a smaller number.
inline std::uint64_t inputStampNow() noexcept
{
    return inputClock().load();
}

constexpr std::uint64_t kNoInputStamp = ~std::uint64_t { 0 };

// What the render could not make while a LiveTracksHold lived: a controller's move, or a
// scene recall (a program change, the song's next part). Allocates nothing.
struct DeferredInput
{
    enum class Kind : std::uint8_t
    {
        controller,
        recall
    };
    std::uint64_t stamp = 0;
    Kind kind = Kind::controller;
    std::uint8_t channel0 = 0, number = 0, value = 0;
    int recall = 0; // the scene and its kRecall... flags
};

// The journal of deferred inputs, in the order they came: one writer, the audio thread, at
// the back; one reader at a time at the front (the hold's owner at its end, or the render
// at its next block). Changes inside it (a controller moved again, a full journal) are made
// only by the writer while no reader takes from it.
class DeferredInputs
{
public:
    static constexpr std::uint32_t kCapacity = 128;

    bool empty() const noexcept { return head.load() == tail.load(); }
    std::uint32_t size() const noexcept { return tail.load() - head.load(); }

    // Reader: the oldest entry, if any.
    bool front (DeferredInput& out) const noexcept
    {
        const auto h = head.load();
        if (h == tail.load())
            return false;
        out = slots[h % kCapacity];
        return true;
    }
    void pop() noexcept { head.store (head.load() + 1); }

    // Writer: false when full.
    bool push (const DeferredInput& input) noexcept
    {
        const auto t = tail.load();
        if (t - head.load() >= kCapacity)
            return false;
        if (t == head.load())
            oldest.store (input.stamp);
        slots[t % kCapacity] = input;
        tail.store (t + 1);
        return true;
    }

    // Any thread: no entry kept has a smaller stamp (the first entry's stamp, or one before
    // it); kNoInputStamp when none is kept. Reads no entry, so the writer may move them.
    std::uint64_t oldestStampBound() const noexcept
    {
        const auto bound = oldest.load();
        return empty() ? kNoInputStamp : bound;
    }

    // Writer, while no reader takes: the controller's earlier move on the same side of a
    // press since the last recall leaves its place, so the journal keeps the order of each
    // controller's last move. True when one left.
    bool dropEarlierMove (std::uint8_t channel0, std::uint8_t number, bool pressed, int pressThreshold) noexcept
    {
        const auto h = head.load(), t = tail.load();
        for (auto i = t; i != h; --i)
        {
            const auto& kept = slots[(i - 1) % kCapacity];
            if (kept.kind == DeferredInput::Kind::recall)
                return false;
            if (kept.channel0 != channel0 || kept.number != number || (kept.value >= pressThreshold) != pressed)
                continue;
            for (auto j = i; j != t; ++j)
                slots[(j - 1) % kCapacity] = slots[j % kCapacity];
            tail.store (t - 1);
            return true;
        }
        return false;
    }

    // Writer, while no reader takes: the controllers kept since the last recall leave.
    void dropControllersSinceLastRecall() noexcept
    {
        const auto h = head.load();
        auto t = tail.load();
        while (t != h && slots[(t - 1) % kCapacity].kind == DeferredInput::Kind::controller)
            --t;
        tail.store (t);
    }

    // Writer, while no reader takes: the newest entry becomes `input`.
    void replaceNewest (const DeferredInput& input) noexcept
    {
        const auto t = tail.load();
        if (t != head.load())
            slots[(t - 1) % kCapacity] = input;
    }

    // Writer: the newest entry, if any.
    bool back (DeferredInput& out) const noexcept
    {
        const auto t = tail.load();
        if (t == head.load())
            return false;
        out = slots[(t - 1) % kCapacity];
        return true;
    }

private:
    std::array<DeferredInput, kCapacity> slots {};
    std::atomic<std::uint32_t> head { 0 }, tail { 0 };
    std::atomic<std::uint64_t> oldest { 0 };
};
} // namespace quav
