/*
 * Divides a track's sample window into slices and keeps the step pattern pointing at sensible
 * slices when that layout changes. Starts are fractions of the whole sample; rebuildSlices derives
 * them from the window, the mode, the wanted count and the hand-set markers, and the public
 * setters change one of those and then call it. The sample lock guards the layout: rebuildSlices
 * and convertToFreeSlices take no lock themselves, so their caller must hold it, while slice
 * pitches and step addresses are atomics. Hand edits live in two places: sliceFree holds the cuts
 * of FREE mode, and sliceEdits overlays moved starts on the other modes until their layout
 * changes.
 */
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace quav;

namespace
{
// A window this narrow or narrower gets no slices at all.
constexpr float kMinSliceWindow = 0.0001f;
// FREE markers this close to a window edge are left out of the layout, so no sliver of a slice
// forms there.
constexpr float kFreeMarkerMargin = 0.0005f;
// Least distance between cuts made by hand, as a fraction of the sample, so its length in time
// grows with the sample.
constexpr float kFreeSliceGap = 0.002f;
// Tolerance for deciding that the window is still the one the edits were made in.
constexpr float kEditMatch = 0.000001f;
constexpr int kEvenSliceCounts[] = { 4, 8, 16, 32 };
constexpr int kFreeDefaultSlices = 8;

struct Window
{
    float start, end;
};

// The end is limited from the clamped start upwards, so the result never runs backwards even if
// the stored pair does.
Window clampedWindow (const TrackSample& ts) noexcept
{
    const float ws = juce::jlimit (0.0f, 1.0f, ts.quavStart);
    return { ws, juce::jlimit (ws, 1.0f, ts.quavEnd) };
}

// At least 1, so the grid division and the heap top are valid, and at most kMaxSlices, so fixed
// arrays of that size hold the result.
int wantedSlices (const TrackSample& ts) noexcept
{
    return clampInt (ts.sliceCount, 1, kMaxSlices);
}

// Snaps a position to the nearest zero crossing of channel 0 within 1.5 ms, so that a cut
// made by hand does not click.
float snapToSignChange (const TrackSample& ts, float p) noexcept
{
    const int frames = ts.audio.getNumSamples();
    if (frames <= 3 || ts.audio.getNumChannels() < 1)
        return p;

    const float* x = ts.audio.getReadPointer (0);
    const double last = frames - 1;
    // Kept off both ends so that the sample before it exists.
    const auto t = static_cast<int> (juce::jlimit (1.0, static_cast<double> (frames - 2), std::round (p * last)));
    // At 44100 Hz this is 66 samples to each side; low rates still search at least 4.
    const double radius = std::min (std::trunc (0.0015 * ts.sampleRate), static_cast<double> (frames));
    const int r = radius <= 4.0 ? 4 : static_cast<int> (radius);

    // Searches outwards from the target, so the first crossing found is the nearest, and the
    // earlier one wins a tie. Zero counts as the negative side, so digital silence has no crossing
    // and the position comes back unchanged.
    for (int i = 0; i <= r; ++i)
    {
        for (const int j : { t - i, t + i })
        {
            if (j >= 1 && j < frames && ((x[j - 1] <= 0.0f) != (x[j] <= 0.0f)))
                return static_cast<float> (j / last);
        }
    }
    return p;
}

// Slice starts worked out in place, without touching the heap: the rebuild runs under the
// sample lock, which the render waits for.
struct StartList
{
    std::array<float, kMaxSlices> at {};
    int count = 0;

