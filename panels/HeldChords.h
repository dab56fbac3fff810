#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QUAVAudioProcessor;

// The play view's held chords. A chord sounds until its computer key goes up or its pad is
// let go, and the release must reach the track the chord was struck on, whatever track is
// selected by then. The struck track is kept on the view component, one entry per way of
// holding. Message thread only.
namespace quav::chords
{
enum class HeldBy
{
    key,
    pad
};

void noteChordHeld (juce::Component& view, HeldBy how, int track);

// Queues the release of the chord held that way on the track it was struck on, once;
// nothing when none is held.
void releaseHeldChord (juce::Component& view, QUAVAudioProcessor& processor, HeldBy how);
} // namespace quav::chords
