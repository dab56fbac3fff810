#pragma once

#include "browser/SampleTypes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Typing a sample by listening to it: a few time-domain measures of the sound (no
// spectrum) and a fixed rule tree over them. The sample library uses it for files whose
// names say nothing, the sort job for files still untyped, and the sample input to file
// recorded takes. Nothing here takes a lock; each thread brings its own format manager.
namespace quav
{
struct SoundFeatures
{
    float duration = 0.0f;    // s, as passed in by the caller (a file's whole length)
    float attack = 0.0f;      // ms from the start to the first 10 ms window at 90 % of the loudest
    float brightness = 0.0f;  // Hz, RMS frequency estimate in the half second from the loudest window
    float lowRatio = 0.0f;    // 0..1, share of that half second's energy below about 150 Hz
    float periodicity = 0.0f; // 0..1, best normalised autocorrelation for periods of 1 to 25 ms
    float sustain = 0.0f;     // 0..1, mean level from 150 ms after the loudest window, relative to it
    float onsetRate = 0.0f;   // onsets per second of analysed audio
    int onsets = 0;

    bool operator== (const SoundFeatures&) const = default;
};

// Measures all frames of `audio` (any channel count, mixed to mono) at `sampleRate`,
// reporting `durationSeconds` as the duration. False, with `features` untouched, when the
// rate is not a finite value above 0, the buffer has no channels or fewer than 64 frames,
// or the loudest value of the mix is below 0.0001 (silence). Any thread; allocates.
bool extractSoundFeatures (const juce::AudioBuffer<float>& audio, double sampleRate, double durationSeconds,
                           SoundFeatures& features);

// Returns true when the caller wants the work abandoned (a thread asked to exit).
using StopCheck = std::function<bool()>;

// Reads at most the first 6 seconds of at most two channels of a file and measures them,
// reporting the whole file's length as the duration. False when no format of `formats`
// reads it, it is not an ordinary file (a FIFO would block), its rate is not above 0, it
// has no frames, its header claims more audio than the file can hold, `shouldStop` fires
// between reads, or the sound is silent. Calling thread; touches the file.
bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, SoundFeatures& features,
                  const StopCheck& shouldStop = {});

// The rule tree over the features. Never none, TOM, KEYS or VOX. Pure; any thread.
SampleType classifyByFeatures (const SoundFeatures& features);
} // namespace quav
