// Guards MIDI learn from the panel: a right-click that opens no menu or the wrong one, an
// arming that links the wrong scope, track or id, a capture that is not reported or leaves
// the knob marked as waiting, a forget that removes links of other tracks, the EQ key
// learning the wrong switch on the MASTER page, and a fader whose link shows no mark.
#include "editor/learn/MidiLearnLinks.h"
#include "editor/learn/SwitchLearnEntry.h"
#include "editor/shell/UiSettings.h"
#include "processor/host/ControllerMap.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using Editor = QUAVAudioProcessorEditor;

namespace
{
// Runs one controller message through the processor's MIDI input on the calling thread, so its
// effect on the tables can be read right after. The channel counts from 1, as JUCE does.
void sendController (QUAVAudioProcessor& p, int channel, int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 0);
    p.processMidiInput (midi);
}

// Finds the knob that edits a parameter of the selected track. Targets with a track of 0 or more
// belong to one fixed track and are skipped.
juce::Slider& knobOf (Editor& e, int param)
{
    for (const auto& target : e.lockTargets)
        if (target.param == param && target.track < 0)
            return *target.slider;
    // A reference has to be returned even on failure, so the test is marked failed and goes on
    // with the first knob. This needs at least one lock target.
    ADD_FAILURE() << "no knob for row " << param;
    return *e.lockTargets.front().slider;
}

// Item id -> text of a menu, in order (section headers left out).
std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    // The iterator stands before the first item until next() is called, and it does not enter
    // submenus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSectionHeader && ! it.getItem().isSeparator)
            items.emplace_back (it.getItem().itemID, it.getItem().text);
    return items;
}

// Reads the link text the editor keeps as a property of the component. A component without the
// property gives an empty string, which the tests read as no mark.
juce::String markOf (const juce::Component& c)
{
    return c.getProperties()["quavMidiLink"].toString();
}

// Takes a channel from 1 to 16, while the table index counts channels from 0. An entry of 0 means
// nothing is linked.
int entryAt (const QUAVAudioProcessor& p, int channel, int number)
{
    return p.midiLearn[(size_t)quav::midiTableIndex (channel - 1, number)].load();
}
} // namespace

// Follows one link from the menu through arming and capture to the report, checking the menu items
// at each stage.
TEST (EditorMidiLearn, ArmingTrackThreeOnCutoffLinksTheNextControllerThere)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Track indices count from 0, so this is the track that the menus and the status line call T3.
    e.selectTrack (2);
    auto& cutoff = knobOf (e, quav::tpCutoff);
    const auto control = e.learnControlFor (cutoff);
    ASSERT_TRUE (control.has_value());

    using Items = std::vector<std::pair<int, juce::String>>;
    EXPECT_EQ (itemsOf (e.midiLearnMenu (*control)),
               (Items { { 1, "MIDI LEARN  -  follows the selected track" }, { 2, "MIDI LEARN  -  T3 only" } }));

    // Choice 2 is the "T3 only" item of the menu checked above.
    e.applyMidiLearnChoice (*control, &cutoff, 2);
    EXPECT_TRUE (p.learnArmed.load());
    EXPECT_TRUE ((bool)cutoff.getProperties()["quavLearnArmed"]);
    // The cancel item is the last one while a learn is armed. It is gone again in the menu checked
    // after the capture.
    EXPECT_EQ (itemsOf (e.midiLearnMenu (*control)).back(), (std::pair<int, juce::String> { 5, "CANCEL MIDI LEARN" }));

    sendController (p, 2, 20, 90);
    h.tick();
    // Channel 2, controller 20 lies at (2 - 1) x 128 + 20 = 148. The entry packs the scope in the
    // low byte, the track counted from 1 in the next byte and the parameter id from bit 16 up.
    EXPECT_EQ (p.midiLearn[148].load(), 2 | (3 << 8) | (quav::tpCutoff << 16));
    EXPECT_EQ (markOf (cutoff), "CC 20 / ch 2");
    EXPECT_FALSE ((bool)cutoff.getProperties()["quavLearnArmed"]);
    EXPECT_EQ (e.statusLabel.getText(), "MIDI LEARNED  |  " + control->name + "  <-  CC 20 / CHANNEL 2  |  T3 ONLY");
    EXPECT_EQ (itemsOf (e.midiLearnMenu (*control)), (Items { { 1, "MIDI LEARN  -  follows the selected track" },
                                                              { 2, "MIDI LEARN  -  T3 only" },
                                                              { 4, "FORGET MIDI  (CC 20, channel 2, T3 only)" } }));

    // The report is taken once: a later tick writes nothing over the status line.
    e.statusLabel.setText ("later", juce::dontSendNotification);
    h.tick();
    EXPECT_EQ (e.statusLabel.getText(), "later");
}

