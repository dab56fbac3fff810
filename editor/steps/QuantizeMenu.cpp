#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The QUANT key's menu: how strongly a track's steps, or every track's, are pulled onto
// the 16th grid when they play (the render scales micro-timing by what is set here), and
// making the pull permanent by zeroing the micro-timing. The choice applies to the track
// that was selected when the menu opened, whatever is selected when the choice arrives.

namespace
{
constexpr int kTrackBase = 100, kGlobalBase = 300, kApplyTrack = 1, kApplyAll = 2;
constexpr std::array<int, 5> kLevels { 0, 25, 50, 75, 100 };
constexpr const char* kStatusTail = "  |  0% = THE TIMING FEEL, 100% = EXACTLY ON THE GRID";

int percentOf (float amount)
{
    return (int)std::lround (amount * 100.0f);
}

// Zeroes every non-zero micro-timing of the track; the count of steps it changed.
int zeroMicroTiming (QUAVAudioProcessor& p, int track)
{
    int changed = 0;
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        auto& micro = p.microtiming[(size_t)quav::stepIndex (track, s)];
        if (micro.load() != 0.0f)
        {
            micro.store (0.0f);
            ++changed;
        }
    }
    return changed;
}
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::quantizeMenu (int track) const
{
    const int t = juce::jlimit (0, quav::kNumTracks - 1, track);
    const int own = percentOf (audioProcessor.trackQuantize[(size_t)t].load());
    const int global = percentOf (audioProcessor.quantize.load());
    const auto number = juce::String (t + 1);

    juce::PopupMenu menu;
    menu.addSectionHeader ("QUANTIZE T" + number + "  (when it plays)");
    for (const int level : kLevels)
    {
        const auto text = level == 0     ? juce::String ("OFF  (its timing feel)")
                          : level == 100 ? juce::String ("100%  (exactly on the grid)")
                                         : juce::String (level) + "%";
        menu.addItem (kTrackBase + level, text, true, own == level);
    }
    menu.addSectionHeader ("QUANTIZE ALL TRACKS  (global)");
    for (const int level : kLevels)
        menu.addItem (kGlobalBase + level, level == 0 ? juce::String ("OFF") : juce::String (level) + "%", true,
                      global == level);
    menu.addSeparator();
    menu.addSectionHeader ("MAKE IT PERMANENT  (UNDO takes it back)");
    menu.addItem (kApplyTrack, "APPLY 100% TO T" + number + "'S STEPS  (MICRO -> 0)");
    menu.addItem (kApplyAll, "APPLY 100% TO EVERY TRACK");
    return menu;
}

void QUAVAudioProcessorEditor::showQuantizeMenu()
{
    if (!trackSelected())
        return;
    const int track = selectedTrack;
    quantizeMenu (track).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&quantKey),
                                        [safe = juce::Component::SafePointer<QUAVAudioProcessorEditor> (this),
                                         track] (int id)
                                        {
                                            if (safe != nullptr)
                                                safe->applyQuantizeChoice (track, id);
                                        });
}

void QUAVAudioProcessorEditor::applyQuantizeChoice (int track, int id)
{
    if (id <= 0 || !quav::validTrack (track))
        return;

    juce::String text;
    if (id >= kGlobalBase)
    {
        const float amount = std::min (1.0f, (float)(id - kGlobalBase) / 100.0f);
        audioProcessor.quantize.store (amount);
        text = "QUANTIZE ALL TRACKS " + juce::String (percentOf (amount)) + "%";
    }
    else if (id >= kTrackBase)
    {
        const float amount = std::min (1.0f, (float)(id - kTrackBase) / 100.0f);
        audioProcessor.trackQuantize[(size_t)track].store (amount);
        text = "QUANTIZE T" + juce::String (track + 1) + " " + juce::String (percentOf (amount)) + "%";
    }
    else if (id == kApplyTrack || id == kApplyAll)
    {
        int changed = 0;
        {
            // One hold over every track pulled onto the grid, as for a reset of them all.
            const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
            for (int t = 0; t < quav::kNumTracks; ++t)
                if (id == kApplyAll || t == track)
                    changed += zeroMicroTiming (audioProcessor, t);
        }
        showStepStates();
        refreshStepTooltips();
        text = "QUANTIZE APPLIED  |  " + juce::String (changed) + " STEPS ON THE GRID"
               + (id == kApplyTrack ? " ON T" + juce::String (track + 1) : juce::String (" ON EVERY TRACK"));
    }
    else
    {
        return;
    }

    refreshQuantButton();
    pushHistory();
    showStatusLine (text + kStatusTail);
}
