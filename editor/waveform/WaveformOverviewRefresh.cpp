#include "editor/PluginEditor.h"

#include "editor/waveform/OverviewColumns.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The data of the waveform overview: 320 peaks from the processor on every call, and the
// columns of lowest, highest and RMS values, made from the sample data only when the shown
// sample changed. The peaks alone do not tell two samples apart (a sample of the same
// length and shape has the same peaks), so the sample's identity is part of the key.

namespace
{
constexpr int kPeakColumns = 320;
// Frames scanned per hold of the sample lock; the render waits on it, so it is let go
// often during a long sample.
constexpr int kFramesPerLockHold = 1 << 16;
constexpr int kScanAttempts = 3;

bool samePeaks (const std::vector<float>& a, const std::vector<float>& b)
{
    // A NaN never equals anything, so a NaN peak always recomputes.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

bool sameOwner (const std::weak_ptr<const quav::PoolSample>& a, const std::shared_ptr<const quav::PoolSample>& b)
{
    return ! a.owner_before (b) && ! b.owner_before (a);
}
} // namespace

int QUAVAudioProcessorEditor::overviewSlotOfSelectedTrack() const
{
    if (! trackSelected())
        return 0;
    const int wanted = quav::poolSlotOf (audioProcessor.poolSlot[(size_t)selectedTrack].load());
    if (wanted < 1)
        return 0;
    const int slot = std::min (wanted, quav::kNumPoolSlots);
    return audioProcessor.getPoolSlotName (slot).isNotEmpty() ? slot : 0;
}

void QUAVAudioProcessorEditor::refreshWaveformOverview()
{
    auto& o = waveformOverview;
    const int t = selectedTrack;
    const bool hasTrack = trackSelected();
    const int slot = overviewSlotOfSelectedTrack();
    o.peaks = hasTrack ? audioProcessor.getWaveformPeaks (t, kPeakColumns, slot) : std::vector<float>();

    const auto pooled = slot > 0 ? audioProcessor.getPoolSample (slot) : nullptr;
    uint64_t generation = 0;
    if (hasTrack && pooled == nullptr)
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        generation = audioProcessor.trackSamples[(size_t)t].sampleGeneration;
    }

    const bool unchanged = t == o.track && slot == o.poolSlot && samePeaks (o.peaks, waveformMarks.previous) &&
                           (pooled != nullptr ? sameOwner (o.poolSample, pooled)
                                              : o.poolSample.expired() && generation == o.sampleGeneration);
    if (! unchanged)
    {
        auto columns = ! hasTrack          ? quav::overview::Columns()
                       : pooled != nullptr ? quav::overview::computeColumns (pooled->audio)
                                           : scanTrackColumns (t);
        o.minima = std::move (columns.minima);
        o.maxima = std::move (columns.maxima);
        o.rms = std::move (columns.rms);
        o.track = t;
        o.sampleGeneration = generation;
        o.poolSample = pooled;
        ++o.version;
        waveformMarks.previous = o.peaks;
    }
    o.poolSlot = slot;

    waveformMarks.transientPositions.clear();
    waveformMarks.sliceMarkers.clear();
    if (slot == 0 && hasTrack)
    {
        {
            const juce::ScopedLock lock (audioProcessor.sampleLock);
            waveformMarks.transientPositions = audioProcessor.trackSamples[(size_t)t].transients;
        }
        waveformMarks.sliceMarkers = audioProcessor.getSliceStarts (t);
    }
    waveformMarks.sliceCount = (int)waveformMarks.sliceMarkers.size();
    repaintPanelArea (waveformPaintArea());
}

quav::overview::Columns QUAVAudioProcessorEditor::scanTrackColumns (int track)
{
    // The columns come in parts, the lock let go between them; a sample replaced meanwhile
    // starts the pass again on the new audio.
    const auto& ts = audioProcessor.trackSamples[(size_t)track];
    for (int attempt = 0; attempt < kScanAttempts; ++attempt)
    {
        quav::overview::ColumnScan scan;
        uint64_t audioId = 0;
        int frames = 0, channels = 0;
        {
            const juce::ScopedLock lock (audioProcessor.sampleLock);
            audioId = ts.audioGeneration;
            frames = ts.audio.getNumSamples();
            channels = ts.audio.getNumChannels();
        }
        scan.start (frames, channels);
        bool done = false, same = true;
        while (same && ! done)
        {
            const juce::ScopedLock lock (audioProcessor.sampleLock);
            same = ts.audioGeneration == audioId && ts.audio.getNumSamples() == frames &&
                   ts.audio.getNumChannels() == channels;
            if (same)
                done = scan.scan (ts.audio, kFramesPerLockHold);
        }
        if (done)
            return scan.take();
    }
    return {};
}

juce::Rectangle<int> QUAVAudioProcessorEditor::waveformPaintArea() const
{
    // The area with its title above and the window handles and labels around it.
    const auto a = waveformMarks.area;
    return { a.getX() - 8, a.getY() - 24, a.getWidth() + 16, a.getHeight() + 42 };
}

void QUAVAudioProcessorEditor::followWaveformOverview()
{
    if (overviewSlotOfSelectedTrack() != waveformOverview.poolSlot)
        refreshWaveformOverview();

    // The playhead and the played part move while the voice plays.
    const float play = trackSelected() ? audioProcessor.playheadDisplay[(size_t)selectedTrack].load() : -1.0f;
    if (std::abs (play - waveformPlayheadDrawn) > 0.001f)
    {
        waveformPlayheadDrawn = play;
        repaintPanelArea (waveformPaintArea());
    }
}
