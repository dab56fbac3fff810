/*
 * Turns the source in a WarpJob into its result at one stretch ratio, worked out from pitch, beats
 * and tempo. TONES passes the whole source to timeStretch; BEATS takes its cut points from the
 * job's markers or from detectWarpOnsets and adds the finished pieces into a result that must
 * already be sized and zeroed. The stop flag is read before each piece and also handed to
 * timeStretch. A stopped render may leave a partly filled result, so only `done` makes it usable.
 */
#include "processor/PluginProcessor.h"

#include "processor/dsp/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace quav;

// The warp render: the sample stretched so that it lasts its beats at the tempo,
// pre-stretched by the track's pitch. TONES stretches the whole sample smoothly; BEATS cuts
// it at its hits and moves each hit to its stretched place, so every hit stays a hit.
// Runs on the worker's private copies only.

namespace
{
constexpr int kShortestOnsetSource = 64;
constexpr int kShortestBeatsResult = 8;
constexpr int kLastStartMargin = 16;
constexpr double kStartGapSeconds = 0.03;
constexpr double kHeadSeconds = 0.025;
constexpr int kShortestHead = 16;
constexpr double kEdgeSeconds = 0.004;
constexpr int kShortestEdge = 8;
constexpr int kPieceGrowthMargin = 64;
constexpr double kOnsetHopSeconds = 0.01;
constexpr float kOnsetPeakShare = 0.12f;
constexpr float kOnsetRiseFactor = 3.0f;
constexpr float kOnsetFloor = 1.0e-6f;
constexpr float kOnsetPeakFloor = 1.0e-7f;
constexpr int kOnsetLookBack = 5;
constexpr int kOnsetMinWindows = 7;

// timeStretch works on a whole buffer, so the range is copied out first. The caller keeps start +
// length within the source.
StretchResult stretchFrom (const juce::AudioBuffer<float>& source, int start, int length, juce::AudioBuffer<float>& out,
                           double ratio, double rate, const std::atomic<bool>& stop)
{
    juce::AudioBuffer<float> part (source.getNumChannels(), length);
    for (int c = 0; c < source.getNumChannels(); ++c)
        part.copyFrom (c, 0, source, c, start, length);
    return timeStretch (part, out, ratio, rate, stop);
}
} // namespace

std::vector<float> quav::detectWarpOnsets (const juce::AudioBuffer<float>& audio, double rate)
{
    std::vector<float> onsets;
    const int frames = audio.getNumSamples();
    if (frames < kShortestOnsetSource || audio.getNumChannels() < 1)
        return onsets;

    const int hop = std::max (1, static_cast<int> (kOnsetHopSeconds * rate));
    // Rounded up, so the last window may be partial. Its sum is still divided by the full hop,
    // which makes it read quieter.
    const int windows = (frames + hop - 1) / hop;
    std::vector<float> energy (static_cast<size_t> (windows), 0.0f);
    for (int k = 0; k < windows; ++k)
    {
        double sum = 0.0;
        // Starts at frame 1 at the earliest, because each difference needs the frame before it.
        const int from = std::max (1, k * hop);
        const int to = std::min (frames, (k + 1) * hop);
        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            const float* x = audio.getReadPointer (c);
            for (int i = from; i < to; ++i)
            {
                const double d = x[i] - x[i - 1];
                sum += d * d;
            }
        }
        energy[static_cast<size_t> (k)] = static_cast<float> (std::sqrt (sum / hop));
    }

    // The floor keeps the peak above zero; in a silent sample no window exceeds its share of it,
    // so no hit is found.
    const float peak = std::max (*std::max_element (energy.begin(), energy.end()), kOnsetPeakFloor);
    // Far enough back that a hit in window 0 passes the distance test.
    int last = -100;
    for (int k = 0; k < windows; ++k)
    {
        float quietest = 0.0f; // windows before the first count as silence
        if (k >= kOnsetLookBack)
        {
            quietest = energy[static_cast<size_t> (k - 1)];
            for (int j = 2; j <= kOnsetLookBack; ++j)
                quietest = std::min (quietest, energy[static_cast<size_t> (k - j)]);
        }
        const float e = energy[static_cast<size_t> (k)];
        if (e > kOnsetPeakShare * peak && e > kOnsetRiseFactor * quietest + kOnsetFloor && k - last >= kOnsetMinWindows)
        {
            // The mark goes half a window ahead of the window where the rise was seen, so a cut
            // there comes before the hit. With a hop of 441, window 10 gives frame 4410 - 220 =
            // 4190.
            onsets.push_back (static_cast<float> (std::max (0, k * hop - hop / 2)) / static_cast<float> (frames));
            last = k;
        }
    }
    return onsets;
}

