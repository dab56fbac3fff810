#include "processor/PluginProcessor.h"
#include "processor/host/HostValuePass.h"
#include "processor/sequencer/RenderSceneWrite.h"

#include <algorithm>
#include <limits>

using namespace quav;

// Inputs the render could not make while a LiveTracksHold lived, and how they are made
// after it in the order they came. Three places keep them: the journal (controllers and
// recalls, audio thread), the host parameters (each its latest value, stamped when it came)
// and the parked host program (the latest, stamped). The replay merges the three by stamp:
// a host value that came before a program change lands on the scene left, one after it on
// the recalled scene, and a controller moved twice around another lands after it.
//
// Who replays: the owner of the last hold at its end makes the host values, the program
// and the recalls up to the first controller kept (a controller is the render's to play:
// it records motion and presses switches on the audio thread's own fields); the render at
// its next block's start makes the rest. Either way nothing kept is made out of its order.
//
// A full journal: a controller moved again since the last recall kept gives up its earlier
// place, so the journal holds one entry per controller (and side of a press) between two
// recalls. When it is full all the same, a new controller is dropped; a recall is never
// dropped: the controllers kept since the recall before it give up their places (they would
// have landed on the scene it leaves; what they set beyond the scene's values is lost), and
// when only recalls are left it takes the newest one's place (the later program is what
// plays). While the owner takes from the journal and nothing may move in it, a recall that
// finds it full is kept apart and made after everything kept.

namespace
{
constexpr int kPressThreshold = 64;
constexpr int kMaxRecallsPerBlock = 4;

std::uint64_t stampOf (std::uint64_t word) noexcept
{
    return word >> 8;
}

std::uint64_t programWord (std::uint64_t stamp, int program) noexcept
{
    return (stamp << 8) | static_cast<std::uint64_t> (program + 1);
}
} // namespace

void QUAVAudioProcessor::deferControlChange (int channel0, int number, int value) noexcept
{
    // Called inside a RenderSceneWrite, so the owner's take sees this write or this write
    // sees the take.
    const bool mayEdit = deferredInputsTaking.load() == 0;
    const auto ch = static_cast<std::uint8_t> (channel0);
    const auto num = static_cast<std::uint8_t> (number);
    if (mayEdit)
        deferredInputs.dropEarlierMove (ch, num, value >= kPressThreshold, kPressThreshold);
    DeferredInput input;
    input.stamp = nextInputStamp();
    input.kind = DeferredInput::Kind::controller;
    input.channel0 = ch;
    input.number = num;
    input.value = static_cast<std::uint8_t> (value);
    deferredInputs.push (input);
}

void QUAVAudioProcessor::deferRecall (int sceneAndFlags) noexcept
{
    const bool mayEdit = deferredInputsTaking.load() == 0;
    DeferredInput input;
    input.stamp = nextInputStamp();
    input.kind = DeferredInput::Kind::recall;
    input.recall = sceneAndFlags;
    const int scene = sceneAndFlags & ~(kRecallLights | kRecallIsProgramChange);
    if ((sceneAndFlags & kRecallIsProgramChange) != 0 && isSceneSlotUsed (scene))
        deferredProgram.store (programWord (input.stamp, scene));
    if (deferredInputs.push (input))
        return;
    if (! mayEdit)
    {
        deferredRecallOverflow.store (sceneAndFlags);
        return;
    }
    deferredInputs.dropControllersSinceLastRecall();
    if (! deferredInputs.push (input))
        deferredInputs.replaceNewest (input);
}

std::uint64_t QUAVAudioProcessor::firstDeferredStamp() const noexcept
{
    std::uint64_t first = deferredInputs.oldestStampBound();
    if (const auto parked = parkedHostProgram.load(); parked != 0)
        first = std::min (first, stampOf (parked));
    return first;
}

