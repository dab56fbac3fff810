/*
 * Sets up three toggle keys with a slider each and keeps every mode's flag and value in step with
 * them. Control enters from two sides: a key click runs toggleStepWriteMode, and a slider move
 * runs setStepWriteValue, which switches an idle mode on through that same function. A key's
 * toggle state is therefore the input of toggleStepWriteMode and must be right before it is
 * called. Keys and sliders are otherwise changed without notification, so that one change does not
 * set off another callback.
 */
#include "editor/PluginEditor.h"

// PROB, MICRO and RATCH: while a mode is on, a click on a step key writes the mode's value
// into that step (StepClicks.cpp). The modes are editor state only: nothing here touches
// the processor, so there is nothing to undo and nothing to save. PROB and MICRO exclude
// each other; RATCH switches both off, while only its own key switches RATCH off, and a
// step click gives it precedence.

namespace
{
constexpr juce::uint32 kKey = 0xff2d2c28, kKeyText = 0xffe6e4dd, kKeyTextOn = 0xff242320;
constexpr juce::uint32 kOrange = 0xffe55c2b, kLime = 0xffc8db45;
constexpr juce::uint32 kSliderBack = 0xff3e3d38, kBoxText = 0xffefeee9, kBoxBack = 0xff282825, kBoxOutline = 0xff45443f;

struct WriteControls
{
    quav::StepWrite mode;
    const char* caption;
    juce::uint32 keyOn, thumb;
    const char* suffix;
    // In slider units, so percent for PROB and MICRO and a plain count for RATCH. The start value
    // is also what a double click returns the slider to.
    double minimum, maximum, start;
    int boxWidth;
    const char* sliderName;
};

constexpr WriteControls kControls[] = {
    { quav::StepWrite::prob, "PROB", kOrange, kLime, "%", 0.0, 100.0, 100.0, 54, "PROBABILITY" },
    { quav::StepWrite::micro, "MICRO", kLime, kOrange, "%", -20.0, 20.0, 0.0, 48, "MICRO TIMING" },
    { quav::StepWrite::ratch, "RATCH", kOrange, kOrange, "", 1.0, 4.0, 1.0, 40, "RATCHET" },
};
} // namespace

void QUAVAudioProcessorEditor::setupStepWriteKeys()
{
    using B = juce::TextButton;
    using S = juce::Slider;
    for (const auto& c : kControls)
    {
        // RATCH is the fallback of this choice and the one below, so a further mode added to
        // kControls would end up on the RATCH controls unless both are extended.
        auto& key = c.mode == quav::StepWrite::prob    ? probButton
                    : c.mode == quav::StepWrite::micro ? microButton
                                                       : ratchButton;
        auto& slider = c.mode == quav::StepWrite::prob    ? probabilitySlider
                       : c.mode == quav::StepWrite::micro ? microSlider
                                                          : ratchetSlider;
        key.setButtonText (c.caption);
        // The button flips its own state before onClick runs, so toggleStepWriteMode already reads
        // the new state.
        key.setClickingTogglesState (true);
        setSkinnedColour (key, B::buttonColourId, kKey);
        setSkinnedColour (key, B::buttonOnColourId, c.keyOn);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        setSkinnedColour (key, B::textColourOnId, kKeyTextOn);
        // The mode is copied into the callback, which runs long after the loop and its reference
        // are gone.
        key.onClick = [this, mode = c.mode] { toggleStepWriteMode (mode); };
        if (c.mode == quav::StepWrite::prob)
            key.getProperties().set ("quavRole", "toggle");
        addAndMakeVisible (key);

        slider.setName (c.sliderName);
        slider.setSliderStyle (S::LinearHorizontal);
        slider.setTextBoxStyle (S::TextBoxRight, false, c.boxWidth, 24);
        slider.setTextValueSuffix (c.suffix);
        // The interval of 1 keeps values whole, so the cast to int for RATCH loses nothing.
        slider.setRange (c.minimum, c.maximum, 1.0);
        slider.setDoubleClickReturnValue (true, c.start);
        // Set silently and before onValueChange is assigned, because a reported change would
        // switch the mode on during setup.
        slider.setValue (c.start, juce::dontSendNotification);
        setSkinnedColour (slider, S::backgroundColourId, kSliderBack);
        setSkinnedColour (slider, S::trackColourId, kLime);
        setSkinnedColour (slider, S::thumbColourId, c.thumb);
        setSkinnedColour (slider, S::textBoxTextColourId, kBoxText);
        setSkinnedColour (slider, S::textBoxBackgroundColourId, kBoxBack);
        setSkinnedColour (slider, S::textBoxOutlineColourId, kBoxOutline);
        slider.onValueChange = [this, mode = c.mode] { setStepWriteValue (mode); };
        addAndMakeVisible (slider);
    }
}

