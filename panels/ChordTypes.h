#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The step chord types (0..11) the render plays and records, with their names, and the
// diatonic chords the play view's CHORDS pads offer. Pure data and functions; any thread.
namespace quav::chords
{
inline constexpr int kNumChordTypes = 12;
inline constexpr int kMaxChordNotes = 4;

struct ChordType
{
    const char* longName; // status texts
    const char* suffix;   // chord names ("m", "maj7" ...)
    int numNotes;
    std::array<int, kMaxChordNotes> semitones; // above the played pitch, root first
};

inline constexpr std::array<ChordType, kNumChordTypes> kChordTypes { {
    { "NOTE", "", 1, { 0, 0, 0, 0 } },
    { "MAJ", "", 3, { 0, 4, 7, 0 } },
    { "MIN", "m", 3, { 0, 3, 7, 0 } },
    { "SUS2", "sus2", 3, { 0, 2, 7, 0 } },
    { "SUS4", "sus4", 3, { 0, 5, 7, 0 } },
    { "7", "7", 4, { 0, 4, 7, 10 } },
    { "MAJ7", "maj7", 4, { 0, 4, 7, 11 } },
    { "MIN7", "m7", 4, { 0, 3, 7, 10 } },
    { "DIM", "dim", 3, { 0, 3, 6, 0 } },
    { "AUG", "aug", 3, { 0, 4, 8, 0 } },
    { "5", "5", 3, { 0, 7, 12, 0 } },
    { "ADD9", "add9", 4, { 0, 4, 7, 14 } },
} };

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