// FORGET on a track knob clears the link that follows the selection and the one fixed to the
// selected track, but not those of other tracks or the global one. On a master knob it clears only
// the global link.
TEST (EditorMidiLearn, ForgetRemovesWhatTheMenusScopeCovers)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (2);
    auto& cutoff = knobOf (e, quav::tpCutoff);
    const auto trackControl = *e.learnControlFor (cutoff);
    ASSERT_FALSE (e.globalKnobTargets.empty());
    auto& masterKnob = *e.globalKnobTargets.front().slider;
    const auto masterControl = *e.learnControlFor (masterKnob);
    ASSERT_TRUE (masterControl.global);

    struct Case
    {
        const char* what;
        // References to the controls and sliders above, which must outlive the table of cases.
        const quav::LearnControl& control;
        juce::Slider& slider;
        bool followKept, track3Kept, track5Kept, globalKept;
    };
    const Case cases[] = {
        { "track knob", trackControl, cutoff, false, false, true, true },
        { "master knob", masterControl, masterKnob, true, true, true, false },
    };
    for (const auto& c : cases)
    {
        const int id = c.control.id;
        // All four links carry the same id, so only their scope and track can decide which of them
        // go. Fixed tracks are stored counting from 1, which makes 3 the selected track.
        p.midiLearn[1].store (quav::learnCode (quav::lsSelectedTrack, 0, id));
        p.midiLearn[2].store (quav::learnCode (quav::lsFixedTrack, 3, id));
        p.midiLearn[3].store (quav::learnCode (quav::lsFixedTrack, 5, id));
        p.midiLearn[4].store (quav::learnCode (quav::lsGlobal, 0, id));
        e.applyMidiLearnChoice (c.control, &c.slider, 4);
        EXPECT_EQ (p.midiLearn[1].load() != 0, c.followKept) << c.what;
        EXPECT_EQ (p.midiLearn[2].load() != 0, c.track3Kept) << c.what;
        EXPECT_EQ (p.midiLearn[3].load() != 0, c.track5Kept) << c.what;
        EXPECT_EQ (p.midiLearn[4].load() != 0, c.globalKept) << c.what;
        EXPECT_EQ (e.statusLabel.getText(), "MIDI  |  " + c.control.name + "  |  FORGOTTEN") << c.what;
        // Links that survived on purpose are cleared here, or they would count as kept in the next
        // case.
        for (auto& entry : p.midiLearn)
            entry.store (0);
    }
}

