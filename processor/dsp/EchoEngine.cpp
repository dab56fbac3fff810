/*
 * A stereo delay that adds its repeats to the output and has digital, bucket, reverse and
 * tape-like behaviour. prepare must run first, since process does nothing while the lines are
 * empty. Each process call boils its parameters down to one set of checked settings, then for
 * every sample reads the lines, filters the repeat and writes the input plus the limited feedback
 * back. Lines, glided delay, filter states and phases live on between calls and are cleared
 * together, on prepare, on a change of kind or when a non-finite value turns up.
 */
#include "processor/dsp/EchoEngine.h"

#include "processor/dsp/CubicWeights.h"
#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"
#include "processor/dsp/HotClones.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quav
{
namespace
{
constexpr double kLineSeconds = 4.0;
constexpr int kLinePadding = 16;
// Keeps the longest read this many frames short of the full line, so that the outer points of the
// cubic read do not run past the oldest sample.
constexpr int kReadMargin = 8;
constexpr double kGlideSeconds = 0.12;
constexpr double kDigitalGlideSeconds = 0.01;
constexpr float kBucketToneCeiling = 3000.0f;
constexpr float kMinTone = 200.0f;
constexpr float kMaxTone = 16000.0f;
// Slightly above 1, so repeats can build up by themselves; the soft clipper in writeLines then
// holds their level.
constexpr float kMaxFeedback = 1.05f;
constexpr float kDigitalClip = 2.0f;
constexpr double kSlowWowHz = 0.55;
constexpr double kBucketSlowWowHz = 0.9;
constexpr double kFastWowHz = 6.3;
constexpr double kSlowWowSeconds = 0.0035; // depth of each wobble in seconds of delay
constexpr double kFastWowSeconds = 0.0006;
constexpr double kMinReverseWindow = 64.0;
// Samples between anchors of the wobble sines: their rotation drifts by a few ulps per step.
constexpr int kWowAnchorPeriod = 64;

// Beats of each synced division, "1/16" .. "1 BAR".
constexpr std::array<double, 9> kDivisionBeats { 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0, 1.5, 2.0, 4.0 };

// The finite test has to come first, because std::clamp hands a NaN straight through. An infinity
// also gives the fallback, not the nearer bound.
float clampFinite (float value, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (value) ? std::clamp (value, lo, hi) : fallback;
}
} // namespace

EchoEngine::EchoEngine() = default;

// Allocates the lines, so it must not run while process does.
void EchoEngine::prepare (double rate)
{
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : kFallbackSampleRate;
    // At 48000 Hz this is 192016 frames, of which a read may reach back 192008.
    const auto length = static_cast<size_t> (kLineSeconds * sampleRate) + kLinePadding;
    lineL.assign (length, 0.0f);
    lineR.assign (length, 0.0f);
    tapeGlide = smoothingCoefficient (kGlideSeconds, sampleRate);
    digitalGlide = smoothingCoefficient (kDigitalGlideSeconds, sampleRate);
    digitalHighCoef = static_cast<float> (cornerCoefficient (30.0, sampleRate));
    bucketHighCoef = static_cast<float> (cornerCoefficient (140.0, sampleRate));
    tapeHighCoef = static_cast<float> (cornerCoefficient (90.0, sampleRate));
    // The coefficient is looked up by hertz alone but also depends on the rate, so one kept from
    // an earlier rate would be wrong.
    toneCoefOfHz.forget();
    const auto turn = [this] (double hertz)
    {
        // The turn of a wobble sine over one sample, so that the sample loop rotates a sine and
        // cosine pair instead of calling a sine.
        WowRotation r;
        sinCosFast (kTwoPi * hertz / sampleRate, r.sine, r.cosine);
        return r;
    };
    slowWowTurn = turn (kSlowWowHz);
    bucketSlowWowTurn = turn (kBucketSlowWowHz);
    fastWowTurn = turn (kFastWowHz);
    clearMemory();
}

void EchoEngine::clearMemory() noexcept
{
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    writeIndex = 0;
    // Zero marks the engine as fresh: beginCall then jumps to the wanted delay instead of gliding
    // up from nothing.
    smoothedDelay = 0.0;
    wowPhaseSlow = wowPhaseFast = 0.0;
    wowAnchorIn = 0;
    toneL = toneR = highL = highR = bucketL = bucketR = 0.0f;
    reversePhase = 0.0;
}

// Flattened: the repeat's read and shaping fold into the sample loop rather than a call
// per sample.
[[gnu::flatten, QUAV_HOT_CLONES]] void EchoEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                           int numSamples, const EchoParams& params) noexcept
{
    if (lineL.empty() || numSamples <= 0)
        return;
    const CallSettings s = beginCall (params);

    for (int i = 0; i < numSamples; ++i)
    {
        float readL = 0.0f, readR = 0.0f;
        readRepeat (s, readL, readR);
        float yL = 0.0f, yR = 0.0f;
        shapeRepeat (s, readL, readR, yL, yR);
        // A missing input counts as silence, so the repeats already in the lines ring on.
        const float xL = inLeft != nullptr ? inLeft[i] : 0.0f;
        const float xR = inRight != nullptr ? inRight[i] : 0.0f;
        writeLines (s, yL, yR, xL, xR);

        // Only BUCKET is heard through its filters. The other kinds play the line as read, so
        // their first repeat is unfiltered and the tone darkens from the second one on, through
        // the feedback.
        outLeft[i] += s.level * (s.bucket ? yL : readL);
        outRight[i] += s.level * (s.bucket ? yR : readR);
    }

    // Whatever the lines hold passes through the filter states within the delay time, so
    // checking them once per call finds a NaN or an infinity that got in.
    if (! std::isfinite (toneL + toneR + highL + highR + bucketL + bucketR))
        recoverFromNonFinite (outLeft, outRight, numSamples);
}

