#include "editor/PluginEditor.h"

#include "editor/learn/MidiLearnLinks.h"
#include "processor/PluginProcessor.h"

// The refresh tick's MIDI steps: a controller-teach capture, the MIDI IN monitor line, the
// result of a MIDI learn, the armed knob's pulse and the control surface's own template
// button. The audio thread only writes atomics; results are taken by exchange so each is
// reported once.

namespace
{
constexpr int kTeachRows = 6;
constexpr int kNoteCapture = 2;
constexpr int kChannelAndNumber = 0x00ffff00;

juce::String routeText (int route)
{
    if (route == 1)
        return "MIDI LEARN";
    if (route == 2)
        return "CONTROLLER TEMPLATE";
    if (route == QUAVAudioProcessor::kMidiActivityBankSelect)
        return "BANK SELECT";
    return "NOT LINKED: right-click a knob > MIDI LEARN";
}
} // namespace

void QUAVAudioProcessorEditor::takeTeachCapture()
{
    if (teachStep < 0)
        return;
    const int word = audioProcessor.teachCapture.exchange (0);
    if (word == 0)
        return;
    const int kind = (word >> 24) & 0xff;
    const int number = (word >> 8) & 0xff;
    if (kind == kNoteCapture)
    {
        teachNotice = "That control sends a NOTE (" + juce::String (number) +
                      "), not a CC: QUAV templates read CCs. Set it to CC in Novation Components, or press SKIP.";
    }
    else if (teachLastCapture != 0 && (word & kChannelAndNumber) == (teachLastCapture & kChannelAndNumber))
    {
        // The control just taught is still moving: its next message is not the next row's.
        showTeachPrompt();
        return;
    }
    else
    {
        const auto row = (size_t)juce::jlimit (0, kTeachRows - 1, teachStep);
        teachChannels[row] = (word >> 16) & 0xff;
        teachNumbers[row] = number;
        teachLastCapture = word;
        ++teachStep;
    }
    if (teachStep < kTeachRows)
        showTeachPrompt();
    else
        finishTeach (true);
}

void QUAVAudioProcessorEditor::showMidiMonitor()
{
    const int count = audioProcessor.midiMonitorCount.load();
    if (count == midiInSeen)
        return;
    midiInSeen = count;
    // Only the last change between two ticks is shown.
    const int message = audioProcessor.midiMonitorMessage.load();
    showStatusLine ("MIDI IN  |  CH " + juce::String ((message >> 16) & 0xff) + "  CC " +
                    juce::String ((message >> 8) & 0xff) + " = " + juce::String (message & 0xff) + "  |  " +
                    routeText (audioProcessor.midiActivityKind.load()));
}

void QUAVAudioProcessorEditor::reportMidiLearn()
{
    // The channel is published last, so a channel taken here comes with its other fields.
    const int channel = audioProcessor.learnResult[0].exchange (-1);
    if (channel < 1)
        return;
    const int number = audioProcessor.learnResult[1].load();
    const int track = audioProcessor.learnResult[2].load();
    const int target = audioProcessor.learnResult[3].load();

    if (auto* armed = armedLearnControl.getComponent())
    {
        armed->getProperties().set ("quavLearnArmed", false);
        armed->repaint();
    }
    armedLearnControl = nullptr;

    juce::String ending;
    if (track == quav::learn::kFollowScope)
        ending = " (follows the selected track)";
    else if (track >= 0 && track < quav::kNumTracks)
        ending = "  |  T" + juce::String (track + 1) + " ONLY";
    showStatusLine ("MIDI LEARNED  |  " + quav::learn::controlDisplayName (track, target) + "  <-  CC " +
                    juce::String (number) + " / CHANNEL " + juce::String (channel) + ending);
    refreshMidiLinks();
    // The new link is saved with the project: one undo step of its own, so the next edit's
    // step does not take it along.
    pushHistory();
}

void QUAVAudioProcessorEditor::repaintArmedLearnControl()
{
    // The look-and-feel draws the armed mark pulsing with the time.
    if (auto* armed = armedLearnControl.getComponent())
        armed->repaint();
}

void QUAVAudioProcessorEditor::takeControllerTemplateRequest()
{
    const int requested = audioProcessor.controllerTemplateRequest.exchange (-1);
    if (requested >= 0)
        selectControllerTemplate (requested);
}
