#include "editor/PluginEditor.h"

#include "editor/shell/ValueBoxTyping.h"
#include "editor/sound/TypedValueLines.h"

// The tool keys of the top bar's right end: RANDOM, QUANT, UNDO, REDO, HISTORY and RESET,
// and the watcher that turns every finished mouse gesture on the panel into an undo step.
// Added in this order, which is their z-order.

namespace
{
constexpr int kArmDelayMs = 800;
constexpr juce::uint32 kToolKey = 0xff3a3b37;
constexpr juce::uint32 kHistoryKey = 0xff2d2c28, kHistoryText = 0xffe6e4dd;

// The keys as a Linux desktop names them (the shortcuts use the command modifier, Ctrl here).
constexpr const char* kUndoHelp = "Undo the last change (Ctrl+Z)";
constexpr const char* kRedoHelp = "Redo (Ctrl+Shift+Z)";
} // namespace

void QUAVAudioProcessorEditor::setupToolKey (juce::TextButton& key, const juce::String& caption,
                                             const juce::String& help)
{
    key.setButtonText (caption);
    setSkinnedColour (key, juce::TextButton::buttonColourId, kToolKey);
    key.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    key.setTooltip (help);
    addAndMakeVisible (key);
}

void QUAVAudioProcessorEditor::setupHistoryKeys()
{
    setupToolKey (randomButton, "RANDOM",
                  "RANDOM: choose what to randomize and how much (subtle to wild), on this track or all tracks. "
                  "ROLL as often as you like; UNDO takes it back.");
    randomButton.onClick = [this] { showRandomPanel (false); };

    quantKey.setTooltip ("QUANTIZE: pull this track's steps onto the grid when they play (or ALL TRACKS at once). "
                         "0% = your timing feel (MICRO, what you recorded by hand), 100% = exactly on the grid. "
                         "Nothing is lost - APPLY makes it permanent.");
    quantKey.onClick = [this] { showQuantizeMenu(); };
    addAndMakeVisible (quantKey);

    for (auto* key : { &undoButton, &redoButton, &historyButton })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kHistoryKey);
        setSkinnedColour (*key, juce::TextButton::textColourOffId, kHistoryText);
    }
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    undoButton.setButtonText ("UNDO");
    redoButton.setButtonText ("REDO");
    undoButton.setTooltip (kUndoHelp);
    redoButton.setTooltip (kRedoHelp);
    undoButton.onClick = [this] { undoStep(); };
    redoButton.onClick = [this] { redoStep(); };

    historyButton.setButtonText ("HISTORY");
    historyButton.setTooltip ("The list of changes: click one to go back to just before it");
    historyButton.onClick = [this] { showHistoryPanel(); };
    addAndMakeVisible (historyButton);

    // A release or wheel move on any control, however deeply nested, asks for a snapshot.
    undoWatcher.onGesture = [this] (int delayMs) { scheduleHistorySnapshot (delayMs); };
    addMouseListener (&undoWatcher, true);
    // A value typed into a box names itself, as a turned knob does, and is a step at once:
    // no release follows the typing to take it.
    quav::valueboxes::watch (*this,
                             [this] (juce::Slider& knob, const std::function<void()>& take)
                             {
                                 // The knob's own callback may write a line of its own;
                                 // where it writes none, the typed value's line stands.
                                 statusLabel.setText ({}, juce::dontSendNotification);
                                 take();
                                 if (statusLabel.getText().isEmpty())
                                     showStatusLine (quav::typedline::lineFor (*this, knob));
                                 pushHistory();
                             });

    // The first baseline waits until the host or program has finished setting the panel up;
    // what changes before it belongs to the opening, not to the user.
    historyArmTimer.onFire = [this] { armHistory(); };
    historyArmTimer.fireAfter (kArmDelayMs);

    setupToolKey (resetButton, "RESET",
                  "RESET: choose what to reset - sound, automation, LFOs, locks, steps, slices, sample, MASTER - on "
                  "this track or all tracks");
    resetButton.onClick = [this] { showResetPanel (false); };
}
