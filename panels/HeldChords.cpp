/*
 * Remembers the struck track as a property on the view and turns it into one queued release.
 */
#include "panels/HeldChords.h"

#include "processor/PluginProcessor.h"

namespace quav::chords
{
namespace
{
juce::Identifier entryFor (HeldBy how)
{
    return how == HeldBy::key ? "quavChordKeyTrack" : "quavChordPadTrack";
}
} // namespace

void noteChordHeld (juce::Component& view, HeldBy how, int track)
{
    view.getProperties().set (entryFor (how), track);
}

void releaseHeldChord (juce::Component& view, QUAVAudioProcessor& processor, HeldBy how)
{
    auto& entries = view.getProperties();
    const auto entry = entryFor (how);
    if (! entries.contains (entry))
        return;
    const int track = entries[entry];
    // Removed before the release is queued, so a repeated key-up finds no entry and releases
    // nothing.
    entries.remove (entry);
    processor.queueTrackRelease (track);
}
} // namespace quav::chords
