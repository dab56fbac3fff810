#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>

// The SLICER page's FILL STEPS key: puts the selected track's slices onto its steps in one
// of four orders, turns every step of the length on in order, or clears the slices from the
// steps. A step's slice follows from its position in the pattern, never from how many steps
// were filled before it, so the same steps always get the same slices.

namespace
{
enum FillId
{
    inOrder = 1,
    reverse = 2,
    everyOther = 3,
    shuffle = 4,
    clearSlices = 5,
    everyStep = 6
};

const char* orderName (int order)
{
    switch (order)
    {
        case reverse: return "REVERSE";
        case everyOther: return "EVERY OTHER";
        case shuffle: return "SHUFFLE";
        default: return "IN ORDER";
    }
}

// Slice (0-based) of 0-based step `l` among `v` slices in `order`; `shuffled` is a
// permutation of 0..v-1 for the shuffle.
int sliceFor (int order, int l, int v, const std::vector<int>& shuffled)
{
    switch (order)
    {
        case reverse: return v - 1 - (l % v);
        case everyOther: return (2 * l) % v;
        case shuffle: return shuffled[(size_t)(l % v)];
        default: return l % v;
    }
}

std::vector<int> shuffledSlices (int v, juce::uint32 seed)
{
    std::vector<int> order ((size_t)v);
    std::iota (order.begin(), order.end(), 0);
    std::mt19937 generator (seed);
    for (int i = v - 1; i > 0; --i)
    {
        std::uniform_int_distribution<int> pick (0, i);
        std::swap (order[(size_t)i], order[(size_t)pick (generator)]);
    }
    return order;
}
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::fillStepsMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SLICES ONTO THE STEPS THAT ARE ON");
    menu.addItem (inOrder, "In order  (1 2 3 4 ...)");
    menu.addItem (reverse, "Reverse  (... 4 3 2 1)");
    menu.addItem (everyOther, "Every other  (1 3 5 ...)");
    menu.addItem (shuffle, "Shuffle");
    menu.addSeparator();
    menu.addItem (everyStep, "Turn on every step 1 - LENGTH, in order");
    menu.addItem (clearSlices, "Clear slices from steps (steps stay)");
    return menu;
}

void QUAVAudioProcessorEditor::showFillStepsMenu()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    fillStepsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fillStepsButton),
                                   [safe] (int id)
                                   {
                                       if (safe != nullptr)
                                           safe->applyFillStepsChoice (id, juce::Time::getMillisecondCounter());
                                   });
}

void QUAVAudioProcessorEditor::applyFillStepsChoice (int id, juce::uint32 shuffleSeed)
{
    if (id < inOrder || id > everyStep || ! trackSelected())
        return;
    auto& p = audioProcessor;
    const int track = selectedTrack;
    // Read and written as one scene's steps.
    std::optional<QUAVAudioProcessor::LiveTracksHold> hold (std::in_place, p);
    int v = 0;
    {
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[(size_t)track];
        v = ts.sliceMap ? (int)ts.sliceStarts.size() : 0;
    }
    const int length = std::clamp (p.sequenceLength[(size_t)track].load(), 1, quav::kNumSteps);

    if (id == clearSlices)
    {
        for (int s = 0; s < quav::kNumSteps; ++s)
            p.sliceAddresses[(size_t)quav::stepIndex (track, s)].store (-1);
        showStatusLine ("SLICES  |  CLEARED FROM STEPS");
    }
    else if (v < 1)
    {
        showStatusLine ("SLICES  |  CHOOSE GRID OR TRANSIENT FIRST");
        return;
    }
    else
    {
        const int order = id == everyStep ? inOrder : id;
        bool anyOn = false;
        for (int s = 0; s < length; ++s)
            anyOn = anyOn || p.pattern[(size_t)quav::stepIndex (track, s)].load();
        const bool onlyOn = id != everyStep && anyOn;
        const auto shuffled = order == shuffle ? shuffledSlices (v, shuffleSeed) : std::vector<int>();
        int filled = 0;
        for (int l = 0; l < length; ++l)
        {
            const auto i = (size_t)quav::stepIndex (track, l);
            if (onlyOn && ! p.pattern[i].load())
                continue;
            p.pattern[i].store (true);
            p.sliceAddresses[i].store (sliceFor (order, l, v, shuffled));
            ++filled;
        }
        showStatusLine ("SLICES  |  " + juce::String (orderName (order)) + "  |  " + juce::String (filled) +
                        (onlyOn ? juce::String (" STEPS THAT WERE ON") : " STEPS (1-" + juce::String (length) + ")"));
    }
    hold.reset();
    showStepStates();
    refreshStepKeyCaptions();
    refreshStepTooltips();
    refreshInfoPanel();
    pushHistory();
    repaint();
}
