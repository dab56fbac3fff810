#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// Dressing controls in the panel's look: captions, bar sliders, the lit filter-type key and
// the overlays the editor owns. Every colour goes through the skin and is recorded on the
// component, so a skin switch can map it again.

namespace
{
constexpr juce::uint32 kCaption = 0xffefeee9;
constexpr juce::uint32 kBarBackground = 0xff3a3b37;
constexpr juce::uint32 kBarTrack = 0xff5a5b4f;
constexpr juce::uint32 kBarText = 0xffe7e5dc;
constexpr juce::uint32 kBarOutline = 0xff151513;
constexpr juce::uint32 kLitKey = 0xffc8db45;
constexpr juce::uint32 kDarkKey = 0xff2d2c28;
constexpr juce::uint32 kLitKeyText = 0xff242320;
constexpr juce::uint32 kDarkKeyText = 0xffe6e4dd;
constexpr int kFilterKinds = 7;
} // namespace

void QUAVAudioProcessorEditor::styleLabel (juce::Label& label, const juce::String& text, float height)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (height, juce::Font::bold));
    setSkinnedColour (label, juce::Label::textColourId, kCaption);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void QUAVAudioProcessorEditor::styleSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 48, 22);
    setSkinnedColour (slider, juce::Slider::backgroundColourId, kBarBackground);
    setSkinnedColour (slider, juce::Slider::trackColourId, kBarTrack);
    setSkinnedColour (slider, juce::Slider::textBoxTextColourId, kBarText);
    setSkinnedColour (slider, juce::Slider::textBoxOutlineColourId, kBarOutline);
    addAndMakeVisible (slider);
}

void QUAVAudioProcessorEditor::refreshFilterTypeKeys()
{
    const int kind = quav::validTrack (selectedTrack)
                         ? juce::jlimit (0, kFilterKinds - 1, audioProcessor.filterKind[(size_t)selectedTrack].load())
                         : 0;
    const auto lit = lookAndFeel.skinColour (juce::Colour (kLitKey), false);
    for (int i = 0; i < kFilterKinds; ++i)
    {
        auto& key = filterKindKeys[(size_t)i];
        setSkinnedColour (key, juce::TextButton::buttonColourId, i == kind ? kLitKey : kDarkKey);
        // Read back: where a skin makes lit and dark alike, every key reads as lit.
        const bool readsLit = key.findColour (juce::TextButton::buttonColourId) == lit;
        setSkinnedColour (key, juce::TextButton::textColourOffId, readsLit ? kLitKeyText : kDarkKeyText);
    }
}

void QUAVAudioProcessorEditor::setupOverlays()
{
    addChildComponent (flipOverlay);
    // Kept on top with the side panels and the back panel, so it can be raised over them.
    changeFlash.setAlwaysOnTop (true);
    addChildComponent (changeFlash);
    randomIconKey.colourFunction = lookAndFeel.colourLookup (true);
}
