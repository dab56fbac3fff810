// Guards sounds and kits on a real panel: files that do not travel with their samples,
// a sound that carries or changes a pattern, pool samples that land on another sound's
// slot or leave the track on an unrelated one, kit variants and their lines, the pool
// count, the last of two pads with one index, names cleaned for the file system, a save
// that replaces a file unasked, unreadable files that change the state, and a sound that
// is reported loaded though the state refused it, with its pool sample left behind.
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "state/StateReader.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// Writes 4410 samples at 44100 Hz, a tenth of a second of sine, and creates the folder first since
// callers name folders that don't exist yet. A failed write is reported but the file is still
// returned, so the caller's own load check fails after it. Different frequencies give files with
// different contents.
juce::File writeTone (const juce::File& file, double hz = 330.0)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (hz, 44100.0)));
    return file;
}

// Answers every question box with `result` and `text`, recording the boxes.
struct Answers
{
    // The hook keeps a pointer to this object, so it must stay in place and alive for as long as
    // the editor may ask something.
    explicit Answers (QUAVAudioProcessorEditor& e)
    {
        e.questionHook = [this] (const quav::project::QuestionBox& box, quav::project::QuestionDone done)
        {
            boxes.push_back (box);
            // Copied out of the list, as the front entry is erased before the reply is used. With
            // no replies left the answer is button 0 with no text, which the tests use as CANCEL.
            const auto reply = replies.empty() ? std::pair<int, juce::String> { 0, {} } : replies.front();
            // The reply is taken off before done runs, because done may open the next box from
            // inside this call: a name that already exists leads straight to the REPLACE question,
            // which must find the following reply at the front.
            if (! replies.empty())
                replies.erase (replies.begin());
            done (reply.first, reply.second);
        };
    }
    std::vector<quav::project::QuestionBox> boxes;
    std::vector<std::pair<int, juce::String>> replies;
};
} // namespace

