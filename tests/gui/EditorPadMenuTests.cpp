// Guards the track pad menu and the slice menu on a real editor: paste and swap items that
// are offered without a copy or onto the copied track, pastes that bring the wrong side's
// pattern or sound, a swap that keeps its clipboard, results that push no undo step or (COPY)
// one, and slice removals that lose the steps' slices or the pitches' order. A track that
// plays a sample whose file has gone must not read EMPTY on its pad, menu, strip or
// waveform, nor refuse UNLOAD or SAVE SOUND.
#include "state/Folders.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
// Holds copies of a menu item's text and state, so a test can look at them after the temporary
// menu it came from has been destroyed.
struct Item
{
    juce::String text;
    bool enabled = false;
};

// Keys the top-level items by id, so tests can ask for an action by the same number they pass to
// applyTrackPadChoice or applySliceMenuChoice. Id 0 is skipped because separators and section
// headers carry it. Callers index with operator[], which adds an empty, disabled Item for an id
// the menu lacks.
std::map<int, Item> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items[item.itemID] = { item.text, item.isEnabled };
    return items;
}

// Tracks 3 and 5 (indices 2 and 4) differ in sample, sound and pattern.
struct TwoTracks
{
    TwoTracks()
    {
        // Each value is derived from the index so the two tracks cannot be confused: index 2 gets
        // a 300 Hz sine, cutoff 3000, step 2 on and swing 0.2, while index 4 gets 500 Hz, cutoff
        // 5000, step 4 on and swing 0.4. Later checks rely on these numbers.
        for (const int t : { 2, 4 })
        {
            const auto file = folder.file ("Hit " + juce::String (t) + ".wav");
            EXPECT_TRUE (
                quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (100.0 * (t + 1), 44100.0)));
            EXPECT_TRUE (p.loadTrackSample (t, file.getFullPathName()));
            p.setTrackParam (t, quav::tpCutoff, 1000.0f * (float)(t + 1));
            p.pattern[(size_t)quav::stepIndex (t, t)].store (true);
            p.swing[(size_t)t].store (0.1f * (float)t);
        }
    }
    bool stepOn (int t, int s) const { return p.pattern[(size_t)quav::stepIndex (t, s)].load(); }

    // Declared before the processor, so it is built first and destroyed last: the sample files'
    // folder outlives the processor that loaded them.
    quav::test::TempFolder folder;
    QUAVAudioProcessor p;
};

TEST (EditorPadMenu, PasteAndSwapAreOfferedOnlyWithACopyFromAnotherTrack)
{
    TwoTracks f;
    EditorHarness h (f.p);
    auto& e = h.editor();

    // With no copy made yet, the paste text names no source track and the swap text says what to
    // do first.
    auto items = itemsOf (e.trackPadMenu (4));
    EXPECT_EQ (items[2].text, "PASTE TRACK");
    EXPECT_EQ (items[5].text, "SWAP  (copy another track first)");
    for (const int id : { 2, 3, 4, 5 })
        EXPECT_FALSE (items[id].enabled) << id;
    EXPECT_FALSE (itemsOf (e.trackPadMenu (0))[8].enabled) << "nothing to unload on an empty track";

    // Choice 1 is COPY. Track indices count from 0 and labels from 1, so index 2 appears as T3.
    e.applyTrackPadChoice (2, 1);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK  |  T3 COPIED  |  RIGHT-CLICK ANOTHER PAD > PASTE");
    // The copied track's own pad must still refuse all three pastes and the swap, since source and
    // target would be the same track.
    for (const int id : { 2, 3, 4, 5 })
        EXPECT_FALSE (itemsOf (e.trackPadMenu (2))[id].enabled) << "onto itself, id " << id;
    items = itemsOf (e.trackPadMenu (4));
    EXPECT_EQ (items[2].text, "PASTE TRACK FROM T3  (everything)");
    EXPECT_EQ (items[3].text, "PASTE SOUND ONLY FROM T3  (this pattern stays)");
    EXPECT_EQ (items[4].text, "PASTE PATTERN ONLY FROM T3  (this sound stays)");
    EXPECT_EQ (items[5].text, "SWAP WITH T3");
    // Ids 8 and 11, unload and save sound, do not depend on the copy; they are enabled because T5
    // holds a sample of its own.
    for (const int id : { 2, 3, 4, 5, 8, 11 })
        EXPECT_TRUE (items[id].enabled) << id;
}

