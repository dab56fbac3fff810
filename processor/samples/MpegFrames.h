#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Telling real MPEG audio from anything else by its content. An MP3 decoder finds "frames"
// in any bytes (text, pictures, programs) and decodes them to loud noise, so it is only
// given files whose start holds what encoders and taggers write: ID3v2 tags or nothing, then
// (within a short stretch, as after a broken download or a stream cut inside a frame) a run
// of frames that agree with each other. Any thread; reads at most a few tens of KB.
namespace quav
{
// Frames that must follow each other without a gap, all of the same MPEG version, layer and
// sample rate. A chance match in other data passes one header test in a few hundred; four
// chained headers, each where the previous frame's length says, do not happen by chance.
inline constexpr int kMpegFramesInRun = 4;

// How far past the tags (and any zero padding) the first run may begin. Real files carry a
// few hundred bytes of something else there at times, or begin inside a frame (at most
// 2881 bytes long); a run that starts further in is not looked for.
inline constexpr size_t kMpegSearchBytes = 8 * 1024;

// True when `bytes`, the first bytes of a stretch of `streamBytes` bytes where the audio
// should begin, start (after any zero bytes) with kMpegFramesInRun chained frames. A shorter
// run of at least two frames counts only when it ends exactly at the end of the stretch, or
// at a 128-byte "TAG" trailer there (a very short file). Frames beyond `size` count as
// missing.
bool startsWithMpegFrameRun (const juce::uint8* bytes, size_t size, juce::int64 streamBytes);

// Where in `bytes` the first such run begins, looking at every offset up to
// kMpegSearchBytes past the leading zero bytes (the run counted as for
// startsWithMpegFrameRun, the stretch then ending `streamBytes` after `bytes`).
std::optional<size_t> findMpegFrameRun (const juce::uint8* bytes, size_t size, juce::int64 streamBytes);

// The check on a file: every valid ID3v2 tag at the start is stepped over (a tag may hold a
// large picture, and some taggers write a second one after the first), then a frame run
// must follow within kMpegSearchBytes. Gives the file offset of the run's first frame, or
// nothing (also for files that cannot be opened). Reads only the tags' headers and a
// window of the audio's start.
std::optional<juce::int64> findMpegAudioStart (const juce::File& file);

// Whether findMpegAudioStart finds a run.
bool fileHoldsMpegFrameRun (const juce::File& file);
} // namespace quav
