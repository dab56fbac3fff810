#pragma once

#include "processor/TrackRollParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The RANDOM dock along the bottom edge: chips that choose what a roll may change, the
// scope (the selected track or every track in use), the AMOUNT, ROLL and CLOSE, and the last
// roll's result line. It knows nothing of the processor: the editor hands it its callbacks.
// Made on the first showing and kept, hidden or shown, until the editor goes. Message
// thread only.
class QuavRandomDock : public juce::Component
{
public:
    static constexpr int kChips = 14;
    static constexpr int kMasterChip = 13;
    static constexpr double kStartAmount = 60.0;

    QuavRandomDock();
    ~QuavRandomDock() override;

    std::function<void (bool allTracks, const quav::RandomParts& parts, bool master, float amount)> onRoll;
    std::function<void()> onClose;
    std::function<int()> getSelectedTrack;
    std::function<juce::Colour (juce::uint32)> colourFor;

    std::array<juce::TextButton, kChips> chips;
    juce::TextButton thisTrackKey, allTracksKey;
    juce::TextButton soundKey, patternKey, everythingKey;
    juce::TextButton rollKey, closeKey;
    juce::Slider amountSlider;
    bool allTracks = false;
    juce::String resultText;

    // Captions, ticks, colours and whether ROLL can roll, from the members; repaints.
    void refresh();
    // What ROLL and Return do: hands the ticked parts, scope and amount to onRoll.
    void doRoll();
    // The chip with this id (exact); the first chip when none has it.
    juce::TextButton& findChip (const juce::String& id);

    // The stored form "scope|amount|chip ids" of the choices, and reading it back. A text
    // that is not exactly three fields changes nothing.
    juce::String settingsText() const;
    void applySettingsText (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::Colour colour (juce::uint32 design) const;
    void tickOnly (std::initializer_list<int> ticked);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavRandomDock)
};