    void add (float x) noexcept
    {
        // Starts beyond the limit are dropped, which bounds a FREE layout with too many markers.
        if (count < kMaxSlices)
            at[static_cast<size_t> (count++)] = x;
    }
};

// The starts of "TRANSIENT": the c strongest detected hits inside the window, in order. The
// strengths scored at load are used when they fit the markers; otherwise each is scored here.
void transientStarts (const TrackSample& ts, Window w, int c, StartList& out) noexcept
{
    out.count = 0;
    if (ts.audio.getNumSamples() < 1 || ts.audio.getNumChannels() < 1)
        return;
    // Strengths pair with markers by index, so a differing size means they cannot be matched up.
    const bool scored = ts.transientStrengths.size() == ts.transients.size();

    // The c strongest so far, as a min-heap on strength (the weakest on top); among equal
    // strengths the earlier marker stays.
    struct Hit
    {
        float position, strength;
    };
    std::array<Hit, kMaxSlices> best {};
    int kept = 0;
    const auto weaker = [] (const Hit& a, const Hit& b) { return a.strength > b.strength; };
    for (size_t k = 0; k < ts.transients.size(); ++k)
    {
        const float h = ts.transients[k];
        if (! (h >= w.start && h < w.end))
            continue;
        // The fallback reads audio while the caller holds the lock, which is the cost that scoring
        // at load avoids.
        const float strength = scored ? ts.transientStrengths[k] : scoreTransient (ts.audio, ts.sampleRate, h);
        if (kept < c)
        {
            best[static_cast<size_t> (kept++)] = { h, strength };
            std::push_heap (best.begin(), best.begin() + kept, weaker);
        }
        else if (strength > best[0].strength)
        {
            // pop_heap moves the weakest hit to the last kept place, where the new one overwrites
            // it. With c = 2 and strengths 0.5, 0.2, 0.4, the third hit replaces 0.2.
            std::pop_heap (best.begin(), best.begin() + kept, weaker);
            best[static_cast<size_t> (kept - 1)] = { h, strength };
            std::push_heap (best.begin(), best.begin() + kept, weaker);
        }
    }
    // The heap is ordered by strength, but slices must run in time order.
    std::sort (best.begin(), best.begin() + kept, [] (const Hit& a, const Hit& b) { return a.position < b.position; });
    for (int k = 0; k < kept; ++k)
        out.add (best[static_cast<size_t> (k)].position);
}
} // namespace

namespace quav
{
// Loudness around a marker: the root mean square of the channels' average magnitude, over a
// stretch reaching a quarter length before the marker and a full length after it. At 44100 Hz that
// is 66 samples before and 264 from the marker on. Averaging magnitudes keeps channels of opposite
// sign from cancelling.
float scoreTransient (const juce::AudioBuffer<float>& audio, double sampleRate, float marker) noexcept
{
    const int frames = audio.getNumSamples();
    const int channels = std::min (audio.getNumChannels(), 2);
    if (frames < 1 || channels < 1)
        return 0.0f;
    const double length = std::min (std::trunc (0.006 * sampleRate), static_cast<double> (frames));
    const int d = length <= 8.0 ? 8 : static_cast<int> (length);
    const int lead = d / 4;
    const auto centre =
        static_cast<int> (juce::jlimit (0.0, static_cast<double> (frames - 1), std::round (marker * (frames - 1.0))));
    const int first = std::max (0, centre - lead);
    const int end = static_cast<int> (std::min (static_cast<long long> (centre) + d, static_cast<long long> (frames)));
    double sum = 0.0;
    for (int i = first; i < end; ++i)
    {
        double m = 0.0;
        for (int ch = 0; ch < channels; ++ch)
            m += std::abs (audio.getSample (ch, i));
        m /= channels;
        sum += m * m;
    }
    // Divides by the samples really read, so a marker near either end of the sample is not scored
    // lower for its shortened stretch.
    return end > first ? static_cast<float> (std::sqrt (sum / (end - first))) : 0.0f;
}

std::vector<float> scoreTransients (const juce::AudioBuffer<float>& audio, double sampleRate,
                                    const std::vector<float>& markers)
{
    std::vector<float> strengths;
    strengths.reserve (markers.size());
    for (const float h : markers)
        strengths.push_back (scoreTransient (audio, sampleRate, h));
    return strengths;
}
} // namespace quav

