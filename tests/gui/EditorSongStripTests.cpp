// Guards the song strip by mouse through the window: SONG starting a list whose first parts
// have no scenes or naming the wrong next scene for a single looping part, SONG that does
// not stop everything it started, SONG REC that stays armed after the key that ends it or
// commits a take twice, a take reported more than once or not as exactly one undo step, and
// wheel edits that leave a part outside 1..64 cycles or scroll past the list.
#include "editor/scenes/SceneStripGeometry.h"
#include "look/Fonts.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
using Mods = juce::ModifierKeys;
// The two sizes every geometry call below needs, so that each click is aimed at a key or chip by
// the same strip geometry and no pixel position is written into a test.
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;

juce::String status (QUAVAudioProcessorEditor& e)
{
    return e.statusLabel.getText();
}

juce::Point<int> songKey()
{
    return scenestrip::songKeyBounds (kW, kH).getCentre();
}

juce::Point<int> recKey()
{
    return scenestrip::recKeyBounds (kW, kH).getCentre();
}

// A slot is a place on the screen, not an index into the list: with the strip scrolled by n, slot
// s shows entry n + s.
juce::Point<int> chip (int slot)
{
    return scenestrip::chipBounds (slot).getCentre();
}

// Two visits of a SONG REC take as the processor's timer logs them: A for four loops of
// 16 steps, then B for two.
void playTake (QUAVAudioProcessor& p)
{
    // Held over all three writes, so that no other holder of this lock sees a visit without the
    // position that closes the take.
    const juce::ScopedLock lock (p.songRecordLock);
    p.songTake.push_back ({ 0, 0.0, 16.0 });
    p.songTake.push_back ({ 1, 64.0, 16.0 });
    // The second visit has no successor to end it, so this position does: A runs from 0 to 64, 64
    // / 16 = 4 cycles, and B from 64 to 96, 32 / 16 = 2 cycles.
    p.songTakePosition = 96.0;
}

// Each pair is a scene and its cycles. MORPH is off in every part, so a list compared with this
// one must have it off as well.
std::vector<SongEntry> entriesOf (std::initializer_list<std::pair<int, int>> parts)
{
    std::vector<SongEntry> list;
    for (const auto& [scene, cycles] : parts)
        list.push_back ({ scene, cycles, false });
    return list;
}

// The literal is split after each \x97 because a hex escape takes every hex digit that follows it:
// written in one piece, the 4 or the 2 would become part of the escape. The two bytes are the
// UTF-8 form of the multiplication sign.
const juce::String kTwoPartReport = utf8Text ("SONG REC  |  YOUR TAKE IS THE SONG: 2 PARTS  |  A\xc3\x97"
                                              "4 > B\xc3\x97"
                                              "2  |  SONG PLAYS IT, UNDO BRINGS THE OLD LIST BACK");
} // namespace

TEST (EditorSongStrip, RecOnThenOffCommitsOneTakeAsOneUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    p.storeScene (0);
    p.storeScene (1);
    // One part on scene C, unlike anything the take produces, so that the undo at the end has a
    // recognisable list to bring back.
    p.setSongEntries (entriesOf ({ { 2, 1 } }));
    e.armHistory();
    // Both counts are taken after the set-up, so the checks below measure only what the take adds.
    const auto stepsBefore = e.undoHistory.size();
    const int takesBefore = p.songChangeCounter.load();

    mouse.click (recKey());
    ASSERT_TRUE (p.songRecording.load());
    EXPECT_TRUE (status (e).contains ("ARMED") && status (e).contains ("CLICK A SCENE PAD TO BEGIN"));

    playTake (p);
    mouse.click (recKey());
    EXPECT_FALSE (p.songRecording.load()) << "the key that ends the take leaves SONG REC off";
    EXPECT_EQ (p.songChangeCounter.load(), takesBefore + 1);
    EXPECT_EQ (p.getSongEntries(), entriesOf ({ { 0, 4 }, { 1, 2 } }));
    EXPECT_EQ (status (e), kTwoPartReport);

    // Time passes and several ticks run before the steps are counted: a second report or a late
    // extra step from the tick would show up here.
    h.advance (1000.0);
    h.tick (3);
    EXPECT_EQ (e.undoHistory.size(), stepsBefore + 1) << "one take, one report, one undo step";
    EXPECT_EQ (status (e), kTwoPartReport);

    e.undoStep();
    EXPECT_EQ (p.getSongEntries(), entriesOf ({ { 2, 1 } })) << "undo brings the old list back";
}

