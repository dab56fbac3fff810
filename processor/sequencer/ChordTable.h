#pragma once

#include <array>

// The step chord types (0..11) the render plays and the panels name: the notes each adds
// above the played pitch. Pure data; any thread.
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
} // namespace quav::chords