// Lays out the slice starts afresh. With remap set, the track's step addresses are also scaled
// from the old number of slices to the new one; callers pass false when the existing numbers
// should stand.
void QUAVAudioProcessor::rebuildSlices (int track, bool remap)
{
    if (! validTrack (track))
        return;

    auto& ts = trackSamples[static_cast<size_t> (track)];
    // Read before the starts are cleared, since the remap at the end needs the old count.
    const int oldCount = ts.sliceMap ? static_cast<int> (ts.sliceStarts.size()) : 0;
    ts.sliceStarts.clear();

    if (! ts.sliceMap)
        return;
    const auto w = clampedWindow (ts);
    if (w.end - w.start <= kMinSliceWindow)
        return;

    const int c = wantedSlices (ts);
    StartList starts;
    if (ts.sliceMode == sliceGrid)
    {
        for (int k = 0; k < c; ++k)
            starts.add (w.start + static_cast<float> (k) * (w.end - w.start) / static_cast<float> (c));
    }
    else if (ts.sliceMode == sliceFree)
    {
        // The window start is the implied first slice and is not stored in sliceFree. Markers
        // outside the window are skipped here but stay in sliceFree, so widening the window again
        // brings them back.
        starts.add (w.start);
        for (const float m : ts.sliceFree)
            if (m > w.start + kFreeMarkerMargin && m < w.end - kFreeMarkerMargin)
                starts.add (m);
        ts.sliceEdits.clear();
    }
    else
    {
        transientStarts (ts, w, c, starts);
    }

    if (! ts.sliceEdits.empty())
    {
        // Moved starts replace the computed ones as long as the window, mode, wanted count and
        // number of starts all match those they were made for. Going from 8 to 16 slices, for
        // example, discards them. The size test also keeps the copy within the fixed array.
        const bool stillApplies = ts.sliceEdits.size() == static_cast<size_t> (starts.count) &&
                                  std::abs (ts.sliceEditStart - w.start) < kEditMatch &&
                                  std::abs (ts.sliceEditEnd - w.end) < kEditMatch && ts.sliceEditCount == c &&
                                  ts.sliceEditMode == ts.sliceMode;
        if (stillApplies)
            std::copy (ts.sliceEdits.begin(), ts.sliceEdits.end(), starts.at.begin());
        else
            ts.sliceEdits.clear();
    }
    // Storage kept from earlier layouts (the processor reserves room for every slice).
    ts.sliceStarts.assign (starts.at.begin(), starts.at.begin() + starts.count);

    const int newCount = static_cast<int> (ts.sliceStarts.size());
    if (! remap || oldCount <= 0 || newCount <= 0)
        return;

    for (int step = 0; step < kNumSteps; ++step)
    {
        auto& address = sliceAddresses[static_cast<size_t> (stepIndex (track, step))];
        const int a = address.load();
        // A negative address names no slice and is left alone.
        if (a < 0)
            continue;
        int mapped = 0;
        if (newCount > 1 && oldCount > 1)
        {
            // Maps first to first and last to last, with the rest in proportion: from 8 slices to
            // 16, address 7 becomes 15 and address 3 becomes 6 (3 / 7 * 15 = 6.43). With a single
            // slice on either side the address becomes 0.
            const double scaled = std::min (a, oldCount - 1) / static_cast<double> (oldCount - 1) * (newCount - 1);
            mapped = clampInt (static_cast<int> (std::round (scaled)), 0, newCount - 1);
        }
        address.store (mapped);
    }
}

// Turns the present layout into FREE markers so that hand cuts can build on it. The caller holds
// the sample lock.
void QUAVAudioProcessor::convertToFreeSlices (int track)
{
    if (! validTrack (track))
        return;
    auto& ts = trackSamples[static_cast<size_t> (track)];
    if (ts.sliceMap && ts.sliceMode == sliceFree)
        return;

    // The first start is left out because the rebuild puts the window start in its place.
    // TRANSIENT starts 0.1, 0.4, 0.7 in a full window become 0, 0.4, 0.7, so slice numbers keep
    // their meaning and no remap is needed.
    if (ts.sliceMap && ts.sliceStarts.size() > 1)
        ts.sliceFree.assign (ts.sliceStarts.begin() + 1, ts.sliceStarts.end());
    else
        ts.sliceFree.clear();
    ts.sliceMap = true;
    ts.sliceMode = sliceFree;
    ts.sliceEdits.clear();
    rebuildSlices (track, false);
}