TEST (EditorSoundKit, ASoundTravelsWithItsSamplesAndKeepsTheTargetsPattern)
{
    TempFolder folder;
    const auto sample = writeTone (folder.file ("src/beat.take.wav"));
    const auto poolSample = writeTone (folder.file ("src/pad.wav"), 220.0);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    ASSERT_TRUE (p.loadTrackSample (2, sample.getFullPathName()));
    ASSERT_TRUE (p.loadPoolSlot (5, poolSample.getFullPathName()));
    // The track now depends on two files, its own sample and pool slot 5, and the saved sound has
    // to bring both.
    p.setTrackParam (2, quav::tpPool, 5.0f);
    p.setTrackParam (2, quav::tpCutoff, 800.0f);
    e.selectTrack (2);

    Answers answers (e);
    // The spaces around the name check that it is trimmed: the file looked for below is "Groove
    // Bass.quavsound".
    answers.replies.push_back ({ 1, "  Groove Bass  " });
    const auto saveDir = folder.file ("Sounds");
    // The first argument picks what is saved: false a sound of the selected track, true a kit.
    e.askNameAndSave (false, saveDir);
    ASSERT_EQ (answers.boxes.size(), 1u);
    EXPECT_EQ (answers.boxes[0].title, "Save T3 as a sound");
    // Without its extension beat.take.wav is "beat.take", and the cut at the last dot leaves
    // "beat".
    EXPECT_EQ (answers.boxes[0].textFieldValue, "beat") << "the sample's name cut at its last dot";
    EXPECT_EQ (e.statusLabel.getText(), "SOUND SAVED  |  GROOVE BASS  |  SOUNDS");

    const auto soundFile = saveDir.getChildFile ("Groove Bass.quavsound");
    const auto xml = juce::parseXML (soundFile);
    ASSERT_NE (xml, nullptr);
    // A sound must hold none of the sequence attributes, or loading it would overwrite the pattern
    // of the track it lands on.
    for (const auto* key : quav::state::kSequenceKeys)
        EXPECT_FALSE (xml->hasAttribute (key)) << key;
    // The path is relative to the folder of the sound file, which is what lets the whole folder be
    // moved below.
    EXPECT_EQ (xml->getStringAttribute ("sampleRel"), "Samples/beat.take.wav");
    const auto* pool = xml->getChildByName ("POOLSAMPLE");
    ASSERT_NE (pool, nullptr);
    EXPECT_EQ (pool->getIntAttribute ("slot"), 5);
    EXPECT_EQ (pool->getStringAttribute ("rel"), "Samples/pad.wav");

    // Moved to another place and the originals gone: the copies beside it are used.
    const auto moved = folder.file ("elsewhere");
    ASSERT_TRUE (saveDir.moveFileTo (moved));
    folder.file ("src").deleteRecursively();
    QUAVAudioProcessor q;
    EditorHarness h2 (q);
    auto& e2 = h2.editor();
    e2.armHistory();
    // A step, a length and a mute on the target track, each unlike a new track's, so that a sound
    // that touched any of them would be noticed.
    q.pattern[(size_t)quav::stepIndex (9, 3)].store (true);
    q.sequenceLength[9].store (12);
    q.mute[9].store (true);
    e2.selectTrack (9);
    // The edits above are recorded on their own: the sound is the one step that follows.
    e2.pushHistory();
    const auto undoBefore = e2.undoHistory.size();
    e2.loadSound (moved.getChildFile ("Groove Bass.quavsound"));
    EXPECT_EQ (e2.statusLabel.getText(), "SOUND  |  GROOVE BASS  ->  T10  |  PATTERN KEPT  |  UNDO TAKES IT BACK");
    EXPECT_EQ (q.getTrackSamplePath (9), moved.getChildFile ("Samples/beat.take.wav").getFullPathName());
    EXPECT_NEAR (q.getTrackParam (9, quav::tpCutoff), 800.0f, 0.5f);
    EXPECT_TRUE (q.pattern[(size_t)quav::stepIndex (9, 3)].load());
    EXPECT_EQ (q.sequenceLength[9].load(), 12);
    EXPECT_TRUE (q.mute[9].load());
    // Slot 5 is free in the second processor, so the pool sample keeps its number and the track's
    // pool parameter still points to it.
    EXPECT_EQ (q.getPoolSlotName (5).isNotEmpty(), true);
    EXPECT_EQ (quav::poolSlotOf (q.getTrackParam (9, quav::tpPool)), 5);
    EXPECT_EQ (e2.undoHistory.size(), undoBefore + 1);
}

