#pragma once

#include "processor/TrackRollParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The RESET window's content: the target (the track it was opened for, or all sixteen),
// ten tick boxes for what to reset, three presets, and RESET / CANCEL. It only collects the
// choice; RESET hands it to onApply. Nothing is remembered between openings. Owned by its
// dialog window for one opening. Message thread only.
class QuavResetPanel : public juce::Component
{
public:
    enum Box
    {
        sound,
        automation,
        lfos,
        locks,
        stepTiming,
        steps,
        slices,
        samples,
        masterSettings,
        masterAutomation,
        boxCount
    };

    QuavResetPanel (bool allTracks, int track);

    juce::TextButton thisTrackButton, allTracksButton { "ALL 16 TRACKS" };
    std::array<juce::ToggleButton, boxCount> boxes;
    juce::TextButton soundOnlyButton { "SOUND ONLY" }, allButStepsButton { "ALL BUT STEPS + SAMPLES" },
        everythingButton { "EVERYTHING" };
    juce::TextButton resetButton { "RESET" }, cancelButton { "CANCEL" };

    bool allTracks = false;
    int panelTrack = 0;

    std::function<void (bool, const quav::ResetParts&, bool, bool)> onApply;
    std::function<void()> onClose;

    // Ticks exactly the boxes a preset names: 0 SOUND ONLY, 1 ALL BUT STEPS + SAMPLES, 2
    // EVERYTHING. The target stays.
    void applyPreset (int preset);
    // Lights the chosen target, enables RESET while any box is ticked, repaints.
    void refresh();
    // The ticked track parts.
    quav::ResetParts ticked() const;

    // The words of the chosen parts as the status line lists them, in box order, joined with
    // ", ".
    static juce::String partWords (const quav::ResetParts& parts, bool master, bool masterLanes);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void apply();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavResetPanel)
};
