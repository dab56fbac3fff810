#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class QUAVAudioProcessor;

// The performance surface over the step area: pads for the selected track's slices, the
// pool's samples, all sixteen tracks (DRUMS) and scale chords, an on-screen keyboard (KEYS)
// and the waveform as a record to scratch (SCRUB). It never sounds itself: every gesture
// becomes a play-queue event or a scrub call, and SLICES pads drag onto step keys as
// "quavslice:" and the slice index. Message thread only; its timer runs while it shows.
class QuavPlayView : public juce::Component, public juce::MidiKeyboardState::Listener, public juce::Timer
{
public:
    enum PlayMode
    {
        slices = 0,
        keys = 1,
        slots = 2,
        drums = 3,
        chordPads = 4,
        scrub = 5
    };

    explicit QuavPlayView (QUAVAudioProcessor& processor);
    ~QuavPlayView() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void timerCallback() override;

    void setMode (PlayMode m);
    void refreshTrack();
    void refreshButtons();
    void triggerPad (int index, float velocity);
    juce::Rectangle<int> padBounds (int index) const;
    int padCount() const;
    // The slice index a drag carries ("quavslice:" and the index), −1 for any other drag.
    static int parseSliceDragDescription (const juce::DragAndDropTarget::SourceDetails& details);
    // Velocity 0.4 (bottom edge) .. 1.0 (top edge) of a press at y in a pad.
    static float velocityInPad (float y, float padTop, float padHeight);

    std::function<int()> getSelectedTrack;
    std::function<juce::Colour (juce::uint32)> getColour;
    std::function<void()> onClose;
    std::function<void (const juce::String&)> showStatus;
    // Whether a computer key is physically down; replaceable so key releases can be
    // observed without a real keyboard.
    std::function<bool (int keyCode)> isKeyDown;

    PlayMode mode = slices;
    std::array<juce::TextButton, 6> modeKeys;
    juce::TextButton closeKey { "CLOSE" }, octaveDownKey { "OCT -" }, octaveUpKey { "OCT +" }, keyKey { "KEY C" },
        scaleKey { "MAJOR" }, seventhsKey { "7THS" };
    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };

    int track = 0;
    std::vector<float> sliceStarts, peaks;
    std::vector<int> poolPads;
    int heldPad = -1, dragPad = -1, flashPad = -1;
    double flashEnd = 0.0;
    bool dragging = false;
    int chordKeyCode = 0;
    int octave = 3;
    int chordKey = 0;
    bool minor = false, sevenths = false;
    std::array<float, 16> drumLevels {};
    float scrubPosition = -1.0f;

private:
    juce::Colour colour (juce::uint32 design) const;
    juce::Rectangle<int> padArea() const;
    int padAt (juce::Point<int> p) const;
    float scrubAt (int x) const;
    void stopScrub();
    void changeOctave (int delta);
    void showKeyMenu();
    void triggerChord (int index, float velocity);
    void refreshChordKeys();
    int keyPadIndex (const juce::KeyPress& key) const;
    void paintScrub (juce::Graphics& g);
    void paintPads (juce::Graphics& g);
    void paintPadLabels (juce::Graphics& g, int i, juce::Rectangle<int> r, bool lit);
    void paintSliceWave (juce::Graphics& g, int i, juce::Rectangle<int> r, bool lit, bool current);
    juce::String padSampleName (int t) const;

    QUAVAudioProcessor& processor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuavPlayView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavPlayView)
};
