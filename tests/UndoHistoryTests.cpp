// Guards the undo history's own logic: a change described with the wrong words or none (a
// change with no word is folded into the baseline and can never be undone alone), a list
// that grows past its limit or keeps redo steps after a new edit, a step that loses its
// label or time when it moves between the lists, keys that show the wrong counts, a pool
// change that has no words, a whole-state replacement without words that is no step, and
// an undo of an open that leaves the opened project's file as the one SAVE writes.
#include "processor/PluginProcessor.h"
#include "project/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace quav;
using namespace quav::history;

namespace
{
// A state blob as the processor writes it: "VC2!", the XML text's length (32-bit little
// endian), the text and a zero byte.
juce::MemoryBlock blobOf (const juce::XmlElement& root)
{
    const auto text = root.toString (juce::XmlElement::TextFormat().singleLine());
    const auto utf8 = text.toRawUTF8();
    // The length counts UTF-8 bytes, not characters, and leaves out the closing zero byte.
    const auto length = (juce::uint32)text.getNumBytesAsUTF8();
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int)length);
    out.write (utf8, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A fresh processor's state XML, written once (a processor is slow to build).
std::unique_ptr<juce::XmlElement> freshStateXml()
{
    // The lambda runs on the first call only. The parsed tree is then kept for the whole test
    // program.
    static const auto fresh = []
    {
        QUAVAudioProcessor p;
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        // The text starts after the 8 bytes of mark and length, and the 9 taken off the size are
        // those 8 and the closing zero: a blob of 109 bytes holds 100 bytes of text.
        return juce::parseXML (juce::String::fromUTF8 ((const char*)blob.getData() + 8, (int)blob.getSize() - 9));
    }();
    // Each caller gets its own copy, so edits in one test do not reach the next. Null means that
    // the processor's blob did not parse.
    return fresh == nullptr ? nullptr : std::make_unique<juce::XmlElement> (*fresh);
}

// Finds a track by its index attribute, which counts from 0 while the labels count from 1: index 2
// is T3. The reference points into `root` and is valid only as long as that tree is.
juce::XmlElement& track (juce::XmlElement& root, int index)
{
    for (auto* t : root.getChildWithTagNameIterator ("TRACK"))
        if (t->getIntAttribute ("index", -1) == index)
            return *t;
    // Throwing fails the test at once; an edit that silently hit nothing would look like a change
    // without words.
    throw std::runtime_error ("no such TRACK");
}

// Tracks' `params` lists with one value moved.
void moveParam (juce::XmlElement& root, int trackIndex, int row)
{
    // `row` is the parameter's position in the comma-separated list. The new value is not held to
    // the parameter's range, as only the difference matters here.
    auto values = juce::StringArray::fromTokens (track (root, trackIndex).getStringAttribute ("params"), ",", "");
    values.set (row, juce::String (values[row].getDoubleValue() + 0.25));
    track (root, trackIndex).setAttribute ("params", values.joinIntoString (","));
}

// Applies the edit to a copy of a fresh state and describes the step from one to the other. Each
// call starts afresh, so the edits of different cases do not add up.
juce::String describeEdit (const std::function<void (juce::XmlElement&)>& edit)
{
    auto before = freshStateXml();
    auto after = std::make_unique<juce::XmlElement> (*before);
    edit (*after);
    return describeStateChange (blobOf (*before), blobOf (*after));
}

// The state's pool with one slot holding `file`.
void poolSlot (juce::XmlElement& root, int index, const char* file)
{
    // Appends the slot, so slots stand in the XML in the order of the calls, whatever their index.
    auto* slot = root.getChildByName ("POOL")->createNewChildElement ("SLOT");
    slot->setAttribute ("index", index);
    slot->setAttribute ("file", file);
}

// The zero that ends the C string is not part of the block.
juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, strlen (text));
}
} // namespace