TEST (EditorSoundKit, PoolSamplesNeverTakeAnotherSoundsSlotOrPlayAnUnrelatedOne)
{
    TempFolder folder;
    const auto mine = writeTone (folder.file ("mine.wav"), 500.0);
    const auto theirs = writeTone (folder.file ("theirs.wav"), 700.0);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_TRUE (p.loadPoolSlot (3, theirs.getFullPathName()));

    // A sound of a track that plays pool slot 3, naming `file` as that slot's sample.
    p.setTrackParam (6, quav::tpPool, 3.0f);
    // Starts from a real sound of track 7 and adds the POOLSAMPLE by hand, so that a slot and a
    // file can be paired that the processor itself doesn't hold.
    const auto write = [&] (const juce::String& name, int slot, const juce::String& file)
    {
        auto sound = p.createSoundXml (6, folder.path());
        sound->setAttribute ("quavSound", "1");
        auto* pool = sound->createNewChildElement ("POOLSAMPLE");
        pool->setAttribute ("slot", slot);
        pool->setAttribute ("file", file);
        EXPECT_TRUE (sound->writeTo (folder.file (name)));
        return folder.file (name);
    };
    e.selectTrack (0);
    e.loadSound (write ("taken.quavsound", 3, mine.getFullPathName()));
    // Slot 3 already holds theirs.wav, so mine.wav must go to another slot and the track's pool
    // parameter must follow it there; keeping the 3 from the file would play the wrong sample.
    const int slot = quav::poolSlotOf (p.getTrackParam (0, quav::tpPool));
    EXPECT_NE (slot, 3);
    EXPECT_EQ (juce::File (p.getPoolSample (slot)->path), mine);
    EXPECT_EQ (juce::File (p.getPoolSample (3)->path), theirs) << "the other sound's slot stays";

    e.selectTrack (1);
    // This file was never written. The sound still loads, but its pool parameter has to fall back
    // to 0, since the 3 it carries would now play theirs.wav.
    e.loadSound (write ("gone.quavsound", 3, folder.file ("gone.wav").getFullPathName()));
    EXPECT_EQ (quav::poolSlotOf (p.getTrackParam (1, quav::tpPool)), 0) << "plays its own sample, not slot 3";
    EXPECT_TRUE (e.statusLabel.getText().contains ("  |  POOL SAMPLE MISSING")) << e.statusLabel.getText();

    // The whole state as one block, compared after every bad file, so a change anywhere in it is
    // caught and not only one in the selected track.
    const auto before = quav::test::blobOf (p);
    const auto bad = folder.file ("bad.quavsound");
    // In turn: an empty file, a complete element with the wrong root, a root tag cut off after its
    // name, one cut off after an attribute, and bytes that are no XML.
    for (const char* text : { "", "<KIT/>", "<TRACK", "<TRACK sample=\"a.wav\"", "\x01\x02 not xml" })
    {
        ASSERT_TRUE (bad.replaceWithText (text));
        e.loadSound (bad);
        EXPECT_EQ (e.statusLabel.getText(), "SOUND  |  COULD NOT READ bad.quavsound") << text;
        EXPECT_EQ (quav::test::blobOf (p), before) << text;
    }
}