EchoEngine::CallSettings EchoEngine::beginCall (const EchoParams& params) noexcept
{
    const int frames = static_cast<int> (lineL.size());
    const double fs = sampleRate;

    const int newKind = std::clamp (params.kind, 0, kNumEchoKinds - 1);
    if (newKind != kind)
    {
        kind = newKind;
        clearMemory();
    }
    // Must be read after the change of kind above, whose clear sets the delay to zero.
    const bool fresh = smoothedDelay <= 0.0;

    CallSettings s;
    s.digital = kind == ekDigital;
    s.bucket = kind == ekBucket;
    s.reverse = kind == ekReverse;

    // The reverse heads reach back twice the window plus one frame, so the delay may fill only
    // half the line: with 192016 frames the limit is 96000, and the farthest read of 192001 stays
    // within 192008.
    const double limit = s.reverse ? frames / 2 - kReadMargin : frames - kReadMargin;
    // A delay that is not a number acts as the shortest one.
    s.targetDelay = ! (params.delaySamples >= 1.0) ? 1.0 : std::min (params.delaySamples, limit);
    if (fresh)
        smoothedDelay = s.targetDelay;

    s.glide = s.digital ? digitalGlide : tapeGlide;
    float toneHz = clampFinite (params.toneHz, 0.0f, kMaxTone, kMaxTone);
    if (s.bucket)
        toneHz = std::min (toneHz, kBucketToneCeiling);
    toneHz = std::clamp (toneHz, kMinTone, kMaxTone);
    s.toneCoef = static_cast<float> (toneCoefOfHz (toneHz, [fs] (double hz) { return cornerCoefficient (hz, fs); }));
    s.highCoef = s.digital ? digitalHighCoef : (s.bucket ? bucketHighCoef : tapeHighCoef);
    s.feedback = clampFinite (params.feedback, 0.0f, kMaxFeedback, 0.0f);
    const float wow = clampFinite (params.wow, 0.0f, 1.0f, 0.0f);
    s.wowDepth = s.digital ? 0.0 : (s.bucket ? 0.35 * wow : wow);
    s.slowWowStep = (s.bucket ? kBucketSlowWowHz : kSlowWowHz) / fs;
    s.fastWowStep = kFastWowHz / fs;
    s.saturation = s.bucket ? 1.8f : 1.1f;
    // Up to a feedback of 1 DIGITAL repeats stay undistorted below the clip level; above 1 it uses
    // the soft clipper like the other kinds.
    s.hardClip = s.digital && s.feedback <= 1.0f;
    s.level = std::isfinite (params.level) ? params.level : 0.0f;
    s.maxRead = frames - kReadMargin;
    s.pingPong = params.pingPong;
    return s;
}

