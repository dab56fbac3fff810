#include "processor/dsp/EchoEngine.h"

#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quav
{
namespace
{
constexpr double kLineSeconds = 4.0;
constexpr int kLinePadding = 16;
constexpr int kReadMargin = 8;
constexpr double kGlideSeconds = 0.12;
constexpr double kDigitalGlideSeconds = 0.01;
constexpr float kBucketToneCeiling = 3000.0f;
constexpr float kMinTone = 200.0f;
constexpr float kMaxTone = 16000.0f;
constexpr float kMaxFeedback = 1.05f;
constexpr float kDigitalClip = 2.0f;
constexpr double kSlowWowHz = 0.55;
constexpr double kBucketSlowWowHz = 0.9;
constexpr double kFastWowHz = 6.3;
constexpr double kSlowWowSeconds = 0.0035; // depth of each wobble in seconds of delay
constexpr double kFastWowSeconds = 0.0006;
constexpr double kMinReverseWindow = 64.0;

// Beats of each synced division, "1/16" .. "1 BAR".
constexpr std::array<double, 9> kDivisionBeats { 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0, 1.5, 2.0, 4.0 };

float clampFinite (float value, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (value) ? std::clamp (value, lo, hi) : fallback;
}
} // namespace

EchoEngine::EchoEngine() = default;

void EchoEngine::prepare (double rate)
{
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : kFallbackSampleRate;
    const auto length = static_cast<size_t> (kLineSeconds * sampleRate) + kLinePadding;
    lineL.assign (length, 0.0f);
    lineR.assign (length, 0.0f);
    clearMemory();
}

void EchoEngine::clearMemory() noexcept
{
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    writeIndex = 0;
    smoothedDelay = 0.0;
    wowPhaseSlow = wowPhaseFast = 0.0;
    toneL = toneR = highL = highR = bucketL = bucketR = 0.0f;
    reversePhase = 0.0;
}

void EchoEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                          int numSamples, const EchoParams& params) noexcept
{
    if (lineL.empty() || numSamples <= 0)
        return;
    const int N = static_cast<int> (lineL.size());
    const double fs = sampleRate;

    const int newKind = std::clamp (params.kind, 0, kNumEchoKinds - 1);
    if (newKind != kind)
    {
        kind = newKind;
        clearMemory();
    }
    const bool fresh = smoothedDelay <= 0.0;

    const bool digital = kind == ekDigital;
    const bool bucket = kind == ekBucket;
    const bool reverse = kind == ekReverse;

    const double limit = reverse ? N / 2 - kReadMargin : N - kReadMargin;
    // A delay that is not a number acts as the shortest one.
    const double target = ! (params.delaySamples >= 1.0) ? 1.0 : std::min (params.delaySamples, limit);
    if (fresh)
        smoothedDelay = target;

    const auto glide = smoothingCoefficient (digital ? kDigitalGlideSeconds : kGlideSeconds, fs);
    float toneHz = clampFinite (params.toneHz, 0.0f, kMaxTone, kMaxTone);
    if (bucket)
        toneHz = std::min (toneHz, kBucketToneCeiling);
    toneHz = std::clamp (toneHz, kMinTone, kMaxTone);
    const auto c = static_cast<float> (cornerCoefficient (toneHz, fs));
    const double highCorner = digital ? 30.0 : (bucket ? 140.0 : 90.0);
    const auto h = static_cast<float> (cornerCoefficient (highCorner, fs));
    const float fb = clampFinite (params.feedback, 0.0f, kMaxFeedback, 0.0f);
    const float wow = clampFinite (params.wow, 0.0f, 1.0f, 0.0f);
    const double wowDepth = digital ? 0.0 : (bucket ? 0.35 * wow : wow);
    const double slowStep = (bucket ? kBucketSlowWowHz : kSlowWowHz) / fs;
    const double fastStep = kFastWowHz / fs;
    const float saturation = bucket ? 1.8f : 1.1f;
    const bool hardClip = digital && fb <= 1.0f;
    const float level = std::isfinite (params.level) ? params.level : 0.0f;
    const double maxRead = N - kReadMargin;

    float* lineLeft = lineL.data();
    float* lineRight = lineR.data();

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedDelay += (target - smoothedDelay) * glide;

        const double s1 = std::sin (kTwoPi * wowPhaseSlow);
        const double s2 = std::sin (kTwoPi * wowPhaseFast);
        wowPhaseSlow = advancePhase (wowPhaseSlow, slowStep);
        wowPhaseFast = advancePhase (wowPhaseFast, fastStep);

        float readL = 0.0f, readR = 0.0f;
        if (reverse)
        {
            const double window = std::max (smoothedDelay, kMinReverseWindow);
            for (const double phase : { reversePhase, advancePhase (reversePhase, 0.5) })
            {
                const double offset = std::clamp (2.0 * window * phase + 1.0, 1.0, maxRead);
                const auto weight = static_cast<float> (1.0 - std::abs (2.0 * phase - 1.0));
                readL += weight * readCatmullRom (lineLeft, N, writeIndex, offset);
                readR += weight * readCatmullRom (lineRight, N, writeIndex, offset);
            }
            reversePhase = advancePhase (reversePhase, 1.0 / window);
        }
        else
        {
            const double d = std::clamp (smoothedDelay + (kSlowWowSeconds * fs * s1 + kFastWowSeconds * fs * s2) * wowDepth,
                                         1.0, maxRead);
            readL = readCatmullRom (lineLeft, N, writeIndex, d);
            readR = readCatmullRom (lineRight, N, writeIndex, d);
        }

        toneL += (readL - toneL) * c;
        toneR += (readR - toneR) * c;
        float sigL = toneL, sigR = toneR;
        if (bucket)
        {
            bucketL += (toneL - bucketL) * c;
            bucketR += (toneR - bucketR) * c;
            sigL = bucketL;
            sigR = bucketR;
        }
        highL += (sigL - highL) * h;
        highR += (sigR - highR) * h;
        const float yL = sigL - highL;
        const float yR = sigR - highR;

        float fL = fb * yL, fR = fb * yR;
        if (hardClip)
        {
            fL = std::clamp (fL, -kDigitalClip, kDigitalClip);
            fR = std::clamp (fR, -kDigitalClip, kDigitalClip);
        }
        else
        {
            fL = softClip (saturation * fL) / saturation;
            fR = softClip (saturation * fR) / saturation;
        }

        const float xL = inLeft != nullptr ? inLeft[i] : 0.0f;
        const float xR = inRight != nullptr ? inRight[i] : 0.0f;
        if (params.pingPong)
        {
            lineLeft[writeIndex] = 0.5f * (xL + xR) + fR;
            lineRight[writeIndex] = fL;
        }
        else
        {
            lineLeft[writeIndex] = xL + fL;
            lineRight[writeIndex] = xR + fR;
        }
        writeIndex = writeIndex + 1 < N ? writeIndex + 1 : 0;

        outLeft[i] += level * (bucket ? yL : readL);
        outRight[i] += level * (bucket ? yR : readR);
    }

    // Whatever the lines hold passes through the filter states within the delay time, so
    // checking them once per call finds a NaN or an infinity that got in.
    if (! std::isfinite (toneL + toneR + highL + highR + bucketL + bucketR))
        recoverFromNonFinite (outLeft, outRight, numSamples);
}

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
        const double bpm = std::isfinite (tempo) ? std::max (tempo, 1.0) : 120.0;
        p.delaySamples = rate * 60.0 / bpm * kDivisionBeats[static_cast<size_t> (std::clamp (division, 0, 8))];
    }
    else
    {
        p.delaySamples = static_cast<double> (clampFinite (timeMs, 10.0f, 2000.0f, 350.0f)) * rate / 1000.0;
    }
    p.feedback = feedback;
    p.toneHz = 400.0f * std::pow (35.0f, clampFinite (tone, 0.0f, 1.0f, 0.6f));
    p.wow = wow;
    p.pingPong = pingPong;
    p.level = level;
    p.kind = kind;
    return p;
}
} // namespace quav