TEST (EditorPadMenu, PasteKindsKeepOrTakeTheSequence)
{
    // One row per paste kind: id 2 takes everything, 3 only the sound, 4 only the pattern. The two
    // flags drive every expectation below, so a new paste kind needs just a row.
    const struct
    {
        int id;
        bool takesSound, takesPattern;
        const char* status;
    } cases[] = {
        { 2, true, true, "TRACK  |  TRACK T3 -> T5  |  UNDO TAKES IT BACK" },
        { 3, true, false, "TRACK  |  SOUND T3 -> T5  |  UNDO TAKES IT BACK" },
        { 4, false, true, "TRACK  |  PATTERN T3 -> T5  |  UNDO TAKES IT BACK" },
    };
    for (const auto& c : cases)
    {
        // A fresh pair of tracks for each row, because a paste overwrites T5 and would spoil the
        // starting values of the next row.
        TwoTracks f;
        auto& p = f.p;
        // T5's own path must be read before the paste, which may replace it.
        const auto ownSample = p.getTrackSamplePath (4), copiedSample = p.getTrackSamplePath (2);
        EditorHarness h (p);
        auto& e = h.editor();
        e.applyTrackPadChoice (2, 1);
        e.applyTrackPadChoice (4, c.id);

        EXPECT_EQ (e.statusLabel.getText(), c.status);
        EXPECT_FLOAT_EQ (p.getTrackParam (4, quav::tpCutoff), c.takesSound ? 3000.0f : 5000.0f) << c.id;
        EXPECT_EQ (p.getTrackSamplePath (4), c.takesSound ? copiedSample : ownSample) << c.id;
        // Step 2 is on only in T3's pattern and step 4 only in T5's. Checking both shows that a
        // pattern paste replaces the steps: merging them would leave step 4 on as well.
        EXPECT_EQ (f.stepOn (4, 2), c.takesPattern) << c.id;
        EXPECT_EQ (f.stepOn (4, 4), ! c.takesPattern) << c.id;
        // Swing belongs to the pattern side: a sound-only paste leaves T5 at 0.4, while the other
        // two bring T3's 0.2.
        EXPECT_FLOAT_EQ (p.swing[4].load(), c.takesPattern ? 0.2f : 0.4f) << c.id;
        EXPECT_FLOAT_EQ (p.getTrackParam (2, quav::tpCutoff), 3000.0f) << "the copied track stays";
        EXPECT_TRUE (f.stepOn (2, 2));
    }
}

TEST (EditorPadMenu, SwapMovesBothTracksAndEmptiesTheClipboard)
{
    TwoTracks f;
    auto& p = f.p;
    const auto third = p.getTrackSamplePath (2), fifth = p.getTrackSamplePath (4);
    EditorHarness h (p);
    auto& e = h.editor();
    e.applyTrackPadChoice (2, 1);
    e.applyTrackPadChoice (4, 5);

    EXPECT_EQ (e.statusLabel.getText(), "TRACK  |  T3 <-> T5 SWAPPED  |  UNDO TAKES IT BACK");
    EXPECT_EQ (p.getTrackSamplePath (2), fifth);
    EXPECT_EQ (p.getTrackSamplePath (4), third);
    // The patterns have crossed over too: step 4, set on T5 at the start, now sounds on T3, and
    // step 2 on T5.
    EXPECT_TRUE (f.stepOn (2, 4));
    EXPECT_TRUE (f.stepOn (4, 2));
    EXPECT_EQ (e.padClipboard, nullptr);
    EXPECT_EQ (e.padClipboardTrack, -1);
    EXPECT_FALSE (itemsOf (e.trackPadMenu (7))[5].enabled) << "a second swap needs a new copy";

    // Applies the swap directly, past the disabled menu item, so the handler itself must cope with
    // an empty clipboard.
    e.applyTrackPadChoice (7, 5);
    EXPECT_EQ (p.getTrackSamplePath (2), fifth) << "a swap without a copy changes nothing";
}