TEST (EditorMidiLearn, CancelClearsTheArmingAndTheMark)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& cutoff = knobOf (e, quav::tpCutoff);
    const auto control = *e.learnControlFor (cutoff);
    // Choice 1 arms for the selected track, whichever it is, and so the learn track is -1 and not
    // an index.
    e.applyMidiLearnChoice (control, &cutoff, 1);
    ASSERT_TRUE (p.learnArmed.load());
    EXPECT_EQ (p.learnTrack.load(), -1);

    // Cancelled from a switch's menu: the knob no longer waits either.
    e.applySwitchLearnChoice (e.switchLearnControl (e.switchTargets[0]), 5);
    EXPECT_FALSE (p.learnArmed.load());
    EXPECT_FALSE ((bool)cutoff.getProperties()["quavLearnArmed"]);
    EXPECT_EQ (e.statusLabel.getText(), "MIDI LEARN  |  CANCELLED");

    // A controller that arrives after the cancel would still be captured if any part of the arming
    // were left.
    sendController (p, 1, 40, 100);
    h.tick();
    EXPECT_EQ (entryAt (p, 1, 40), 0) << "nothing is linked after a cancel";
}

// The same key stands for two switches, and the page in view decides which. Off the MASTER page it
// learns id 215 with track -1, on it id 227 with track -2.
TEST (EditorMidiLearn, TheEqKeyLearnsTheMasterEqOnTheMasterPage)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    struct Case
    {
        int page, id, track;
    };
    // The order matters: the last case leaves the editor on the MASTER page, which the learning
    // further down relies on.
    for (const auto& c : { Case { quav::pageEq, 215, -1 }, Case { quav::pageMaster, 227, -2 } })
    {
        e.currentPage = c.page;
        const auto entry = quav::switchLearnEntry (e, e.eqOnKey);
        ASSERT_TRUE (entry.has_value());
        EXPECT_EQ (entry->switchId, c.id);
        EXPECT_EQ (entry->track, c.track);
    }
    EXPECT_FALSE (quav::switchLearnEntry (e, e.originalKey).has_value()) << "a key outside the list learns nothing";

    const auto master = e.switchLearnControl (*quav::switchLearnEntry (e, e.eqOnKey));
    // Choice 3 arms a global link, so the stored code has the global scope and track 0.
    e.applySwitchLearnChoice (master, 3);
    sendController (p, 4, 60, 127);
    EXPECT_EQ (entryAt (p, 4, 60), quav::learnCode (quav::lsGlobal, 0, 227));
    h.tick();
    EXPECT_EQ (e.statusLabel.getText(), "MIDI LEARNED  |  MASTER EQ ON  <-  CC 60 / CHANNEL 4");
}

// Goes through real mouse events and the open menu instead of calling the choice directly.
TEST (EditorMidiLearn, RightClickOnAKnobOpensItsMenuAndArmsFromIt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (0);
    // The fader of the fourth track while the first is selected: the menu must offer T4, the
    // fader's own track.
    auto& volume = e.volumeSliders[3];
    // The harness takes mouse positions in the editor's coordinates, so the centre of the fader is
    // converted first.
    const auto centre = e.getLocalArea (&volume, volume.getLocalBounds()).getCentre();
    h.mouseDown (centre, true);
    h.mouseUp (centre);
    ASSERT_TRUE (quav::test::pickMenuItem ({ "MIDI LEARN  -  T4 only" }));
    // The picked item reaches the editor through the message loop, so the loop has to run before
    // the arming can be seen.
    h.pump();
    EXPECT_TRUE (p.learnArmed.load());
    // The armed track counts from 0, unlike the track inside a stored link code: T4 is 3 here.
    EXPECT_EQ (p.learnTrack.load(), 3);
    EXPECT_EQ (p.learnTarget.load(), quav::tpVolume);

    // Learned under the VOLUME row, the fader still shows its link.
    sendController (p, 1, 7, 10);
    h.tick();
    EXPECT_EQ (markOf (volume), "CC 7 / ch 1");
    h.tick (8);
    EXPECT_EQ (markOf (volume), "CC 7 / ch 1") << "the eighth-tick pass keeps the mark";
}

