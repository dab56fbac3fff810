/*
 * Each key handler takes the current window, asks the rules in quav::window for a new one, and
 * stores the result. Snap and jump go through the processor's window getters and setter, while
 * shift and scatter hold the sample lock themselves and change the fields directly, so these two
 * also rebuild the slices. Scatter has a second path for tracks with two or more slices, which
 * changes the slices of the steps and leaves the window alone.
 */
#include "editor/PluginEditor.h"

#include "editor/waveform/WindowRules.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The SAMPLE page keys that move the selected track's QUAV window: SHIFT, SCATTER, SNAP
// and the transient jumps "<" and ">". The rules are in WindowRules; here the window is
// read and written under the sample lock, which the render also takes, and the slices of a
// sliced track are rebuilt inside the new window with the steps' slice choices kept.

std::vector<float> QUAVAudioProcessorEditor::selectedTransients() const
{
    // Returns a copy made under the lock, so callers can search the list without holding up the
    // render.
    if (! trackSelected())
        return {};
    const juce::ScopedLock lock (audioProcessor.sampleLock);
    return audioProcessor.trackSamples[(size_t)selectedTrack].transients;
}

void QUAVAudioProcessorEditor::snapWindowToTransient()
{
    const auto transients = selectedTransients();
    if (transients.empty() || ! trackSelected())
        return;
    const float a = audioProcessor.getQuavStart (selectedTrack);
    const float b = audioProcessor.getQuavEnd (selectedTrack);
    // The width added here is floored just as snapStart floors it when it works out the room left,
    // so the new end stays within the sample. For a window 0.3 to 0.5 and transients 0.1, 0.34 and
    // 0.9, the start goes to 0.34 and the end to 0.54.
    if (const auto start = quav::window::snapStart (transients, a, b))
        audioProcessor.setQuavWindow (selectedTrack, *start, *start + std::max (b - a, quav::window::kMinWidth));
}

void QUAVAudioProcessorEditor::jumpToTransient (int direction)
{
    const auto transients = selectedTransients();
    // The list is also empty when no track is selected, so this return protects the uses of
    // selectedTrack further down.
    if (transients.empty())
        return;
    const float a = trackSelected() ? audioProcessor.getQuavStart (selectedTrack) : 0.0f;
    const float b = trackSelected() ? audioProcessor.getQuavEnd (selectedTrack) : 1.0f;
    const auto start = quav::window::jumpStart (transients, a, b, direction);
    if (! start)
        return;
    audioProcessor.setQuavWindow (selectedTrack, *start, *start + std::max (b - a, quav::window::kMinWidth));
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) +
                    (direction > 0 ? "  |  NEXT TRANSIENT" : "  |  PREV TRANSIENT"));
    repaintWaveformArea();
}

void QUAVAudioProcessorEditor::shiftQuavWindow()
{
    if (! trackSelected())
        return;
    {
        // One hold of the lock covers reading, moving and rebuilding, so the render cannot meet a
        // new start with the old end or with slices of the old window.
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        auto& sample = audioProcessor.trackSamples[(size_t)selectedTrack];
        const float start = quav::window::shiftedStart (sample.quavStart, sample.quavEnd);
        // A window that shiftedStart leaves in place needs no rebuild, but the audition and the
        // status line below still follow.
        if (start != sample.quavStart)
        {
            const float width = sample.quavEnd - sample.quavStart;
            sample.quavStart = start;
            sample.quavEnd = start + width;
            if (sample.sliceMap)
                audioProcessor.rebuildSlices (selectedTrack, true);
        }
    }
    // Called after the scope above has closed, so the sample lock is no longer held by this
    // method.
    auditionSelectedTrack();
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  QUAV SHIFT");
    repaintWaveformArea();
}

void QUAVAudioProcessorEditor::scatterTrack()
{
    if (! trackSelected())
        return;
    const int t = selectedTrack;
    const auto ti = (size_t)t;
    int slices = 0;
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& sample = audioProcessor.trackSamples[ti];
        // An unsliced track counts as 0 slices. A sliced track with a single slice has no other
        // slice to offer, so it takes the window path as well.
        slices = sample.sliceMap ? (int)sample.sliceStarts.size() : 0;
    }
    auto& random = quav::window::threadRandom();

    if (slices >= 2)
    {
        std::vector<quav::window::StepSlice> onSteps;
        // The clamp keeps s inside the track's own row of steps. Steps beyond the sequence length
        // are left out even if they are on.
        const int length = std::clamp (audioProcessor.sequenceLength[ti].load(), 1, quav::kNumSteps);
        for (int s = 0; s < length; ++s)
            if (audioProcessor.pattern[(size_t)quav::stepIndex (t, s)].load())
                onSteps.push_back ({ s, audioProcessor.sliceAddresses[(size_t)quav::stepIndex (t, s)].load() });
        if (onSteps.empty())
        {
            showStatusLine ("SCATTER  |  TURN ON SOME STEPS FIRST");
            return;
        }
        // The result holds only the steps that were given a new slice, so the loop below leaves
        // the choices of the other steps untouched.
        const auto changed = quav::window::scatterSlices (std::move (onSteps), slices, random);
        for (const auto& c : changed)
            audioProcessor.sliceAddresses[(size_t)quav::stepIndex (t, c.step)].store (c.slice);
        showStepStates();
        refreshStepKeyCaptions();
        refreshStepTooltips();
        showStatusLine ("TRACK " + juce::String (t + 1) + "  |  SCATTER (SLICES)  |  " +
                        juce::String ((int)changed.size()) + " STEPS GOT A NEW SLICE  |  QUAV + SLICES KEPT");
        // This path ends here, without an audition.
        repaint();
        return;
    }

    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        auto& sample = audioProcessor.trackSamples[ti];
        // With no audio the window stays as it is, though the track is still auditioned and the
        // status line shown.
        if (sample.audio.getNumSamples() > 0)
        {
            const auto span = quav::window::scatterWindow ({ sample.quavStart, sample.quavEnd }, sample.transients,
                                                           audioProcessor.transientSnap[ti].load(), random);
            sample.quavStart = span.start;
            sample.quavEnd = span.end;
            if (sample.sliceMap)
                audioProcessor.rebuildSlices (t, true);
        }
    }
    auditionSelectedTrack();
    showStatusLine ("TRACK " + juce::String (t + 1) + "  |  SCATTER");
    repaintWaveformArea();
}
