// Guards the release of chords held in the play view's CHORDS mode: a chord whose key is
// still down when the view is hidden (the mixer opened, K pressed) must be let go then, as
// the view sees no key go up or mouse let go afterwards; and a chord let go after another
// track was selected must release the track it was struck on. Either fault leaves a chord
// ringing for ever.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
struct Queued
{
    int kind, track;
};

struct ChordsOnPanel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();
    PanelPointer pointer { h };
    QuavPlayView* view = nullptr;
    bool keyHeld = false;

    ChordsOnPanel()
    {
        pointer.click (centreOf (e, e.keysButton));
        view = e.playView.get();
        if (view == nullptr || ! view->isShowing())
            return;
        pointer.click (centreOf (e, view->modeKeys[(size_t)QuavPlayView::chordPads]));
        // The physical key state, as the platform would answer it.
        view->isKeyDown = [this] (int code) { return keyHeld && code == '1'; };
        taken();
    }

    bool ready() const { return view != nullptr && view->isShowing() && view->mode == QuavPlayView::chordPads; }

    // The key 1 goes down in the view: the first chord pad.
    void holdKeyOne()
    {
        quav::test::giveKeyboardFocus (*view);
        keyHeld = true;
        h.pressKey (juce::KeyPress ('1', {}, '1'));
    }

    // The key goes up, as the window system reports it.
    void letGoOfKeyOne()
    {
        keyHeld = false;
        h.peer().handleKeyUpOrDown (false);
        h.pump (10);
    }

    juce::Point<int> padCentre (int i) const { return e.getLocalArea (view, view->padBounds (i)).getCentre(); }

    std::vector<Queued> taken()
    {
        std::vector<Queued> events;
        p.playQueue.drain ([&] (const PlayQueueEvent& ev) { events.push_back ({ ev.kind, ev.track }); });
        return events;
    }

    std::vector<int> releasedTracks()
    {
        std::vector<int> tracks;
        for (const auto& ev : taken())
            if (ev.kind == pqRelease)
                tracks.push_back (ev.track);
        return tracks;
    }
};

void pressPadOne (ChordsOnPanel& c)
{
    c.pointer.press (c.padCentre (0));
    c.h.pump (5);
}
} // namespace

TEST (PlayViewChordRelease, HidingTheViewLetsGoOfAHeldChordOnce)
{
    struct Case
    {
        const char* what;
        std::function<void (ChordsOnPanel&)> strike, hide, letGo;
    };
    const Case cases[] = {
        { "key held, MIXER clicked", [] (ChordsOnPanel& c) { c.holdKeyOne(); },
          [] (ChordsOnPanel& c) { c.pointer.click (centreOf (c.e, c.e.mixerButton)); },
          [] (ChordsOnPanel& c) { c.letGoOfKeyOne(); } },
        { "key held, MAIN clicked", [] (ChordsOnPanel& c) { c.holdKeyOne(); },
          [] (ChordsOnPanel& c) { c.pointer.click (centreOf (c.e, c.e.mainButton)); },
          [] (ChordsOnPanel& c) { c.letGoOfKeyOne(); } },
        { "pad held with the mouse, K pressed", pressPadOne,
          [] (ChordsOnPanel& c) { c.h.pressKey (juce::KeyPress ('k', {}, 'k')); },
          [] (ChordsOnPanel& c) { c.pointer.release(); } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        ChordsOnPanel c;
        ASSERT_TRUE (c.ready());
        k.strike (c);
        const auto struck = c.taken();
        ASSERT_EQ (struck.size(), 1u);
        EXPECT_EQ (struck[0].kind, pqChordTrigger);
        EXPECT_EQ (struck[0].track, 0);

        k.hide (c);
        ASSERT_FALSE (c.view->isVisible());
        EXPECT_EQ (c.releasedTracks(), std::vector<int> { 0 }) << "hiding lets the chord go";

        k.letGo (c);
        EXPECT_TRUE (c.releasedTracks().empty()) << "and the later key-up or release sends nothing more";
    }
}

TEST (PlayViewChordRelease, TheReleaseGoesToTheTrackTheChordWasStruckOn)
{
    ChordsOnPanel c;
    ASSERT_TRUE (c.ready());
    c.holdKeyOne();
    ASSERT_EQ (c.taken().size(), 1u);

    // Another track selected while the key is held; the view follows it.
    c.pointer.click (centreOf (c.e, c.e.trackPads[6]));
    ASSERT_EQ (c.e.selectedTrack, 6);
    ASSERT_TRUE (WAIT_UNTIL (c.view->track == 6));

    // The click gave the keyboard focus to the pad: the view sees no key-up of its own and
    // must notice the key went up all the same.
    c.letGoOfKeyOne();
    std::vector<int> released;
    EXPECT_TRUE (quav::test::waitUntil ("the held key's track to be let go",
                                        [&]
                                        {
                                            released = c.releasedTracks();
                                            return ! released.empty();
                                        }));
    EXPECT_EQ (released, std::vector<int> { 0 });

    // A pad held with the mouse likewise lets go of its own track.
    c.pointer.press (c.padCentre (2));
    c.h.pump (5);
    const auto struck = c.taken();
    ASSERT_EQ (struck.size(), 1u);
    EXPECT_EQ (struck[0].track, 6);
    c.e.selectTrack (9);
    c.view->refreshTrack();
    c.pointer.release();
    EXPECT_EQ (c.releasedTracks(), std::vector<int> { 6 });
}
