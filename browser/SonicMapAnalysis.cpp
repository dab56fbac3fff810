/*
 * Turns a folder of sound files into dots that have a place on the map. collectMapFiles walks the
 * folder for candidates, analyseMapFile reads the start of one of them, mixes it to mono and hands
 * it to measureSound, and layoutByRank turns the raw measures of a whole list into x and y.
 * Nothing is kept between calls; a stop request is a callback that the walk and the file read
 * poll. Ranks depend on the full list, so the layout must be redone once dots are added.
 */
#include "browser/SonicMapAnalysis.h"

#include "processor/samples/AudioDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

namespace quav::sonic
{
namespace
{
constexpr double kSilentPeak = 0.0001;
constexpr double kNoEnergy = 1e-12;
constexpr double kReferenceRate = 44100.0;
constexpr double kHeadSeconds = 0.03;
constexpr double kBodySeconds = 0.3;
constexpr double kAttackShare = 0.9;
constexpr double kRmsFloor = 0.000001;
constexpr double kAttackWeight = 0.02;
constexpr double kAttackCapMs = 100.0;
// Frames read between two checks for a stop.
constexpr int kReadChunk = 16384;

// Natural log of the RMS of the first 30 ms over that of the next 300 ms, less a penalty for a
// slow attack. At 44100 Hz the head is 1323 frames and the body the 13230 after it; a shorter
// signal cuts both at n.
double punchOf (const float* m, int n, double rate, double peak)
{
    int head = std::min (static_cast<int> (kHeadSeconds * rate), n);
    if (head < 2)
        head = 1;
    const int bodyEnd = std::min (head + static_cast<int> (kBodySeconds * rate), n);

    double headSum = 0.0, bodySum = 0.0;
    for (int i = 0; i < head; ++i)
        headSum += static_cast<double> (m[i]) * m[i];
    for (int i = head; i < bodyEnd; ++i)
        bodySum += static_cast<double> (m[i]) * m[i];

    // Frame 0 is passed over because measureSound leaves it out of the peak too. The search ends
    // on the last frame at the latest.
    int attack = 1;
    while (attack < n - 1 && std::abs (static_cast<double> (m[attack])) < kAttackShare * peak)
        ++attack;

    const double headRms = std::sqrt (headSum / head);
    int bodyCount = bodyEnd - head;
    if (bodyCount < 2)
        bodyCount = 1;
    const double bodyRms = std::sqrt (bodySum / bodyCount);
    const double attackMs = attack * 1000.0 / rate;
    // The floor keeps the logarithm finite when the body is empty or all zero: a head RMS of 0.5
    // then gives about 13.1. An attack of 10 ms costs 0.2, and from 100 ms on the cost stays at 2.
    return std::log ((headRms + kRmsFloor) / (bodyRms + kRmsFloor)) - kAttackWeight * std::min (attackMs, kAttackCapMs);
}

void rankInto (std::vector<MapDot>& dots, float MapDot::*measure, float MapDot::*position)
{
    std::vector<size_t> order (dots.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(),
                      [&dots, measure] (size_t a, size_t b) { return dots[a].*measure < dots[b].*measure; });
    // Three dots land on 0, 0.5 and 1 however far apart their values are. A single dot would
    // divide 0 by 0, so layoutByRank places that one itself.
    const auto last = static_cast<float> (dots.size() - 1);
    for (size_t k = 0; k < order.size(); ++k)
        dots[order[k]].*position = static_cast<float> (k) / last;
}
} // namespace

std::optional<SoundMeasures> measureSound (const float* m, int n, double rate)
{
    // The negated comparison refuses a NaN rate as well.
    if (m == nullptr || n < 2 || ! (rate > 0.0))
        return std::nullopt;
    double energy = 0.0, diffEnergy = 0.0, peak = 0.0;
    for (int i = 1; i < n; ++i)
    {
        // The first frame serves only as the predecessor of the second and adds nothing to energy
        // or peak.
        const double v = m[i], d = v - m[i - 1];
        energy += v * v;
        diffEnergy += d * d;
        peak = std::max (peak, std::abs (v));
    }
    if (peak < kSilentPeak || energy <= kNoEnergy)
        return std::nullopt;

    SoundMeasures result;
    // Dividing by the energy cancels the level, so a quieter copy of a sound measures the same.
    // The added 0.0001 keeps the logarithm finite for a constant signal, which has no differences.
    result.brightness = std::log (std::sqrt (diffEnergy / energy) * kReferenceRate / rate + 0.0001);
    result.punch = punchOf (m, n, rate, peak);
    return result;
}

juce::Array<juce::File> collectMapFiles (const juce::File& folder, int cap, const ShouldStop& shouldStop, bool& stopped,
                                         int& skipped)
{
    stopped = false;
    skipped = 0;
    juce::Array<juce::File> found;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                        juce::File::FollowSymlinks::noCycles))
    {
        if (shouldStop && shouldStop())
        {
            stopped = true;
            return {};
        }
        const auto file = entry.getFile();
        if (! file.hasFileExtension ("wav;aif;aiff;flac;mp3;ogg"))
            continue;
        if (! isPlausibleAudioFile (file))
        {
            ++skipped;
            continue;
        }
        found.add (file);
        // Refused files do not use up the cap, and `skipped` covers only the part of the walk made
        // before it was reached.
        if (found.size() >= cap)
            break;
    }
    return found;
}

