#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the step write keys, the SAMPLE page keys and the track source keys write: their
// captions, status texts and menu items, and the rule that picks a warp mode. Plain
// functions, so the texts can be checked without a panel.
namespace quav
{
enum class StepWrite
{
    prob,
    micro,
    ratch
};

enum class PlaybackFlag
{
    reverse,
    loop,
    once,
    bleed,
    smooth,
    snap
};

namespace samplekeys
{
// "PROB  |  40%  ->  SELECT STEP", "MICRO  |  +7%  ->  SELECT STEP", "RATCHET  |  x3  ->  SELECT STEP"
// for a slider at `sliderValue` (percent for PROB and MICRO, a count for RATCH).
juce::String writeValueText (StepWrite mode, double sliderValue);
// "PROB OFF", "MICRO OFF", "RATCHET OFF".
juce::String writeOffText (StepWrite mode);
// What a slider move that switched its mode on says.
juce::String writeOnText (StepWrite mode);

// Beats of a sample: no decimals when whole, else two ("8", "7.50").
juce::String beatsCaption (float beats);
// Two decimals without trailing zeros or point ("8", "7.5", "0.25").
juce::String trimmedBeats (float beats);
// A beats menu item: the count, and for multiples of four the bars ("4  (1 BAR)", "8  (2 BARS)").
juce::String beatsMenuItemText (int count);
// The beat counts the beats menu offers, in order.
const std::vector<int>& beatsMenuCounts();

// 1 BEATS for a sample of at least 3 transients and at least 1.2 of them per second, else
// 2 TONES (also for no sample).
int autoWarpMode (double seconds, int transientCount);

// "POOL  HOME (OWN)" for slot 0 or less, else "POOL 05  KICK" or "POOL 05  (EMPTY = HOME)".
juce::String poolSlotText (int slot, const juce::String& sampleName);

// "GROUP 2", followed by "  -  with T1, T5" when other tracks (0-based) are in the group.
juce::String chokeGroupText (int group, const std::vector<int>& otherTracks);

// "1-16", "17-32" ... for page 0..3.
juce::String stepPageText (int page);

// The QUANT key's caption for the larger quantize amount q (0..1): "QUANT" or "QUANT 50%".
juce::String quantCaption (float amount);

// The LIVE IN key's caption and the status tail of a change, by mode 0..2 (clamped).
juce::String liveInCaption (int mode);
juce::String liveInStatusTail (int mode);
// The pool pick key's caption and status tail, by mode 0..2 (clamped).
juce::String poolPickCaption (int mode);
juce::String poolPickStatusTail (int mode);
} // namespace samplekeys
} // namespace quav
