#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The top bar's keys: the project keys (kept hidden; the main menu runs their actions),
// MENU, the transport keys PLAY, REC and FILL, and the tempo bar. The order of adding is
// the z-order. What the transport keys do is in TransportKeys.cpp.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28;
constexpr juce::uint32 kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kBarAccent = 0xffe55c2b;
constexpr juce::uint32 kBarOutline = 0xff151513;
constexpr juce::uint8 kBarTrackAlpha = 0x8c;
constexpr juce::uint8 kBarThumbAlpha = 0x73;
constexpr double kDefaultBpm = 120.0;
constexpr int kBpmDragPixels = 600;
} // namespace

void QUAVAudioProcessorEditor::setupTopBar()
{
    loadButton.setButtonText ("LOAD");
    saveButton.setButtonText ("SAVE");
    saveAsButton.setButtonText ("SAVE AS");
    findButton.setButtonText ("FIND");
    locateButton.setButtonText ("LOCATE");
    skinButton.setButtonText ("SKIN");
    skinButton.onClick = [this] { showSkinMenu(); };
    menuButton.setButtonText ("MENU");
    menuButton.onClick = [this] { showConfigMenu(); };
    playButton.setButtonText ("PLAY");
    playButton.setTooltip ("Start / stop QUAV (space bar)");
    playButton.onClick = [this] { togglePlay(); };

    setupBpmBar();

    fillButton.setButtonText ("FILL");
    fillButton.setTooltip (
        "FILL: hold it and the steps whose CONDITION is FILL play (NOT FILL steps rest). Shift+click: "
        "FILL stays on until you click it again. Right-click a step > CONDITION to give it one.");
    applyFillLook (false);
    fillButton.onStateChange = [this] { holdFill(); };
    fillButton.onClick = [this] { latchFill(); };
    addAndMakeVisible (fillButton);

    recButton.setButtonText ("REC");
    recButton.setTooltip ("Step record: MIDI pads 36-43 write to the nearest step while playing");
    recButton.onClick = [this] { toggleRecord(); };

    bpmSlider.setEnabled (audioProcessor.isStandaloneShell());
    addAndMakeVisible (bpmSlider);

    // The key handler answers the space bar and the shortcuts.
    setWantsKeyboardFocus (true);

    for (auto* key : { &loadButton, &saveButton, &saveAsButton, &findButton, &locateButton, &skinButton, &menuButton,
                       &playButton, &recButton })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kKeyFace);
        setSkinnedColour (*key, juce::TextButton::textColourOffId, kKeyText);
        addAndMakeVisible (*key);
    }

    // The project keys and SKIN keep their places and colours but are never shown: the main
    // menu's items replace them.
    for (auto* key : { &loadButton, &saveButton, &saveAsButton, &findButton, &locateButton, &skinButton })
        key->setVisible (false);
}

void QUAVAudioProcessorEditor::setupBpmBar()
{
    bpmSlider.setSliderStyle (juce::Slider::LinearBar);
    bpmSlider.setRange (30.0, 300.0, 1.0);
    bpmSlider.setNumDecimalPlacesToDisplay (0);
    bpmSlider.setTextValueSuffix (" BPM");
    bpmSlider.setDoubleClickReturnValue (true, kDefaultBpm);
    bpmSlider.setMouseDragSensitivity (kBpmDragPixels);
    bpmSlider.setValue (audioProcessor.standaloneBpm.load(), juce::dontSendNotification);

    const auto accent = lookAndFeel.skinColour (juce::Colour (kBarAccent), false);
    bpmSlider.setColour (juce::Slider::trackColourId, accent.withAlpha (kBarTrackAlpha));
    bpmSlider.setColour (juce::Slider::thumbColourId, accent.withAlpha (kBarThumbAlpha));
    setSkinnedColour (bpmSlider, juce::Slider::backgroundColourId, kKeyFace);
    setSkinnedColour (bpmSlider, juce::Slider::textBoxBackgroundColourId, kKeyFace);
    setSkinnedColour (bpmSlider, juce::Slider::textBoxTextColourId, kKeyText);
    setSkinnedColour (bpmSlider, juce::Slider::textBoxOutlineColourId, kBarOutline);
    bpmSlider.onValueChange = [this] { applyBpmSlider(); };
}
