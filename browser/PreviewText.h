#pragma once

#include "browser/SampleTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

// What the preview area says about a heard file, and the waveform it draws, as pure
// functions of the decoded audio, the file's size, its type and (for a sound or kit file)
// its XML. Any thread.
namespace quav::browser
{
inline constexpr int kWaveformColumns = 420;
// A preview that ran this long (or longer) was cut at the decoding limit.
inline constexpr double kCutPreviewSeconds = 29.9;

inline constexpr const char* kCloudWaitLine = "DOWNLOADING FROM THE CLOUD ...  IT PLAYS WHEN IT IS HERE";
inline constexpr const char* kCloudGaveUpLine =
    "THE CLOUD DID NOT SEND IT  |  CHECK THE CONNECTION, OR DOWNLOAD IT IN FILES";
inline constexpr const char* kNothingToPlayLine = "(no sample found to play)";

// Why a clicked file is not heard, for the preview area's two lines.
enum class UnplayableReason
{
    pipe,   // a FIFO named like a sample
    device, // a device, or a link to one
    linkToDevice,
    notPlain,     // a socket or anything else that is not an ordinary file
    tooLarge,     // beyond the largest sample file read
    undecodable,  // an ordinary file that no format reads (or whose values no recording holds)
    tooManyChunks // a WAV or AIFF whose chunk list is longer than the opener walks
};

// Two lines: what the file is, then why it does not play.
juce::StringArray unplayableLines (UnplayableReason reason);

// Why `file` (with an audio extension) cannot even be opened, judged from its attributes
// alone: a pipe, a device (or a link to one), a file of another kind, or one too large.
// `undecodable` when it is an ordinary file of a plausible size. Any thread.
UnplayableReason reasonNotOpened (const juce::File& file);

// Why an ordinary `file` that was opened did not decode: `tooManyChunks` or `undecodable`.
// Reads at most the chunk limit's worth of chunk headers. Any thread.
UnplayableReason reasonNotDecoded (const juce::File& file);

// Smallest and largest value of each of the 420 columns over all channels, both starting
// from 0. Column i covers frames floor(i N / 420) up to max(floor((i + 1) N / 420), start + 1),
// so a short file still gives 420 columns of at least one frame. Both are emptied when the
// buffer has no frames or no channels.
void computeWaveformColumns (const juce::AudioBuffer<float>& audio, std::vector<float>& minima,
                             std::vector<float>& maxima);

// "5.50 s", "12.0 s", "30.0 s  (first 30 s heard)" ...
juce::String previewDurationText (int frames, double sampleRate);

// The details line: duration, MONO or STEREO, kHz and the file size.
juce::String previewDetailsLine (int frames, int channels, double sampleRate, juce::int64 bytes);

// "TYPE  KICK  (BY ITS NAME)", "TYPE  LISTENING..." or "TYPE  ?  (right-click to set it)".
juce::String previewTypeLine (const SampleTypeInfo& info);

// The lines a sound or kit file shows: its sample or its tracks ("T" and the track's number,
// for each TRACK that names one of the sixteen as the kit loader reads it), then its POOL and
// POOL SAMPLE lines when present.
juce::StringArray soundInfoLines (const juce::XmlElement& root);

// The track (0..15) a kit's TRACK child names, as the kit loader reads it: its "index", or its
// position among the TRACK children when it has none; -1 for an index or position outside the
// sixteen (the largest integer, one that would wrap, a negative one).
int kitElementTrack (const juce::XmlElement& track, int position);

// The first sample a sound or kit file names that exists: a TRACK's "sampleRel" resolved
// against the file's folder, or its absolute "sample" when the relative one is missing or
// unset. An empty File when none does.
juce::File soundSampleToHear (const juce::XmlElement& root, const juce::File& folder);

// The sample a TRACK element of a file in `folder` points at: its existing "sampleRel"
// file, else its absolute "sample" path, else the relative candidate (possibly empty).
juce::File trackElementSample (const juce::XmlElement& track, const juce::File& folder);
} // namespace quav::browser
