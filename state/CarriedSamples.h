#pragma once

#include "processor/samples/TrackSample.h"

#include <juce_core/juce_core.h>

#include <vector>

class QUAVAudioProcessor;

// The audio a state rewrite hands between tracks (swap, paste, undo, redo). A track's sound
// travels with its TRACK element: a TRACK that names a sample its own track does not hold
// gets the audio of the track that holds it now, or the audio a track let go of earlier,
// and a file is decoded only when no track has that sample any more. Samples whose files
// have gone since they were loaded keep playing. Used by one state read on its thread.
namespace quav::state
{
class CarriedSamples
{
public:
    // Before the first TRACK is read, while every track still holds what it held: copies
    // (in short lock sections) the audio each TRACK will need from elsewhere. Does nothing
    // unless the processor's reuseLoadedSamples is raised.
    void gather (QUAVAudioProcessor& processor, const juce::XmlElement& root);

    // Puts the carried audio of `stored` on the track; false when none was carried.
    bool putOn (QUAVAudioProcessor& processor, int track, const juce::String& stored);

    // After the last TRACK: what no track took goes to the processor's released audio.
    void release (QUAVAudioProcessor& processor);

private:
    struct Entry
    {
        TrackAudio audio;
        int uses = 0;
    };
    std::vector<Entry> entries;
};
} // namespace quav::state