TEST (EditorSoundKit, KitsSaveWithCleanNamesAskBeforeReplacingAndLoadInThreeWays)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    // Eight of the sixteen tracks get a sample, each a file of its own; this is where the +8 IN
    // THE POOL in the expected lines comes from.
    for (int t = 0; t < 8; ++t)
        ASSERT_TRUE (p.loadTrackSample (
            t, writeTone (folder.file ("kit src/k" + juce::String (t) + ".wav"), 200.0 + 50.0 * t).getFullPathName()));
    p.setTrackParam (4, quav::tpCutoff, 700.0f);

    Answers answers (e);
    const auto kits = folder.file ("Kits");
    // The slash and the question mark are dropped and the outer spaces trimmed, which leaves
    // "mykit" as the file name.
    answers.replies.push_back ({ 1, "  my/kit?  " });
    e.askNameAndSave (true, kits);
    EXPECT_EQ (answers.boxes.back().textFieldValue, "My Kit");
    const auto kitFile = kits.getChildFile ("mykit.quavkit");
    ASSERT_TRUE (kitFile.existsAsFile());
    EXPECT_EQ (e.statusLabel.getText(), "KIT SAVED  |  MYKIT  |  KITS");
    const auto saved = kitFile.loadFileAsString();

    // Saving over it asks first; CANCEL writes nothing.
    p.setTrackParam (4, quav::tpCutoff, 3000.0f);
    // Two boxes follow each other: the first reply gives the existing name, the second refuses to
    // replace the file.
    answers.replies = { { 1, "mykit" }, { 0, {} } };
    e.askNameAndSave (true, kits);
    EXPECT_EQ (answers.boxes.back().title, "REPLACE FILE");
    EXPECT_EQ (answers.boxes.back().message, "mykit.quavkit already exists. Replace it?");
    EXPECT_EQ (answers.boxes.back().buttons[0].caption, "REPLACE");
    EXPECT_EQ (kitFile.loadFileAsString(), saved);
    p.setTrackParam (4, quav::tpCutoff, 700.0f);

    struct Case
    {
        bool withMaster, samplesOnly;
        const char* line;
        float cutoff; // track 4's cutoff after the load
    };
    // A cutoff of -1 stands for the parameter's default: a samples-only load resets the sound, so
    // the saved 700 must not arrive. The other two variants bring the 700 with them.
    const Case cases[] = {
        { false, false,
          "KIT  |  MYKIT  |  16 SOUNDS, YOUR MASTER KEPT  |  PATTERNS KEPT  |  +8 IN THE POOL  |  UNDO TAKES IT BACK",
          700.0f },
        { true, false,
          "KIT  |  MYKIT  |  16 SOUNDS + MASTER  |  PATTERNS KEPT  |  +8 IN THE POOL  |  UNDO TAKES IT BACK", 700.0f },
        { false, true,
          "KIT  |  MYKIT  |  SAMPLES ONLY, CLEAN SOUNDS, YOUR MASTER KEPT  |  PATTERNS KEPT  |  UNDO TAKES IT BACK",
          -1.0f },
    };
    // With the originals gone, a load can only succeed through the copies in the kit's own Samples
    // folder.
    folder.file ("kit src").deleteRecursively();
    for (const auto& c : cases)
    {
        // Every variant starts from a new processor, so the pool count in its line isn't lowered
        // by samples an earlier variant loaded.
        QUAVAudioProcessor q;
        EditorHarness h2 (q);
        auto& e2 = h2.editor();
        q.pattern[(size_t)quav::stepIndex (4, 7)].store (true);
        // With samples only the pool stays: the samples already have slots, nothing is added.
        for (int t = 0; c.samplesOnly && t < 8; ++t)
        {
            const auto copy = kits.getChildFile ("Samples/k" + juce::String (t) + ".wav");
            // Slot 0 means no pool slot, so only a number above it shows that the copy was taken
            // in.
            ASSERT_GT (q.getOrLoadPoolSlot (copy.getFullPathName()), 0);
        }
        e2.loadKit (kitFile, c.withMaster, c.samplesOnly);
        EXPECT_EQ (e2.statusLabel.getText(), c.line);
        EXPECT_EQ (q.getTrackSamplePath (4), kits.getChildFile ("Samples/k4.wav").getFullPathName());
        EXPECT_TRUE (q.pattern[(size_t)quav::stepIndex (4, 7)].load());
        const float expected = c.cutoff >= 0.0f ? c.cutoff : quav::trackParamRanges[quav::tpCutoff].defaultValue;
        EXPECT_NEAR (q.getTrackParam (4, quav::tpCutoff), expected, 0.5f);
    }
}

TEST (EditorSoundKit, TheLastPadOfAnIndexWinsAndUnreadableKitsChangeNothing)
{
    TempFolder folder;
    const auto first = writeTone (folder.file ("first.wav"));
    const auto second = writeTone (folder.file ("second.wav"));
    juce::XmlElement kit ("QUAV_KIT");
    // Both elements carry index 3 and differ only in their sample, so the path found on the track
    // tells which one was applied last.
    for (const auto& f : { first, second })
    {
        auto* track = kit.createNewChildElement ("TRACK");
        track->setAttribute ("sample", f.getFullPathName());
        track->setAttribute ("index", 3);
    }
    const auto kitFile = folder.file ("twice.quavkit");
    ASSERT_TRUE (kit.writeTo (kitFile));

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.loadKit (kitFile, false, false);
    EXPECT_EQ (p.getTrackSamplePath (3), second.getFullPathName());

    // Taken after a good kit has loaded, so that there is a sample on a track for a bad file to
    // disturb.
    const auto before = quav::test::blobOf (p);
    const auto bad = folder.file ("bad.quavkit");
    // The last text is the hard one: it has a complete TRACK inside a root that is never closed. A
    // loader that applied pads while still reading would already have changed track 2.
    for (const char* text : { "", "<TRACK/>", "<QUAV_KIT", "<QUAV_KIT><TRACK index=\"1\"/>" })
    {
        ASSERT_TRUE (bad.replaceWithText (text));
        e.loadKit (bad, true, false);
        EXPECT_EQ (e.statusLabel.getText(), "KIT  |  COULD NOT READ bad.quavkit") << text;
        EXPECT_EQ (quav::test::blobOf (p), before) << text;
    }
}

