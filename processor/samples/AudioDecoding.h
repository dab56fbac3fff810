#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Turning audio files into buffers for tracks, the pool and the preview. Everything here
// runs on the caller's thread without any processor lock and allocates freely; nothing
// here may be called from the audio thread.
namespace quav
{
// A channel whose mean is larger than this is re-centred on zero.
inline constexpr float kDcThreshold = 0.0005f;
// How much of a file the pool and the preview keep, in seconds at the file's rate.
inline constexpr double kPoolSeconds = 60.0;
inline constexpr double kPreviewSeconds = 30.0;
// A compressed file can claim any length in its header and its size says little about the
// truth. Claims longer than an hour at 48 kHz are taken as a damaged or hostile header.
inline constexpr juce::int64 kMaxCompressedFrames = 48000LL * 60 * 60;
// The most channels any decoded buffer keeps (the file's first two).
inline constexpr int kMaxDecodedChannels = 2;
// The largest magnitude a decoded value may have: +24 dBFS. A float file of a real
// recording stays far below it; values beyond come from a file that is not audio (a
// program decoded as MP3 reaches 10^8) and would reach the outputs at full scale, so such a
// file is refused like one that does not decode.
inline constexpr float kMaxDecodedMagnitude = 15.85f;

// Returns true when the caller wants the work abandoned (a thread asked to exit, a newer
// request came).
using StopCheck = std::function<bool()>;

// True only for a regular file: folders, FIFOs and devices are refused, because opening a
// FIFO named like an audio file would block the caller until something writes into it.
bool isRegularFile (const juce::File& file);

// The largest file any reader opens. Far above any real sample (an hour of 32-bit stereo
// at 96 kHz is 2.8 GB); a larger "sample" is a damaged or hostile file, and a lenient
// decoder could spend minutes scanning it.
inline constexpr juce::int64 kMaxAudioFileBytes = 4LL * 1024 * 1024 * 1024;

// True for a regular file (after following links) of at most kMaxAudioFileBytes.
// Reads only the file's attributes. Any thread.
bool isPlausibleAudioFile (const juce::File& file);

// The one way every reader of a user's file is opened (tracks, pool, preview, the sample
// library's listening, the sort job, the sonic map). The format registered for the file's
// extension is tried first; when it cannot read the file, every registered format whose
// signature the first bytes carry is tried on the content, so an AIFF file named ".wav"
// reads as AIFF. A file whose first bytes clearly belong to another format than its
// extension's skips the extension's reader (an MP3 decoder finds "frames" in any PCM
// data). MPEG audio is decoded by libmpg123 (MpegReader.h), and only ever for a file that
// holds a run of MPEG frames near its start (after any ID3v2 tags), whatever its name; the
// decoder begins at that run. Formats without a known signature are
// tried for their own extension only. A WAV or AIFF file whose chunk list the reader would
// spend long walking (see checkChunkList) is refused before the reader is made.
// Null for anything that is not a plausible audio file, that no format reads, or when
// `shouldStop` asked to give up. Calling thread; reads a bounded amount of the file (of MPEG
// audio, every frame of at most kMaxMpegStreamBytes, to measure it exactly).
std::unique_ptr<juce::AudioFormatReader> openAudioFileReader (juce::AudioFormatManager& formats,
                                                              const juce::File& file,
                                                              const StopCheck& shouldStop = {});

// How many files openAudioFileReader has gone on to open on the calling thread so far: a
// measure of the decoding work a caller did, which tests compare before and after it.
std::uint64_t audioFilesOpenedOnThisThread() noexcept;

// Whether `frames` frames of the reader's channels can really be in a file of `fileBytes`
// bytes: for WAV and AIFF the file must be large enough to hold them; for compressed
// formats the claim must stay below kMaxCompressedFrames.
bool claimedFramesArePlausible (const juce::AudioFormatReader& reader, juce::int64 frames, juce::int64 fileBytes);

// Sizes `out` to `channels` × `frames` (zeroed) and reads the file's first channels into
// it from frame 0, a block at a time, then keeps it only when keepRealLevels does. False
// when the allocation fails, when the read fails and `readErrorsFail` is set, when the
// values are beyond any recording, or when `shouldStop` asked to give up; `out` is then
// empty.
bool readFrames (juce::AudioFormatReader& reader, int channels, int frames, bool readErrorsFail,
                 juce::AudioBuffer<float>& out, const StopCheck& shouldStop = {});

// The one check every decoded buffer passes before it is heard, measured or shown: makes
// every non-finite value 0 and returns false when any value's magnitude is above
// kMaxDecodedMagnitude (the buffer is then to be thrown away as undecodable).
bool keepRealLevels (juce::AudioBuffer<float>& audio) noexcept;

// Turns every Inf and NaN into 0. A float file may hold them, and one of them would make
// the channel's mean non-finite and spread over the whole sample, then on through every
// feedback loop it reaches.
void replaceNonFiniteSamples (juce::AudioBuffer<float>& audio) noexcept;

// Subtracts each channel's mean (summed in double, rounded to float) when its magnitude is
// above kDcThreshold.
void removeDcOffset (juce::AudioBuffer<float>& audio);

// Onset positions (fractions 0..1 of the length, ascending) found by an energy detector
// with a 2 ms hop and at least 30 ms between markers.
std::vector<float> findTransientMarkers (const juce::AudioBuffer<float>& audio, double rate);

// A whole file decoded for a track: de-meaned, with its transient markers.
struct TrackDecode
{
    bool decoded = false;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    std::vector<float> transients;
};

TrackDecode decodeTrackSampleFile (juce::AudioFormatManager& formats, const juce::File& file);

// The first `maxSeconds` of a file through the format manager, for the pool and the preview.
struct CappedDecode
{
    bool decoded = false;
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

CappedDecode decodeCappedFile (juce::AudioFormatManager& formats, const juce::File& file, double maxSeconds,
                               bool removeMean, const StopCheck& shouldStop = {});
} // namespace quav
