#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The track element of sound (".quavsound") and kit (".quavkit") files: a state TRACK
// without the keys of the track's pattern and place, with its sample copied into a
// "Samples" folder beside the file so the file travels with its samples. The outer
// structure of both files belongs to the sound and kit commands. Message thread.
namespace quav::state
{
// The 20 TRACK attributes that belong to a track's pattern and place, not its sound.
inline constexpr const char* kSequenceKeys[] = {
    "index", "mute",  "solo",      "swing", "sequenceLength", "pattern",  "sliceAddresses",
    "pitchLocks", "probabilities", "microtiming", "ratchets", "accents", "chords", "locks",
    "trace", "midiCh", "midiNote", "holds", "velocities", "conditions",
};

// True for exactly one of the sequence keys (letter case counts).
bool isSequenceKey (const juce::Identifier& name);

// Copies the source into folder/"Samples" and returns the copy; an empty File on failure.
// A file there with the same name and the same bytes is the same sample and is reused;
// a same-named file with other bytes makes the copy take a free numbered name. `copied`,
// when given, tells whether a new file was written (false when one there was reused).
juce::File copyIntoSamplesFolder (const juce::File& source, const juce::File& folder, bool* copied = nullptr);

// A deep copy of an element from a sound or kit file without the text in it. QUAV's elements
// hold no text, and the framework's one-line writer cannot write an element that follows
// text (it ends the program), so nothing from a file enters a state with its text. Linear in
// the elements copied.
std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element);

// Replaces state TRACKs by the sound's root (only the TRACK whose index is `target`) or by
// the kit's TRACK children (matched by index; by position when no kit TRACK has one). The
// sequence keys always stay the state's. With `samplesOnly` a replaced TRACK keeps only
// those keys, the sample and a clean sound. The sample is the "sampleRel" file beside the
// source when it exists (a relative path longer than any path a file system opens names
// none), else "sample" as stored. What is taken from the source is copied without
// its text (copyWithoutText), and without elements nested deeper than a state may hold them
// (a sound's root becomes a state TRACK one level down; nothing that deep is read). True
// when at least one TRACK was replaced. Linear in the size of the source.
bool mergeSoundIntoState (juce::XmlElement& stateRoot, const juce::XmlElement& source, const juce::File& folder,
                          int target, bool samplesOnly);

// Rewrites a kit file with the sample (copied into the kit's Samples folder) on pad 0..15,
// the TRACK of that index (appended when the kit has none), in the framework's indented
// text format. False, with the file on disk unchanged, on any failure: a kit text the XML
// gate refuses, and a rewritten text the loaders would refuse (over their 16 MB cap, which
// the indented format can pass for a kit written on few lines), included; a copy of the
// sample made for it is removed again.
bool setKitPadSample (const juce::File& kitFile, int pad, const juce::File& sampleFile);

// The relative form of a copy inside `folder`, with "/" separators.
juce::String samplePathRelativeTo (const juce::File& copy, const juce::File& folder);
} // namespace quav::state