namespace
{
StretchResult renderBeats (const juce::AudioBuffer<float>& source, const std::vector<float>& markers, double rate,
                           double ratio, juce::AudioBuffer<float>& result, const std::atomic<bool>& stop)
{
    const int N = source.getNumSamples();
    const int channels = source.getNumChannels();
    const int I = result.getNumSamples();
    if (I < kShortestBeatsResult)
        return StretchResult::done;

    // A single marker is not enough to cut by, so detection replaces it. Sorting matters because
    // the loop below compares each hit only with the last start it kept.
    auto onsets = markers.size() >= 2 ? markers : detectWarpOnsets (source, rate);
    std::sort (onsets.begin(), onsets.end());

    const int gap = static_cast<int> (kStartGapSeconds * rate);
    // Frame 0 is always a start, so sound ahead of the first hit is kept. At 44100 Hz a hit less
    // than 1323 frames after the previous start is merged into that piece.
    std::vector<int> starts { 0 };
    for (const float o : onsets)
    {
        const auto at = static_cast<int> (std::llround (std::clamp (o, 0.0f, 1.0f) * static_cast<double> (N)));
        if (at < N - kLastStartMargin && at >= starts.back() + gap)
            starts.push_back (at);
    }

    const int head = std::max (kShortestHead, static_cast<int> (kHeadSeconds * rate));
    const int edge = std::max (kShortestEdge, static_cast<int> (kEdgeSeconds * rate));

    for (size_t p = 0; p < starts.size(); ++p)
    {
        if (stop.load())
            return StretchResult::stopped;
        const bool lastPiece = p + 1 == starts.size();
        const int s = starts[p];
        const int next = lastPiece ? N : starts[p + 1];
        const int len = next - s;
        // Both ends are scaled from source positions instead of adding up piece lengths, so
        // rounding errors do not build up. At ratio 1.5, a piece from 10000 to 20000 lands on
        // 15000 to 30000. The last piece ends exactly at the result's end.
        const auto d0 = static_cast<int64_t> (std::llround (s * ratio));
        const int64_t d1 = lastPiece ? I : static_cast<int64_t> (std::llround (next * ratio));
        const auto dlen = static_cast<int> (std::min<int64_t> (d1 - d0, I));
        if (len <= 0 || dlen <= 0)
            continue;

        juce::AudioBuffer<float> piece (channels, dlen);
        piece.clear();
        if (len > head + kPieceGrowthMargin && dlen > len)
        {
            // The hit itself stays as it was; only what rings after it is stretched.
            for (int c = 0; c < channels; ++c)
                piece.copyFrom (c, 0, source, c, s, head);
            juce::AudioBuffer<float> stretched;
            // The head keeps its length, so the rest must grow by more than the overall ratio.
            // With len 10000, dlen 15000 and head 1102 this is 13898 / 8898, about 1.56 instead of
            // 1.5.
            const double pieceRatio = static_cast<double> (dlen - head) / static_cast<double> (len - head);
            if (stretchFrom (source, s + head, len - head, stretched, pieceRatio, rate * 0.5, stop)
                == StretchResult::stopped)
                return StretchResult::stopped;
            const int sl = stretched.getNumSamples();
            // The stretched part begins x frames before the head ends, and the two are crossfaded
            // there with gains that add up to 1. If nothing came back, x is 0 but the loop does
            // not run, so there is no division by zero.
            const int x = std::min ({ sl, head, edge });
            for (int c = 0; c < channels; ++c)
            {
                const float* in = stretched.getReadPointer (std::min (c, stretched.getNumChannels() - 1));
                float* out = piece.getWritePointer (c);
                for (int i = 0; i < sl && head - x + i < dlen; ++i)
                {
                    const int at = head - x + i;
                    if (i < x)
                    {
                        const float g = static_cast<float> (i) / static_cast<float> (x);
                        out[at] = out[at] * (1.0f - g) + in[i] * g;
                    }
                    else
                    {
                        out[at] = in[i];
                    }
                }
            }
        }
        else
        {
            // A piece that must shrink is cut short; a short one that must grow ends in silence.
            const int n = std::min (len, dlen);
            for (int c = 0; c < channels; ++c)
                piece.copyFrom (c, 0, source, c, s, n);
        }

        // Fades the end of the piece to exactly 0, so audio cut short does not stop with a jump.
        // At least one frame is faded, which also keeps the divisor above zero.
        const int f = std::max (1, std::min (dlen / 2, edge));
        for (int c = 0; c < channels; ++c)
        {
            float* out = piece.getWritePointer (c);
            for (int j = 0; j < f; ++j)
                out[dlen - 1 - j] *= static_cast<float> (j) / static_cast<float> (f);
        }

        // Rounding can put a piece's end past the result, so only the frames that still fit are
        // added.
        const int room = static_cast<int> (std::min<int64_t> (dlen, I - d0));
        if (room > 0 && d0 >= 0)
            for (int c = 0; c < channels; ++c)
                result.addFrom (c, static_cast<int> (d0), piece, c, 0, room);
    }
    return StretchResult::done;
}
} // namespace

