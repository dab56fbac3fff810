// Guards what the user does on the sonic map: arrows that step and flash, BACK that must
// bring the track back whole, MORE LIKE THIS and its memory of 24 tries, surfing paced by
// the timer, MAP REC that must let its pool slot go after the press (and after hiding)
// and tell the editor once, a full pool, chips, + POOL, the dot menu and dragging a dot out.
#include "tests/gui/SonicMapHarness.h"

#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using quav::test::SonicMapHarness;

namespace
{
// Three dots on a row with real files behind them: dark, middle, bright.
struct ThreeTones
{
    // Writes tones of 2000, 3000 and 4000 frames at 200, 400 and 600 Hz, then lays down dots with
    // the same names. File i belongs to dot i, and dot 1 sits in the middle, which is where the
    // first arrow press lands.
    explicit ThreeTones (SonicMapHarness& h)
    {
        for (int i = 0; i < 3; ++i)
            files.add (h.writeTone ("tone" + juce::String (i) + ".wav", 2000 + 1000 * i, 200.0 * (i + 1)));
        h.setDots (
            { h.dot (0.0f, 0.5f, "tone0.wav"), h.dot (0.5f, 0.5f, "tone1.wav"), h.dot (1.0f, 0.5f, "tone2.wav") });
    }
    juce::Array<juce::File> files;
};

// Counts exact matches, for the tests where a callback that comes twice is as wrong as one that
// never comes.
int countOf (const juce::StringArray& calls, const juce::String& call)
{
    int n = 0;
    for (const auto& c : calls)
        n += c == call ? 1 : 0;
    return n;
}
} // namespace

TEST (SonicMapKeys, ArrowsStepWithARingAndTheBrightestHasNowhereToGo)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);

    // No current dot: the one nearest the middle, whatever the arrow.
    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (m.currentDot, 1);
    EXPECT_EQ (m.flashDot, 1);
    // The injected clock stands still at 10000 here, so the ring must last until exactly 10800.
    EXPECT_DOUBLE_EQ (m.flashUntilMs, h.now + 800.0);
    EXPECT_EQ (h.processor.getTrackSamplePath (0), tones.files[1].getFullPathName());
    EXPECT_TRUE (m.trialActive);

    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (m.currentDot, 2);
    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::rightKey))) << "consumed though nothing is found";
    EXPECT_EQ (m.currentDot, 2);
    EXPECT_EQ (h.processor.getTrackSamplePath (0), tones.files[2].getFullPathName());
    // A key the map has no use for must come back unconsumed, so that others can handle it.
    EXPECT_FALSE (h.pressKey (juce::KeyPress ('x', 0, 'x')));
}

TEST (SonicMapKeys, EscapeTakesTheTrialBackAndAnEmptyTrackIsClearedAgain)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    h.pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    // A second step within the same trial: Escape must return to the empty track from before the
    // first step, not to the middle dot.
    h.pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_TRUE (h.processor.hasTrackSample (0));

    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (m.trialActive);
    EXPECT_EQ (m.currentDot, -1);
    EXPECT_FALSE (h.processor.hasTrackSample (0));
    EXPECT_FALSE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey))) << "no trial: Escape goes on to the browser";
}

// A plain reload of the old file would lose the window, the free slices and the pitches.
TEST (SonicMapKeys, BackBringsTheWindowAndSlicesBack)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // This file is not among the dots, so finding its path on the track after BACK proves that it
    // was restored.
    const auto mine = h.writeTone ("mine.wav", 20000, 330.0);
    ASSERT_TRUE (h.processor.loadTrackSample (0, mine.getFullPathName()));
    h.processor.setQuavWindow (0, 0.2f, 0.9f);
    h.processor.setSliceMode (0, quav::sliceFree);
    ASSERT_GE (h.processor.addFreeSlice (0, 0.42f), 0);
    h.processor.slicePitch[3].store (4.0f);
    const auto slicesBefore = h.processor.getSliceStarts (0);

    h.pressKey (juce::KeyPress (juce::KeyPress::upKey));
    ASSERT_TRUE (m.trialActive);
    // The trial has to reset the window first; otherwise finding 0.2 again after BACK would prove
    // nothing.
    ASSERT_FLOAT_EQ (h.processor.getQuavStart (0), 0.0f);
    // triggerClick only posts the click, so the loop must run before the result can be checked.
    m.backKey.triggerClick();
    h.pump (20);

    EXPECT_EQ (h.processor.getTrackSamplePath (0), mine.getFullPathName());
    EXPECT_FLOAT_EQ (h.processor.getQuavStart (0), 0.2f);
    EXPECT_FLOAT_EQ (h.processor.getQuavEnd (0), 0.9f);
    EXPECT_EQ (h.processor.getSliceStarts (0), slicesBefore);
    EXPECT_FLOAT_EQ (h.processor.slicePitch[3].load(), 4.0f);
    // One call for the trial and one for the way back.
    EXPECT_EQ (countOf (h.calls, "trackSoundChanged"), 2);
}

