/*
 * Changes the length of audio without changing its pitch by overlapping windowed grains:
 * timeStretch places grains at a fixed hop in the output, while their read positions advance
 * through the source by that hop divided by the ratio. bestReadPosition shifts each read a little
 * so that the grain lines up with what would have followed the previous one. The search runs once
 * on the channel mix and its result serves all channels. addGrain accumulates both audio and
 * window weights, so divideByWindowSum has to run once, after the last grain, to level the result.
 */
#include "processor/dsp/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quav
{
namespace
{
constexpr double kSameLengthTolerance = 1.0e-4;
constexpr int kShortestSource = 7;     // frames; shorter sources stretch to silence
constexpr double kGrainSeconds = 0.046;
constexpr int kShortestGrain = 128;
constexpr int kLongestGrain = 4096;
constexpr double kSearchSeconds = 0.012;
constexpr int kSmallestSearch = 4;
constexpr int kCoarseCandidateStep = 4;
constexpr int kCoarseSampleStep = 8;
constexpr int kFineSampleStep = 2;
constexpr int kFineReach = 3;
constexpr int kStopCheckGrains = 32;
constexpr float kWindowSumFloor = 0.001f;
constexpr float kWindowSumDivisorFloor = 0.5f;

// Similarity of the guide at `a` and at `b` over `length` frames, every `step`-th frame;
// frames outside the guide count as silence.
double similarity (const std::vector<float>& guide, int64_t a, int64_t b, int length, int step) noexcept
{
    const auto frames = static_cast<int64_t> (guide.size());
    double sum = 0.0;
    for (int j = 0; j < length; j += step)
    {
        const int64_t i = a + j, k = b + j;
        if (i >= 0 && i < frames && k >= 0 && k < frames)
            sum += static_cast<double> (guide[static_cast<size_t> (i)]) * guide[static_cast<size_t> (k)];
    }
    return sum;
}

// Dividing by length, not length − 1, makes entries half a length apart add up to 1: with length
// 128, entries 32 and 96 are both 0.5.
std::vector<float> hannWindow (int length)
{
    std::vector<float> window (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        window[static_cast<size_t> (i)] =
            static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / length));
    return window;
}

// The mix of all channels: the read positions follow it, so the channels stay aligned.
std::vector<float> channelMix (const juce::AudioBuffer<float>& source, int64_t frames)
{
    std::vector<float> guide (static_cast<size_t> (frames), 0.0f);
    const int channels = source.getNumChannels();
    const float weight = 1.0f / static_cast<float> (channels);
    for (int c = 0; c < channels; ++c)
    {
        const float* in = source.getReadPointer (c);
        for (int64_t i = 0; i < frames; ++i)
            guide[static_cast<size_t> (i)] += in[i] * weight;
    }
    return guide;
}

// Where the next grain reads: the candidate around `nominal` that best continues the
// template at `templateStart`, found coarsely over ±search and refined by ±3 frames.
int64_t bestReadPosition (const std::vector<float>& guide, int64_t templateStart, int64_t nominal, int length,
                          int search) noexcept
{
    double best = -1.0e30;
    int64_t chosen = nominal - search;
    // Candidates lie 4 frames apart, so the ±3 refinement below covers the gaps between them; it
    // can also carry the result up to 3 frames past the search range.
    for (int u = -search; u <= search; u += kCoarseCandidateStep)
    {
        const double score = similarity (guide, templateStart, nominal + u, length, kCoarseSampleStep);
        // Strictly greater keeps the earliest of equal scores; over silence every score is 0 and
        // the read stays at nominal − search.
        if (score > best)
        {
            best = score;
            chosen = nominal + u;
        }
    }
    int64_t read = chosen;
    // The neighbours are scored over more frames than the coarse winner was; the
    // comparison is kept as it is, unnormalised.
    for (int d = -kFineReach; d <= kFineReach; ++d)
    {
        if (d == 0)
            continue;
        const double score = similarity (guide, templateStart, chosen + d, length, kFineSampleStep);
        if (score > best)
        {
            best = score;
            read = chosen + d;
        }
    }
    return read;
}

// Adds one windowed grain read at `read` into every destination channel at `outStart`,
// and the window into the running window sum.
void addGrain (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
               const std::vector<float>& window, std::vector<float>& windowSum, int64_t read, int64_t outStart)
{
    const int grainLength = static_cast<int> (window.size());
    const int sourceChannels = source.getNumChannels();
    const int64_t sourceFrames = source.getNumSamples();
    const int64_t outputFrames = destination.getNumSamples();
    // The last grain starts at or past the end of the output, where the span has to be 0 rather
    // than negative.
    const int span = static_cast<int> (std::min<int64_t> (grainLength, std::max<int64_t> (0, outputFrames - outStart)));
    for (int c = 0; c < destination.getNumChannels(); ++c)
    {
        const float* in = source.getReadPointer (std::min (c, sourceChannels - 1));
        float* out = destination.getWritePointer (c);
        for (int i = 0; i < span; ++i)
        {
            const int64_t at = read + i;
            // Reads can start before the source or run past its end; those frames add silence, yet
            // their window still counts in the sum, so the edges are not boosted.
            if (at >= 0 && at < sourceFrames)
                out[outStart + i] += in[at] * window[static_cast<size_t> (i)];
        }
    }
    // Equals the size timeStretch gives windowSum, which has one grain of room beyond the output.
    const int64_t sumEnd = outputFrames + grainLength;
    for (int i = 0; i < grainLength && outStart + i < sumEnd; ++i)
        windowSum[static_cast<size_t> (outStart + i)] += window[static_cast<size_t> (i)];
}

// Where two grains overlap the sum is about 1, so this mostly shapes the start, which only grain 0
// covers. The divisor floor limits the gain to 2: a sum of 0.1 is divided by 0.5, leaving a fifth
// of the level, so the start fades in over a quarter grain.
void divideByWindowSum (juce::AudioBuffer<float>& destination, const std::vector<float>& windowSum)
{
    for (int c = 0; c < destination.getNumChannels(); ++c)
    {
        float* out = destination.getWritePointer (c);
        for (int j = 0; j < destination.getNumSamples(); ++j)
        {
            const float s = windowSum[static_cast<size_t> (j)];
            if (s > kWindowSumFloor)
                out[j] /= std::max (kWindowSumDivisorFloor, s);
        }
    }
}
} // namespace

