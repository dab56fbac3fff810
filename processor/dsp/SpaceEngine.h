#pragma once

#include "processor/QuavConstants.h"

#include <array>
#include <vector>

namespace quav
{
enum SpaceKind : int
{
    skHall,
    skRoom,
    skPlate,
    skSpring,
    skShimmer,
    skCloud
};
inline constexpr int kNumSpaceKinds = 6;
inline constexpr int kSpaceLines = 8;
inline constexpr int kSpaceDiffusers = 4;
inline constexpr int kSpringStages = 12;

// The settings of one call; the render and the insert effects set every field.
struct SpaceParams
{
    float size = 0.5f;         // 0..1
    float decaySeconds = 2.5f; // time to fall by 60 dB
    float damping = 0.4f;      // 0..1
    float predelayMs = 10.0f;  // used 0..250
    bool freeze = false;       // hold the tail forever, take no new input
    float level = 0.0f;
    int kind = skHall;         // used 0..5
};

// How each kind shapes the network.
struct SpaceKindRow
{
    float sizeBase;
    float sizeRange;     // size scale = base + range × size, at most 2.2
    float diffusion;     // the diffusers' allpass gain
    float modDepth;      // samples
    float dampingScale;
    float longestDecay;  // seconds
};
extern const std::array<SpaceKindRow, kNumSpaceKinds> spaceKindRows;

// A reverb of six kinds: predelay, four allpass diffusers and a feedback delay network of
// eight lines mixed by a Hadamard matrix, with a SPRING dispersion chain and a SHIMMER
// octave-up feed. A change of kind empties every line at the start of the next call.
//
// Threading: `prepare` allocates and runs while no block is processed; `process` and
// `clearMemory` run on the audio thread and never allocate.
class SpaceEngine
{
public:
    SpaceEngine();

    // A rate of 0 or below means 44100. Sizes and zeroes every line and clears every index
    // and state; the smoothed size and the kind stay.
    void prepare (double sampleRate);

    // Adds the reverb of the inputs (null reads as silence) to the outputs for n samples. A
    // NaN or an infinity that reaches the network clears it (once a line has read it back)
    // and is never left in the outputs of that call.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                  const SpaceParams& params) noexcept;

    // Empties every line and clears all state but the kind and the smoothed size (an insert
    // slot's reset, and a change of kind).
    void clearMemory() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int currentKind() const noexcept { return kind; }
    float currentSize() const noexcept { return smoothedSize; }
    // The two modulation sines of the last sample (s1 drives line 0, s2 line 5).
    float lastModulationSlow() const noexcept { return lastMod1; }
    float lastModulationSecond() const noexcept { return lastMod2; }

private:
    struct Diffuser
    {
        std::vector<float> line;
        int index = 0;
        int length = 1;
    };
    // One cell past the end repeats the first, so a read between the last cell and the
    // first needs no wrap.
    struct DelayLine
    {
        std::vector<float> line;
        int length = 1;
        int write = 0;
        float damp = 0.0f;
    };

    // What one call works with, worked out once from its settings.
    struct CallSettings
    {
        const SpaceKindRow* row = nullptr;
        float sizeGlide = 0.0f, sizeTarget = 0.5f, dampCoef = 1.0f, level = 0.0f;
        bool freeze = false;
        int predelay = 0;
        float springLowCoef = 0.0f, springHighCoef = 0.0f, shimmerCoef = 0.0f;
        double shimmerWindow = 1.0, modStep = 0.0, decayPerSample = 0.0;
    };

    CallSettings beginCall (const SpaceParams& params) noexcept;
    // The mono input through SPRING or SHIMMER, the predelay and the diffusers.
    float networkInput (const CallSettings& s, float mid) noexcept;
    // SPRING's band-passed mid with a little of the side.
    void springOutput (const CallSettings& s, float& left, float& right) noexcept;
    float springChain (float x) noexcept;
    bool memoryIsFinite() const noexcept;
    // Sets both modulation pointers from their phases.
    void syncModulation() noexcept;
    float shimmerInput (float m, float cS, double window) noexcept;

    double sampleRate = kFallbackSampleRate;
    // The settings of the last call and what was worked out from them: an insert slot calls
    // every few samples with the same settings. Forgotten by prepare.
    SpaceParams lastParams;
    CallSettings lastSettings;
    bool lastSettingsValid = false;
    // Coefficients of the rate alone, set in prepare: an insert slot starts a call on every
    // sample.
    float sizeGlideCoef = 0.0f, springLowCoef = 0.0f, springHighCoef = 0.0f, shimmerCoef = 0.0f;
    // Per line: the exponent its decay gain was last worked out for, and that gain. Lines
    // that are not modulated keep one length, so one exponent, once the size has settled.
    std::array<double, kSpaceLines> gainExponent {};
    std::array<float, kSpaceLines> lineGain {};
    std::vector<float> predelayLine;
    int predelayWrite = 0;
    std::array<Diffuser, kSpaceDiffusers> diffusers;
    std::array<DelayLine, kSpaceLines> lines;
    double modPhase = 0.0;
    double modPhaseSecond = 0.0;
    // The two modulation sines as turning pointers (cosine, sine), set afresh from the
    // phases at each of their wraps so that rounding never builds up; and the turn per
    // sample of each, for the step they were made for.
    double modCos = 1.0, modSin = 0.0, modCosSecond = 1.0, modSinSecond = 0.0;
    double turnCos = 1.0, turnSin = 0.0, turnCosSecond = 1.0, turnSinSecond = 0.0, turnStep = -1.0;
    // Per line: its length in samples at a size scale of 1, and the longest delay it reads.
    std::array<double, kSpaceLines> lineSamples {}, longestDelay {};
    float smoothedSize = 0.5f;
    std::array<float, kSpringStages> springIn {}, springOut {};
    float springLow = 0.0f, springHigh = 0.0f;
    std::vector<float> shimmerLine;
    int shimmerWrite = 0;
    double shimmerPhase = 0.0;
    float shimmerFeed = 0.0f, shimmerHigh = 0.0f;
    int kind = skHall;
    float lastMod1 = 0.0f, lastMod2 = 0.0f;
};

// The names the render and the insert effects call.
inline void prepareSpaceEngine (SpaceEngine& engine, double sampleRate) { engine.prepare (sampleRate); }
inline void processSharedSpace (SpaceEngine& engine, const float* inLeft, const float* inRight, float* outLeft,
                                float* outRight, int numSamples, const SpaceParams& params) noexcept
{
    engine.process (inLeft, inRight, outLeft, outRight, numSamples, params);
}

// The shared SPACE record from the master settings: SPACE DECAY 0..1 maps to 0.3..20 s and
// SPACE PRE 0..1 to 0..250 ms.
SpaceParams makeSharedSpaceParams (float size, float decay, float damp, float pre, bool freeze, float level,
                                   int kind) noexcept;
} // namespace quav
