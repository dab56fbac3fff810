// Guards the waveform overview's data on a real panel: another sample with the same peaks
// that keeps the old columns, an empty pool slot shown instead of the track's sample, a
// pool sample shown with the track's transient or slice marks, a pool slot change that
// the refresh tick misses, and a panel without a track that keeps stale columns.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// Files of a given shape; the loader takes out any DC offset, so every fixture swings
// around zero.
juce::String writeFile (const TempFolder& folder, const juce::String& name, int frames,
                        std::function<float (int frame)> value)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, frames, [value] (int, int f) { return value (f); }));
    return file.getFullPathName();
}

juce::String sineFile (const TempFolder& folder, const juce::String& name, float amplitude, int frames = 4096)
{
    return writeFile (folder, name, frames,
                      [amplitude] (int f) { return amplitude * std::sin ((float)f * 0.0628318f); });
}

float top (const std::vector<float>& columns)
{
    return columns.empty() ? -99.0f : *std::max_element (columns.begin(), columns.end());
}
} // namespace

TEST (EditorWaveformOverview, AnotherSampleWithEqualPeaksIsComputedAgain)
{
    // Two frames per column. The first file swings +-0.5 on every pair of frames, the
    // second only on every other pair: each 320th of either holds a 0.5, so the peaks match.
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (
        p.loadTrackSample (0, writeFile (folder, "even.wav", 4096, [] (int f) { return f % 2 == 0 ? 0.5f : -0.5f; })));
    EditorHarness h (p);
    auto& e = h.editor();
    const auto& o = e.waveformOverview;
    ASSERT_EQ (o.maxima.size(), 2048u);
    EXPECT_NEAR (o.maxima[1025], 0.5f, 1.0e-3);
    const auto peaksBefore = o.peaks;

    ASSERT_TRUE (p.loadTrackSample (0, writeFile (folder, "sparse.wav", 4096,
                                                  [] (int f) {
                                                      return f % 4 == 0 ? 0.5f : f % 4 == 1 ? -0.5f : 0.0f;
                                                  })));
    e.refreshWaveformOverview();
    ASSERT_EQ (o.peaks, peaksBefore) << "the fixture must give equal peaks";
    EXPECT_NEAR (o.maxima[1025], 0.0f, 1.0e-3) << "the columns of the first sample stayed";
    EXPECT_NEAR (o.minima[1025], 0.0f, 1.0e-3);
    EXPECT_NEAR (o.maxima[1024], 0.5f, 1.0e-3);
}

TEST (EditorWaveformOverview, APoolSlotShowsItsSampleWithoutMarksAndAnEmptySlotFallsBack)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (2, sineFile (folder, "track.wav", 0.25f)));
    ASSERT_TRUE (p.loadPoolSlot (7, sineFile (folder, "pool.wav", 0.75f, 600)));
    EditorHarness h (p);
    auto& e = h.editor();
    const auto& o = e.waveformOverview;
    h.click (e.trackPads[2]);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[2].transients = { 0.25f, 0.5f };
    }

    struct Case
    {
        float poolValue;
        int shownSlot;
        float maximum;
        size_t columns, transients;
    };
    const Case cases[] = {
        { 7.0f, 7, 0.75f, 600, 0 },
        { 9.0f, 0, 0.25f, 2048, 2 },  // slot 9 holds nothing: the track's own sample
        { 90.0f, 0, 0.25f, 2048, 2 }, // 64 is tried and is empty too
        { 0.0f, 0, 0.25f, 2048, 2 },
    };
    for (const auto& c : cases)
    {
        p.poolSlot[2].store (c.poolValue);
        h.tick(); // the tick sees the slot change on its own
        EXPECT_EQ (o.poolSlot, c.shownSlot) << "POOL " << c.poolValue;
        ASSERT_EQ (o.maxima.size(), c.columns) << "POOL " << c.poolValue;
        EXPECT_NEAR (top (o.maxima), c.maximum, 0.02) << "POOL " << c.poolValue;
        EXPECT_EQ (e.waveformMarks.transientPositions.size(), c.transients) << "POOL " << c.poolValue;
    }
}

TEST (EditorWaveformOverview, NoTrackEmptiesEverything)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, sineFile (folder, "a.wav", 0.5f)));
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_FALSE (e.waveformOverview.rms.empty());
    e.selectTrack (16);
    EXPECT_TRUE (e.waveformOverview.peaks.empty());
    EXPECT_TRUE (e.waveformOverview.minima.empty());
    EXPECT_TRUE (e.waveformOverview.rms.empty());
    EXPECT_TRUE (e.waveformMarks.transientPositions.empty());
    EXPECT_TRUE (e.waveformMarks.sliceMarkers.empty());
}