void QUAVAudioProcessorEditor::toggleStepWriteMode (quav::StepWrite mode)
{
    using quav::StepWrite;
    auto& key = mode == StepWrite::prob ? probButton : mode == StepWrite::micro ? microButton : ratchButton;
    const bool on = key.getToggleState();
    // Clears the flag and the key together, so that a key never stays lit for a mode that is off.
    // A notified state change would run the other key's onClick and come back into
    // toggleStepWriteMode.
    const auto switchOff = [] (bool& active, juce::TextButton& other)
    {
        active = false;
        other.setToggleState (false, juce::dontSendNotification);
    };

    switch (mode)
    {
        case StepWrite::prob:
            probWriteMode.active = on;
            if (on)
                switchOff (microWriteMode.active, microButton);
            break;
        case StepWrite::micro:
            microWriteMode.active = on;
            if (on)
                switchOff (probWriteMode.active, probButton);
            break;
        case StepWrite::ratch:
            ratchWriteMode.active = on;
            if (on)
            {
                switchOff (microWriteMode.active, microButton);
                switchOff (probWriteMode.active, probButton);
            }
            break;
    }

    // Switching off leaves the mode's value and its slider alone, so the slider still shows the
    // last setting when the mode returns.
    if (! on)
    {
        showStatusLine (quav::samplekeys::writeOffText (mode));
        return;
    }
    // The value always matches its slider when the mode comes on.
    const double value = mode == StepWrite::prob    ? probabilitySlider.getValue()
                         : mode == StepWrite::micro ? microSlider.getValue()
                                                    : ratchetSlider.getValue();
    // The percent sliders are stored as fractions: 35 becomes 0.35 and -20 becomes -0.2.
    // setStepWriteValue does the same conversion, so a change of scale has to be made in both
    // places.
    if (mode == StepWrite::prob)
        probWriteMode.value = (float)value / 100.0f;
    else if (mode == StepWrite::micro)
        microWriteMode.value = (float)value / 100.0f;
    else
        ratchWriteMode.value = (int)value;
    showStatusLine (quav::samplekeys::writeValueText (mode, value));
}

void QUAVAudioProcessorEditor::setStepWriteValue (quav::StepWrite mode)
{
    using quav::StepWrite;
    auto& key = mode == StepWrite::prob ? probButton : mode == StepWrite::micro ? microButton : ratchButton;
    bool active = false;
    double value = 0.0;
    // The value is stored whether or not the mode is on; the flag read here only decides which
    // path follows.
    switch (mode)
    {
        case StepWrite::prob:
            value = probabilitySlider.getValue();
            probWriteMode.value = (float)value / 100.0f;
            active = probWriteMode.active;
            break;
        case StepWrite::micro:
            value = microSlider.getValue();
            microWriteMode.value = (float)value / 100.0f;
            active = microWriteMode.active;
            break;
        case StepWrite::ratch:
            value = ratchetSlider.getValue();
            ratchWriteMode.value = (int)value;
            active = ratchWriteMode.active;
            break;
    }

    if (active)
    {
        // With the mode already on, the new value is all there is to report, and the other modes
        // are left as they are.
        showStatusLine (quav::samplekeys::writeValueText (mode, value));
    }
    else
    {
        // Moving a slider means the user wants to write it: its mode comes on as if its key
        // were pressed, and the line says how to finish.
        key.setToggleState (true, juce::dontSendNotification);
        // The key must be set before this call, which would otherwise read it as off and report
        // the mode as switched off. The call also switches off the modes that this one excludes.
        toggleStepWriteMode (mode);
        // Shown after the call because toggleStepWriteMode writes a status line of its own, which
        // this one replaces.
        showStatusLine (quav::samplekeys::writeOnText (mode));
    }
    repaint();
}