double limitStretchRatio (double ratio) noexcept
{
    // std::clamp would let NaN through, and converting that to an integer in stretchedFrames is
    // undefined.
    if (! std::isfinite (ratio))
        return 1.0;
    return std::clamp (ratio, kMinStretchRatio, kMaxStretchRatio);
}

int64_t stretchedFrames (int64_t sourceFrames, double ratio) noexcept
{
    const double exact = static_cast<double> (std::max<int64_t> (sourceFrames, 0)) * limitStretchRatio (ratio);
    // std::round rounds halves away from zero; the double holds any int frame count times 10.
    return std::max<int64_t> (1, static_cast<int64_t> (std::round (exact)));
}

StretchGrain stretchGrainFor (int64_t sourceFrames, double rate) noexcept
{
    const double b = std::isfinite (rate) && rate > 0.0 ? rate : 0.0;
    auto j = static_cast<int64_t> (std::round (kGrainSeconds * b));
    if (j <= kShortestGrain)
        j = kShortestGrain;
    // At least 64, even for shorter sources, so the hop never reaches 0 and can be divided by. A
    // 100-frame source at 44100 Hz gets length 100 and hop 50; a long one gets 2029 cut to 2028,
    // hop 1014 and search 529.
    const int64_t sourceLimit = 2 * (sourceFrames > 65 ? sourceFrames / 2 : 32);
    const int64_t k = std::min (j, sourceLimit);
    StretchGrain g;
    g.length = static_cast<int> (std::min<int64_t> (k, kLongestGrain)) / 4 * 4;
    g.hop = g.length / 2;
    const auto search = std::min<int64_t> (g.hop, static_cast<int64_t> (std::round (kSearchSeconds * b)));
    g.search = search < kSmallestSearch + 1 ? kSmallestSearch : static_cast<int> (search);
    return g;
}

StretchResult timeStretch (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination, double ratio,
                           double rate, const std::atomic<bool>& stop)
{
    const int sourceChannels = source.getNumChannels();
    const int64_t sourceFrames = sourceChannels > 0 ? source.getNumSamples() : 0;
    const double limitedRatio = limitStretchRatio (ratio);
    const int64_t total = stretchedFrames (sourceFrames, limitedRatio);
    const int channels = std::max (1, sourceChannels);
    // Has to precede the narrowing to int below.
    if (total > kMaxStretchFrames)
    {
        destination.setSize (channels, 0);
        return StretchResult::tooLong;
    }
    const auto outputFrames = static_cast<int> (total);
    destination.setSize (channels, outputFrames, false, true, false);
    // addGrain adds to what is there, and the early returns below rely on silence.
    destination.clear();

    // Also catches a source without channels, whose frame count was set to 0: the result is one
    // silent frame, and the code below can count on at least one source channel.
    if (sourceFrames <= kShortestSource)
        return StretchResult::done;

    if (std::abs (limitedRatio - 1.0) < kSameLengthTolerance)
    {
        // The lengths can still differ slightly: 100000 frames at ratio 1.00005 give 100005, and
        // the last 5 stay silent.
        const int n = static_cast<int> (std::min<int64_t> (outputFrames, sourceFrames));
        for (int c = 0; c < channels; ++c)
            destination.copyFrom (c, 0, source, std::min (c, sourceChannels - 1), 0, n);
        return StretchResult::done;
    }

    const auto grain = stretchGrainFor (sourceFrames, rate);
    const double readHop = grain.hop / limitedRatio;
    const auto window = hannWindow (grain.length);
    const auto guide = channelMix (source, sourceFrames);
    std::vector<float> windowSum (static_cast<size_t> (outputFrames) + static_cast<size_t> (grain.length), 0.0f);

    const int64_t grains = outputFrames / grain.hop + 1;
    int64_t previousRead = 0;
    for (int64_t g = 0; g <= grains; ++g)
    {
        // Grain 0 is checked too, so a flag set beforehand ends the work before any audio is
        // added. Relaxed order is enough, as no other data depends on the flag.
        if (g % kStopCheckGrains == 0 && stop.load (std::memory_order_relaxed))
            return StretchResult::stopped;

        int64_t read = 0;
        if (g > 0)
        {
            // Computed from the grain index rather than from the previous read, so search offsets
            // do not build up into drift. At ratio 2 and hop 1014, grain 10 is written at 10140
            // and nominally read at 5070.
            const auto nominal = static_cast<int64_t> (std::llround (static_cast<double> (g) * readHop));
            read = bestReadPosition (guide, previousRead + grain.hop, nominal, grain.length, grain.search);
        }
        // The position actually chosen, not the nominal one: the next template has to continue the
        // audio that was really written.
        previousRead = read;
        addGrain (source, destination, window, windowSum, read, g * grain.hop);
    }

    divideByWindowSum (destination, windowSum);
    return StretchResult::done;
}
} // namespace quav
