#pragma once

#include "look/ChangeFlash.h"
#include "look/FlipOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class QUAVAudioProcessorEditor;

// The editor's small helper objects: overlays painted over the panel, the INFO and teach
// boxes, a timer for the XY drive and the mouse listeners that turn events on chosen
// controls into calls of the editor. The editor holds each by value and names them as its
// own nested types. Each listener's callback starts empty, and an event that reaches a
// listener without a callback does nothing.
namespace quav::editorparts
{
// Ticks the XY pad drive while the XY page has it started.
class XyDriveTimer : public juce::Timer
{
public:
    std::function<void()> onTick;

private:
    void timerCallback() override
    {
        if (onTick)
            onTick();
    }
};

// The INFO box: help for the control under the mouse. Texts and colours are replaced
// together by the INFO refresh; colours are ARGB values already mapped to the skin.
class QuavInfoPanel : public juce::Component
{
public:
    // `hints` holds one gesture per line: the key, two blanks, what it does.
    juce::String title, value, body, hints;
    juce::Colour background, textColour, accentColour, dimColour;

    void paint (juce::Graphics& g) override;
};

// The controller-teach box, added to the editor while a teach runs.
class TeachBox : public juce::Component
{
public:
    TeachBox()
    {
        addAndMakeVisible (skipKey);
        addAndMakeVisible (cancelKey);
    }

    juce::String title, heading, body;
    juce::TextButton skipKey{"SKIP"}, cancelKey{"CANCEL"};
    std::function<juce::Colour (juce::uint32)> colourFor;

    void paint (juce::Graphics& g) override;
    void resized() override;
};

// Right-click on SMOOTH opens the smooth-length menu of the selected track; attached with
// the SMOOTH key's set-up, which also gives it its press handling.
class SmoothMenuListener : public juce::MouseListener
{
public:
    explicit SmoothMenuListener (QUAVAudioProcessorEditor& e)
        : editor (e)
    {
    }
    // A right-button press opens the menu; other presses pass to the key.
    void mouseDown (const juce::MouseEvent& event) override;
    // The key takes its click in its own mouseUp, before this one runs: whatever is left of
    // the right press's guard here (the release landed off the key, so no click came) must
    // not swallow the next real click.
    void mouseUp (const juce::MouseEvent& event) override;

    QUAVAudioProcessorEditor& editor;
};

// Any press on the idea card.
class VoiceClickListener : public juce::MouseListener
{
public:
    std::function<void (const juce::MouseEvent&)> onPress;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (onPress)
            onPress (e);
    }
};

// Entering a control reports it; leaving reports none.
class InfoWatcher : public juce::MouseListener
{
public:
    std::function<void (juce::Component*)> onHover;

    void mouseEnter (const juce::MouseEvent& e) override
    {
        if (onHover)
            onHover (e.eventComponent);
    }
    void mouseExit (const juce::MouseEvent&) override
    {
        if (onHover)
            onHover (nullptr);
    }
};

// A right-click anywhere inside a slider (its text box included) reports that slider.
class LearnWatcher : public juce::MouseListener
{
public:
    std::function<void (juce::Slider&)> onLearn;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (!e.mods.isRightButtonDown() || !onLearn)
            return;
        for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
            if (auto* slider = dynamic_cast<juce::Slider*> (c))
            {
                onLearn (*slider);
                return;
            }
    }
};

// Right-click on a registered switch opens its switch-learn menu; attached to each switch
// when the switches are registered.
class SwitchLearnWatcher : public juce::MouseListener
{
public:
    explicit SwitchLearnWatcher (QUAVAudioProcessorEditor& e)
        : editor (e)
    {
    }
    void mouseDown (const juce::MouseEvent& e) override;
    QUAVAudioProcessorEditor& editor;
};

// Asks for an undo snapshot a while after a gesture: 250 ms after a button is released,
// 700 ms after a wheel move.
class UndoWatcher : public juce::MouseListener
{
public:
    static constexpr int kAfterReleaseMs = 250;
    static constexpr int kAfterWheelMs = 700;

    std::function<void (int)> onGesture;

    void mouseUp (const juce::MouseEvent&) override
    {
        if (onGesture)
            onGesture (kAfterReleaseMs);
    }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        if (onGesture)
            onGesture (kAfterWheelMs);
    }
};

// Runs its callback once, the given time after it was started. Owned by the editor, so a
// call that is still waiting when the editor goes is dropped with it: nothing outlives the
// editor, not even past the unloading of a plug-in.
class OneShotTimer : private juce::Timer
{
public:
    std::function<void()> onFire;

    void fireAfter (int delayMs) { startTimer (delayMs); }
    void cancel() { stopTimer(); }
    bool isPending() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (onFire)
            onFire();
    }
};

// The ORIGINAL key's right-click. Each editor owns its own, so a right-click always acts on
// the editor that owns the key, also with several plug-in instances open.
class OriginalMenu : public juce::MouseListener
{
public:
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown() && onRightClick)
            onRightClick (e);
    }
};
} // namespace quav::editorparts
