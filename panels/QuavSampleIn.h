#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class QUAVAudioProcessor;

// The SAMPLE IN panel: records the audio input, or resamples what the instrument plays, in
// time onto a track or into the pool. Its keys only hold the settings; REC hands them, with
// the take's destination, to the processor, whose render does the capture. The panel's
// 33 ms timer runs from construction to destruction, shown or not: it moves the meters and
// files a finished take (trim, type, WAV under Recordings) and hands it to the editor.
// Message thread only.
class QuavSampleIn : public juce::Component, public juce::Timer
{
public:
    explicit QuavSampleIn (QUAVAudioProcessor& processor);
    ~QuavSampleIn() override;

    // The editor's callbacks, each optional: an empty one is skipped (track 1 is taken, the
    // design colours are drawn as they are, no status line, no load).
    std::function<int()> getSelectedTrack;
    std::function<juce::Colour (juce::uint32)> colourFor;
    // A written take: the file, its track 0..15, into the pool only, slice into 16, also
    // into the pool.
    std::function<void (const juce::File&, int, bool, bool, bool)> onTake;
    std::function<void (const juce::String&)> onStatus;
    // The local time a take is named after; empty means the wall clock (tests inject one).
    std::function<juce::Time()> clock;
    bool isStandalone = false;

    // The capture settings (handed to the processor when a take is armed).
    int source = 0;    // 0 INPUT, 1 resample the output
    int startMode = 1; // 0 NOW, 1 NEXT BAR, 2 ON SOUND
    int bars = 2;      // 0 FREE, else 1, 2, 4 or 8
    bool toPool = false, sliceTake = false, monitor = false, alsoToPool = true;
    float thresholdDb = -36.0f;
    int takeTrack = 0;
    juce::String lastTake;
    // A take could not be written: it waits in the processor, and the timer leaves it there
    // (no status line every 33 ms) until REC or a new finished take tries again.
    bool takeUnwritten = false;

    float levelLeft = 0.0f, levelRight = 0.0f, holdLeft = 0.0f, holdRight = 0.0f;

    juce::TextButton inputKey, resampleKey, nowKey, nextBarKey, onSoundKey;
    std::array<juce::TextButton, 5> lengthKeys;
    juce::TextButton trackKey, poolKey, sliceKey, plusPoolKey, monitorKey, recKey;
    juce::Slider thresholdSlider;

    // REC, space and r: stops or cancels a running capture, else arms a new one (a finished
    // take still waiting to be filed is filed first).
    void toggleRecording();
    // Brings every key in line with the settings and the capture state, then repaints.
    void refreshControls();
    // Files a finished take when one is ready; true when one was written. A take that
    // cannot be written goes back to the processor and the status line says so.
    bool collectTake();
    // The folder takes are filed under.
    static juce::File recordingsFolder();

    void timerCallback() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    juce::Colour colour (juce::uint32 design) const;
    void addTabKey (juce::TextButton& key, std::function<void()> action, const juce::String& tooltip);
    void addToggleKey (juce::TextButton& key, std::function<void (bool)> action, const juce::String& tooltip);
    void status (const juce::String& text);
    bool hasInput() const;

    QUAVAudioProcessor& processor;
    juce::String recordingsPath; // read once: painting touches no files

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavSampleIn)
};
