#pragma once

#include <juce_core/juce_core.h>

// Telling real MPEG audio from anything else by its content. The MP3 decoder finds "frames"
// in any bytes (text, pictures, programs) and decodes them to loud noise, so it is only
// given files whose start holds what an encoder writes: an ID3v2 tag or nothing, then a run
// of frames that agree with each other. Any thread; reads at most a few tens of KB.
namespace quav
{
// Frames that must follow each other without a gap, all of the same MPEG version, layer and
// sample rate. A chance match in other data passes one header test in a few hundred; four
// chained headers, each where the previous frame's length says, do not happen by chance.
inline constexpr int kMpegFramesInRun = 4;

// True when `bytes`, the first bytes of a stretch of `streamBytes` bytes where the audio
// should begin, start (after any zero bytes) with kMpegFramesInRun chained frames. A shorter
// run of at least two frames counts only when it ends exactly at the end of the stretch, or
// at a 128-byte "TAG" trailer there (a very short file). Frames beyond `size` count as
// missing.
bool startsWithMpegFrameRun (const juce::uint8* bytes, size_t size, juce::int64 streamBytes);

// The check on a file: a valid ID3v2 tag at the start is stepped over (it may hold a large
// picture), then the frame run must follow. Reads only the tag's header and a window of
// the audio's start. False for files that cannot be opened.
bool fileHoldsMpegFrameRun (const juce::File& file);
} // namespace quav