TEST (UndoHistory, FreshStatesRoundTripThroughTheTestEncoding)
{
    // The table below edits re-encoded XML; an encoding that differed would make every case
    // describe a change that is not there.
    auto root = freshStateXml();
    // Also shows that the processor's own blob has the layout blobOf writes, since the text was
    // cut out of it by those offsets.
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (describeStateChange (blobOf (*root), blobOf (*root)), "");
}

// Each case makes one edit and expects the exact label. A label has a part for the tracks, the
// master and the pool, as far as each changed, with a slash between parts. An empty label means
// that the change has no word and would not become a step of its own.
TEST (UndoHistory, ChangesAreDescribedInTheWordsTheListShows)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        const char* label;
    };
    // The closures capture by value because they run later, in the loop below. The captured
    // pointers are to string literals, which live as long as the program.
    const auto setTrack = [] (int index, const char* key, const char* value)
    { return [=] (juce::XmlElement& r) { track (r, index).setAttribute (key, value); }; };
    const auto setRoot = [] (const char* key, const char* value)
    { return [=] (juce::XmlElement& r) { r.setAttribute (key, value); }; };

    const Case cases[] = {
        { "steps and accents of track 3, in attribute order",
          [] (juce::XmlElement& r)
          {
              // Accents are set first, yet the label starts with steps: setting an attribute that
              // exists leaves it in its place, and the words follow the places and not the order
              // of the edits.
              track (r, 2).setAttribute ("accents", "1000000000000000");
              track (r, 2).setAttribute ("pattern", "1000000000000000");
          },
          "T3: steps, accents" },
        { "the same with an echo change",
          [] (juce::XmlElement& r)
          {
              track (r, 2).setAttribute ("pattern", "1000000000000000");
              track (r, 2).setAttribute ("accents", "1000000000000000");
              r.getChildByName ("FX")->setAttribute ("echoTimeMs", "123");
          },
          "T3: steps, accents  /  MASTER: ECHO" },
        { "tracks 2 and 10: track 10's words first",
          [] (juce::XmlElement& r)
          {
              // Indices 1 and 9 are tracks 2 and 10. The words of both tracks are merged into one
              // list behind the number of tracks, without saying which word belongs to which
              // track.
              moveParam (r, 1, tpVolume);
              moveParam (r, 9, tpCutoff);
          },
          "2 tracks: CUTOFF, VOLUME" },
        { "five words: three shown and the rest counted",
          [] (juce::XmlElement& r)
          {
              // Five rows give five words: VOLUME, PAN and PITCH are shown, and FINE and SWING
              // become the +2.
              for (int row : { tpVolume, tpPan, tpPitch, tpFine, tpSwing })
                  moveParam (r, 2, row);
          },
          "T3: VOLUME, PAN, PITCH +2" },
        { "a track the old state lacks",
          [] (juce::XmlElement& r) { r.createNewChildElement ("TRACK")->setAttribute ("index", 16); }, "T17: track" },
        { "numbered effect and EQ keys; a key new to the element comes last",
          [] (juce::XmlElement& r)
          {
              // Set first but named last: JUCE appends an attribute the element does not have yet,
              // so it stands behind eq7. The numbers in the keys do not show in the label.
              track (r, 0).setAttribute ("insertOn1", "changed");
              track (r, 0).setAttribute ("eq7", "0.5");
          },
          "T1: EQ, effects" },
        { "chords", setTrack (2, "chords", "1;2"), "T3: chords" },
        { "holds", setTrack (2, "holds", "9"), "T3: holds" },
        { "velocities", setTrack (2, "velocities", "9"), "T3: velocity" },
        { "conditions", setTrack (2, "conditions", "9"), "T3: conditions" },
        { "choke", setTrack (2, "choke", "3"), "T3: CHOKE" },
        { "warp", setTrack (2, "warp", "9"), "T3: WARP" },
        { "warpBeats", setTrack (2, "warpBeats", "9"), "T3: WARP" },
        { "liveMode", setTrack (2, "liveMode", "2"), "T3: LIVE IN" },
        { "poolMode", setTrack (2, "poolMode", "2"), "T3: POOL pick" },
        { "smoothMs", setTrack (2, "smoothMs", "30"), "T3: SMOOTH" },
        { "moduleOn", setTrack (2, "moduleOn", "0"), "T3: EQ / sends" },
        { "track quantize", setTrack (2, "quantize", "50"), "T3: QUANTIZE" },
        { "midiCh", setTrack (2, "midiCh", "9"), "T3: MIDI OUT" },
        { "midiNote", setTrack (2, "midiNote", "9"), "T3: MIDI OUT" },
        { "song list",
          [] (juce::XmlElement& r)
          { r.getChildByName ("SONG")->createNewChildElement ("ENTRY")->setAttribute ("scene", 3); },
          "MASTER: song" },
        { "XY pads", setRoot ("xyPads", "changed"), "MASTER: XY pads" },
        { "root quantize", setRoot ("quantize", "75"), "MASTER: QUANTIZE" },
        { "MIDI OUT device", setRoot ("midiOutDevice", "Synth"), "MASTER: MIDI OUT" },
        { "tempo", setRoot ("standaloneBpm", "133"), "MASTER: tempo" },
        { "a pool slot filled", [] (juce::XmlElement& r) { poolSlot (r, 3, "/s/a.wav"); }, "POOL: slot 3" },
        { "pool slots filled and changed",
          [] (juce::XmlElement& r)
          {
              // Slot 7 comes first in the XML, but the label lists the slots by number.
              poolSlot (r, 7, "/s/b.wav");
              poolSlot (r, 3, "/s/a.wav");
          },
          "POOL: slots 3, 7" },
        { "a pool slot and a track",
          [] (juce::XmlElement& r)
          {
              // Slot 64 has no entry in the fresh state, while the track's POOL row is an ordinary
              // parameter. The two changes are therefore named in separate parts.
              poolSlot (r, 64, "/s/a.wav");
              moveParam (r, 0, tpPool);
          },
          "T1: POOL  /  POOL: slot 64" },
        { "no word: selected track", setRoot ("sequencerTrack", "5"), "" },
        { "no word: role", setTrack (2, "role", "KICK"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describeEdit (c.edit), c.label) << c.what;
}

// The pads are stored as one text in a root attribute, so the describer has to split it to tell
// whose pad changed. The table above covers a text that is not one line per pad, which gives the
// general words "XY pads".
TEST (UndoHistory, AnXyPadChangeIsNamedUnderItsTrackOrTheMaster)
{
    // Builds one line per pad, the tracks' in order and the master's last, at index kNumTracks.
    // The pads listed in `changed` get another value in their third field.
    const auto padsText = [] (const std::vector<int>& changed)
    {
        juce::StringArray lines;
        for (int pad = 0; pad <= kNumTracks; ++pad)
            lines.add (juce::String (pad == kNumTracks ? "0|0|1|-33,-34,-10,-5|-2,-6,-35,-38|0000|0,2,0.70"
                                                       : "0|0|1|5,6,30,29|29,30,19,25|0000|0,2,0.70"));
        // The pattern occurs only at the start of a line, so nothing but the third field goes from
        // 1 to 0.
        for (int pad : changed)
            lines.set (pad, lines[pad].replace ("0|0|1|", "0|0|0|"));
        return lines.joinIntoString ("\n");
    };
    const struct
    {
        // Pad indices from 0: 0 is T1, 9 is T10 and 16 is the master's.
        std::vector<int> pads;
        bool cutoffOfT3;
        const char* label;
    } cases[] = {
        { { 0 }, false, "T1: XY pad" },
        { { 16 }, false, "MASTER: XY pad" },
        { { 2 }, true, "T3: CUTOFF, XY pad" },
        { { 0, 9, 16 }, false, "2 tracks: XY pad  /  MASTER: XY pad" },
    };
    for (const auto& c : cases)
    {
        auto before = freshStateXml();
        // Both states get the full text, so that only the listed pads differ. Against the fresh
        // state's own attribute other lines might differ too.
        before->setAttribute ("xyPads", padsText ({}));
        auto after = std::make_unique<juce::XmlElement> (*before);
        after->setAttribute ("xyPads", padsText (c.pads));
        // A parameter and a pad of the same track must share one part of the label, with the pad's
        // word last.
        if (c.cutoffOfT3)
            moveParam (*after, 2, tpCutoff);
        EXPECT_EQ (describeStateChange (blobOf (*before), blobOf (*after)), c.label) << c.label;
    }
}

TEST (UndoHistory, AKeyThatGoesBackToItsDefaultAndVanishesIsAChange)
{
    // liveMode and poolMode are written only while not 0: setting one back removes the key.
    const std::pair<const char*, const char*> keys[] = { { "liveMode", "T3: LIVE IN" }, { "poolMode", "T3: POOL pick" } };
    for (const auto& [key, label] : keys)
    {
        auto before = freshStateXml();
        // The value 2 goes into the older state, so that removing the key from its copy gives a
        // state without it, as after setting the mode back.
        track (*before, 2).setAttribute (key, 2);
        auto after = std::make_unique<juce::XmlElement> (*before);
        track (*after, 2).removeAttribute (key);
        EXPECT_EQ (describeStateChange (blobOf (*before), blobOf (*after)), label) << key;
        // The other way round the key appears instead of vanishing. Comparing only the keys of one
        // state would miss one of the two directions.
        EXPECT_EQ (describeStateChange (blobOf (*after), blobOf (*before)), label) << key;
    }
}

TEST (UndoHistory, AMasterTransposeSetBackToZeroIsAChange)
{
    // The transpose key is written only while not 0: going back to 0 removes it.
    auto before = freshStateXml();
    // Set explicitly, because a fresh state has no transpose and so no key that could vanish.
    before->getChildByName ("FX")->setAttribute ("masterTranspose", "5");
    auto after = std::make_unique<juce::XmlElement> (*before);
    after->getChildByName ("FX")->removeAttribute ("masterTranspose");
    EXPECT_EQ (describeStateChange (blobOf (*before), blobOf (*after)), "MASTER: bus");
    // The same step backwards, where the key is found only in the newer state.
    EXPECT_EQ (describeStateChange (blobOf (*after), blobOf (*before)), "MASTER: bus");
}

TEST (UndoHistory, AnUnparsableSnapshotIsDescribedAsChange)
{
    const auto good = blobOf (*freshStateXml());
    EXPECT_EQ (describeStateChange (good, bytes ("not a state")), "change");
    // The mark is right, but only one byte follows where the length needs four. The block is 5
    // bytes long, so a length read without checking would run past its end.
    EXPECT_EQ (describeStateChange (bytes ("VC2!\x40"), good), "change");
}

TEST (UndoHistory, JoinShowsThreeWordsAndCountsTheRest)
{
    EXPECT_EQ (joinChangeWords ({}), "");
    EXPECT_EQ (joinChangeWords ({ "a", "b", "c" }), "a, b, c");
    // The number counts the words left out and not the total: four words give three and +1.
    EXPECT_EQ (joinChangeWords ({ "a", "b", "c", "d" }), "a, b, c +1");
}

namespace
{
// Holds what the history functions work on. `baseline` is the current state, against which the
// next snapshot is compared; the entries in `undo` hold states before it and those in `redo`
// states after it.
struct Lists3
{
    std::vector<HistoryEntry> undo, redo;
    juce::MemoryBlock baseline;
    project::ProjectIdentity project;
    // The result refers to the members, so what record() does through a temporary Lists shows up
    // here. The project is not part of it and is passed to moveNewest separately.
    Lists lists() { return { undo, redo, baseline }; }
};

// The same tempo gives the same bytes each time, so the tests can compare whole states with ==.
juce::MemoryBlock stateWithTempo (int bpm)
{
    auto root = freshStateXml();
    root->setAttribute ("standaloneBpm", bpm);
    return blobOf (*root);
}
} // namespace

TEST (UndoHistory, FiftyOneChangesKeepTheNewestFifty)
{
    Lists3 h;
    h.baseline = stateWithTempo (60);
    // Change i stores the state before it, with tempo 59 + i, at time 1000 + i. The 51st push
    // drops change 1 (tempo 60, time 1001), so the oldest one left is change 2 with tempo 61 and
    // time 1002, and the baseline ends at 60 + 51 = 111.
    for (int i = 1; i <= 51; ++i)
        ASSERT_EQ (record (h.lists(), stateWithTempo (60 + i), 1000 + i), Recorded::pushed);

    ASSERT_EQ (h.undo.size(), 50u);
    EXPECT_EQ (h.undo.front().time, 1002) << "the oldest step goes";
    EXPECT_TRUE (h.undo.front().state == stateWithTempo (61));
    EXPECT_TRUE (h.baseline == stateWithTempo (111));
    EXPECT_EQ (undoKeyLook (h.undo).text, "UNDO 50");
    EXPECT_EQ (undoKeyLook (h.undo).tooltip, "Undo: MASTER: tempo  (50 changes you can go back)");
}

TEST (UndoHistory, UnchangedAndWordlessSnapshotsPushNothing)
{
    Lists3 h;
    h.baseline = stateWithTempo (90);
    ASSERT_EQ (record (h.lists(), stateWithTempo (91), 1), Recorded::pushed);
    // Puts one step into redo and the baseline back to 90, so that the checks below can show that
    // redo survives.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project));

    EXPECT_EQ (record (h.lists(), stateWithTempo (90), 2), Recorded::unchanged);
    auto wordless = freshStateXml();
    // Equal to the baseline's tempo, so that the selected track is the only difference.
    wordless->setAttribute ("standaloneBpm", 90);
    wordless->setAttribute ("sequencerTrack", 7);
    EXPECT_EQ (record (h.lists(), blobOf (*wordless), 3), Recorded::absorbed);
    // If the baseline stayed behind, the selected track would still differ at the next snapshot
    // and would be carried into the next step.
    EXPECT_TRUE (h.baseline == blobOf (*wordless)) << "the change is kept in the baseline";
    EXPECT_TRUE (h.undo.empty());
    EXPECT_EQ (h.redo.size(), 1u) << "a change without a word leaves redo alone";
}

TEST (UndoHistory, APushEmptiesRedoAndStepsKeepLabelAndTimeBetweenLists)
{
    Lists3 h;
    h.baseline = stateWithTempo (90);
    record (h.lists(), stateWithTempo (91), 111);
    // Undo now holds tempo 90 at time 111 and tempo 91 at time 222, and the baseline is 92.
    record (h.lists(), stateWithTempo (92), 222);

    // Takes the newest entry off the first list, makes its state the baseline and puts the former
    // baseline on the second list with the same label and time. It returns the label.
    ASSERT_EQ (moveNewest (h.undo, h.redo, h.baseline, h.project), juce::String ("MASTER: tempo"));
    EXPECT_TRUE (h.baseline == stateWithTempo (91));
    ASSERT_EQ (h.redo.size(), 1u);
    EXPECT_TRUE (h.redo.back().state == stateWithTempo (92)) << "redo holds the state after the change";
    EXPECT_EQ (h.redo.back().time, 222);
    EXPECT_EQ (redoKeyLook (h.redo).text, "REDO 1");

    // Redo is the same move with the lists exchanged.
    ASSERT_TRUE (moveNewest (h.redo, h.undo, h.baseline, h.project));
    EXPECT_TRUE (h.baseline == stateWithTempo (92));
    EXPECT_EQ (h.undo.back().time, 222);
    // Undone once more so that redo holds a step; otherwise the check that a push empties it would
    // prove nothing.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project));

    record (h.lists(), stateWithTempo (100), 333);
    EXPECT_TRUE (h.redo.empty());
    const auto redo = redoKeyLook (h.redo);
    EXPECT_EQ (redo.text, "REDO");
    EXPECT_EQ (redo.tooltip, "Nothing to redo");
    EXPECT_FALSE (redo.enabled);
    EXPECT_FLOAT_EQ (redo.alpha, 0.45f);
    // An empty list gives a false result, which lets a caller tell that there was nothing to move.
    EXPECT_FALSE (moveNewest (h.redo, h.undo, h.baseline, h.project));
}

TEST (UndoHistory, StatusLinesNameTheStepAndWhatIsLeft)
{
    // The label is shown in capitals, and a count of 0 is written out.
    EXPECT_EQ (undoneStatus ("T3: steps", 0), "UNDO  |  T3: STEPS  |  0 MORE");
    EXPECT_EQ (redoneStatus ("MASTER: tempo", 4), "REDO  |  MASTER: TEMPO  |  4 MORE");
    // Only a count of one takes the singular.
    EXPECT_EQ (wentBackStatus (1), "UNDO  |  WENT BACK 1 CHANGE  |  REDO BRINGS THEM BACK");
    EXPECT_EQ (wentBackStatus (3), "UNDO  |  WENT BACK 3 CHANGES  |  REDO BRINGS THEM BACK");
}

TEST (UndoHistory, APoolSlotEmptiedOrSwappedIsAChangeEitherWay)
{
    auto full = freshStateXml();
    poolSlot (*full, 5, "/s/a.wav");
    auto swapped = freshStateXml();
    poolSlot (*swapped, 5, "/s/b.wav");
    const auto empty = freshStateXml();
    // A slot that is only in the older state is named just like one that is only in the newer
    // state.
    EXPECT_EQ (describeStateChange (blobOf (*full), blobOf (*empty)), "POOL: slot 5");
    EXPECT_EQ (describeStateChange (blobOf (*full), blobOf (*swapped)), "POOL: slot 5");
    EXPECT_EQ (describeStateChange (blobOf (*full), blobOf (*full)), "");
}

// The fourth argument names the action. With it, a changed state becomes a step even if the
// difference has no words, where the same difference without a name is absorbed.
TEST (UndoHistory, AWholeStateReplacementIsAStepNamedForTheAction)
{
    Lists3 h;
    h.baseline = stateWithTempo (90);
    auto wordless = freshStateXml();
    wordless->setAttribute ("standaloneBpm", 90);
    wordless->setAttribute ("sequencerTrack", 7);
    EXPECT_EQ (record (h.lists(), blobOf (*wordless), 5, { "OPEN beat1" }), Recorded::pushed);
    ASSERT_EQ (h.undo.size(), 1u);
    EXPECT_EQ (h.undo.back().label, "OPEN beat1");
    // The step holds the state before the replacement, so undoing it brings back what was there
    // before the open.
    EXPECT_TRUE (h.undo.back().state == stateWithTempo (90));

    // A replacement with words of its own is still named for what the musician did; the
    // same bytes again are still no step.
    EXPECT_EQ (record (h.lists(), stateWithTempo (95), 6, { "NEW PROJECT" }), Recorded::pushed);
    EXPECT_EQ (h.undo.back().label, "NEW PROJECT");
    // The comparison of the bytes comes before the name: an action that changed nothing leaves no
    // step.
    EXPECT_EQ (record (h.lists(), stateWithTempo (95), 7, { "NEW PROJECT" }), Recorded::unchanged);
    EXPECT_EQ (h.undo.size(), 2u);
    // An edit is named by its words.
    EXPECT_EQ (record (h.lists(), stateWithTempo (96), 8), Recorded::pushed);
    EXPECT_EQ (h.undo.back().label, "MASTER: tempo");
}

// A replacement's step also carries the project that was open before it. Undo and redo exchange
// this with the current project as they exchange the states; an edit's step carries none.
TEST (UndoHistory, AReplacementKeepsTheProjectItReplacedAndUndoAndRedoTradeIt)
{
    const project::ProjectIdentity mine { "/songs/a.quavproj", "/songs", "a" };
    const project::ProjectIdentity other { "/songs/other.quavproj", "/songs", "other" };
    Lists3 h;
    h.baseline = stateWithTempo (90);
    ASSERT_EQ (record (h.lists(), stateWithTempo (91), 1), Recorded::pushed);
    // The last two arguments are the project before and the project after the replacement. The
    // undo list now holds the edit (tempo 90) and, on top of it, the open (tempo 91, project
    // `mine`).
    ASSERT_EQ (recordReplacement (h.lists(), stateWithTempo (140), 2, "project opened", mine, other), Recorded::pushed);
    // recordReplacement is not given the current project to change, so the caller has to set it.
    // The next undo puts this value on the redo step.
    h.project = other;

    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project));
    EXPECT_EQ (h.project, mine) << "the work before the open belongs to its own file";
    // Undoes the edit from 90 to 91. It was made in `mine`, so there is no project to exchange.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project));
    EXPECT_EQ (h.project, mine) << "an edit's step leaves the project as it is";
    ASSERT_TRUE (moveNewest (h.redo, h.undo, h.baseline, h.project));
    EXPECT_EQ (h.project, mine);
    // Redoes the open: the state goes from 91 to 140, and `other`, kept on the redo step by the
    // first undo, becomes the current project again.
    ASSERT_TRUE (moveNewest (h.redo, h.undo, h.baseline, h.project));
    EXPECT_EQ (h.project, other) << "REDO gives the opened project back";
    EXPECT_TRUE (h.baseline == stateWithTempo (140));

    // The same bytes under another project are still a step; the same project is none.
    const project::ProjectIdentity copy { "/songs/copy.quavproj", "/songs", "copy" };
    // Only the identity differs here. Without a step, undo could not lead back to the file that
    // was open before.
    EXPECT_EQ (recordReplacement (h.lists(), stateWithTempo (140), 3, "project opened", other, copy), Recorded::pushed);
    h.project = copy;
    EXPECT_EQ (recordReplacement (h.lists(), stateWithTempo (140), 4, "project opened", copy, copy),
               Recorded::unchanged);
    // Undoes the change of file alone: the project goes back to `other` and the state keeps its
    // tempo of 140.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project));
    EXPECT_EQ (h.project, other);
    EXPECT_TRUE (h.baseline == stateWithTempo (140));
}