TEST (SonicMapKeys, ReturnKeepsAndHandsTheFileToTheBrowser)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // With no current dot, the down arrow also picks the middle dot, hence files[1] below.
    h.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (m.trialActive);
    EXPECT_TRUE (h.calls.contains ("sample " + tones.files[1].getFullPathName()));
}

TEST (SonicMapMoreLikeThis, OnlyTheLast24TriesAreSkipped)
{
    SonicMapHarness h;
    auto& m = h.map();
    std::vector<QuavSonicMap::MapDot> dots;
    // On a row, 0.04 apart, except that dot 0 sits just left of dot 1.
    for (int i = 0; i < 26; ++i)
        dots.push_back (h.dot (i == 0 ? 0.03f : static_cast<float> (i) / 25.0f, 0.5f, "d" + juce::String (i) + ".wav"));
    h.setDots (dots);

    // Try dots 1..25 in turn; dot 1 then falls out of the memory of 24.
    for (int i = 1; i <= 25; ++i)
        m.stepTo (i, false);
    // 25 tries into a memory of 24 leave dots 2 to 25, with the oldest at the front.
    ASSERT_EQ (m.triedDots.size(), 24u);
    EXPECT_EQ (m.triedDots.front(), 2);
    m.stepTo (2, false);
    // From dot 2 at 0.08, dot 1 lies 0.04 away and dot 0 lies 0.05 away, and neither is
    // remembered. With a memory of 25, dot 1 would still be skipped and dot 0 chosen.
    m.findMoreLikeThis();
    EXPECT_EQ (m.currentDot, 1) << "the first dot tried is a candidate again";

    // From dot 1 at 0.04, dot 0 at 0.03 is the closest, and it has not been tried at all.
    EXPECT_TRUE (h.pressKey (juce::KeyPress ('l', 0, 'l')));
    EXPECT_EQ (m.currentDot, 0) << "the nearest untried dot";
}

TEST (SonicMapMouse, SurfingPlaysAtMostOneDotPer70MsAndTheLastOnRelease)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // The press itself plays at once; a drag only notes the dot as pending and leaves it to the
    // timer.
    h.mouseDown (h.centreOf (0));
    EXPECT_EQ (m.currentDot, 0);
    h.mouseDrag (h.centreOf (1));
    EXPECT_EQ (m.pendingDot, 1);
    h.now += 50.0;
    // The timer is called by hand, so the injected clock alone decides: 50 ms is under the gap of
    // 70, and the 80 ms reached below is over it.
    m.timerCallback();
    EXPECT_EQ (m.currentDot, 0) << "too soon after the last step";
    h.now += 30.0;
    m.timerCallback();
    EXPECT_EQ (m.currentDot, 1);

    h.mouseDrag (h.centreOf (2));
    // The clock has not moved since dot 1 was played, so the release must play the pending dot
    // regardless of the gap.
    h.mouseUp (h.centreOf (2));
    EXPECT_EQ (m.currentDot, 2) << "the dot reached last is played on release";
    EXPECT_FALSE (m.trialActive) << "letting go keeps";
    EXPECT_TRUE (h.calls.contains ("sample " + tones.files[2].getFullPathName()));
}

TEST (SonicMapMouse, ClickingTheCurrentDotPlaysItAgainWithoutLoading)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    h.mouseDown (h.centreOf (1));
    h.mouseUp (h.centreOf (1));
    // Empties the queue, and the next line the log, so that only the second click is counted.
    h.takeQueued();
    h.calls.clear();
    h.mouseDown (h.centreOf (1));
    EXPECT_TRUE (m.pressedCurrent);
    h.mouseUp (h.centreOf (1));
    const auto queued = h.takeQueued();
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_EQ (queued[0].kind, quav::pqTrigger);
    // Reloading the sample would report a changed sound; a replay must queue its trigger and
    // nothing more.
    EXPECT_FALSE (h.calls.contains ("trackSoundChanged"));
}

//==============================================================================
namespace
{
// Puts the processor into the state in which a press on the map records: recording on and
// transport running. At 120 BPM a beat lasts 500 ms and a sixteenth 125 ms, and 0.6 of that is the
// 75 ms gap between triggers.
struct Recording
{
    explicit Recording (SonicMapHarness& h)
        : harness (h)
    {
        h.processor.recording.store (true);
        h.processor.transportRunning.store (true);
        h.processor.currentBpm.store (120.0); // 0.6 of a sixteenth: 75 ms
    }
    // Counts the pool triggers since the last call. It drains the whole queue, so events of other
    // kinds are thrown away with them.
    int poolTriggers()
    {
        int n = 0;
        for (const auto& e : harness.takeQueued())
            n += e.kind == quav::pqPoolTrigger ? 1 : 0;
        return n;
    }
    SonicMapHarness& harness;
};
} // namespace

