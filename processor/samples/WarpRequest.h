#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace quav
{
// What a track's warp result has to be made from now. Everything is 0 while warp is off;
// frames and sampleId are 0 while the track has no audio or plays live input.
struct WarpRequest
{
    int warp = 0;         // 0 off, 1 BEATS, 2 TONES
    float beats = 0.0f;   // length of the sample in beats
    double tempo = 0.0;   // bpm the result is made for
    double pitch = 0.0;   // semitones the result is pre-stretched by
    int frames = 0;       // frames of the track's sample
    uint64_t sampleId = 0; // the sample's load generation

    // Tempo and pitch count as unchanged within 0.01 bpm and 0.001 semitone, so a knob
    // that settles on the same value does not start a render.
    bool operator== (const WarpRequest& o) const noexcept
    {
        return warp == o.warp && beats == o.beats && frames == o.frames && sampleId == o.sampleId
               && std::abs (tempo - o.tempo) < 0.01 && std::abs (pitch - o.pitch) < 0.001;
    }
    bool operator!= (const WarpRequest& o) const noexcept { return ! (*this == o); }
};

// One render of the warp worker: a private copy of the source and the result, so the render
// itself holds no lock.
struct WarpJob
{
    int track = -1;
    WarpRequest request;
    juce::AudioBuffer<float> source;
    double rate = 1.0;
    std::vector<float> markers;
    juce::AudioBuffer<float> result;
};

// Where the hits of `audio` are, as fractions 0..1 of its length: a 10 ms window whose
// change energy rises well above the quietest of the five before it and above 12 % of the
// loudest window, at least 70 ms after the previous hit. None for fewer than 64 frames.
std::vector<float> detectWarpOnsets (const juce::AudioBuffer<float>& audio, double rate);

// How copying a track's sample for a render ended.
enum class WarpCopyResult
{
    copied,
    sampleChanged, // the track's sample was replaced meanwhile: drop the work, retry later
    noMemory,      // the copy could not be allocated: the track stays unwarped
    stopped
};

// How a render ended.
enum class WarpRenderResult
{
    done,
    stopped, // a stop request was seen; the partial result is dropped
    failed   // no memory, or longer than a result may be: the track stays unwarped
};
} // namespace quav