TEST (EditorSongStrip, RecRefusesWhatItCannotTake)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();

    mouse.click (recKey());
    // The second click ends a take in which no scene was visited, so there is nothing to commit
    // and the change counter stays at 0.
    mouse.click (recKey());
    EXPECT_FALSE (p.songRecording.load());
    EXPECT_EQ (status (e), "SONG REC  |  OFF  |  NOTHING TAKEN - THE SONG LIST IS AS IT WAS");
    EXPECT_EQ (p.songChangeCounter.load(), 0);

    // The flag is set by hand, which makes the editor refuse the key without any scenes or list
    // having to be prepared.
    e.songRunning = true;
    mouse.click (recKey());
    EXPECT_FALSE (p.songRecording.load());
    EXPECT_EQ (status (e), "SONG REC  |  STOP THE SONG FIRST - THEN PLAY THE SCENES BY HAND");
}

TEST (EditorSongStrip, ATakeThatEndsAwayFromTheKeysIsReportedOnceAtTheNextTick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto stepsBefore = e.undoHistory.size();

    // An active scene of -1 means none is being played. That case has to run first: both share one
    // processor, and the second leaves scene 7 stored.
    const struct
    {
        int activeScene;
        bool stored;
    } cases[] = { { -1, false }, { 7, true } };
    for (const auto& c : cases)
    {
        e.selectedScene = c.activeScene;
        // The take is started and ended on the processor and not by the key, so the editor can
        // only learn of it in its tick.
        p.setSongRecording (true);
        playTake (p);
        p.setSongRecording (false); // as the transport stopping does it
        h.tick();
        EXPECT_EQ (status (e), kTwoPartReport);
        EXPECT_EQ (p.scenes.isUsed (7), c.stored) << "the scene being played is kept only when there is one";
        // A marker in the status line: a second report of the same take would overwrite it.
        e.statusLabel.setText ("LATER", juce::dontSendNotification);
        h.tick (2);
        EXPECT_EQ (status (e), "LATER") << "reported once";
    }
    EXPECT_EQ (e.undoHistory.size(), stepsBefore + 2);
}

TEST (EditorSongStrip, SongStartsAndStopsTheList)
{
    // The first three fields set the scene up, starts is the expected outcome, and text is the
    // status line after one click whether the song starts or is refused.
    const struct
    {
        const char* name;
        std::vector<int> storedScenes;
        std::vector<SongEntry> list;
        bool loop;
        bool starts;
        const char* text;
    } cases[] = {
        { "one saved scene, no list",
          { 0 },
          {},
          false,
          false,
          "SONG  |  SAVE TWO SCENES (SHIFT+CLICK A PAD), OR ADD THEM WITH + SONG" },
        { "two saved scenes from A, no list", { 0, 1 }, {}, false, true, "SONG  |  RUN  |  A>B" },
        { "one looping part", { 2 }, { { 2, 1, false } }, true, true, "SONG  |  RUN  |  C>C" },
        { "one part without loop",
          { 2 },
          { { 2, 1, false } },
          false,
          false,
          "SONG  |  THE FIRST TWO PARTS NEED SAVED SCENES (OR ONE PART + LOOP)" },
        { "a part on an empty scene",
          { 0 },
          { { 0, 1, false }, { 4, 1, false } },
          false,
          false,
          "SONG  |  THE FIRST TWO PARTS NEED SAVED SCENES (OR ONE PART + LOOP)" },
    };
    for (const auto& c : cases)
    {
        // A new processor for each case, because scenes stored for one would make the next one
        // start.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        PanelPointer mouse (h);
        auto& e = h.editor();
        for (const int s : c.storedScenes)
            p.storeScene (s);
        p.setSongEntries (c.list);
        p.songLoop.store (c.loop);
        // Scrolled away from the start on purpose, so that the return to 0 when the song starts
        // can be seen.
        e.songScroll = 3;

        mouse.click (songKey());
        EXPECT_EQ (status (e), c.text) << c.name;
        EXPECT_EQ (e.songRunning, c.starts) << c.name;
        EXPECT_EQ (p.songListPlaying.load(), c.starts) << c.name;
        if (! c.starts)
            continue;
        // With no list of its own, the second case relies on the start having made one from the
        // stored scenes; front() on an empty list would be undefined.
        EXPECT_EQ (e.selectedScene, p.getSongEntries().front().scene) << c.name;
        EXPECT_EQ (e.songScroll, 0) << c.name;

        mouse.click (songKey());
        EXPECT_EQ (status (e), "SONG  |  STOP") << c.name;
        EXPECT_FALSE (e.songRunning);
        EXPECT_FALSE (p.songListPlaying.load());
        EXPECT_FALSE (p.songPlaying.load());
        // Both positions use -1 for no part, as 0 is the first part.
        EXPECT_EQ (p.songCurrentEntry.load(), -1);
        EXPECT_EQ (e.songPosition, -1);
    }
}