// Counts the starts laid out, which can be fewer than the wanted count when TRANSIENT finds fewer
// hits.
int QUAVAudioProcessor::getSliceCount (int track) const
{
    if (! validTrack (track))
        return 0;
    const juce::ScopedLock lock (sampleLock);
    const auto& ts = trackSamples[static_cast<size_t> (track)];
    return ts.sliceMap ? static_cast<int> (ts.sliceStarts.size()) : 0;
}

std::vector<float> QUAVAudioProcessor::getSliceStarts (int track) const
{
    if (! validTrack (track))
        return {};
    // Copied out into fixed storage, so the vector is made after the lock is left.
    StartList copy;
    {
        const juce::ScopedLock lock (sampleLock);
        const auto& ts = trackSamples[static_cast<size_t> (track)];
        if (ts.sliceMap)
            for (const float x : ts.sliceStarts)
                copy.add (x);
    }
    return { copy.at.begin(), copy.at.begin() + copy.count };
}

void QUAVAudioProcessor::setSliceMode (int track, int mode)
{
    if (! validTrack (track))
        return;
    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];

    if (mode == sliceFree)
    {
        // Takes the sample lock as already held. Existing cuts carry over, and the even default
        // below applies when there is one slice or none.
        convertToFreeSlices (track);
        if (ts.sliceStarts.size() > 1)
            return;
        // Nothing to keep: start from eight even slices.
        const auto w = clampedWindow (ts);
        ts.sliceFree.clear();
        // Seven markers, since the window start supplies the eighth slice; in a full window they
        // run from 0.125 to 0.875.
        for (int k = 1; k < kFreeDefaultSlices; ++k)
            ts.sliceFree.push_back (w.start + static_cast<float> (k) * (w.end - w.start) / static_cast<float> (kFreeDefaultSlices));
        rebuildSlices (track, true);
        return;
    }

    // Stored as given: any mode but GRID and FREE plays and reloads as TRANSIENT.
    ts.sliceMap = true;
    ts.sliceMode = mode;
    rebuildSlices (track, true);
}

void QUAVAudioProcessor::setEvenSliceCount (int track, int count)
{
    if (! validTrack (track))
        return;

    // The nearest of the even counts; a tie goes to the smaller.
    int chosen = kEvenSliceCounts[0];
    // Strictly nearer is required, so 6 stays at 4. The wider type keeps extreme counts from
    // overflowing the subtraction.
    for (const int candidate : kEvenSliceCounts)
        if (std::abs (static_cast<long long> (count) - candidate) < std::abs (static_cast<long long> (count) - chosen))
            chosen = candidate;

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    ts.sliceMap = true;
    // The mode stays as it is: GRID divides evenly by this number, TRANSIENT takes it as an upper
    // limit, and FREE still follows its markers.
    ts.sliceCount = chosen;
    rebuildSlices (track, true);
}

// Cuts a slice in two near the position and returns the new slice's index, or -1 when there is no
// audio, no room, or a neighbour or window edge is too close.
int QUAVAudioProcessor::addFreeSlice (int track, float position)
{
    if (! validTrack (track) || ! std::isfinite (position))
        return -1;

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    if (ts.audio.getNumSamples() < 1)
        return -1;

    // Done before the checks below, which compare against the FREE layout; a refused cut therefore
    // still leaves the track in FREE mode.
    convertToFreeSlices (track);
    const auto w = clampedWindow (ts);
    const float g = snapToSignChange (ts, juce::jlimit (w.start, w.end, position));

    auto& starts = ts.sliceStarts;
    if (starts.size() >= static_cast<size_t> (kMaxSlices) || g <= w.start + kFreeSliceGap || g >= w.end - kFreeSliceGap)
        return -1;

    const auto at = std::upper_bound (starts.begin(), starts.end(), g);
    const auto k = static_cast<int> (at - starts.begin());
    // An empty layout gives k = 0 and ends here, so the pitch copy below can rely on a slice
    // before the new one.
    if (k < 1 || g - starts[static_cast<size_t> (k - 1)] < kFreeSliceGap
        || (at != starts.end() && *at - g < kFreeSliceGap))
        return -1;

    starts.insert (at, g);
    ts.sliceFree.assign (starts.begin() + 1, starts.end());

    // The new slice starts with the pitch of the slice it was cut from; the last falls off.
    const auto pitchBase = static_cast<size_t> (track * kMaxSlices);
    // Runs downwards so that each pitch is read before it is overwritten.
    for (int j = kMaxSlices - 1; j >= k; --j)
        slicePitch[pitchBase + static_cast<size_t> (j)].store (slicePitch[pitchBase + static_cast<size_t> (j - 1)].load());

    for (int step = 0; step < kNumSteps; ++step)
    {
        auto& address = sliceAddresses[static_cast<size_t> (stepIndex (track, step))];
        const int a = address.load();
        // Slices from k on moved up by one, so their steps follow them; slices before the cut keep
        // their numbers. Unset steps are negative and k is at least 1, so they are not touched.
        if (a >= k)
            address.store (std::min (a + 1, kMaxSlices - 1));
    }
    return k;
}

