/*
 * Names notes and chord types and works out the chord behind each pad. chordForDegree turns a key
 * and pad into a pitch, looks the type up in a table by scale step, and builds the name from the
 * note name and the type's suffix.
 */
#include "panels/ChordTypes.h"

namespace quav::chords
{
namespace
{
constexpr std::array<int, 7> kMajorScale { 0, 2, 4, 5, 7, 9, 11 };
constexpr std::array<int, 7> kMinorScale { 0, 2, 3, 5, 7, 8, 10 };

// Chord type per scale step: [minor][sevenths][step].
constexpr int kDegreeTypes[2][2][7] = {
    { { chordMaj, chordMin, chordMin, chordMaj, chordMaj, chordMin, chordDim },
      { chordMaj7, chordMin7, chordMin7, chordMaj7, chord7, chordMin7, chordDim } },
    { { chordMin, chordDim, chordMaj, chordMin, chordMin, chordMaj, chordMaj },
      { chordMin7, chordDim, chordMaj7, chordMin7, chordMin7, chordMaj7, chord7 } },
};

// The eighth entry repeats "I" for the pad an octave up.
constexpr const char* kRomans[8] = { "I", "II", "III", "IV", "V", "VI", "VII", "I" };
} // namespace

const ChordType& chordType (int type) noexcept
{
    return kChordTypes[(size_t)juce::jlimit (0, kNumChordTypes - 1, type)];
}

juce::String noteName (int semitone)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The remainder of a negative number is negative, so 12 is added and the remainder taken
    // again: -1 gives 11, "B".
    return names[((semitone % 12) + 12) % 12];
}

DegreeChord chordForDegree (int key, bool minor, bool sevenths, int pad)
{
    const int d = juce::jlimit (0, 7, pad);
    const bool up = pad >= 7;
    const int step = up ? d - 7 : d;
    const int k = ((key % 12) + 12) % 12;
    const int root = k < 7 ? k : k - 12;
    const auto& scale = minor ? kMinorScale : kMajorScale;

    DegreeChord chord;
    // For key 9 in minor with triads, the root is 9 - 12 = -3; pad 4 adds 7 for a pitch of 4, a
    // minor chord on E. Pad 7 uses step 0 plus 12, giving 9.
    chord.pitch = root + scale[(size_t)step] + (up ? 12 : 0);
    chord.type = kDegreeTypes[minor ? 1 : 0][sevenths ? 1 : 0][step];
    chord.name = noteName (chord.pitch) + chordType (chord.type).suffix;
    return chord;
}

juce::String degreeLabel (int pad, int type)
{
    juce::String label = kRomans[juce::jlimit (0, 7, pad)];
    if (type == chordMin || type == chordMin7 || type == chordDim)
        label = label.toLowerCase();
    if (type == chordDim)
        label << juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
    return label;
}
} // namespace quav::chords