TEST (EditorSongStrip, SongEndsAnArmedTakeAndReportsItFirst)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    p.storeScene (0);
    p.storeScene (1);
    p.setSongRecording (true);
    playTake (p);

    // One click does three things in order: it ends the take, makes it the song list and starts
    // that list. No list was set before, so the parts checked below can only come from the take.
    mouse.click (songKey());
    EXPECT_FALSE (p.songRecording.load());
    EXPECT_EQ (e.songTakeSeen, p.songChangeCounter.load()) << "the tick must not report the take again";
    EXPECT_TRUE (e.songRunning);
    EXPECT_EQ (p.getSongEntries(), entriesOf ({ { 0, 4 }, { 1, 2 } }));
    EXPECT_EQ (status (e), "SONG  |  RUN  |  A>B");
}

TEST (EditorSongStrip, LoopKeyFlipsTheSongLoop)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    mouse.click (scenestrip::loopKeyBounds (kW, kH).getCentre());
    EXPECT_TRUE (p.songLoop.load());
    EXPECT_EQ (status (h.editor()), "SONG  |  LOOP ON  |  AFTER THE LAST PART IT STARTS AGAIN");
    mouse.click (scenestrip::loopKeyBounds (kW, kH).getCentre());
    EXPECT_FALSE (p.songLoop.load());
    EXPECT_EQ (status (h.editor()), "SONG  |  LOOP OFF  |  THE LAST PART KEEPS PLAYING");
}

TEST (EditorSongStrip, WheelLengthensPartsWithinOneToSixtyFourAndScrollsWithinTheList)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    // The first three parts sit inside, at the lower end and at the upper end of 1..64. Ten parts
    // are more than the strip needs for scrolling to have an effect.
    auto list = entriesOf (
        { { 0, 4 }, { 1, 1 }, { 2, 64 }, { 3, 4 }, { 4, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 }, { 8, 4 }, { 9, 4 } });
    p.setSongEntries (list);

    mouse.wheel (chip (0), 0.0f, 0.2f);
    EXPECT_EQ (p.getSongEntries()[0].cycles, 5);
    EXPECT_EQ (status (e), "SONG PART 1  |  5 CYCLES");
    mouse.wheel (chip (1), 0.0f, -0.2f);
    EXPECT_EQ (p.getSongEntries()[1].cycles, 1) << "never shorter than one cycle";
    EXPECT_EQ (status (e), "SONG PART 2  |  1 CYCLE");
    mouse.wheel (chip (2), 0.0f, 0.2f);
    EXPECT_EQ (p.getSongEntries()[2].cycles, 64) << "never longer than 64";
    // The horizontal amount comes first, and its sign works against the vertical one: +0.2 across
    // takes part 4 from 4 cycles to 3, where +0.2 up would make it 5.
    mouse.wheel (chip (3), 0.2f, 0.0f);
    EXPECT_EQ (p.getSongEntries()[3].cycles, 3) << "a move to the right counts as down";
    mouse.wheel (chip (3), 0.0f, 0.00001f);
    EXPECT_EQ (p.getSongEntries()[3].cycles, 3) << "a move too small to count";
    EXPECT_EQ (e.songScroll, 0);

    mouse.wheel (chip (4), 0.0f, -0.2f, Mods (Mods::shiftModifier));
    EXPECT_EQ (e.songScroll, 1) << "Shift scrolls over a part";
    EXPECT_EQ (p.getSongEntries()[5].cycles, 4);
    // Slot 12 lies past the last part, so the wheel scrolls there without Shift. Twelve moves from
    // 1 would reach 13 if nothing stopped them.
    for (int i = 0; i < 12; ++i)
        mouse.wheel (chip (12), 0.0f, -0.2f);
    EXPECT_EQ (e.songScroll, 6) << "ten parts scroll to six at most";
    mouse.wheel (chip (4), 0.0f, 0.2f);
    EXPECT_EQ (e.songScroll, 5) << "the add chip (entry 10 in slot 4) scrolls back";
    // With the scroll at 5, slot 0 is entry 5, which goes from 4 cycles to 5.
    mouse.wheel (chip (0), 0.0f, 0.2f);
    EXPECT_EQ (p.getSongEntries()[5].cycles, 5) << "slot 0 shows the first part scrolled to";
}
