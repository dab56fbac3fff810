#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class QUAVAudioProcessor;

// Reading the processor's MIDI learn table the way the learn menus, the link marks and the
// status lines describe a link. Message thread; the table's entries are atomics the audio
// thread may rewrite meanwhile, so each entry is read once.
namespace quav::learn
{
inline constexpr int kGlobalScope = -2;
inline constexpr int kFollowScope = -1;

// A link found in the table: its index (channel − 1) × 128 + controller and its entry.
struct FoundLink
{
    int index = 0;
    int code = 0;
    int channel() const noexcept { return index / 128 + 1; }
    int controller() const noexcept { return index % 128; }
    bool followsSelectedTrack() const noexcept;
    bool global() const noexcept;
    int fixedTrack() const noexcept; // 0..15 for a link bound to one track, else −1
};

// The first link of `id`, scanning from index 0: for scope −2 a global link; for a track
// (0..15) a link that follows the selected track or one bound to that track.
std::optional<FoundLink> findLink (const QUAVAudioProcessor& p, int scope, int id);

// "CC 20 / ch 2", with " (follows the selected track)" for a following link.
juce::String linkMarkText (const FoundLink& link);

// The switch name of an id 200..228 ("SWITCH" for an id without one or outside the range).
juce::String switchName (int id);

// The display name of a learn target: switch names, "VOLUME" / "PAN" for the faders' 250 /
// 251, else the GlobalParam (scope −2) or TrackParam name of the id.
juce::String controlDisplayName (int scope, int id);
} // namespace quav::learn
