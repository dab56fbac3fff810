#pragma once

#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"
#include "processor/QuavConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace quav
{
inline constexpr int kGrainsPerTrack = 8;
inline constexpr int kControlPeriod = 8; // samples between parameter updates

// An array of atomics that starts at one value. Plain std::array of atomics cannot be
// brace-filled, and the render's tables need their neutral value (−1, NaN) from birth.
template <typename T, size_t N>
struct FilledAtomicArray : std::array<std::atomic<T>, N>
{
    explicit FilledAtomicArray (T initial) noexcept { fill (initial); }

    void fill (T value) noexcept
    {
        for (auto& e : *this)
            e.store (value, std::memory_order_relaxed);
    }
};

// A plain array that starts at one value.
template <typename T, size_t N>
constexpr std::array<T, N> filledArray (T value) noexcept
{
    std::array<T, N> a {};
    a.fill (value);
    return a;
}

// An earlier hit that rings out or fades, a loop overlap or a chord note.
struct TailVoice
{
    double position = 0.0;
    double increment = 1.0;
    double start = 0.0;
    double end = 0.0;
    float level = 0.0f;
    float fadeStep = 0.0f;
    bool reverse = false;
    bool active = false;
    bool followsEnvelope = false;
    bool loops = false;
    // Null plays the track's own audio. The pool detaches every voice from a sample before
    // it lets the sample go, so the pointer never outlives its buffer.
    const juce::AudioBuffer<float>* buffer = nullptr;
};

// One grain of the TEXTURE.
struct Grain
{
    double position = 0.0;
    double increment = 1.0;
    int samplesLeft = 0;
    int length = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

// Attack to 1, decay to sustain. A release never runs here: the sound is handed to a
// tail that fades linearly, so the envelope keeps only the time.
struct VoiceEnvelope
{
    float attack = -1.0f;
    float decay = -1.0f;
    float sustain = -1.0f;
    float release = -1.0f;
    double sampleRate = 44100.0;
    bool dirty = true;
    int stage = 0; // 0 idle, 1 attack, 2 decay, 3 sustain
    float level = 0.0f;
    float sustainLevel = 1.0f;
    float attackCoef = 0.0f;
    float decayCoef = 0.0f;

    // Returns the sustain level; recomputes only when a value changed or dirty is set.
    float setParameters (float attackSeconds, float decaySeconds, float sustainValue, float releaseSeconds) noexcept;
    void start() noexcept
    {
        stage = 1;
        level = 0.0f;
    }
    // One sample (inline: every playing voice calls it on every sample).
    float step() noexcept { return stepStage (stage, level, sustainLevel, attackCoef, decayCoef); }

    // The step on plain values, which a run of samples keeps in registers.
    static float stepStage (int& stage, float& level, float sustainLevel, float attackCoef, float decayCoef) noexcept
    {
        switch (stage)
        {
            case 1:
                // Aims at 1.5 and stops at 1, which it reaches after exactly the attack time.
                level = 1.5f + (level - 1.5f) * attackCoef;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = 2;
                }
                break;
            case 2:
                level = sustainLevel + (level - sustainLevel) * decayCoef;
                if (level - sustainLevel < 0.0001f)
                {
                    level = sustainLevel;
                    stage = 3;
                }
                break;
            case 3: level = sustainLevel; break;
            default: break;
        }
        return level;
    }
};

// The values one control period of a track runs with.
struct VoiceParams
{
    double rate = 1.0;
    float panLeft = 1.0f, panRight = 1.0f;
    float cutoff = 20000.0f, resonance = 0.7071f, envAmount = 0.0f, drive = 0.0f;
    float filterAttack = 0.0f, filterDecay = 0.2f, filterSustain = 0.0f, filterRelease = 0.1f;
    float grainSizeMs = 80.0f, grainPosition = 0.0f, grainSpray = 0.0f, grainMix = 0.0f, grainDensity = 1.0f,
          grainPitch = 0.0f, grainStereo = 0.0f;
    float windowInOffset = 0.0f, windowOutOffset = 0.0f, windowScan = 0.0f;
    float fx1A = 0.5f, fx1B = 0.5f, fx1Mix = 1.0f, fx2A = 0.5f, fx2B = 0.5f, fx2Mix = 1.0f;
    float sendEcho = 0.0f, sendSpace = 0.0f;
    float sampleGain = 1.0f;
    float volumeTarget = 1.0f;
};

// The control period's costly functions of values that mostly repeat between periods
// (a knob that did not move): the pitch ratio, the pan law's two gains and the sample gain.
struct VoiceControlResults
{
    LastResult pitchRatio, panLeft, panRight, sampleGain;
};

// The voice part of a track's sample record; guarded by the sample lock like the rest.
struct TrackVoice
{
    double position = 0.0;
    bool regionVoice = false;
    bool hitReverse = false;
    float regionStart = 0.0f;
    float regionEnd = 1.0f;
    float noteOffset = 0.0f;
    float slicePitch = 0.0f;
    std::array<TailVoice, kMaxTails> tails {};
    // Null plays the track's own audio (see TailVoice::buffer for the lifetime rule).
    const juce::AudioBuffer<float>* playedBuffer = nullptr;
    double playedRate = 44100.0;
    float volumeNow = -1.0f;
    float panLeftNow = 1.0f;
    float panRightNow = 1.0f;
    bool resetSmoothing = true;
    int fadeInLeft = 0;
    int fadeInLength = 0;
    int tailCount = 0;
    float level = 0.0f;
    double increment = 1.0;
    float velocity = 1.0f;
    float accentBoost = 1.0f;
    int accentLeft = 0;
    int accentLength = 0;
    int ratchetsLeft = 0;
    int ratchetCountdown = 0;
    int ratchetInterval = 0;
    VoiceEnvelope ampEnvelope;
    VoiceEnvelope filterEnvelope;
    double grainShown = 0.0;
    std::array<Grain, kGrainsPerTrack> grains {};
    int grainCountdown = 0;
    int newestGrain = 0;
    bool active = false;
    // Pure functions of their inputs: never reset with the voice.
    VoiceControlResults controlResults;

    // Main voice, ratchets and tails off; region, positions and audio stay.
    void silence() noexcept
    {
        active = false;
        ratchetsLeft = 0;
        for (auto& tail : tails)
            tail.active = false;
        tailCount = 0;
    }
};

// The tail a hand-over or loop overlap takes: the first free one, else the quietest
// (ties to the lower index).
inline int chooseTailSlot (const TrackVoice& v) noexcept
{
    int best = 0;
    for (int i = 0; i < kMaxTails; ++i)
    {
        const auto& tail = v.tails[static_cast<size_t> (i)];
        if (! tail.active)
            return i;
        if (tail.level < v.tails[static_cast<size_t> (best)].level)
            best = i;
    }
    return best;
}

// readCubic near or beyond the edges of the audio (and for a NaN position).
float readCubicAtEdge (const float* data, int frames, double position) noexcept;

// Cubic read of one channel at a fractional frame; indices outside the buffer are held
// at its edges, so a window edit during playback never reads outside the audio.
inline float readCubic (const float* data, int frames, double position) noexcept
{
    // Inside the audio (almost every read) the four points need no edge hold, and the
    // floor of a positive position is its truncation.
    if (position >= 1.0 && position < static_cast<double> (frames) - 2.0)
    {
        const auto i = static_cast<int> (position);
        return catmullRomPoint (data[i - 1], data[i], data[i + 1], data[i + 2], static_cast<float> (position - i));
    }
    return readCubicAtEdge (data, frames, position);
}

// The nearest sign change of channel 0 within 1.5 ms of p (0..1 of the audio); p when
// none lies that close or the audio is too short.
float snapToZeroPoint (const juce::AudioBuffer<float>& audio, double sampleRate, float p) noexcept;
} // namespace quav