TEST (EditorSoundKit, TheBrowsersCallbacksReachTheLoadersAndTheSettingsFile)
{
    TempFolder folder;
    const auto pinned = folder.file ("Pinned Loops");
    ASSERT_TRUE (pinned.createDirectory());
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    auto& b = *e.browser;

    b.saveBrowserFolders ({ pinned.getFullPathName() });
    // The list of places is built again after the save, so the pinned entry must come from what
    // was stored.
    b.buildPlaces();
    const bool listed = std::any_of (b.places.begin(), b.places.end(),
                                     [&] (const auto& place) { return place.pinned && place.folder == pinned; });
    EXPECT_TRUE (listed) << "the stored folder comes back as a pinned place";
    b.saveBrowserColumns ("200,300,150");
    EXPECT_EQ (b.loadBrowserColumns(), "200,300,150");

    e.selectTrack (4);
    const auto undoBefore = e.undoHistory.size();
    // Slots end at 64, so 70 is out of range and must be brought down to the last one.
    b.onUsePoolSlot (70);
    EXPECT_EQ (quav::poolSlotOf (p.getTrackParam (4, quav::tpPool)), 64) << "clamped to the last slot";
    // Track index 4 is shown as TRACK 5. Only the start and the end of the line are checked, as
    // the part between them depends on the slot.
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("TRACK 5  |  ")) << e.statusLabel.getText();
    EXPECT_TRUE (
        e.statusLabel.getText().endsWith ("  |  SHIFT+CLICK STEPS TO LOCK OTHER SLOTS, OR AIM AN LFO AT POOL"));
    EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);

    // The callbacks are called as the browser would call them. The file names in the two replies
    // show that each one reached its own loader with the path it was given.
    b.onLoadKit (folder.file ("absent.quavkit"), true, false);
    EXPECT_EQ (e.statusLabel.getText(), "KIT  |  COULD NOT READ absent.quavkit");
    b.onLoadSound (folder.file ("absent.quavsound"));
    EXPECT_EQ (e.statusLabel.getText(), "SOUND  |  COULD NOT READ absent.quavsound");
}

namespace
{
// Counts levels with the element itself as 1, so a leaf gives 1 and a TRACK holding a single child
// gives 2. This is the same count the nesting limit is compared with below.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

// Makes the state reader throw std::bad_alloc once, at the first TRACK it reads, for as
// long as the object lives.
struct ScopedReadFault
{
    // The hook is set through a free function and not on a processor, so it holds for every read
    // while this object lives. It captures this, so the object must not be moved.
    ScopedReadFault()
    {
        quav::state::setTrackReadFaultHook (
            [this] (int)
            {
                if (! fired)
                {
                    // Set before the throw, which leaves the function at once. Later TRACK reads
                    // then pass, so the editor can still read a state if it has to put the old one
                    // back.
                    fired = true;
                    throw std::bad_alloc();
                }
            });
    }
    // Takes the hook out again; left in place, it would point to a destroyed object at the next
    // read.
    ~ScopedReadFault() { quav::state::setTrackReadFaultHook ({}); }
    bool fired = false;
};
} // namespace