void QUAVAudioProcessor::replayDeferredInputs (bool onRender) noexcept
{
    // A block's start makes a few recalls at most; the rest wait for the next blocks, and
    // what comes meanwhile waits behind them.
    int recallsLeft = onRender ? kMaxRecallsPerBlock : std::numeric_limits<int>::max();
    // A hold's end makes only what came before it: the render goes on keeping what comes
    // meanwhile (the hold still counts), and chasing that would never end while it sends a
    // program change every block. What came later waits for the render's next block, behind
    // what is made here.
    const auto until = onRender ? kNoInputStamp : inputStampNow();
    for (;;)
    {
        DeferredInput next;
        bool kept = deferredInputs.front (next) && next.stamp < until;
        auto parked = parkedHostProgram.load();
        if (parked != 0 && stampOf (parked) >= until)
            parked = 0;
        if (! kept && parked == 0)
        {
            if (! onRender && ! deferredInputs.empty())
                return; // the rest is the render's, in its order
            break;
        }
        const bool programFirst = parked != 0 && (! kept || stampOf (parked) < next.stamp);
        const auto stamp = programFirst ? stampOf (parked) : next.stamp;
        // What the host set before it goes in first.
        quav::host::applyHostValues (*this, stamp);

        if (next.kind == DeferredInput::Kind::recall || programFirst)
            if (recallsLeft-- == 0)
                return;
        if (programFirst)
        {
            if (! takeParkedProgram())
                return;
            continue;
        }
        if (next.kind == DeferredInput::Kind::controller)
        {
            if (! onRender)
                return;
            applyControlChange (next.channel0, next.number, next.value, 0);
            deferredInputs.pop();
            continue;
        }
        const int flags = next.recall & (kRecallLights | kRecallIsProgramChange);
        const int scene = next.recall & ~flags;
        // A program change is not taken while the song list plays: one kept behind the
        // song's start would otherwise replace its first part.
        if ((flags & kRecallIsProgramChange) == 0 || ! songListPlaying.load())
            if (makeRecallNow (scene, flags) == RecallMade::busy)
                return; // the slot is being edited: tried again at the next block
        deferredInputs.pop();
        if ((flags & kRecallIsProgramChange) != 0)
        {
            auto word = programWord (next.stamp, scene);
            deferredProgram.compare_exchange_strong (word, 0);
        }
    }
    if (const int overflow = deferredRecallOverflow.exchange (-1); overflow >= 0)
    {
        const int flags = overflow & (kRecallLights | kRecallIsProgramChange);
        if ((flags & kRecallIsProgramChange) == 0 || ! songListPlaying.load())
            makeRecallNow (overflow & ~flags, flags);
    }
    // Everything kept is made: the host values left came after all of it (or after what
    // the render keeps from now on).
    const auto now = inputStampNow();
    quav::host::applyHostValues (*this, std::min (now, firstDeferredStamp()));
}

void QUAVAudioProcessor::takeDeferredInputs() noexcept
{
    // Whether the host set a program for this block: the bank selects in its MIDI lead to it.
    const auto parked = parkedHostProgram.load();
    hostProgramThisBlock = parked != 0 && stampOf (parked) >= lastBlockStamp;
    lastBlockStamp = inputStampNow();

    makeParkedSceneRecall();
    // With nothing kept, only the host values wait (a pass that is no scene write, so a
    // hold that begins meanwhile is not kept waiting for it).
    if (deferredInputs.empty() && parkedHostProgram.load() == 0 && deferredRecallOverflow.load() < 0)
    {
        applyPendingHostValues();
        return;
    }
    const RenderSceneWrite write (*this);
    // While a hold lives everything waits for its end.
    if (! write.mayWrite())
        return;
    replayDeferredInputs (true);
}

void QUAVAudioProcessor::takeDeferredInputsAtHoldEnd() noexcept
{
    // A recall the holder asked for (its read lit another scene than the one it kept lit)
    // restores what the tracks were when the hold began: before anything that came during it.
    makeParkedSceneRecall();
    // The render's writes into the journal stop moving entries; one already under way ends.
    deferredInputsTaking.store (1);
    while (liveTracksRecalls.load() != 0)
        juce::Thread::yield();
    replayDeferredInputs (false);
    deferredInputsTaking.store (0);
}