// The per-sample steps are inline so that they fold back into the sample loop.
inline void EchoEngine::readRepeat (const CallSettings& s, float& readL, float& readR) noexcept
{
    const int frames = static_cast<int> (lineL.size());
    const double fs = sampleRate;
    // Moves a fixed fraction of the remaining gap per sample, so a new delay time bends the pitch
    // for a moment instead of clicking.
    smoothedDelay += (s.targetDelay - smoothedDelay) * s.glide;

    // Without wow (DIGITAL, or WOW at 0) the sines would be scaled to nothing; the phases
    // still turn so that wow set later starts where it would have been.
    const bool wobbles = s.wowDepth != 0.0;
    double slowWow = 0.0, fastWow = 0.0;
    if (! wobbles)
    {
        // The sine pairs stand still while wow is off and the phases run on, so the first wobbling
        // sample must anchor them again.
        wowAnchorIn = 0;
    }
    else if (wowAnchorIn <= 0)
    {
        sinCosFast (kTwoPi * wowPhaseSlow, slowWowSin, slowWowCos);
        sinCosFast (kTwoPi * wowPhaseFast, fastWowSin, fastWowCos);
        wowAnchorIn = kWowAnchorPeriod;
    }
    if (wobbles)
    {
        // Taken before the rotation, so the value belongs to the phase this sample starts with.
        slowWow = slowWowSin;
        fastWow = fastWowSin;
        --wowAnchorIn;
        const auto rotate = [] (double& sine, double& cosine, const WowRotation& r)
        { turnPointer (cosine, sine, r.cosine, r.sine); };
        rotate (slowWowSin, slowWowCos, s.bucket ? bucketSlowWowTurn : slowWowTurn);
        rotate (fastWowSin, fastWowCos, fastWowTurn);
    }
    wowPhaseSlow = advancePhase (wowPhaseSlow, s.slowWowStep);
    wowPhaseFast = advancePhase (wowPhaseFast, s.fastWowStep);

    if (s.reverse)
    {
        // Two heads half a window apart run backwards through the line. The offset grows by two
        // frames per sample while the write position moves on by one, which gives reversed sound
        // at normal speed.
        const double window = std::max (smoothedDelay, kMinReverseWindow);
        for (const double phase : { reversePhase, advancePhase (reversePhase, 0.5) })
        {
            const double offset = std::clamp (2.0 * window * phase + 1.0, 1.0, s.maxRead);
            // A triangle that is zero where the phase wraps, so a head's jump is silent, and the
            // two weights add up to 1. With a window of 24000 and phase 0.25 the heads read 12001
            // and 36001 frames back, each at 0.5.
            const auto weight = static_cast<float> (1.0 - std::abs (2.0 * phase - 1.0));
            float l, r;
            readCatmullRomPair (lineL.data(), lineR.data(), frames, writeIndex, offset, l, r);
            readL += weight * l;
            readR += weight * r;
        }
        reversePhase = advancePhase (reversePhase, 1.0 / window);
    }
    else
    {
        // At 48000 Hz and full wow the slow sine moves the read by up to 168 frames and the fast
        // one by 28.8. The clamp matters for short delays, where the swing would pass the write
        // position.
        const double d = std::clamp (smoothedDelay + (kSlowWowSeconds * fs * slowWow + kFastWowSeconds * fs * fastWow) * s.wowDepth,
                                     1.0, s.maxRead);
        readCatmullRomPair (lineL.data(), lineR.data(), frames, writeIndex, d, readL, readR);
    }
}