TEST (EditorPadMenu, EveryChangingResultIsOneUndoStepAndCopyNone)
{
    TwoTracks f;
    auto& p = f.p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const struct
    {
        int track, id;
        size_t steps;
    } order[] = {
        { 2, 1, 0 }, { 4, 3, 1 }, { 5, 4, 1 }, { 7, 2, 1 },  { 6, 5, 1 }, { 6, 6, 1 },
        { 6, 7, 1 }, { 6, 8, 1 }, { 6, 9, 1 }, { 6, 10, 1 }, { 6, 1, 0 },
    };
    // Each paste lands where it changes something; after the swap track 7 holds what track 3
    // held (a sample, a pattern and its sound), so each later result changes it too.
    for (const auto& o : order)
    {
        // Read anew on each pass, so each result is judged by its own growth of the history, not
        // by a running total.
        const auto before = e.undoHistory.size();
        e.applyTrackPadChoice (o.track, o.id);
        EXPECT_EQ (e.undoHistory.size(), before + o.steps) << "track " << o.track << " id " << o.id;
    }
    EXPECT_TRUE (p.getTrackSamplePath (6).isEmpty());
    EXPECT_FALSE (f.stepOn (6, 2));
    // A newly built processor supplies the default cutoff, so the check holds if that default is
    // changed. The pasted sound had 3000.
    EXPECT_FLOAT_EQ (p.getTrackParam (6, quav::tpCutoff), QUAVAudioProcessor().getTrackParam (6, quav::tpCutoff));

    // Mute and solo flip and say which way.
    const struct
    {
        int id;
        const char* status;
    } flips[] = { { 6, "T9 MUTED" }, { 6, "T9 UNMUTED" }, { 7, "T9 SOLO" }, { 7, "T9 SOLO OFF" } };
    for (const auto& flip : flips)
    {
        e.applyTrackPadChoice (8, flip.id);
        EXPECT_EQ (e.statusLabel.getText(), "TRACK  |  " + juce::String (flip.status) + "  |  UNDO TAKES IT BACK");
    }
    EXPECT_FALSE (p.mute[8].load());
    EXPECT_FALSE (p.solo[8].load());

    const auto before = e.undoHistory.size();
    // A popup menu returns 0 when it is dismissed, and -1 and 12 lie outside the ids used here.
    // None may push an undo step, nor may the valid id 6 on index 16, which the page tab tests use
    // for no selected track.
    for (const int id : { 0, -1, 12 })
        e.applyTrackPadChoice (6, id);
    e.applyTrackPadChoice (16, 6);
    EXPECT_EQ (e.undoHistory.size(), before);
}

