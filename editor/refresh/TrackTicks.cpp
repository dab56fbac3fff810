#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The refresh steps that follow the tracks and their steps: the track the control surface
// asks for and the playing step.

namespace
{
constexpr int kHighlightTicks = 3;
constexpr float kPlayheadTolerance = 0.001f;
const juce::Rectangle<int> kPatternMapArea (18, 244, 1364, 52);
} // namespace

void QUAVAudioProcessorEditor::takeControllerTrackRequest()
{
    // A pad pressed on the control surface selects its track as a click on the panel would.
    const int track = audioProcessor.controllerSelectRequest.exchange (-1);
    if (quav::validTrack (track) && trackPads[(size_t)track].onClick)
        trackPads[(size_t)track].onClick();
}

void QUAVAudioProcessorEditor::showPlayingStep()
{
    const int t = selectedTrack;
    const bool hasTrack = quav::validTrack (t);
    const int length = shownSequenceLength();
    const int step = audioProcessor.globalStep.load();
    const int shown = step < 0 ? -1 : step % length;

    bool redraw = false;
    if (shown != playingStep)
    {
        playingStep = shown;
        redraw = true;
        turnToPlayingPage (shown);
        repaint (kPatternMapArea);
    }

    const float position = hasTrack ? audioProcessor.playheadDisplay[(size_t)t].load() : -1.0f;
    if (std::abs (position - playheadShown) > kPlayheadTolerance)
    {
        playheadShown = position;
        redraw = true;
    }

    // Each voice start keeps the keys redrawn for three more ticks.
    for (int k = 0; k < quav::kNumTracks; ++k)
    {
        const auto i = (size_t)k;
        const int starts = audioProcessor.triggerCount[i].load();
        if (starts != hitCounterCache[i])
        {
            hitCounterCache[i] = starts;
            hitFlashTicks[i] = kHighlightTicks;
            redraw = true;
        }
        else if (hitFlashTicks[i] >= 1)
        {
            --hitFlashTicks[i];
            redraw = true;
        }
    }

    if (redraw)
        refreshStepKeys();
}