// Some snapshots contain changes the instrument made itself, for instance when a scene is
// recalled. The caller says which kind, and those changes get no words, so that a step names only
// what the musician did.
TEST (UndoHistory, WhatTheInstrumentRewroteByItselfHasNoWords)
{
    struct Case
    {
        const char* what;
        InstrumentChanges instrument;
        const char* label;
    };
    // Track 4 got a sample, its steps, mute, LFOs and EQ changed, and VOLUME, SWING, PAN and
    // SAMPLE GAIN moved; track 6's steps changed.
    const auto edit = [] (juce::XmlElement& r)
    {
        auto& t = track (r, 3);
        t.setAttribute ("sample", "/s/clap.wav");
        t.setAttribute ("pattern", "1000000010000000");
        t.setAttribute ("mute", "1");
        t.setAttribute ("eq3", "2.5");
        // The LFO part of the edit is made only if the state has such an element.
        if (auto* lfo = t.getChildByName ("LFO"))
            lfo->setAttribute ("rate", "7.25");
        for (const int row : { tpVolume, tpSwing, tpPan, tpSampleGain })
            moveParam (r, 3, row);
        track (r, 5).setAttribute ("pattern", "0000100000000000");
    };
    // Without a filter the two tracks have nine different words: sample, steps, mute, EQ, LFO,
    // VOLUME, SWING, PAN and SAMPLE GAIN. Three are shown and six counted; the steps of track 6
    // add no further word. With sceneTracks only sample and SAMPLE GAIN are left, so track 6 drops
    // out and the label names T4 alone.
    const Case cases[] = {
        { "all the musician's", InstrumentChanges::none, "2 tracks: sample, mute, VOLUME +6" },
        { "a recall rewrote what a scene holds", InstrumentChanges::sceneTracks, "T4: sample, SAMPLE GAIN" },
    };
    auto before = freshStateXml();
    auto after = std::make_unique<juce::XmlElement> (*before);
    edit (*after);
    for (const auto& c : cases)
        EXPECT_EQ (describeStateChange (blobOf (*before), blobOf (*after), c.instrument), c.label) << c.what;

    // Nothing but what a recall rewrites: absorbed, no step.
    Lists3 h;
    h.baseline = blobOf (*before);
    auto recalled = std::make_unique<juce::XmlElement> (*before);
    track (*recalled, 5).setAttribute ("pattern", "0000100000000000");
    track (*recalled, 2).setAttribute ("mute", "1");
    // The empty name makes this an ordinary edit. With a name the same snapshot would be pushed,
    // as for any replacement.
    EXPECT_EQ (record (h.lists(), blobOf (*recalled), 1, { {}, InstrumentChanges::sceneTracks }), Recorded::absorbed);
    EXPECT_TRUE (h.undo.empty());
    // The recalled state still becomes the baseline, so the next edit is compared with it and is
    // not charged with the recall.
    EXPECT_TRUE (h.baseline == blobOf (*recalled));
}

