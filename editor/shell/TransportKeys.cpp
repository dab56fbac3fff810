#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "processor/PluginProcessor.h"

// PLAY, REC, FILL and the tempo bar. The transport itself runs in the render; these keys
// only set the processor's flags, which the render reads at its next block.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28;
constexpr juce::uint32 kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kPlayLit = 0xffc8db45;
constexpr juce::uint32 kPlayLitText = 0xff242320;
constexpr juce::uint32 kRecLit = 0xffef5b2a;
constexpr juce::uint32 kFillLit = 0xffc8db45;
constexpr double kMinBpm = 30.0;
constexpr double kMaxBpm = 300.0;
} // namespace

void QUAVAudioProcessorEditor::togglePlay()
{
    // While the host plays, its transport rules; PLAY only says so.
    if (audioProcessor.hostDrivesTransport.load())
    {
        showStatusLine ("TRANSPORT  |  FOLLOWING THE DAW");
        return;
    }
    audioProcessor.setPlaying (! audioProcessor.playing.load());
    refreshPlayButton();
}

void QUAVAudioProcessorEditor::refreshPlayButton()
{
    const bool running = audioProcessor.transportRunning.load();
    const bool lit = audioProcessor.playing.load() || running;
    juce::String caption = lit ? "STOP" : "PLAY";
    if (audioProcessor.hostDrivesTransport.load())
        caption = "DAW";
    playButton.setButtonText (caption);
    // The tick calls this 30 times a second: colours are written only when they change.
    const auto paint = [this] (juce::TextButton& key, int colourId, juce::uint32 design)
    {
        if (key.findColour (colourId) != lookAndFeel.skinColour (juce::Colour (design), false))
            setSkinnedColour (key, colourId, design);
    };
    paint (playButton, juce::TextButton::buttonColourId, lit ? kPlayLit : kKeyFace);
    paint (playButton, juce::TextButton::textColourOffId, lit ? kPlayLitText : kKeyText);

    const bool recording = audioProcessor.recording.load();
    paint (recButton, juce::TextButton::buttonColourId, recording ? kRecLit : kKeyFace);
    if (recording)
    {
        if (recButton.findColour (juce::TextButton::textColourOffId) != juce::Colours::black)
            setFixedColour (recButton, juce::TextButton::textColourOffId, juce::Colours::black);
    }
    else
    {
        paint (recButton, juce::TextButton::textColourOffId, kKeyText);
    }

    if (audioProcessor.isPluginShell())
        bpmSlider.setValue (audioProcessor.currentBpm.load(), juce::dontSendNotification);
}

void QUAVAudioProcessorEditor::toggleRecord()
{
    audioProcessor.recording.store (! audioProcessor.recording.load());
    refreshPlayButton();
}

void QUAVAudioProcessorEditor::holdFill()
{
    // A latched FILL is released by a click, not by the key coming up.
    if (fillLatched)
        return;
    const bool down = fillButton.getState() == juce::Button::buttonDown;
    if (down == audioProcessor.fillActive.load())
        return;
    audioProcessor.fillActive.store (down);
    applyFillLook (down);
}

void QUAVAudioProcessorEditor::latchFill()
{
    bool latched = fillLatched;
    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
        latched = ! latched;
    else if (! latched)
        return; // the hold already ended with the release
    else
        latched = false;

    fillLatched = latched;
    audioProcessor.fillActive.store (latched);
    fillButton.setButtonText (latched ? "FILL ON" : "FILL");
    applyFillLook (latched);
    showStatusLine (latched ? "FILL  |  ON  |  CLICK FILL AGAIN TO STOP" : "FILL  |  OFF");
}

void QUAVAudioProcessorEditor::applyFillLook (bool on)
{
    // FILL keeps its colours in every skin.
    setFixedColour (fillButton, juce::TextButton::buttonColourId, juce::Colour (on ? kFillLit : kKeyFace));
    setFixedColour (fillButton, juce::TextButton::textColourOffId, on ? juce::Colours::black : juce::Colour (kKeyText));
}

void QUAVAudioProcessorEditor::applyBpmSlider()
{
    const auto value = bpmSlider.getValue();
    if (! std::isfinite (value))
        return;
    audioProcessor.standaloneBpm.store (juce::jlimit (kMinBpm, kMaxBpm, value));
    // A typed tempo is a step at once, and the UNDO key counts it; no release follows the
    // typing to take it later. A drag is one step after its release, as every gesture is.
    if (! quav::mouse::holds (bpmSlider))
        pushHistory();
}
