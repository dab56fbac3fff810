#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "processor/PluginProcessor.h"

// The strip of bars for the selected track that stays on every page but MASTER: SWING,
// ACCENT, GAIN and PITCH, and LENGTH with its "-" and "+" keys. The GAIN bar and the SAMPLE
// page's GAIN knob write the same row and always show the same value. No bar pushes an undo
// step: a gesture becomes one through the snapshot after its release.

namespace
{
constexpr juce::uint32 kBarBack = 0xff3e3d38, kBarTrack = 0xffc8db45, kBarThumb = 0xffe55c2b, kBarOutline = 0xff45443f;
constexpr juce::uint32 kSwingText = 0xffefeee9, kSwingTextBack = 0xff282825;
constexpr juce::uint32 kAccentText = 0xffe7e5dc, kAccentTextBack = 0xff2d2c28;
constexpr juce::uint32 kStepKeyFace = 0xff3a3b37, kCaption = 0xffe6e4dd;
constexpr double kDefaultLength = 16.0;
const juce::Rectangle<int> kWaveformArea { 42, 678, 1316, 92 };
} // namespace

void QUAVAudioProcessorEditor::setupTrackStrip()
{
    lengthSlider.setSliderStyle (juce::Slider::LinearBar);
    lengthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    lengthSlider.setName ("LENGTH");

    for (auto [key, caption, help, delta] : { std::tuple { &lengthDownButton, "-", "LENGTH - 1", -1 },
                                              std::tuple { &lengthUpButton, "+", "LENGTH + 1", 1 } })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kStepKeyFace);
        setFixedColour (*key, juce::TextButton::textColourOffId, juce::Colours::white);
        addAndMakeVisible (*key);
        key->setButtonText (caption);
        key->setTooltip (help);
        key->onClick = [this, d = delta] { stepLength (d); };
    }

    lengthSlider.setRange (1.0, 64.0, 1.0);
    lengthSlider.setDoubleClickReturnValue (true, kDefaultLength);
    lengthLabel.setText ("LENGTH", juce::dontSendNotification);
    lengthLabel.setJustificationType (juce::Justification::centredLeft);
    setSkinnedColour (lengthLabel, juce::Label::textColourId, kCaption);
    addAndMakeVisible (lengthLabel);

    lengthSlider.onValueChange = [this] { applyLengthSlider(); };
    setupStripBars();
}

void QUAVAudioProcessorEditor::setupStripBars()
{
    using S = juce::Slider;
    const auto colourBar = [this] (S& bar, juce::uint32 text, juce::uint32 textBack)
    {
        setSkinnedColour (bar, S::backgroundColourId, kBarBack);
        setSkinnedColour (bar, S::trackColourId, kBarTrack);
        setSkinnedColour (bar, S::thumbColourId, kBarThumb);
        setSkinnedColour (bar, S::textBoxTextColourId, text);
        setSkinnedColour (bar, S::textBoxBackgroundColourId, textBack);
        setSkinnedColour (bar, S::textBoxOutlineColourId, kBarOutline);
        addAndMakeVisible (bar);
    };
    colourBar (lengthSlider, kSwingText, kSwingTextBack);

    // The bars' value boxes only show: a value is set by dragging or a double-click.
    accentSlider.setSliderStyle (S::LinearBar);
    accentSlider.setTextBoxStyle (S::TextBoxRight, true, 48, 22);
    accentSlider.setTextValueSuffix ("%");
    accentSlider.setRange (0.0, 100.0, 1.0);
    accentSlider.setDoubleClickReturnValue (true, 50.0);
    colourBar (accentSlider, kAccentText, kAccentTextBack);
    accentSlider.onValueChange = [this] { applyAccentSlider(); };

    swingSlider.setSliderStyle (S::LinearBar);
    gainBarSlider.setRange (-24.0, 24.0, 0.1);
    gainBarSlider.textFromValueFunction = [] (double v) { return quav::soundtext::gainBarText (v); };
    gainBarSlider.setDoubleClickReturnValue (true, 0.0);
    gainBarSlider.onValueChange = [this] { applyStripGainSlider(); };
    pitchBarSlider.setRange (-24.0, 24.0, 1.0);
    pitchBarSlider.textFromValueFunction = [] (double v) { return quav::soundtext::pitchBarText (v); };
    pitchBarSlider.setDoubleClickReturnValue (true, 0.0);
    pitchBarSlider.onValueChange = [this] { applyStripPitchSlider(); };
    for (auto* bar : { &gainBarSlider, &pitchBarSlider })
    {
        styleSlider (*bar);
        bar->setTextBoxIsEditable (false);
        bar->updateText();
    }

    swingSlider.setTextBoxStyle (S::TextBoxRight, true, 48, 22);
    swingSlider.setTextValueSuffix ("%");
    swingSlider.setRange (0.0, 100.0, 1.0);
    swingSlider.setDoubleClickReturnValue (true, 0.0);
    colourBar (swingSlider, kSwingText, kSwingTextBack);
    swingSlider.onValueChange = [this] { applySwingSlider(); };
}

void QUAVAudioProcessorEditor::stepLength (int delta)
{
    // The bar's range stops it at 1 and 64; at an end the value does not change, so no
    // callback runs and no status line is written.
    lengthSlider.setValue (lengthSlider.getValue() + delta, juce::sendNotificationAsync);
}

void QUAVAudioProcessorEditor::applySwingSlider()
{
    if (! trackSelected())
        return;
    const double v = swingSlider.getValue();
    audioProcessor.setTrackParam (selectedTrack, quav::tpSwing, (float)(v / 100.0));
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  SWING " +
                    juce::String (quav::soundtext::roundHalfAway (v)) + "%");
    repaint();
}

void QUAVAudioProcessorEditor::applyAccentSlider()
{
    if (! trackSelected())
        return;
    const double v = accentSlider.getValue();
    audioProcessor.setTrackParam (selectedTrack, quav::tpAccentLevel, (float)(v / 100.0));
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  ACCENT LEVEL " +
                    juce::String (quav::soundtext::roundHalfAway (v)) + "%  (" +
                    juce::String (quav::soundtext::accentBoostDb (v / 100.0), 1) + " dB)");
}

void QUAVAudioProcessorEditor::applyLengthSlider()
{
    if (! trackSelected())
        return;
    const int length = quav::soundtext::roundHalfAway (lengthSlider.getValue());
    // While the transport runs the processor keeps the new length for the pattern's next pass.
    audioProcessor.setSequenceLength (selectedTrack, length);
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  /  LENGTH " + juce::String (length));
    repaint();
}

void QUAVAudioProcessorEditor::applyStripGainSlider()
{
    const double v = gainBarSlider.getValue();
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, quav::tpSampleGain, (float)v);
    sampleGainSlider.setValue (v, juce::dontSendNotification);
    repaintPanelArea (kWaveformArea.withWidth (getWidth() - 2 * kWaveformArea.getX()));
}

void QUAVAudioProcessorEditor::applyStripPitchSlider()
{
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, quav::tpPitch, (float)pitchBarSlider.getValue());
}
