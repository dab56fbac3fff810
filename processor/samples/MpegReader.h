#pragma once

#include "processor/samples/AudioDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// MPEG audio (every version and layer: the 8 to 48 kHz rates of MPEG-1, 2 and 2.5) decoded
// by libmpg123 into 32-bit float. The length is measured by walking every frame when the
// reader is made, and the encoder's delay and padding named by the first frame's LAME/Info
// tag are trimmed, so a sample holds exactly the frames that were encoded and its first
// sound lands where the source's did. A file that lost frames at its end keeps the delay
// trimmed and ends where its frames end. Not for the audio thread: every call reads the file.
namespace quav
{
// The most MPEG audio a reader walks: above this no stream can stay within
// kMaxCompressedFrames (Layer I at 448 kbit/s and 32 kHz spends 1.75 bytes a frame), so a
// larger one is refused before it is walked.
inline constexpr juce::int64 kMaxMpegStreamBytes = kMaxCompressedFrames * 7 / 4;

// A reader for the MPEG audio of `file` that begins at byte `audioStart` (after any tags,
// where findMpegAudioStart found the first run of frames) and runs to the file's end.
// `shouldStop` is asked while the frames are walked. Null when the stream cannot be opened
// or measured, holds no frames, or is longer than kMaxMpegStreamBytes. Calling thread.
std::unique_ptr<juce::AudioFormatReader> openMpegReader (const juce::File& file, juce::int64 audioStart,
                                                         const StopCheck& shouldStop = {});
} // namespace quav
