#pragma once

#include <juce_core/juce_core.h>

// The captions of an LFO strip's keys, from the fields of an LfoSettings record. A record
// can arrive from a file, a host or a controller with values outside the tables; every
// function answers for any int and never reads past its table.
namespace quav::lfotext
{
// "TRI" .. "DESIGN~" for waves 0..10; "?" for any other value.
juce::String waveName (int wave);
// "FREE", "TRIG", "HOLD", "ONE", "HALF" for 0..4; "?" for any other value.
juce::String triggerName (int trigger);
// "1/64" .. "16 BAR" for 0..13; a value outside is read as the nearest end.
juce::String divisionName (int division);
// "SRC SELF" for a negative follower (the LFO's own track), else "SRC T1" .. "SRC T16".
juce::String followerText (int follower);
// The TrackParam row name of a destination (rows past the table read as the last row), or
// "+ DEST" for an empty slot (any negative id).
juce::String destinationText (int param);
} // namespace quav::lfotext