TEST (EditorPadMenu, SliceMenuRemovesAndResetsAsOneUndoStepEach)
{
    quav::test::TempFolder folder;
    const auto file = folder.file ("Loop.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 44100, quav::test::sine (150.0, 44100.0)));
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
    p.setSliceMode (0, quav::sliceGrid);
    // One second of audio in eight even slices puts the starts about 5512 frames apart, far enough
    // that neighbouring starts cannot be mistaken for each other.
    p.setEvenSliceCount (0, 8);
    // Steps 0..7 play slices 0..7; slice j has pitch j.
    for (int s = 0; s < 8; ++s)
    {
        p.pattern[(size_t)quav::stepIndex (0, s)].store (true);
        p.sliceAddresses[(size_t)quav::stepIndex (0, s)].store (s);
        p.slicePitch[(size_t)s].store ((float)s);
    }
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (0);
    e.armHistory();

    auto items = itemsOf (e.sliceMenu (0));
    EXPECT_FALSE (items[1].enabled) << "the first slice cannot merge into one before it";
    EXPECT_FALSE (items[2].enabled) << "nothing edited yet";
    // The argument counts from 0 and the text from 1: index 2 is slice 3 on screen, so it merges
    // into slice 2.
    EXPECT_EQ (itemsOf (e.sliceMenu (2))[1].text, "Remove this slice (merges into slice 2)");

    // The starts are kept from before the removal, as the reference for where the remaining slices
    // must begin.
    const auto starts = p.getSliceStarts (0);
    auto before = e.undoHistory.size();
    e.applySliceMenuChoice (2, 1);
    EXPECT_EQ (e.undoHistory.size(), before + 1);
    EXPECT_EQ (e.statusLabel.getText(), "FREE SLICES  |  SLICE 3 REMOVED  |  7 SLICES");
    const auto now = p.getSliceStarts (0);
    ASSERT_EQ (now.size(), 7u);
    // Only the start of index 2 is dropped. Slice 1 now runs on through the old slice 2, and the
    // old slice 3 moves down to index 2 with its start unchanged.
    EXPECT_FLOAT_EQ (now[2], starts[3]);
    // Step 2 played the removed slice and now plays slice 1, which absorbed its audio. Steps 3 to
    // 7 each go down by one, so they still play the audio they played before.
    const int expectedSlice[] = { 0, 1, 1, 2, 3, 4, 5, 6 };
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (p.sliceAddresses[(size_t)quav::stepIndex (0, s)].load(), expectedSlice[s]) << "step " << s;
    // Pitch 2 goes with its slice, the merged slice keeps pitch 1, pitches 3 to 7 move down with
    // their slices, and the freed last place returns to 0.
    const float expectedPitch[] = { 0, 1, 3, 4, 5, 6, 7, 0 };
    for (int j = 0; j < 8; ++j)
        EXPECT_FLOAT_EQ (p.slicePitch[(size_t)j].load(), expectedPitch[j]) << "slice " << j;

    ASSERT_TRUE (itemsOf (e.sliceMenu (1))[2].enabled);
    before = e.undoHistory.size();
    // Picked on slice 1 although slice 2 was the one removed: the reset applies to the track's
    // whole slicing, not to the slice under the menu.
    e.applySliceMenuChoice (1, 2);
    EXPECT_EQ (e.undoHistory.size(), before + 1);
    EXPECT_EQ (p.getSliceCount (0), 8) << "back to the even grid";
    EXPECT_FALSE (p.hasEditedSlices (0));
}
} // namespace

