#pragma once

#include <juce_core/juce_core.h>

class QUAVAudioProcessor;

// A sound or kit file's tree put into the processor's state as the panel's loaders put it:
// merged into the state as it stands, then applied whole, keeping every track's pattern and
// the samples already loaded. The panel adds its checks, history and status lines around
// these. Message thread.
namespace quav::soundkit
{
// What loading a sound came to.
struct SoundLoad
{
    bool merged = false; // false: the state and the pool are as they were
    int poolSlot = 0;    // the pool slot the track now plays, 0 for none named, -1 when it could not be had
};

// Puts the sound's tree (a TRACK root; its POOLSAMPLE is taken out) onto `track` 0..15.
// `folder` is the sound file's folder, against which its relative paths are resolved.
SoundLoad loadSoundIntoState (QUAVAudioProcessor& processor, juce::XmlElement& sound, const juce::File& folder,
                              int track);

// What loading a kit came to.
struct KitLoad
{
    bool applied = false; // false: the current state or the kit's could not be read; nothing changed
    int addedToPool = 0;  // track samples that took a new pool slot
};

// Puts the kit's tree (a QUAV_KIT root) onto all sixteen tracks: with the kit's pool unless
// `samplesOnly`, with its master section when `withMaster` as well; then files every track's
// sample in the pool as far as the slots go.
KitLoad loadKitIntoState (QUAVAudioProcessor& processor, const juce::XmlElement& kit, const juce::File& folder,
                          bool withMaster, bool samplesOnly);
} // namespace quav::soundkit
