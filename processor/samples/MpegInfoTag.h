#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The frame count an encoder names in the Xing/Info tag it writes into the first frame of a
// Layer III stream. The decoding library reports no such count when the tag's field is 0 or
// its flags leave the field out: it then gives an estimate from the file's size and the
// first frame's bit rate instead, far too low for a file of variable bit rate. Reading the
// field here tells a count the encoder named from a guess. Any thread.
namespace quav
{
// The first bytes of a stream's first frame that hold its tag's frame count, wherever the
// layout puts it.
inline constexpr size_t kMpegInfoTagBytes = 4 + 2 + 32 + 12;

// The count of frames the Xing/Info tag in `frame` (the first `size` bytes of a frame) names:
// nothing when the frame is not Layer III, holds no such tag, or the tag's flags leave the
// count out. A count of 0 is given as it stands.
std::optional<juce::int64> mpegInfoTagFrameCount (const juce::uint8* frame, size_t size);
} // namespace quav
