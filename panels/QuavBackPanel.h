#pragma once

#include "panels/BackPanelGeometry.h"
#include "panels/StepRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class QUAVAudioProcessor;

// The reverse side of the instrument: all sixteen patterns with all 64 steps, edited in
// place (click, paint strokes across rows, Alt to hear, Ctrl to accent, Shift to lock the
// last knob, the orange edge for LENGTH), a row menu with a one-row clipboard, the MIDI OUT
// device, channel and note per track, and MIDI clips dragged out to a DAW. Edits go straight
// into the processor's atomic step fields; one mouse gesture makes one onChanged. Message
// thread only; its timer runs while it is shown.
class QuavBackPanel : public juce::Component, public juce::Timer
{
public:
    explicit QuavBackPanel (QUAVAudioProcessor& processor);
    ~QuavBackPanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Captions and colours of the MIDI OUT keys from the processor's device, channels and notes.
    void refreshMidiOutKeys();
    // The eight colours from the skin's panel colour (light skins get dark ink).
    void applySkinColours (juce::Colour panel);
    // The help line under the title, naming this desktop's modifier keys.
    static juce::String helpLine();

    // The row menu's actions (ids 1 COPY, 2 PASTE, 3 DOUBLE, 4 CLEAR) and the MIDI OUT menus'
    // results, as the menus apply them; a result of 0 (dismissed) does nothing.
    juce::PopupMenu rowMenu (int row) const;
    void applyRowMenuChoice (int row, int id);
    juce::PopupMenu deviceMenu() const;
    void applyDeviceChoice (int result);
    juce::PopupMenu channelMenu (int track) const;
    void applyChannelChoice (int track, int result);
    juce::PopupMenu noteMenu (int track) const;
    void applyNoteChoice (int track, int result);

    juce::Colour panelColour, rowColour, inkColour, dimColour, accentColour, accent2Colour, lockColour, cellColour;

    std::function<void (int)> onSelectTrack;
    std::function<void()> onChanged;
    std::function<void (const juce::String&)> showStatus;
    std::function<void (int, int)> onStepShiftClick;
    // Hands a written clip to the desktop as a file drag; replaceable so the drag can be
    // observed without a desktop session.
    std::function<void (const juce::File&)> startFileDrag;

    int selectedRow = 0;
    std::array<quav::StepRecord, 64> rowClipboard;
    int clipboardLength = 0;
    int clipboardSource = -1;
    int lengthDragRow = -1;
    int dragOutSource = -2;

    juce::TextButton deviceButton;
    std::array<juce::TextButton, 16> channelButtons, noteButtons;

private:
    void showRowMenu (int row);
    void showDeviceMenu();
    void showChannelMenu (int track);
    void showNoteMenu (int track);
    void status (const juce::String& text);
    void changedNow();
    int trackLength (int track) const;
    void setLength (int track, int length);
    void clickOnGrid (const juce::MouseEvent& e, int row, int step);
    void exportMidiClip (int source);
    void drawRow (juce::Graphics& g, int t) const;
    void drawSteps (juce::Graphics& g, int t, float y, int len, bool muted) const;
    void drawMidiSection (juce::Graphics& g) const;
    juce::String rowName (int t) const;
    quav::backpanel::Geometry geometry() const noexcept { return { getWidth() }; }

    QUAVAudioProcessor& processor;
    int paintRow = -1;
    bool paintValue = false;
    bool changed = false;
    std::array<int, 16> lastPlayStep;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuavBackPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavBackPanel)
};
