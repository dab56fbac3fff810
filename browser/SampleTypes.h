#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The kinds of sound a sample can be, and what the sample library says about one file.
// Plain values shared by the library, the browser, the sort job and the sample input.
namespace quav
{
// Stored as its int value (0..15) wherever it is kept.
enum class SampleType : int
{
    none = 0,
    kick,
    snare,
    clap,
    hat,
    cymbal,
    perc,
    tom,
    bass,
    synth,
    keys,
    pad,
    vox,
    fx,
    loop,
    texture
};

inline constexpr int kNumSampleTypes = 16;

// Display names by type value; index 0 (none) is the empty text.
inline constexpr std::array<const char*, kNumSampleTypes> sampleTypeNames { "",     "KICK",   "SNARE", "CLAP",
                                                                            "HAT",  "CYMBAL", "PERC",  "TOM",
                                                                            "BASS", "SYNTH",  "KEYS",  "PAD",
                                                                            "VOX",  "FX",     "LOOP",  "TEXTURE" };

// Any stored or computed int as a table index: values outside 0..15 clamp to the nearest end.
constexpr int clampSampleTypeIndex (int value)
{
    return value < 0 ? 0 : (value >= kNumSampleTypes ? kNumSampleTypes - 1 : value);
}

constexpr SampleType sampleTypeFromInt (int value)
{
    return static_cast<SampleType> (clampSampleTypeIndex (value));
}

// The display name of a type (the empty text for none).
constexpr const char* sampleTypeName (SampleType type)
{
    return sampleTypeNames[static_cast<size_t> (clampSampleTypeIndex (static_cast<int> (type)))];
}

// Where a file's type came from. Stored as its int value.
enum class TypeSource : int
{
    none = 0,  // no type yet
    name = 1,  // a keyword in the file's or a folder's name; recomputed, never stored
    sound = 2, // found by listening
    user = 3   // chosen by the user
};

// Display texts by source value, as the preview's TYPE line shows them.
inline constexpr std::array<const char*, 4> typeSourceNames { "", "BY ITS NAME", "BY ITS SOUND", "SET BY YOU" };

// The sample library's answer for one file.
struct SampleTypeInfo
{
    SampleType type = SampleType::none;
    TypeSource source = TypeSource::none;
    bool favourite = false;
    // Waits in the listening queue and has no type yet.
    bool listening = false;
    // A cloud placeholder that is not on the disk: neither typed nor queued.
    bool cloud = false;

    bool operator== (const SampleTypeInfo&) const = default;
};

// What the library keeps for one file path.
struct SampleTypeEntry
{
    // The file's size and last write time (ms since 1970 UTC) when the entry was last
    // refreshed; 0 when they could not be read.
    juce::int64 size = 0;
    juce::int64 modified = 0;
    SampleType type = SampleType::none;
    TypeSource source = TypeSource::none;
    bool favourite = false;

    bool operator== (const SampleTypeEntry&) const = default;
};
} // namespace quav