// A real file is loaded on track 1, deleted, and the track's audio moved by the pad menu
// (SWAP WITH, PASTE TRACK FROM) or brought back by UNDO. The track plays it, so every view
// names it with the gone-file mark, and UNLOAD and SAVE SOUND work on it.
TEST (EditorPadMenu, ATrackWhoseFileHasGoneShowsItsSampleAndUnloadsAndSaves)
{
    enum class Move
    {
        swap,
        paste,
        undo
    };
    const struct
    {
        const char* what;
        Move move;
        int track; // where the audio ends up
    } cases[] = {
        { "swap", Move::swap, 8 },
        { "paste", Move::paste, 8 },
        { "undo", Move::undo, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        quav::test::TempFolder folder;
        const auto file = folder.file ("Gone Kick.wav");
        ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (90.0, 44100.0)));
        QUAVAudioProcessor p;
        ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        // Deleted only after loading, which needs the file. From here on the audio exists in
        // memory alone.
        ASSERT_TRUE (file.deleteFile());

        // Right-click on the pad and a pick in the menu that opens, as a hand does.
        const auto padMenu = [&] (int track, const juce::String& item)
        { return quav::test::rightClickAndPick (h, e.trackPads[(size_t)track], item); };

        if (c.move == Move::undo)
        {
            // Unloading first leaves the undo something to bring back, and with the file deleted
            // it cannot come from reading the path again.
            ASSERT_TRUE (padMenu (0, "UNLOAD SAMPLE  (sound and pattern stay)"));
            ASSERT_EQ (p.getTrackSampleFrames (0), 0);
            h.click (e.undoButton);
        }
        else
        {
            ASSERT_TRUE (padMenu (0, "COPY TRACK  (sample, sound, pattern, locks, LFOs, automation)"));
            ASSERT_TRUE (padMenu (8, c.move == Move::swap ? "SWAP WITH T1" : "PASTE TRACK FROM T1  (everything)"));
        }
        const int d = c.track;
        const auto n = juce::String (d + 1);
        ASSERT_EQ (p.getTrackSampleFrames (d), 4410) << "the track holds the audio and plays it";
        // The strip name and waveform title take no track argument and describe the selected
        // track, so the track must be selected before they are read.
        h.click (e.trackPads[(size_t)d]);
        ASSERT_EQ (e.selectedTrack, d);

        EXPECT_EQ (e.trackPads[(size_t)d].getButtonText(), "T" + n + "  ?Gone Kick");
        EXPECT_EQ (e.trackPads[(size_t)d].getTooltip(), "FILE MISSING, PLAYS FROM MEMORY: " + file.getFullPathName());
        EXPECT_EQ (e.trackStripName(), "?GONE KICK");
        EXPECT_EQ (e.waveformSampleTitle(), "?GONE KICK  |  FILE MISSING, PLAYS FROM MEMORY");
        juce::String header;
        const auto menu = e.trackPadMenu (d);
        // The header has to be found by its flag, because itemsOf drops items with id 0. The menu
        // is held in a variable since the iterator refers to it while walking.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isSectionHeader)
                header = it.getItem().text;
        EXPECT_EQ (header, "T" + n + "  |  ?GONE KICK  |  FILE MISSING, PLAYS FROM MEMORY");
        auto items = itemsOf (menu);
        EXPECT_TRUE (items[8].enabled) << "UNLOAD SAMPLE";
        EXPECT_TRUE (items[11].enabled) << "SAVE SOUND";

        // SAVE SOUND writes the audio the track plays beside the sound, since the file is gone.
        e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done)
        { done (1, "Kept Kick"); };
        ASSERT_TRUE (padMenu (d, "SAVE SOUND..."));
        EXPECT_EQ (e.statusLabel.getText(), "SOUND SAVED  |  KEPT KICK  |  SOUNDS");
        const auto soundFile = quav::getUserLibraryFolder().getChildFile ("Sounds/Kept Kick.quavsound");
        const auto xml = juce::parseXML (soundFile);
        ASSERT_NE (xml, nullptr);
        // The sound file stores its sample's path relative to its own folder, so the path is
        // resolved from there.
        const auto kept = soundFile.getParentDirectory().getChildFile (xml->getStringAttribute ("sampleRel"));
        EXPECT_TRUE (kept.existsAsFile()) << kept.getFullPathName();
        // A separate processor reads the written sample from disk; the full 4410 frames show that
        // the audio was saved whole.
        QUAVAudioProcessor reader;
        ASSERT_TRUE (reader.loadTrackSample (0, kept.getFullPathName()));
        EXPECT_EQ (reader.getTrackSampleFrames (0), 4410);

        // Unloading comes last, as it drops the only copy of the audio this track holds in memory.
        ASSERT_TRUE (padMenu (d, "UNLOAD SAMPLE  (sound and pattern stay)"));
        EXPECT_EQ (p.getTrackSampleFrames (d), 0);
        EXPECT_EQ (e.statusLabel.getText(), "TRACK  |  T" + n + "  |  SAMPLE UNLOADED  |  UNDO TAKES IT BACK");
        EXPECT_EQ (e.trackPads[(size_t)d].getButtonText(), "T" + n + "  EMPTY");
        EXPECT_EQ (e.trackStripName(), "EMPTY");
        EXPECT_EQ (e.waveformSampleTitle(), "NO SAMPLE");
    }
}