// Writes links straight into the table and compares the marks of the cutoff knob, which shows the
// selected track, and of the pan slider of track 2, which belongs to that track whatever is
// selected.
TEST (EditorMidiLearn, MarksNameTheLinkAndFollowTheTable)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Selects T6, so the link fixed to track 6 marks the cutoff knob and the one fixed to track 7
    // does not.
    e.selectTrack (5);
    auto& cutoff = knobOf (e, quav::tpCutoff);

    struct Case
    {
        int code, channel, number;
        juce::String cutoffMark, panMark;
    };
    const Case cases[] = {
        { quav::learnCode (quav::lsSelectedTrack, 0, quav::tpCutoff), 3, 14,
          "CC 14 / ch 3 (follows the selected track)", "" },
        { quav::learnCode (quav::lsFixedTrack, 6, quav::tpCutoff), 1, 2, "CC 2 / ch 1", "" },
        { quav::learnCode (quav::lsFixedTrack, 7, quav::tpCutoff), 1, 2, "", "" }, // another track's link
        { quav::learnCode (quav::lsFixedTrack, 2, quav::kLearnTargetPan), 16, 127, "", "CC 127 / ch 16" },
        { quav::learnCode (quav::lsGlobal, 0, quav::tpCutoff), 2, 9, "", "" }, // a master knob's link
    };
    for (const auto& c : cases)
    {
        // Each case starts from an empty table, so a mark left over from the case before shows as
        // a failure.
        for (auto& entry : p.midiLearn)
            entry.store (0);
        p.midiLearn[(size_t)quav::midiTableIndex (c.channel - 1, c.number)].store (c.code);
        e.refreshMidiLinks();
        EXPECT_EQ (markOf (cutoff), c.cutoffMark) << c.code;
        EXPECT_EQ (markOf (e.panSliders[1]), c.panMark) << c.code;
    }
}

TEST (EditorMidiLearn, TheMonitorLineNamesTheRouteAndSkipsTeachCaptures)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Links channel 1, controller 90 in advance, so the first case below is reported as a learned
    // link.
    p.midiLearn[(size_t)quav::midiTableIndex (0, 90)].store (quav::learnCode (quav::lsSelectedTrack, 0, quav::tpPitch));

    struct Case
    {
        int channel, number, value;
        const char* line;
    };
    // One case for each route: a learned link, a controller the template handles, and one that
    // neither takes.
    const Case cases[] = {
        { 1, 90, 64, "MIDI IN  |  CH 1  CC 90 = 64  |  MIDI LEARN" },
        { 1, 5, 127, "MIDI IN  |  CH 1  CC 5 = 127  |  CONTROLLER TEMPLATE" },
        { 9, 100, 3, "MIDI IN  |  CH 9  CC 100 = 3  |  NOT LINKED: right-click a knob > MIDI LEARN" },
    };
    for (const auto& c : cases)
    {
        sendController (p, c.channel, c.number, c.value);
        // The monitor line is written by the refresh tick, so each message gets its own tick
        // before the text is read.
        h.tick();
        EXPECT_EQ (e.statusLabel.getText(), c.line);
    }

    e.statusLabel.setText ("quiet", juce::dontSendNotification);
    // While teaching is armed the next controller belongs to the teach capture, and the status
    // line must keep its text.
    p.teachArmed.store (true);
    sendController (p, 2, 33, 1);
    h.tick();
    EXPECT_EQ (e.statusLabel.getText(), "quiet");
}

// The request is used once: the tick applies template 3, puts the request back to -1 and writes
// the choice to the UI settings. Without the reset the same request would be waiting again at the
// next tick.
TEST (EditorMidiLearn, TheSurfacesTemplateButtonSelectsAndStoresTheTemplate)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.controllerTemplateRequest.store (3);
    h.tick();
    EXPECT_EQ (p.controllerTemplate.load(), 3);
    EXPECT_EQ (p.controllerTemplateRequest.load(), -1);
    EXPECT_EQ (e.statusLabel.getText(), "LAUNCH CONTROL XL 3  |  TEMPLATE FX");
    EXPECT_EQ (quav::readUiSettings().controllerTemplate, 3);
}