TEST (SonicMapRec, HoldsTheSlotWhilePressedPacesTriggersAndLetsGoOnRelease)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    Recording rec (h);
    // A track other than the default 0, so the checks on slot entry 4 show that the map follows
    // its target.
    h.targetTrack = 4;

    h.mouseDown (h.centreOf (0));
    const int first = h.processor.mapPoolSlot[4].load();
    EXPECT_GE (first, 1);
    EXPECT_EQ (rec.poolTriggers(), 1);
    EXPECT_FALSE (m.trialActive) << "MAP REC tries nothing on the track";
    EXPECT_TRUE (m.mapMessage.startsWith ("MAP REC  |  TONE0  |  POOL "));

    // A second dot within 75 ms takes over the slot but queues no trigger.
    h.mouseDrag (h.centreOf (1));
    // 74 ms is past the 70 ms gap for changing dots but short of the 75 ms gap for triggers, so
    // the dot changes in silence.
    h.now += 74.0;
    m.timerCallback();
    EXPECT_EQ (m.currentDot, 1);
    EXPECT_NE (h.processor.mapPoolSlot[4].load(), first);
    EXPECT_EQ (rec.poolTriggers(), 0);

    // The last dot is reached only at the release: played, then the slot is let go.
    h.mouseDrag (h.centreOf (2));
    // Now 76 ms after the first trigger, so a new one is due, although the last change of dot was
    // only 2 ms ago.
    h.now += 2.0;
    h.mouseUp (h.centreOf (2));
    EXPECT_EQ (m.currentDot, 2);
    EXPECT_EQ (rec.poolTriggers(), 1);
    EXPECT_EQ (h.processor.mapPoolSlot[4].load(), -1);
    // Two triggers were recorded in this one press, yet the editor is told once, at its end.
    EXPECT_EQ (countOf (h.calls, "stepsChanged"), 1);
}

TEST (SonicMapRec, AKeyStepRecordsOnceAndHidingLetsAHeldSlotGo)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    Recording rec (h);

    h.pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (rec.poolTriggers(), 1);
    EXPECT_EQ (h.processor.mapPoolSlot[0].load(), -1) << "a key step holds nothing until some later release";
    EXPECT_EQ (countOf (h.calls, "stepsChanged"), 1);

    // Moves well past both gaps, so the press below is not held back by the key step.
    h.now += 1000.0;
    h.mouseDown (h.centreOf (0));
    ASSERT_GE (h.processor.mapPoolSlot[0].load(), 1);
    // Hiding in the middle of a press has to end the recording as a release would: the slot is let
    // go and the editor told.
    m.setVisible (false);
    EXPECT_EQ (h.processor.mapPoolSlot[0].load(), -1);
    EXPECT_EQ (countOf (h.calls, "stepsChanged"), 2);
    m.setVisible (true);
    // The release arrives after hiding has already closed the press, so it must not report a
    // second time.
    h.mouseUp (h.centreOf (0));
    EXPECT_EQ (countOf (h.calls, "stepsChanged"), 2) << "nothing more was recorded";
}

TEST (SonicMapRec, AFullPoolWritesNothingAndSaysSo)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // Fills every slot from 1 up with files of their own. None is a tone on the map, so the
    // pressed dot cannot find itself already in the pool.
    for (int slot = 1; slot <= quav::kNumPoolSlots; ++slot)
        ASSERT_TRUE (h.processor.loadPoolSlot (
            slot, h.writeTone ("pool/p" + juce::String (slot) + ".wav", 64, 500.0).getFullPathName()));
    Recording rec (h);
    h.mouseDown (h.centreOf (1));
    EXPECT_EQ (m.mapMessage, "MAP REC  |  THE POOL IS FULL (64)  |  BROWSE > POOL TO MAKE ROOM");
    // The press is refused before the dot becomes current, so the map does not show a dot that was
    // not recorded.
    EXPECT_EQ (m.currentDot, -1);
    EXPECT_LE (h.processor.mapPoolSlot[0].load(), 0);
    EXPECT_EQ (rec.poolTriggers(), 0);
    h.mouseUp (h.centreOf (1));
    EXPECT_EQ (countOf (h.calls, "stepsChanged"), 0);
}