WarpRenderResult QUAVAudioProcessor::renderWarpJob (WarpJob& job, const std::atomic<bool>& stop)
{
    const auto& request = job.request;
    const int N = job.source.getNumSamples();
    const int channels = job.source.getNumChannels();
    // The negated comparisons also refuse NaN beats or tempo.
    if (N < 1 || channels < 1 || ! (request.beats > 0.0f) || ! (request.tempo > 0.0))
        return WarpRenderResult::failed;

    const double rate = std::max (job.rate, 1.0);
    // Pitch factor times wanted seconds over source seconds. Four beats at 120 bpm last 2 s, so a
    // 1.6 s source gives 1.25; a pitch of +12 doubles that to 2.5.
    const double wanted = std::pow (2.0, request.pitch / 12.0) * (request.beats * 60.0 / request.tempo)
                          / (static_cast<double> (N) / rate);
    const double ratio = limitStretchRatio (wanted);
    // Checked before the result is allocated. On `failed`, handleWarpTrack records the request as
    // rendered, so the same request is not tried again on every pass.
    if (stretchedFrames (N, ratio) > kMaxStretchFrames)
        return WarpRenderResult::failed;

    try
    {
        StretchResult r = StretchResult::done;
        if (request.warp == 2)
        {
            r = timeStretch (job.source, job.result, ratio, rate, stop);
        }
        else
        {
            // renderBeats reads the target length from this buffer and mixes into it with addFrom,
            // so it needs the final size and zeros beforehand.
            job.result.setSize (channels, static_cast<int> (stretchedFrames (N, ratio)), false, true, false);
            job.result.clear();
            r = renderBeats (job.source, job.markers, rate, ratio, job.result, stop);
        }
        switch (r)
        {
            case StretchResult::done: return WarpRenderResult::done;
            case StretchResult::stopped: return WarpRenderResult::stopped;
            case StretchResult::tooLong: return WarpRenderResult::failed;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Not enough memory for this sample at this length: the track plays unwarped.
        job.result.setSize (0, 0);
    }
    return WarpRenderResult::failed;
}
