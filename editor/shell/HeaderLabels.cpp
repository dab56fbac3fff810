#include "editor/PluginEditor.h"

#include "look/Fonts.h"

// The title, the status line, the idea card with its APPLY key, the signal summary and the
// INFO box. What they show later is written by the idea and INFO code and the refreshers.

namespace
{
constexpr juce::uint32 kTitleText = 0xffefeee9;
constexpr juce::uint32 kStatusText = 0xffb2ad9a;
constexpr juce::uint32 kCardBackground = 0xff272724;
constexpr juce::uint32 kCardText = 0xffc8db45;
constexpr juce::uint32 kCardOutline = 0xff242320;
constexpr juce::uint32 kApplyFace = 0xff2d2c28;
} // namespace

void QUAVAudioProcessorEditor::setupHeaderLabels()
{
    titleLabel.setText ("QUAV", juce::dontSendNotification);
    titleLabel.setFont (quav::panelFont (30.0f, true));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    setSkinnedColour (titleLabel, juce::Label::textColourId, kTitleText);
    addAndMakeVisible (titleLabel);

    statusLabel.setJustificationType (juce::Justification::centredRight);
    // Sized for its band over the top-bar keys; a line longer than the band ends in "...".
    statusLabel.setFont (quav::panelFont (12.0f));
    statusLabel.setBorderSize ({ 0, 2, 0, 2 });
    statusLabel.setMinimumHorizontalScale (1.0f);
    setSkinnedColour (statusLabel, juce::Label::textColourId, kStatusText);
    addAndMakeVisible (statusLabel);

    const auto styleCard = [this] (juce::Label& card)
    {
        setSkinnedColour (card, juce::Label::backgroundColourId, kCardBackground);
        setSkinnedColour (card, juce::Label::textColourId, kCardText);
        setSkinnedColour (card, juce::Label::outlineColourId, kCardOutline);
    };
    ideaLabel.setText ("IDEA  |  LEAVE A GAP.", juce::dontSendNotification);
    ideaLabel.setJustificationType (juce::Justification::centredRight);
    styleCard (ideaLabel);
    ideaLabel.setFont (quav::panelFont (10.5f, true));
    ideaLabel.setInterceptsMouseClicks (true, false);
    ideaLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    ideaLabel.setMinimumHorizontalScale (0.75f);
    ideaLabel.addMouseListener (&voiceClickListener, false);
    addAndMakeVisible (ideaLabel);

    // Shown by the idea code only while the current idea has an action; idea 0 has none.
    applyButton.setButtonText ("APPLY");
    applyButton.setTooltip ("Do what the voice says to the selected track (press again to undo)");
    setSkinnedColour (applyButton, juce::TextButton::buttonColourId, kApplyFace);
    setSkinnedColour (applyButton, juce::TextButton::textColourOffId, kCardText);
    addChildComponent (applyButton);

    signalLabel.setText ("QUAV / SIGNAL\n\nEMPTY PATTERN.\n\nDENSITY    0%\nMOTION     --\nVARIATION  --\nSLICES     --",
                         juce::dontSendNotification);
    signalLabel.setJustificationType (juce::Justification::topLeft);
    styleCard (signalLabel);
    signalLabel.setFont (quav::panelFont (12.0f));
    signalLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (signalLabel);

    infoPanel.setInterceptsMouseClicks (false, false);
    addChildComponent (infoPanel);

    // Every control at any depth reports entering and leaving to the INFO box logic.
    addMouseListener (&infoWatcher, true);

    ideaLabel.setTooltip ("A creative prompt. Some cards can be applied to the track.");
}
