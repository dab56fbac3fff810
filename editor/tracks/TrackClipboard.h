#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the track pad menu's paste and swap do to the state XML: TRACK elements taken
// apart into the keys of the track's pattern and place (the sequence keys) and everything
// else (the sound). Pure functions on XML; message thread.
namespace quav::trackclip
{
enum class Paste
{
    wholeTrack, // the copied track, pattern and all
    soundOnly,  // the copied sound over this track's pattern
    patternOnly // the copied pattern under this track's sound
};

// The first TRACK child of the state whose `index` is the track, or null.
juce::XmlElement* findTrack (juce::XmlElement& state, int track);

// The element that replaces `target`: sound and children from one side, sequence keys from
// the other, as `kind` says, with `index` set to `track`.
std::unique_ptr<juce::XmlElement> pastedTrack (Paste kind, const juce::XmlElement& clipboard,
                                               const juce::XmlElement& target, int track);

// Puts `replacement` in the place of `target` (a child of `state`); false when it is not
// one.
bool replaceTrack (juce::XmlElement& state, juce::XmlElement& target, std::unique_ptr<juce::XmlElement> replacement);

// Every TRACK with index a takes b and every one with b takes a.
void swapTracks (juce::XmlElement& state, int a, int b);
} // namespace quav::trackclip
