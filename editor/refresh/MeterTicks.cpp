#include "editor/PluginEditor.h"

#include "editor/refresh/MeterDecay.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The refresh steps of the live displays: slice flashes and the output meters, then the
// CPU meter and the track pads' trigger pulses. Each repaints only what it changed.

namespace
{
const juce::Rectangle<int> kSlicePadsArea { 28, 552, 1080, 80 };
const juce::Rectangle<int> kOutputMeterArea { 1126, 474, 250, 62 };
const juce::Rectangle<int> kCpuMeterArea { 572, 21, 92, 22 };
// The meter's box holds "CPU 999%" beside "PK 999" and no more: a render that stalled for
// seconds (a debugger, a suspended machine) measures loads of thousands of per cent, which
// would only run over the box and over each other.
constexpr float kMostLoadShown = 9.99f;

float shownLoad (float load) noexcept
{
    return std::isfinite (load) ? std::clamp (load, 0.0f, kMostLoadShown) : 0.0f;
}
} // namespace

void QUAVAudioProcessorEditor::startMeterFollowers()
{
    // Triggers from before the panel opened are old news: the first tick lights nothing.
    for (int t = 0; t < quav::kNumTracks; ++t)
        pulseCountSeen[(size_t)t] = audioProcessor.stepHitCount[(size_t)t].load();
    sliceFlashCountSeen = audioProcessor.sliceTriggerCount.load();
    // Nor is a slice played before: the panel opens without a READY TO LOCK nobody asked for.
    triggerCountSeen = sliceFlashCountSeen;
}

void QUAVAudioProcessorEditor::followSlicesAndOutput()
{
    const int count = audioProcessor.sliceTriggerCount.load();
    if (count != sliceFlashCountSeen)
    {
        sliceFlashCountSeen = count;
        const int slice = audioProcessor.lastTriggeredSlice.load();
        if (slice >= 0 && slice < (int)sliceFlash.size() && audioProcessor.lastTriggeredTrack.load() == selectedTrack)
            sliceFlash[(size_t)slice] = 1.0f;
    }
    bool flashing = false;
    for (auto& flash : sliceFlash)
    {
        flashing |= flash > 0.02f;
        flash = quav::meters::nextFlash (flash);
    }
    if (flashing && currentPage == quav::pageSlicer)
        repaintPanelArea (kSlicePadsArea);

    std::atomic<float>* peaks[] = { &audioProcessor.masterPeakL, &audioProcessor.masterPeakR };
    for (size_t side = 0; side < 2; ++side)
        quav::meters::followOutputSide (quav::meters::takePeakLevel (*peaks[side]), outputMeter[side],
                                        outputMeter[side + 2], peakHoldTicks[side + 1]);
    if (currentPage == quav::pageMaster)
        repaintPanelArea (kOutputMeterArea);
}

void QUAVAudioProcessorEditor::followLoadAndPads()
{
    const float load = shownLoad (audioProcessor.cpuLoad.load());
    const float peak = shownLoad (quav::meters::takePeakLevel (audioProcessor.cpuPeak));
    if (quav::meters::followLoad (load, peak, loadMeter[0], loadMeter[1], peakHoldTicks[0]))
        repaintPanelArea (kCpuMeterArea);

    for (size_t t = 0; t < (size_t)quav::kNumTracks; ++t)
    {
        const int hits = audioProcessor.stepHitCount[t].load();
        const bool triggered = hits != pulseCountSeen[t];
        pulseCountSeen[t] = hits;
        const float pulse = quav::meters::nextPulse (triggered, padPulse[t]);
        if (pulse == padPulse[t])
            continue;
        padPulse[t] = pulse;
        trackPads[t].getProperties().set ("quavPulse", (double)pulse);
        trackPads[t].repaint();
    }
}
