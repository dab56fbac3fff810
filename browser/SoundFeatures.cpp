/*
 * Turns audio into the few numbers the rule tree decides on. The start of a file is read in chunks
 * into a buffer, which is then mixed to mono, cut into 10 ms windows and measured. The loudest
 * window is the anchor: brightness, low share, periodicity and sustain are all placed relative to
 * it. Onsets need no anchor; they come from a second row of window levels, taken over the
 * differences between neighbouring samples.
 */
#include "SoundFeatures.h"

#include "processor/samples/AudioDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quav
{
namespace
{
using Int = juce::int64;

constexpr float kSilence = 0.0001f;
constexpr int kMinFrames = 64;
constexpr double kAnalysedSeconds = 6.0;
// Frames per read, so a thread asked to exit is not held up by one long decode.
constexpr int kReadChunk = 32768;

Int floorFrames (double value)
{
    return static_cast<Int> (std::floor (value));
}

// Root mean square of `values` over each window of `window` frames (the last one may be
// shorter), computed in double.
template <typename ValueAt> std::vector<double> windowLevels (Int n, Int window, ValueAt&& squareAt)
{
    std::vector<double> levels;
    // Rounds up to count the shorter last window: 1000 frames in windows of 441 give 3, the last
    // holding 118.
    levels.reserve (static_cast<size_t> ((n + window - 1) / window));
    for (Int start = 0; start < n; start += window)
    {
        const Int w = std::min (window, n - start);
        double sum = 0.0;
        for (Int j = start; j < start + w; ++j)
            sum += squareAt (j);
        levels.push_back (std::sqrt (sum / static_cast<double> (w)));
    }
    return levels;
}

// Low energy (two one-pole stages at 150 Hz), total energy and first-difference energy over
// the half second from the loudest window, with 50 ms of filter warm-up before it.
void measurePeakRegion (const std::vector<float>& x, double r, Int s, SoundFeatures& f)
{
    const Int n = static_cast<Int> (x.size());
    const Int end = std::min (s + floorFrames (0.5 * r), n);
    const Int warmStart = std::max<Int> (0, s - floorFrames (0.05 * r));
    // The decay per sample of a one-pole low-pass, exp(-2 pi 150 / r); at 48000 Hz it is about
    // 0.981.
    const float a = static_cast<float> (std::exp (-942.4777960769379 / r));
    float y1 = 0.0f, y2 = 0.0f;
    double low = 0.0, total = 0.0, diff = 0.0;
    for (Int j = warmStart; j < end; ++j)
    {
        const float v = x[static_cast<size_t> (j)];
        y1 = (1.0f - a) * v + a * y1;
        y2 = (1.0f - a) * y1 + a * y2;
        // Warm-up frames only settle the two filter stages. Counting them would mix sound from
        // before the loudest window into the energies.
        if (j < s)
            continue;
        low += static_cast<double> (y2) * y2;
        total += static_cast<double> (v) * v;
        if (j > 0)
        {
            const double d = static_cast<double> (v) - x[static_cast<size_t> (j - 1)];
            diff += d * d;
        }
    }
    if (total > 0.0)
    {
        // For a sine of frequency f the ratio of difference RMS to signal RMS is 2 sin(pi f / r),
        // close to 2 pi f / r, so scaling by r / 2 pi gives f back. At 48000 Hz a 1000 Hz sine
        // reads about 999; towards half the sample rate the estimate falls well short.
        f.brightness = static_cast<float> (std::sqrt (diff / total) * r / 6.283185307179586);
        f.lowRatio = static_cast<float> (std::clamp (low / total, 0.0, 1.0));
    }
}

// The best normalised autocorrelation over 2048 frames for periods of 1 ms to 25 ms,
// starting 30 ms after the loudest window (or as late as the audio allows).
float measurePeriodicity (const std::vector<float>& x, double r, Int s)
{
    const Int n = static_cast<Int> (x.size());
    const Int shortest = std::max<Int> (2, floorFrames (r / 1000.0));
    const Int longest = floorFrames (r / 40.0);
    // The latest start still leaves 256 frames to compare beyond the longest lag. At 48000 Hz that
    // lag is 1200 frames, so audio shorter than 1456 frames fails the check below and counts as
    // not periodic.
    const Int t = std::min (std::max<Int> (0, n - longest - 256), s + floorFrames (0.03 * r));
    const Int available = n - longest - t;
    if (available <= 255)
        return 0.0f;

    // Keeping count within available also bounds the shifted reads: the highest index, t + count -
    // 1 + longest, stays below n.
    const Int count = std::min<Int> (available, 2048);
    const float* base = x.data() + t;
    // The energy of the unshifted frames is the same for every lag.
    double first = 0.0;
    for (Int k = 0; k < count; ++k)
        first += static_cast<double> (base[k]) * base[k];

    double best = 0.0;
    for (Int m = shortest; m <= longest; ++m)
    {
        double products = 0.0, second = 0.0;
        for (Int k = 0; k < count; ++k)
        {
            const double u = base[k], v = base[k + m];
            products += u * v;
            second += v * v;
        }
        // Dividing by the energy of both stretches keeps a decaying tone from scoring low just
        // because its later part is quieter. Negative correlations never beat the starting 0.
        if (first > 0.0 && second > 0.0)
            best = std::max (best, products / std::sqrt (first * second));
    }
    return static_cast<float> (std::clamp (best, 0.0, 1.0));
}

// Onsets: windows whose difference level passes a fifth of the largest and triples the
// quietest of the five windows before (windows before the start count as silent), at
// least eight windows after the previous onset.
int countOnsets (const std::vector<double>& d)
{
    const double largest = d.empty() ? 0.0 : *std::max_element (d.begin(), d.end());
    const double threshold = 0.2 * std::max (largest, 0.0000001);
    int onsets = 0;
    Int last = -100;
    for (Int k = 0; k < static_cast<Int> (d.size()); ++k)
    {
        double quietest = 1000000000.0;
        for (Int back = k - 5; back < k; ++back)
            quietest = std::min (quietest, back < 0 ? 0.0 : d[static_cast<size_t> (back)]);
        const double level = d[static_cast<size_t> (k)];
        // The small constant keeps near-zero levels from counting as a rise over silence. The
        // starting value of last lets window 0 be an onset; after one at window 10 the next can
        // come at 18 at the earliest.
        if (level > threshold && level > 3.0 * quietest + 0.000001 && k - last > 7)
        {
            ++onsets;
            last = k;
        }
    }
    return onsets;
}
} // namespace

bool extractSoundFeatures (const juce::AudioBuffer<float>& audio, double sampleRate, double durationSeconds,
                           SoundFeatures& features)
{
    const int channels = audio.getNumChannels();
    const int frames = audio.getNumSamples();
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || channels < 1 || frames < kMinFrames)
        return false;

    std::vector<float> x (static_cast<size_t> (frames), 0.0f);
    // Averaging the channels means that two of equal level and opposite polarity cancel out, and
    // such a sound is then rejected as silent.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::addWithMultiply (x.data(), audio.getReadPointer (c),
                                                      1.0f / static_cast<float> (channels), frames);
    const auto range = juce::FloatVectorOperations::findMinAndMax (x.data(), frames);
    // The negated comparison also rejects a NaN peak, which a plain "less than" would let through.
    if (! (std::max (std::abs (range.getStart()), std::abs (range.getEnd())) >= kSilence))
        return false;

    SoundFeatures f;
    f.duration = static_cast<float> (durationSeconds);
    const double r = sampleRate;
    const Int n = frames;
    const Int window = std::max<Int> (1, floorFrames (0.01 * r));
    const auto at = [&x] (Int j) { return x[static_cast<size_t> (j)]; };

    const auto e = windowLevels (n, window, [&] (Int j) { return static_cast<double> (at (j)) * at (j); });
    const auto loudest = std::max_element (e.begin(), e.end());
    const double top = std::max (*loudest, 0.000001);
    const Int p = loudest - e.begin();
    // Attack moves in steps of 10 ms and can end before the loudest window: levels 0.2, 0.95, 1.0
    // give 10, although the loudest window is the third.
    const auto firstLoud = std::find_if (e.begin(), e.end(), [top] (double level) { return level >= 0.9 * top; });
    f.attack = 10.0f * static_cast<float> (firstLoud - e.begin());

    const Int s = window * p;
    measurePeakRegion (x, r, s, f);
    f.periodicity = measurePeriodicity (x, r, s);

    const Int windows = static_cast<Int> (e.size());
    // Skips 150 ms so that the hit itself does not count as sustain. With 100 windows and the
    // loudest at 20, windows 35 to 99 are averaged, 65 in all; if nothing lies that far on,
    // sustain stays 0.
    if (p + 15 < windows)
    {
        double sum = 0.0;
        for (Int k = p + 15; k < windows; ++k)
            sum += e[static_cast<size_t> (k)];
        f.sustain = static_cast<float> (sum / static_cast<double> (windows - p - 15) / top);
    }

    const auto d = windowLevels (n, window,
                                 [&] (Int j)
                                 {
                                     if (j < 1)
                                         return 0.0;
                                     const double step = static_cast<double> (at (j)) - at (j - 1);
                                     return step * step;
                                 });
    f.onsets = countOnsets (d);
    f.onsetRate = static_cast<float> (f.onsets) / std::max (static_cast<float> (n) / static_cast<float> (r), 0.01f);

    features = f;
    return true;
}

bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, SoundFeatures& features,
                  const StopCheck& shouldStop)
{
    // Calling an empty std::function throws, and shouldStop is empty by default.
    const auto stopped = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };
    const auto reader = openAudioFileReader (formats, file, shouldStop);
    if (reader == nullptr)
        return false;
    const double rate = reader->sampleRate;
    const Int length = reader->lengthInSamples;
    if (! std::isfinite (rate) || rate <= 0.0 || length < 1)
        return false;

    // The frame count is limited and checked in 64 bits before anything is allocated, because the
    // length comes from the file's header and the buffer takes an int.
    const Int frames = std::min (floorFrames (kAnalysedSeconds * rate), length);
    if (frames < 1 || frames > std::numeric_limits<int>::max() ||
        ! claimedFramesArePlausible (*reader, frames, file.getSize()))
        return false;

    const bool stereo = reader->numChannels >= 2;
    juce::AudioBuffer<float> audio;
    try
    {
        audio.setSize (stereo ? 2 : 1, static_cast<int> (frames));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // setSize leaves new samples undefined, so without this a short read could put arbitrary
    // values into the measures.
    audio.clear();

    for (Int start = 0; start < frames; start += kReadChunk)
    {
        if (stopped())
            return false;
        // At 44100 Hz, 6 s are 264600 frames: eight full chunks, then one of 2456.
        const int count = static_cast<int> (std::min<Int> (kReadChunk, frames - start));
        // A read that fails part-way leaves silence in the frames it could not fill.
        reader->read (&audio, static_cast<int> (start), count, start, true, stereo);
    }
    // Catches a stop that came during the last read. The measuring that follows does not ask again
    // and runs to its end.
    if (stopped() || ! keepRealLevels (audio))
        return false;

    return extractSoundFeatures (audio, rate, static_cast<double> (length) / rate, features);
}
} // namespace quav
