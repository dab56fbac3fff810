#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QUAVAudioProcessorEditor;

// The status line of a value typed into a knob's box whose own callback writes none (the
// filter envelope, the grain cloud, the MASTER and MOD knobs): the track or MASTER it
// belongs to, the knob's name and the value as its box shows it, "TRACK 1  |  F.DECAY
// 350 ms", "MASTER  |  ECHO TIME 450 ms". A turned knob is seen moving; a typed value is
// set in one go, so the line names what was set. Message thread.
namespace quav::typedline
{
juce::String lineFor (QUAVAudioProcessorEditor& editor, juce::Slider& knob);
} // namespace quav::typedline
