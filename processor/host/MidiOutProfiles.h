#pragma once

#include "processor/ParamTables.h"

#include <juce_core/juce_core.h>

#include <array>

// How the sixteen tracks play an outside MIDI device or a DAW: channels, notes and the
// controller numbers of each sound setting, one row per target device.
namespace quav
{
struct MidiOutController
{
    int param; // TrackParam row
    int cc;    // controller number
};

inline constexpr int kMaxProfileControllers = 16;

struct MidiOutProfile
{
    const char* name;
    int deviceTracks; // tracks 0..deviceTracks − 1 play the device in AUTO
    int noteChannel;  // −1: each track on its own channel; 0..15: all AUTO notes here, as 36 + track
    int muteCc;       // controller carrying a track's mute (127 muted, 0 not); −1 none
    int numControllers;
    std::array<MidiOutController, kMaxProfileControllers> controllers; // sent in this order
};

inline constexpr int kNumMidiOutProfiles = 9;

// The table is constant data, complete before any code runs: neither the editor nor the
// audio thread ever builds it, and both read it without a lock.
const std::array<MidiOutProfile, kNumMidiOutProfiles>& getMidiOutProfiles() noexcept;
// The row at the index clamped to 0..8.
const MidiOutProfile& getMidiOutProfile (int index) noexcept;
juce::String getMidiOutProfileName (int index);
int getMidiOutProfileTrackCount (int index) noexcept;
} // namespace quav
