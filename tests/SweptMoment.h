#pragma once

// A render on a thread of its own that does one thing (a program change in its block, a
// host parameter set) at a chosen moment after it is armed; and the moments of a sweep
// across an action, so that a race test meets every stretch of the action, short ones near
// its start included.
#include "processor/PluginProcessor.h"
#include "tests/RenderThread.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quav::test
{
class SweptMoment
{
public:
    // What happens at the moment, on the render's thread before a block; it may put MIDI
    // into that block.
    using Event = std::function<void (juce::MidiBuffer&)>;

    explicit SweptMoment (QUAVAudioProcessor& processor)
        : render (processor, [this] (juce::MidiBuffer& midi, int block) { beforeBlock (midi, block); })
    {
    }

    // From the test's thread, just before the action: `event` happens `delayMs` from now.
    void arm (double delayMs, Event e)
    {
        const std::lock_guard<std::mutex> lock (armLock);
        firedAt.store (-1);
        due = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (delayMs));
        event = std::move (e);
    }

    // Waits until the armed event happened and two whole blocks ran after it.
    void settle()
    {
        while (firedAt.load() < 0)
            std::this_thread::yield();
        render.waitForBlocks (firedAt.load() + 3);
    }

private:
    using Clock = std::chrono::steady_clock;

    void beforeBlock (juce::MidiBuffer& midi, int block)
    {
        const std::lock_guard<std::mutex> lock (armLock);
        if (event && Clock::now() >= due)
        {
            event (midi);
            event = nullptr;
            firedAt.store (block);
        }
    }

    std::atomic<int> firedAt { -1 };
    std::mutex armLock;
    Event event;
    Clock::time_point due {};
    // Last: its thread stops before the members above go.
    RenderThread render;
};

// The event of a program change to `scene` on channel 1.
inline SweptMoment::Event programChangeTo (int scene)
{
    return [scene] (juce::MidiBuffer& midi) { midi.addEvent (juce::MidiMessage::programChange (1, scene), 0); };
}

// How long `action` takes, in ms (the best of a few runs, each after `setUp`).
inline double durationMs (const std::function<void()>& setUp, const std::function<void()>& action, int runs = 3)
{
    double best = 1.0e9;
    for (int i = 0; i < runs; ++i)
    {
        setUp();
        const auto start = std::chrono::steady_clock::now();
        action();
        best = std::min (best, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// `count` moments from a little before an action of `lengthMs` to a little after it: half
// spread evenly over the action, half closer together towards the end of its first
// `openingMs` (where a short loop of many writes may sit), so both long and short
// stretches are met.
inline std::vector<double> sweepMoments (double lengthMs, int count, double openingMs = 0.0)
{
    if (openingMs <= 0.0)
        openingMs = lengthMs;
    std::vector<double> moments;
    const int even = count / 2;
    for (int i = 0; i < even; ++i)
        moments.push_back (lengthMs * (-0.05 + 1.15 * i / std::max (1, even - 1)));
    const int close = count - even;
    for (int i = 0; i < close; ++i)
        moments.push_back (openingMs * std::pow (1.0e-3, 1.0 - (double)i / std::max (1, close - 1)));
    return moments;
}
} // namespace quav::test