inline void EchoEngine::shapeRepeat (const CallSettings& s, float readL, float readR, float& yL, float& yR) noexcept
{
    toneL += (readL - toneL) * s.toneCoef;
    toneR += (readR - toneR) * s.toneCoef;
    float sigL = toneL, sigR = toneR;
    if (s.bucket)
    {
        // A second pole at the same corner, which makes the BUCKET roll-off steeper.
        bucketL += (toneL - bucketL) * s.toneCoef;
        bucketR += (toneR - bucketR) * s.toneCoef;
        sigL = bucketL;
        sigR = bucketR;
    }
    // Follows the low end, which is then subtracted: a high-pass that keeps offset and rumble from
    // piling up in the feedback.
    highL += (sigL - highL) * s.highCoef;
    highR += (sigR - highR) * s.highCoef;
    yL = sigL - highL;
    yR = sigR - highR;
}

inline void EchoEngine::writeLines (const CallSettings& s, float yL, float yR, float xL, float xR) noexcept
{
    float fL = s.feedback * yL, fR = s.feedback * yR;
    if (s.hardClip)
    {
        fL = std::clamp (fL, -kDigitalClip, kDigitalClip);
        fR = std::clamp (fR, -kDigitalClip, kDigitalClip);
    }
    else
    {
        // Dividing by the drive again leaves quiet repeats at their level and caps loud ones at 1
        // / 1.8, about 0.56, for BUCKET and 1 / 1.1, about 0.91, otherwise.
        fL = softClip (s.saturation * fL) / s.saturation;
        fR = softClip (s.saturation * fR) / s.saturation;
    }

    if (s.pingPong)
    {
        // The input enters on the left only, as mono, and the feedback crosses over, so repeats
        // alternate left, right, left.
        lineL[static_cast<size_t> (writeIndex)] = 0.5f * (xL + xR) + fR;
        lineR[static_cast<size_t> (writeIndex)] = fL;
    }
    else
    {
        lineL[static_cast<size_t> (writeIndex)] = xL + fL;
        lineR[static_cast<size_t> (writeIndex)] = xR + fR;
    }
    const int frames = static_cast<int> (lineL.size());
    writeIndex = writeIndex + 1 < frames ? writeIndex + 1 : 0;
}

// Finite samples already in the output are kept. The next call finds a zero delay and starts at
// its target at once.
void EchoEngine::recoverFromNonFinite (float* outLeft, float* outRight, int numSamples) noexcept
{
    // A non-finite value would circulate in the feedback for ever: start the lines afresh
    // and silence what it already reached in this call's output.
    clearMemory();
    zeroNonFinite (outLeft, numSamples);
    zeroNonFinite (outRight, numSamples);
}

EchoParams makeSharedEchoParams (double rate, double tempo, bool sync, int division, float timeMs, float feedback,
                                 float tone, float wow, bool pingPong, float level, int kind) noexcept
{
    EchoParams p;
    if (sync)
    {
        // The floor of 1 keeps the division finite. At 120 bpm and 48000 Hz division 5, one beat,
        // gives 24000 samples; a delay longer than the line is cut in beginCall.
        const double bpm = std::isfinite (tempo) ? std::max (tempo, 1.0) : 120.0;
        p.delaySamples = rate * 60.0 / bpm * kDivisionBeats[static_cast<size_t> (std::clamp (division, 0, 8))];
    }
    else
    {
        p.delaySamples = static_cast<double> (clampFinite (timeMs, 10.0f, 2000.0f, 350.0f)) * rate / 1000.0;
    }
    // Feedback, wow, level and kind pass through unchecked here, since beginCall limits them.
    p.feedback = feedback;
    // An exponential sweep, so equal knob steps are equal musical intervals: 0 gives 400 Hz, 0.5
    // about 2366 Hz and 1 gives 14000 Hz.
    p.toneHz = 400.0f * std::pow (35.0f, clampFinite (tone, 0.0f, 1.0f, 0.6f));
    p.wow = wow;
    p.pingPong = pingPong;
    p.level = level;
    p.kind = kind;
    return p;
}
} // namespace quav
