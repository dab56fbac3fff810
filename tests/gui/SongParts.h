#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace quav::test
{
// Renders blocks as the audio thread would, the transport playing, until the song moves
// into its next part.
inline void playIntoTheNextPart (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const int before = p.sceneChangeCounter.load();
    for (int block = 0; block < 4000 && p.sceneChangeCounter.load() == before; ++block)
        p.processBlock (buffer, midi);
    ASSERT_NE (p.sceneChangeCounter.load(), before) << "the song never left its part";
}
} // namespace quav::test
