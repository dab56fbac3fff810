#pragma once

#include "processor/QuavConstants.h"
#include "processor/dsp/FastMath.h"

#include <vector>

namespace quav
{
enum EchoKind : int
{
    ekTape,
    ekDigital,
    ekBucket,
    ekReverse
};
inline constexpr int kNumEchoKinds = 4;

// The settings of one call; the render and the insert effects set every field.
struct EchoParams
{
    double delaySamples = 0.0;
    float feedback = 0.4f;  // used 0..1.05
    float toneHz = 6000.0f; // tone low-pass corner, used 200..16000 Hz
    float wow = 0.2f;       // pitch wobble depth, used 0..1
    bool pingPong = false;
    float level = 0.0f;
    int kind = ekTape;      // used 0..3
};

// A stereo echo of four kinds over two lines of 4 s. Everything but the settings lives in
// the engine, including the kind it ran last: a change of kind empties the lines at the
// start of the next call, so old audio never replays in a new character.
//
// Threading: `prepare` allocates and runs while no block is processed; `process` and
// `clearMemory` run on the audio thread and never allocate.
class EchoEngine
{
public:
    EchoEngine();

    // A rate of 0 or below means 44100. Sizes both lines to trunc(4 × rate) + 16 samples,
    // zeroed, and clears every state; the kind stays.
    void prepare (double sampleRate);

    // Adds the echo of the inputs (null reads as silence) to the outputs for n samples. A
    // NaN or an infinity that reaches the feedback clears the lines (once it has been read
    // back, within the delay time) and is never left in the outputs of that call.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                  const EchoParams& params) noexcept;

    // Empties the lines and clears every state but the kind (an insert slot's reset).
    void clearMemory() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int lineLength() const noexcept { return static_cast<int> (lineL.size()); }
    int currentKind() const noexcept { return kind; }
    // The glided delay in samples; 0 = unset (the next call jumps to its target).
    double currentDelay() const noexcept { return smoothedDelay; }

private:
    // What one call works with, worked out once from its settings.
    struct CallSettings
    {
        double targetDelay = 1.0, maxRead = 1.0, glide = 0.0;
        double wowDepth = 0.0, slowWowStep = 0.0, fastWowStep = 0.0;
        float toneCoef = 0.0f, highCoef = 0.0f, feedback = 0.0f, saturation = 1.0f, level = 0.0f;
        bool digital = false, bucket = false, reverse = false, hardClip = false, pingPong = false;
    };

    CallSettings beginCall (const EchoParams& params) noexcept;
    // One sample read back from the lines: the glided, wobbling delay, or REVERSE's two
    // crossfading backward reads.
    void readRepeat (const CallSettings& s, float& readL, float& readR) noexcept;
    // The repeat through the tone low-pass (twice for BUCKET) and the high-pass.
    void shapeRepeat (const CallSettings& s, float readL, float readR, float& yL, float& yR) noexcept;
    // The input and the clipped feedback into the lines (crossed over for ping-pong).
    void writeLines (const CallSettings& s, float yL, float yR, float xL, float xR) noexcept;
    void recoverFromNonFinite (float* outLeft, float* outRight, int numSamples) noexcept;

    double sampleRate = kFallbackSampleRate;
    // Coefficients that depend on the rate alone (set in prepare), and the tone corner's
    // for the last TONE: an insert slot starts a call on every sample.
    double tapeGlide = 0.0, digitalGlide = 0.0;
    float digitalHighCoef = 0.0f, bucketHighCoef = 0.0f, tapeHighCoef = 0.0f;
    LastResult toneCoefOfHz;
    std::vector<float> lineL, lineR;
    int writeIndex = 0;
    double smoothedDelay = 0.0;
    double wowPhaseSlow = 0.0, wowPhaseFast = 0.0;
    // The wobbles' sines turn by a fixed rotation per sample between anchors worked out
    // from the phases themselves every kWowAnchorPeriod samples, counted in the engine's
    // own state so that the sines do not depend on how calls cut the samples.
    struct WowRotation
    {
        double cosine = 1.0, sine = 0.0;
    };
    WowRotation slowWowTurn, bucketSlowWowTurn, fastWowTurn; // set in prepare
    double slowWowSin = 0.0, slowWowCos = 1.0, fastWowSin = 0.0, fastWowCos = 1.0;
    int wowAnchorIn = 0; // samples until the next anchor; 0 anchors at the next sample
    float toneL = 0.0f, toneR = 0.0f;
    float highL = 0.0f, highR = 0.0f;
    float bucketL = 0.0f, bucketR = 0.0f;
    double reversePhase = 0.0;
    int kind = ekTape;
};

// The names the render and the insert effects call.
inline void prepareEchoEngine (EchoEngine& engine, double sampleRate) { engine.prepare (sampleRate); }
inline void processSharedEcho (EchoEngine& engine, const float* inLeft, const float* inRight, float* outLeft,
                               float* outRight, int numSamples, const EchoParams& params) noexcept
{
    engine.process (inLeft, inRight, outLeft, outRight, numSamples, params);
}

// The shared echo's record from the master settings as they stand for the block: the
// synced delay is `division` (0..8: 1/16, 1/8T, 1/8, 1/4T, 1/8D, 1/4, 1/4D, 1/2, 1 BAR) of a
// beat at `tempo`, otherwise ECHO TIME in ms; ECHO TONE 0..1 maps to 400..14000 Hz.
EchoParams makeSharedEchoParams (double sampleRate, double tempo, bool sync, int division, float timeMs,
                                 float feedback, float tone, float wow, bool pingPong, float level,
                                 int kind) noexcept;
} // namespace quav