// A sound's root becomes a TRACK one level down in the state. One nested to the readers'
// limit still loads whole (what would lie past the limit is nothing the reader reads), pool
// sample included; a sound whose merged state the reader does not take after all changes
// nothing: no pool slot, no undo step, and a status line that says it was not read.
TEST (EditorSoundKit, ASoundLoadsWholeOrChangesNothing)
{
    TempFolder folder;
    const auto tone = writeTone (folder.file ("Samples/tone.wav"));
    const auto pad = writeTone (folder.file ("Samples/pad.wav"), 220.0);
    juce::String chain, chainEnd;
    // The root TRACK is level 1, so the chain starts at 2: with a limit of 5 it would add four
    // elements, levels 2 to 5, and reach the limit exactly.
    for (int level = 2; level <= quav::state::kMaxXmlNesting; ++level)
    {
        chain << "<d>";
        chainEnd << "</d>";
    }
    const auto file = folder.file ("deep.quavsound");
    // The chain is closed before POOLSAMPLE, which makes that a direct child of the root. It comes
    // after the deep part, so a reader that gave up there would lose the pool sample.
    ASSERT_TRUE (file.replaceWithText ("<TRACK volume=\"0.3\" sample=\"" + tone.getFullPathName() +
                                       "\" quavSound=\"1\">" + chain + chainEnd + "<POOLSAMPLE slot=\"7\" file=\"" +
                                       pad.getFullPathName() + "\"/></TRACK>"));
    // The parser on its own must accept this file; otherwise a refusal below could come from
    // parsing and not from the state reader.
    const auto sound = quav::state::parseSafeXmlFile (file);
    ASSERT_NE (sound, nullptr);
    ASSERT_EQ (depthOf (*sound), quav::state::kMaxXmlNesting);

    for (const bool refused : { false, true })
    {
        SCOPED_TRACE (refused ? "refused by the state reader" : "nested to the limit");
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        const auto step = (size_t)quav::stepIndex (2, 4);
        p.pattern[step].store (true);
        e.selectTrack (2);
        // Records the step set above as history of its own, so that the counts below see only what
        // the sound adds.
        e.pushHistory();
        const auto before = quav::test::blobOf (p);
        const auto undoBefore = e.undoHistory.size();
        {
            // The optional limits the fault to the load: it is gone at the end of this block,
            // before the state is looked at.
            std::optional<ScopedReadFault> fault;
            if (refused)
                fault.emplace();
            e.browser->onLoadSound (file);
            h.pump();
            // Shows that the fault really struck in the refused case. Without this check, a load
            // that failed for another reason would pass as well.
            EXPECT_EQ (fault.has_value() && fault->fired, refused);
        }

        if (refused)
        {
            EXPECT_EQ (e.statusLabel.getText(), "SOUND  |  COULD NOT READ deep.quavsound");
            // The pool sample's file exists and could be loaded, so an empty slot 7 means that
            // nothing of the refused sound stays behind.
            EXPECT_EQ (p.getPoolSample (7), nullptr);
            EXPECT_EQ (quav::test::blobOf (p), before);
            EXPECT_EQ (e.undoHistory.size(), undoBefore);
            continue;
        }
        EXPECT_EQ (e.statusLabel.getText(), "SOUND  |  DEEP  ->  T3  |  PATTERN KEPT  |  UNDO TAKES IT BACK");
        EXPECT_FLOAT_EQ (p.volume[2].load(), 0.3f);
        EXPECT_EQ (p.getTrackSamplePath (2), tone.getFullPathName());
        ASSERT_NE (p.getPoolSample (7), nullptr);
        EXPECT_EQ (p.getPoolSample (7)->path, pad.getFullPathName());
        // Slot 7 was free, so the sample keeps the number the file names and the track is pointed
        // at it, although the file has no pool attribute on the TRACK itself.
        EXPECT_EQ (quav::poolSlotOf (p.getTrackParam (2, quav::tpPool)), 7);
        EXPECT_TRUE (p.pattern[step].load());
        EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        const auto state = quav::state::parseStateBlobXml (blob.getData(), blob.getSize());
        ASSERT_NE (state, nullptr);
        // The sound now sits one level lower, so its chain kept whole would end one past the
        // limit. The saved state must stay within it, or it could not be read again.
        EXPECT_LE (depthOf (*state), quav::state::kMaxXmlNesting);
    }
}