//==============================================================================
TEST (SonicMapMouse, ChipsFilterByTypeAndAClickAgainShowsAll)
{
    SonicMapHarness h;
    auto& m = h.map();
    h.setDots ({ h.dot (0.2f, 0.5f, "k.wav", 0.2f, 1), h.dot (0.8f, 0.5f, "s.wav", 0.2f, 2) });
    h.map().createComponentSnapshot (m.getLocalBounds()); // paints, which places the chips
    ASSERT_EQ (m.typeChips.size(), 2u);
    const auto& snare = m.typeChips[0];
    EXPECT_EQ (snare.type, 2) << "chips run from the highest type, right to left";
    // Worked out before the clicks, because snare refers into a list that painting fills and may
    // fill anew.
    const juce::Point<int> chipCentre (snare.x + snare.width / 2, snare.y + snare.height / 2);

    h.mouseDown (chipCentre);
    h.mouseUp (chipCentre);
    EXPECT_EQ (m.onlyType, 2);
    EXPECT_EQ (m.mapMessage, "ONLY SNARE  |  CLICK IT AGAIN = ALL");
    // The search starts exactly on the dot's centre with a reach of 40 pixels, so only the type
    // filter can make it miss.
    EXPECT_EQ (m.dotAt (h.centreOf (0).toFloat(), 40.0f), -1) << "a KICK cannot be picked now";

    h.mouseDown (chipCentre);
    h.mouseUp (chipCentre);
    EXPECT_EQ (m.onlyType, 0);
    EXPECT_EQ (m.mapMessage, "EVERY TYPE");
}

TEST (SonicMapPool, PlusPoolNeedsADotAndThenPoolsIt)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // No dot is current yet, so the key must ask for one and leave the pool alone.
    m.plusPoolKey.triggerClick();
    h.pump (20);
    EXPECT_EQ (m.mapMessage, "PRESS A DOT FIRST");

    m.stepTo (1, false);
    m.plusPoolKey.triggerClick();
    h.pump (20);
    EXPECT_EQ (m.mapMessage, "TONE1 IS IN THE POOL");
    EXPECT_TRUE (h.calls.contains ("pool tone1.wav"));

    // Without a callback the map must treat the file as refused. Menu result 3 is the pool entry,
    // applied here to dot 0.
    m.addFileToPool = nullptr;
    m.applyDotMenuResult (3, 0);
    EXPECT_EQ (m.mapMessage, "THE POOL IS FULL");
}

TEST (SonicMapMenu, NamesTheDotAndTheTargetTrack)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    // Tracks count from 0 in the code and from 1 in the texts, so track 2 reads T3 in the menu.
    h.targetTrack = 2;
    juce::StringArray texts;
    const auto menu = m.makeDotMenu (1);
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        texts.add (it.getItem().text);
    EXPECT_EQ (texts.joinIntoString ("|"), "TONE1|HEAR IT ON T3|LOAD TO T3|ADD TO THE POOL|SHOW IN FILES");

    // Result 2 is LOAD: the file goes to the target track and is handed to the browser, and no
    // trial is left that Escape could take back.
    m.applyDotMenuResult (2, 1);
    EXPECT_EQ (h.processor.getTrackSamplePath (2), tones.files[1].getFullPathName());
    EXPECT_FALSE (m.trialActive) << "LOAD keeps the sound";
    EXPECT_TRUE (h.calls.contains ("sample " + tones.files[1].getFullPathName()));
}

// Pressing a dot and leaving the frame: the track gets its old sound back and the dot
// travels as a file drag.
TEST (SonicMapMouse, DraggingOutOfTheFrameTakesTheTrialBackAndDragsTheFile)
{
    SonicMapHarness h;
    auto& m = h.map();
    ThreeTones tones (h);
    h.mouseDown (h.centreOf (2));
    ASSERT_TRUE (m.trialActive);
    // This point is still inside the map component but outside the frame around the dots, and
    // crossing that frame is what turns surfing into a drag.
    h.mouseDrag ({ 5, 5 });
    EXPECT_TRUE (m.draggingOut);
    EXPECT_FALSE (m.trialActive);
    // The track was empty before the press, so taking the trial back has to clear it.
    EXPECT_FALSE (h.processor.hasTrackSample (0));
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&m);
    ASSERT_NE (container, nullptr);
    EXPECT_TRUE (container->isDragAndDropActive());
    // The prefix marks the text as a file path, so it must stay in step with whatever reads the
    // drag.
    EXPECT_EQ (container->getCurrentDragDescription().toString(), "quavfile:" + tones.files[2].getFullPathName());
    EXPECT_EQ (m.mapMessage, "DROP TONE2 ON A PAD, THE POOL KEY, A KIT PAD OR THE DAW");
    // Releasing ends the drag, and the loop then runs so that the drag is finished before the
    // harness destroys its window.
    h.mouseUp ({ 5, 5 });
    h.pump (20);
}
