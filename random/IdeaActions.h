#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class QUAVAudioProcessor;

// The 36 actions of the idea card, each on one track of the processor. Message thread.
namespace quav::ideas
{
// What an action did: its result text and, for actions 1..17, the closure that puts back
// exactly what it changed (empty when it changed nothing it could take back). Actions
// 18..36 leave `undo` empty: their caller keeps the whole state from before them.
struct ActionResult
{
    juce::String text;
    std::function<void (QUAVAudioProcessor&)> undo;
};

// Actions 18..36 are taken back by restoring the whole state.
constexpr bool takesSnapshotUndo (int action) noexcept
{
    return action >= 18;
}

// Action 9 changes the master section as well as its track.
constexpr bool changesMaster (int action) noexcept
{
    return action == 9;
}

// Carries out action 1..36 on track `track` (any other action does nothing and says
// nothing). Random choices come from `random`.
ActionResult runAction (QUAVAudioProcessor& processor, int track, int action, juce::Random& random);

// Switches the track's filter on, starting it from silence, when it is off.
void ensureFilterOn (QUAVAudioProcessor& processor, int track);
} // namespace quav::ideas
