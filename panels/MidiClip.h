#pragma once

#include <juce_core/juce_core.h>

class QUAVAudioProcessor;

// Standard MIDI File clips of the patterns, for dragging out into a DAW: format 1, one
// track, 960 ticks per quarter note, one 16th step = 240 ticks, every note on channel 1.
// All tracks give one drum-rack clip (track t on note 36 + t); one track gives its notes at
// pitch with its chords. Built from the step fields as they are at that moment (message
// thread; each field read once, without a lock).
namespace quav::midiclip
{
inline constexpr int kAllTracks = -1;
inline constexpr int kTicksPerStep = 240;

// The clip length in steps: the longest counted track length rounded up to 16, 32, 48 or 64
// (a track counts when one of its steps inside its length is on).
int clipLengthSteps (const QUAVAudioProcessor& processor, int source);

// The whole file for `source` (kAllTracks or a track 0..15), byte for byte. Notes that would
// ring past the clip's end are cut at it, so the end of track stays on the bar grid.
juce::MemoryBlock buildMidiClip (const QUAVAudioProcessor& processor, int source);

// "QUAV all tracks", or "QUAV T" + number + " " + the sample's name (legal as a file name,
// cut before its last "."), trimmed.
juce::String clipName (const QUAVAudioProcessor& processor, int source);

// The per-user folder the clips go to: "QUAV MIDI" in $XDG_RUNTIME_DIR, else in ~/.cache.
// Created readable by its owner only; a folder there that is not a real folder of this
// user is refused (the result is then a non-existent file). Kept out of the shared
// temporary folder, where another user could make the folder first.
juce::File clipFolder();

// Writes the bytes as `name`.mid in `folder` (replacing an older file); the file on
// success, the path that failed otherwise.
struct WriteResult
{
    bool ok = false;
    juce::File file;
};
WriteResult writeClipFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes);
} // namespace quav::midiclip