// The context is what goes with a state without being in its bytes: here the lit scene and a count
// of outside changes. Each step keeps the context of the state it holds, and a move exchanges it
// with the current one.
TEST (UndoHistory, AStepKeepsTheContextOfItsStateAndUndoAndRedoTradeIt)
{
    Lists3 h;
    HistoryContext context { 0, 0 };
    h.baseline = stateWithTempo (90);
    auto lists = h.lists();
    // The list keeps a pointer, so each record() sees the values `context` has at that moment. It
    // has to be set before recording.
    lists.context = &context;
    ASSERT_EQ (record (lists, stateWithTempo (91), 1), Recorded::pushed);
    context = { 1, 0 }; // scene B is lit with the new state
    ASSERT_EQ (record (lists, stateWithTempo (92), 2), Recorded::pushed);
    // Changes the current context after the last push. The steps below keep {0, 0} and {1, 0},
    // which shows that they hold copies.
    context = { 1, 3 };
    EXPECT_EQ (h.undo[0].context.scene, 0);
    EXPECT_EQ (h.undo[1].context.scene, 1);

    // The current {1, 3} goes to the redo step and the undo step's {1, 0} takes its place.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project, &context));
    EXPECT_EQ (context.scene, 1);
    EXPECT_EQ (context.outsideChanges, 0);
    EXPECT_EQ (h.redo.back().context.outsideChanges, 3);
    // The second undo gives back {0, 0} and leaves {1, 0} on the redo step. The two redos then
    // return {1, 0} and {1, 3}, in that order.
    ASSERT_TRUE (moveNewest (h.undo, h.redo, h.baseline, h.project, &context));
    EXPECT_EQ (context.scene, 0);
    ASSERT_TRUE (moveNewest (h.redo, h.undo, h.baseline, h.project, &context));
    EXPECT_EQ (context.scene, 1);
    EXPECT_EQ (context.outsideChanges, 0);
    ASSERT_TRUE (moveNewest (h.redo, h.undo, h.baseline, h.project, &context));
    EXPECT_EQ (context.scene, 1);
    EXPECT_EQ (context.outsideChanges, 3);
}