std::optional<MapDot> analyseMapFile (juce::AudioFormatManager& formats, const juce::File& file,
                                      const ShouldStop& shouldStop)
{
    const auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };
    const auto reader = openAudioFileReader (formats, file, shouldStop);
    if (reader == nullptr || reader->lengthInSamples < 1 || ! (reader->sampleRate > 0.0) ||
        ! std::isfinite (reader->sampleRate))
        return std::nullopt;

    const double rate = reader->sampleRate;
    const bool stereo = reader->numChannels >= 2;
    // Stays a double until the range check, since converting a value too large for int is
    // undefined. A long file at 48000 Hz gives 96000 frames.
    const auto wanted =
        std::min<double> (static_cast<double> (reader->lengthInSamples), std::trunc (kSecondsRead * rate));
    if (wanted < 2.0 || wanted > static_cast<double> (std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto n = static_cast<int> (wanted);
    if (! claimedFramesArePlausible (*reader, n, file.getSize()))
        return std::nullopt;

    juce::AudioBuffer<float> buffer;
    try
    {
        buffer.setSize (stereo ? 2 : 1, n);
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
    buffer.clear();
    for (int start = 0; start < n; start += kReadChunk)
    {
        if (stopped())
            return std::nullopt;
        const int count = std::min (kReadChunk, n - start);
        if (! reader->read (&buffer, start, count, start, true, stereo))
            return std::nullopt;
    }
    if (stopped() || ! keepRealLevels (buffer))
        return std::nullopt;
    if (stereo)
    {
        // The mono mix in single precision, as the measures expect it.
        buffer.addFrom (0, 0, buffer, 1, 0, n);
        // Halving the sum keeps two identical channels at their own level.
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (0), 0.5f, n);
    }

    const auto measures = measureSound (buffer.getReadPointer (0), n, rate);
    if (! measures)
        return std::nullopt;
    MapDot dot;
    dot.path = file.getFullPathName();
    dot.brightness = static_cast<float> (measures->brightness);
    dot.punch = static_cast<float> (measures->punch);
    dot.duration = static_cast<float> (static_cast<double> (reader->lengthInSamples) / rate);
    return dot;
}

void layoutByRank (std::vector<MapDot>& dots)
{
    if (dots.empty())
        return;
    if (dots.size() == 1)
    {
        dots.front().x = dots.front().y = 0.5f;
        return;
    }
    rankInto (dots, &MapDot::brightness, &MapDot::x);
    rankInto (dots, &MapDot::punch, &MapDot::y);
}
} // namespace quav::sonic
