/*
 * Runs the master chain's last stage frame by frame, and supplies the helpers that pass peaks and
 * samples to the meters and analyser. Each stereo frame goes through glue compression, tape
 * saturation and tilt, is blended with its dry copy by the fade, then scaled by the smoothed
 * volume and clipped. The compressor envelope, tilt memories and volume carry over between calls,
 * so a block run in pieces continues without a jump.
 */
#include "processor/dsp/MasterChain.h"

#include "processor/dsp/OutputCeiling.h"

#include <algorithm>
#include <cmath>

// The master bus (GLUE, TAPE, TILT, bus fade, volume, soft clip) and the meter and analyser
// feeds that read "Main" after it.
namespace quav
{
namespace
{
inline float tapeSaturate (float sample, float d, float makeUp) noexcept
{
    // The curve reaches exactly 1 at x = 3 (3 * 36 / 108) and would keep growing past it, so the
    // clamp sets its ceiling.
    const float x = std::clamp (sample * d, -3.0f, 3.0f);
    return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f) * makeUp;
}
} // namespace

void MasterChain::runBus (float* left, float* right, int n, const MasterBusSettings& bus, float& fade, bool on,
                          float step) noexcept
{
    const float g = std::clamp (bus.glue, 0.0f, 1.0f);
    const float t = std::clamp (bus.tape, 0.0f, 1.0f);
    const float k = std::clamp (bus.tilt, 0.0f, 1.0f);
    const float v = std::clamp (bus.volume, 0.0f, 2.0f);
    const auto fs = static_cast<float> (rate);

    const bool glueOn = g > 0.0f;
    // GLUE at 0.5 puts the threshold at -18 dB with 4.5 dB of make-up; at 1 they are -30 dB and 9
    // dB.
    const float threshold = std::pow (10.0f, (-24.0f * g - 6.0f) / 20.0f);
    const float glueMakeUp = std::pow (10.0f, 9.0f * g / 20.0f);
    // Time constants of 10 ms rising and 150 ms falling.
    const float attack = std::exp (-100.0f / fs);
    const float release = std::exp (-6.6667f / fs);

    const bool tapeOn = t > 0.0f;
    const float drive = 1.0f + 3.0f * t;
    const float tapeMakeUp = 1.2f / std::sqrt (drive);

    const bool tiltOn = std::abs (k - 0.5f) > 0.001f;
    const float tiltCoef = 1.0f - std::exp (-5026.548f / fs); // one pole at 800 Hz
    const float highGain = std::exp2 ((k - 0.5f) * 2.0f);
    const float lowGain = std::exp2 ((0.5f - k) * 2.0f);

    const float volumeCoef = 1.0f - std::exp (-125.664f / fs); // 20 Hz smoothing

    for (int i = 0; i < n; ++i)
    {
        const float dryL = left[i], dryR = right[i];
        float l = dryL, r = dryR;

        if (glueOn)
        {
            // The louder side drives one gain for both, so compression does not shift the stereo
            // image.
            const float level = std::max (std::abs (l), std::abs (r));
            const float a = level > compressorEnvelope ? attack : release;
            compressorEnvelope += (level - compressorEnvelope) * (1.0f - a);
            // The 0.75 power gives a 4:1 ratio: 12 dB over the threshold is turned down by 9 dB.
            const float gain = compressorEnvelope > threshold
                                   ? glueMakeUp * std::pow (threshold / compressorEnvelope, 0.75f)
                                   : glueMakeUp;
            l *= gain;
            r *= gain;
        }
        if (tapeOn)
        {
            l = tapeSaturate (l, drive, tapeMakeUp);
            r = tapeSaturate (r, drive, tapeMakeUp);
        }
        if (tiltOn)
        {
            tiltMemory[0] += (l - tiltMemory[0]) * tiltCoef;
            tiltMemory[1] += (r - tiltMemory[1]) * tiltCoef;
            // The one-pole memory is the low band and the remainder the high band; at full tilt
            // their gains are 2 and 0.5.
            l = (l - tiltMemory[0]) * highGain + tiltMemory[0] * lowGain;
            r = (r - tiltMemory[1]) * highGain + tiltMemory[1] * lowGain;
        }

        fade = on ? std::min (fade + step, 1.0f) : std::max (fade - step, 0.0f);
        // At fade 0 the dry sample passes, yet volume and the clip still apply because they follow
        // the blend.
        l = dryL + (l - dryL) * fade;
        r = dryR + (r - dryR) * fade;

        volume += (v - volume) * volumeCoef;
        left[i] = busSoftClip (l * volume);
        right[i] = busSoftClip (r * volume);
    }
}

//==============================================================================
float blockPeak (const float* data, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (data[i]));
    return peak;
}

void raisePeak (std::atomic<float>& peak, float value) noexcept
{
    float current = peak.load();
    // The editor may exchange the peak with 0 at any moment; retry until ours is stored or
    // a larger one stands.
    while (value > current && ! peak.compare_exchange_weak (current, value))
    {
    }
}

void feedAnalyser (std::atomic<float>* ring, int ringSize, std::atomic<int>& write, const float* left,
                   const float* right, int numSamples) noexcept
{
    const int mask = ringSize - 1;
    int index = write.load (std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        const float value = right != nullptr ? 0.5f * (left[i] + right[i]) : left[i];
        ring[index & mask].store (value, std::memory_order_relaxed);
        index = nextAnalyserIndex (index);
        // Stored after the cell, so a reader that acquires the index finds that sample written.
        write.store (index, std::memory_order_release);
    }
}
} // namespace quav