// Moves one slice start between its neighbours and returns where it ended up, or -1 for a slice
// that does not exist. The order of the starts never changes, so step addresses and pitches need
// no update.
float QUAVAudioProcessor::moveSlice (int track, int slice, float position)
{
    if (! validTrack (track))
        return -1.0f;

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    auto& starts = ts.sliceStarts;
    const int n = static_cast<int> (starts.size());
    if (! ts.sliceMap || slice < 0 || slice >= n)
        return -1.0f;

    const auto k = static_cast<size_t> (slice);
    if (! std::isfinite (position))
        return starts[k];

    const auto w = clampedWindow (ts);
    // Half an even slice's width when that is the smaller: 32 slices in a window of 0.1 give about
    // 0.0016 instead of 0.002, so crowded layouts can still be adjusted.
    const float gap = std::min ((w.end - w.start) / (2.0f * static_cast<float> (n)), kFreeSliceGap);
    const float lo = slice > 0 ? starts[k - 1] + gap : w.start;
    const float hi = slice + 1 < n ? starts[k + 1] - gap : w.end - gap;
    // The neighbours leave no room, and limiting to a reversed range would be invalid.
    if (lo > hi)
        return starts[k];

    if (ts.sliceMode != sliceFree)
    {
        starts[k] = juce::jlimit (lo, hi, position);
        // The edits are stored with the settings they belong to, which rebuildSlices compares
        // before using them again. The wanted count is stored rather than n, because TRANSIENT may
        // have found fewer hits.
        ts.sliceEdits = starts;
        ts.sliceEditStart = w.start;
        ts.sliceEditEnd = w.end;
        ts.sliceEditCount = wantedSlices (ts);
        ts.sliceEditMode = ts.sliceMode;
        return starts[k];
    }

    // The first free slice is the window start and never moves.
    if (slice == 0)
        return starts[0];
    // Limited after snapping, so the snap cannot carry the start past a neighbour's gap.
    starts[k] = juce::jlimit (lo, hi, snapToSignChange (ts, position));
    ts.sliceFree.assign (starts.begin() + 1, starts.end());
    return starts[k];
}

// FREE mode counts as edited in itself, even when its markers are the even defaults.
bool QUAVAudioProcessor::hasEditedSlices (int track) const
{
    if (! validTrack (track))
        return false;
    const juce::ScopedLock lock (sampleLock);
    const auto& ts = trackSamples[static_cast<size_t> (track)];
    return ! ts.sliceEdits.empty() || (ts.sliceMap && ts.sliceMode == sliceFree);
}

// Pitches lie in one flat array with kMaxSlices entries per track. All of the track's entries are
// reset, whatever its present slice count, so a later layout with more slices finds no old pitch.
void QUAVAudioProcessor::clearSlicePitches (int track) noexcept
{
    if (! validTrack (track))
        return;
    for (int j = 0; j < kMaxSlices; ++j)
        slicePitch[static_cast<size_t> (track * kMaxSlices + j)].store (0.0f);
}
