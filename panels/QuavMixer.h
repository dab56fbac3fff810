#pragma once

#include "panels/QuavMixerStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class QUAVAudioProcessor;

// The mixer: sixteen strips (level fader with its meter, pan, ECHO and SPACE sends, M and
// S) and the master fader with a stereo meter, side by side like a console. Every control
// writes the processor's own fields on every move, so the processor stays the only store;
// the end of each gesture calls onChanged once. While it shows, its 33 ms timer runs the
// meters and re-reads the controls on every sixth tick (never a control the mouse holds).
// Message thread only.
class QuavMixer : public juce::Component, public juce::Timer
{
public:
    using Strip = QuavMixerStrip;
    using PanSlider = QuavMixerPanSlider;

    explicit QuavMixer (QUAVAudioProcessor& processor);
    ~QuavMixer() override;

    // The editor's callbacks, each optional: an empty one is skipped (a colour is then drawn
    // as designed, the selected track is -1, a strip's name is empty).
    std::function<juce::Colour (juce::uint32)> colourFor;
    std::function<int()> getSelectedTrack;
    std::function<void (int)> selectTrack;
    std::function<void()> onChanged;
    std::function<void (const juce::String&)> setStatus;
    std::function<juce::String (int)> getTrackName;

    std::array<Strip, 16> strips;
    juce::Slider masterLevel;
    // The master's two bars and two peak lines (0..1); the master lines fall without a hold.
    float masterMeterL = 0.0f, masterMeterR = 0.0f, masterPeakL = 0.0f, masterPeakR = 0.0f;

    // Sets every control from the processor without notifications, leaving alone a control
    // the mouse holds, then recolours and repaints.
    void syncFromProcessor();
    void refreshColours();

    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // One meter tick: takes the track peaks and the mixer's master pair by exchange.
    void timerCallback() override;

private:
    juce::Colour colour (juce::uint32 design) const;
    void setupStrip (int track);
    void setupMaster();
    void stripMoved (int track, juce::Slider& slider);
    void keyClicked (int track, bool solo);
    void paintColumn (juce::Graphics& g, int column, int selected) const;
    void paintMaster (juce::Graphics& g, int x, int w, int h) const;

    QUAVAudioProcessor& processor;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavMixer)
};
