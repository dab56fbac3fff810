#pragma once

#include "processor/sequencer/ChordTable.h"

#include <juce_core/juce_core.h>

// Chord types by name, and the diatonic chords the play view's CHORDS pads offer. Pure
// data and functions; any thread.
namespace quav::chords
{
enum ChordTypeId
{
    chordNote = 0,
    chordMaj = 1,
    chordMin = 2,
    chord7 = 5,
    chordMaj7 = 6,
    chordMin7 = 7,
    chordDim = 8
};

// The type of a chord index, limited to 0..11.
const ChordType& chordType (int type) noexcept;

// "C", "C#" ... "B" for a pitch class (any int, wrapped to 0..11).
juce::String noteName (int semitone);

struct DegreeChord
{
    int pitch = 0; // semitones from the sample's own pitch
    int type = 0;  // a chord type
    juce::String name;
};

// Pad i (0..7; pad 7 is the first step an octave up) of the diatonic chords of `key`
// (0..11, the sample as it is = C; G to B lie below it) in major or natural minor, as
// triads or sevenths.
DegreeChord chordForDegree (int key, bool minor, bool sevenths, int pad);

// The roman numeral a chord pad shows: lower case for minor and diminished chords, with
// "°" after a diminished one.
juce::String degreeLabel (int pad, int type);
} // namespace quav::chords
