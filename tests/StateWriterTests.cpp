// Guards the state writer: a blob whose layout the framework cannot read back, a value
// written under the wrong condition or without its write clamp, attributes out of their
// fixed order, or two blobs of one state that differ (which would flood the undo history).
#include "state/SceneTrackWriter.h"
#include "state/StateEncoding.h"
#include "state/StateWriter.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::state;

namespace
{
// GoogleTest builds a new fixture for each test, so p starts in its default state every time and
// nothing carries over between tests.
struct StateWriterFixture : ::testing::Test
{
    QUAVAudioProcessor p;

    juce::MemoryBlock blob()
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Reads the blob back with the framework's parser, so tests built on this also fail when the
    // binary wrapping is broken. The caller owns the tree, and pointers from child() last only as
    // long as it does.
    std::unique_ptr<juce::XmlElement> xml()
    {
        const auto b = blob();
        return juce::AudioProcessor::getXmlFromBinary (b.getData(), static_cast<int> (b.getSize()));
    }

    // The index counts only children with this tag, because seen is raised only after the tag
    // matches. So child (root, "TRACK", 1) is the second TRACK, whatever stands before it. Returns
    // null when there are too few.
    static const juce::XmlElement* child (const juce::XmlElement& root, const char* tag, int index = 0)
    {
        int seen = 0;
        for (const auto* c : root.getChildIterator())
            if (c->getTagName() == tag && seen++ == index)
                return c;
        return nullptr;
    }
};

// Keeps the order of the element, so comparing two of these lists checks order, presence and
// absence at once.
juce::StringArray attributeNames (const juce::XmlElement& el)
{
    juce::StringArray names;
    for (int i = 0; i < el.getNumAttributes(); ++i)
        names.add (el.getAttributeName (i));
    return names;
}

// Takes the track as size_t because the case table below hands it on in that type, and hides the
// casts stepIndex needs.
size_t stepAt (size_t track, int step)
{
    return static_cast<size_t> (stepIndex (static_cast<int> (track), step));
}

// Counts from zero: numbered ("eq", 3) gives eq0, eq1, eq2.
juce::StringArray numbered (const char* stem, int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (stem + juce::String (i));
    return names;
}

// Needs no audio files: sample paths are set directly on the tracks and on a pool entry. That
// makes the result depend on nothing outside the processor, so two processors filled here must
// write the same bytes.
void fillBusyState (QUAVAudioProcessor& p)
{
    p.quantize.store (0.25f);
    {
        const juce::ScopedLock lock (p.xyTextLock);
        p.xyPadsText = "0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7";
    }
    p.midiLearn[130].store (0x0102);
    p.masterTranspose.store (-0.5f);
    p.globalLaneParam[3].store (13);
    p.globalLaneLength[3].store (16);
    p.globalLaneValues[3 * kLaneCells + 5].store (0.75f);
    for (int t = 0; t < kNumTracks; ++t)
    {
        // Switches on step t of track t, so each track has a different pattern and mixed-up tracks
        // would show.
        p.pattern[static_cast<size_t> (stepIndex (t, t))].store (true);
        p.chords[static_cast<size_t> (stepIndex (t, 2))].store (3);
        // Locks are stored as kNumLockSlots places for each step; this is slot 0 of step 4. The
        // value sits at the same index in a parallel array.
        p.lockParam[static_cast<size_t> (stepIndex (t, 4) * kNumLockSlots)].store (tpCutoff);
        p.lockValue[static_cast<size_t> (stepIndex (t, 4) * kNumLockSlots)].store (1234.5f);
        p.laneParam[static_cast<size_t> (t * kNumLanes + 2)].store (tpPan);
        p.laneValues[static_cast<size_t> ((t * kNumLanes + 2) * kLaneCells + 9)].store (-0.5f);
        p.trackSamples[static_cast<size_t> (t)].path = "/samples/track" + juce::String (t) + ".wav";
    }
    // Entry 0 counts as well but keeps its default scene and cycles.
    p.songEntryCount.store (2);
    p.songScene[1].store (4);
    p.songCycles[1].store (8);
    auto sample = std::make_shared<PoolSample>();
    sample->path = "/pool/a.wav";
    p.pool[5] = sample;
}
} // namespace

//==============================================================================
TEST_F (StateWriterFixture, BlobIsMagicLengthOneLineXmlAndAZeroByte)
{
    const auto b = blob();
    // Eight header bytes and the closing zero make nine, so a blob with any text is larger. It
    // also keeps the subtractions below from wrapping around.
    ASSERT_GT (b.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (b.getData());

    // The same four bytes checked as a number and as characters: read little-endian, 0x56 comes
    // first, which is the V.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The stored length covers the text alone: a blob of 1009 bytes must say 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<uint32_t> (b.getSize() - 9));
    EXPECT_EQ (bytes[b.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), b.getSize() - 9);
    // The declaration is followed by a space where a line break might be expected, since the whole
    // document has to stay on one line. The space after the root tag shows that attributes follow.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUAV_SAMPLER_STATE "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

// Hosts and older versions read the blob with the framework's reader: it is the
// framework's own binary form of the state XML, escapes and characters beyond ASCII
// included, whatever the writer does to be quick. Scenes written before give their text
// again only while unchanged: a scene stored anew, or another instrument's scene in the
// same slot, is written as it is now.
TEST_F (StateWriterFixture, BlobIsTheFrameworksBinaryFormOfTheStateXml)
{
    // The reference: the state tree put through the framework's converter, without the project's
    // own text writing.
    const auto frameworkForm = [] (const QUAVAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*createStateXml (processor), block);
        return block;
    };
    const auto ownForm = [] (QUAVAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    };

    // Puts the characters that need care in an attribute into one value: ampersand, quotes, angle
    // brackets, a two-byte UTF-8 letter, a line break and a tab.
    p.setTrackRole (0, juce::CharPointer_UTF8 ("Kick & \"Snare\" <\xc3\xa9t\xc3\xa9>\n\ttab"));
    // Gives a different small fraction to each step, so number formatting is compared over many
    // values and not just round ones.
    for (int s = 0; s < kNumSteps; ++s)
        p.setStepLock (1, s, tpCutoff, 0.001f * static_cast<float> (s));
    // Two stored scenes, so that later one can be replaced while the other stays as it was.
    p.storeScene (3);
    p.storeScene (9);
    EXPECT_TRUE (ownForm (p) == frameworkForm (p));
    // Skips the eight header bytes and reads up to the closing zero. The block is a temporary that
    // lives to the end of this statement, and the String copies the text before then.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (ownForm (p).getData()) + 8));
    EXPECT_TRUE (text.contains ("Kick &amp; &quot;Snare&quot; &lt;")) << text.substring (0, 400);

    // Changes the live pattern and then stores over scene 3. Scene 9 keeps its old contents, so
    // the next blob mixes a renewed scene with an unchanged one, and stale text for slot 3 would
    // break the comparison.
    p.pattern[stepAt (2, 5)].store (true);
    p.setStepLock (2, 5, tpPan, -0.25f);
    p.storeScene (3);
    const auto changed = ownForm (p);
    EXPECT_TRUE (changed == frameworkForm (p));

    // Another processor uses the same slot number with other contents. If remembered scene text
    // were found by slot alone, this blob would contain the first processor's scene.
    QUAVAudioProcessor other;
    other.pattern[stepAt (7, 1)].store (true);
    other.storeScene (3);
    EXPECT_TRUE (ownForm (other) == frameworkForm (other));
    // Going back to the first processor must give its earlier bytes, so writing the other one must
    // not have disturbed anything it relies on.
    EXPECT_TRUE (ownForm (p) == changed);
}

TEST_F (StateWriterFixture, ReplacesWhateverTheBlockHeldBefore)
{
    // The block starts with 100000 zero bytes. Appending to them, or leaving a tail behind, would
    // make size or contents differ from a fresh blob.
    juce::MemoryBlock block (100000, true);
    p.getStateInformation (block);
    EXPECT_EQ (block, blob());
}

TEST_F (StateWriterFixture, DefaultStateHasTheFixedShape)
{
    const auto root = xml();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QUAV_SAMPLER_STATE");

    // An exact list, so it also proves that attributes with a condition, such as quantize and
    // xyPads, are absent by default.
    juce::StringArray expected { "stateVersion", "quavProjectFormat", "product", "sequencerTrack",
                                 "standaloneBpm", "midiOutDevice", "midiLearn" };
    // Length and type alternate for each arc: arcLength0, arcType0, arcLength1 and so on, not two
    // separate runs.
    for (int i = 0; i < kNumArcs; ++i)
        expected.addArray (juce::StringArray { "arcLength" + juce::String (i), "arcType" + juce::String (i) });
    EXPECT_EQ (attributeNames (*root), expected);
    EXPECT_EQ (root->getStringAttribute ("stateVersion"), "9");
    EXPECT_EQ (root->getStringAttribute ("quavProjectFormat"), "1");
    EXPECT_EQ (root->getStringAttribute ("product"), "QUAV");
    // Values are compared as text, so the form of the number counts as well: a whole float keeps
    // its ".0".
    EXPECT_EQ (root->getStringAttribute ("standaloneBpm"), "120.0");
    EXPECT_EQ (root->getStringAttribute ("midiLearn"), "");

    juce::StringArray children;
    for (const auto* c : root->getChildIterator())
        children.add (c->getTagName());
    // No SCENE belongs here, as a default processor has no used scene.
    juce::StringArray expectedChildren { "FX" };
    for (int t = 0; t < kNumTracks; ++t)
        expectedChildren.add ("TRACK");
    expectedChildren.addArray (juce::StringArray { "SONG", "POOL" });
    EXPECT_EQ (children, expectedChildren);

    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_EQ (child (*root, "TRACK", t)->getIntAttribute ("index"), t);

    const auto* song = child (*root, "SONG");
    // SONG and POOL are written even when they hold nothing, and the song still carries its loop
    // flag.
    EXPECT_EQ (attributeNames (*song), juce::StringArray { "loop" });
    EXPECT_EQ (song->getNumChildElements(), 0);
    const auto* pool = child (*root, "POOL");
    EXPECT_EQ (pool->getNumAttributes(), 0);
    EXPECT_EQ (pool->getNumChildElements(), 0);
}

TEST_F (StateWriterFixture, SameStateGivesIdenticalBytes)
{
    // Checked once for the default state and once for a filled one, since the default leaves most
    // lists empty.
    EXPECT_EQ (blob(), blob());
    fillBusyState (p);
    const auto first = blob();
    EXPECT_EQ (first, blob());

    // A second processor in the same state writes the same bytes too.
    QUAVAudioProcessor other;
    fillBusyState (other);
    juce::MemoryBlock otherBlob;
    other.getStateInformation (otherBlob);
    EXPECT_EQ (first, otherBlob);
}

TEST_F (StateWriterFixture, WritingChangesNothingInTheProcessor)
{
    fillBusyState (p);
    const auto before = blob();
    // A write that went through a loading path could leave the bytes equal and still raise this
    // counter, so it is compared as well as the blob.
    const auto loads = p.loadGeneration.load();
    for (int i = 0; i < 3; ++i)
        blob();
    EXPECT_EQ (blob(), before);
    EXPECT_EQ (p.loadGeneration.load(), loads);
}

//==============================================================================
TEST_F (StateWriterFixture, ConditionalAttributesAreWrittenExactlyUnderTheirCondition)
{
    using Setup = std::function<void (QUAVAudioProcessor&)>;
    // One row of the table. The absent setup runs first and the present one on the same processor
    // after it, so present needs to change only what makes the attribute appear.
    struct Case
    {
        const char* name;
        const char* element; // "root", "FX" or "TRACK" (track 1)
        const char* attribute;
        Setup absent;
        Setup present;
        const char* text; // expected value when present, or nullptr
    };

    // Turns a function of processor and track into a Setup fixed to track 1, the track that find
    // looks up below. With track 0 a forgotten track offset would go unnoticed.
    const auto track = [] (auto&& field) { return [field] (QUAVAudioProcessor& q) { field (q, size_t { 1 }); }; };
    // Warp mode and warp beats depend on each other: either one being non-zero writes both. Four
    // rows cover this, so mode 2 alone must also give beats "0.0", and beats 8 alone must also
    // give mode "0".
    const Case cases[] = {
        { "global quantize", "root", "quantize", [] (auto& q) { q.quantize.store (0.0f); },
          [] (auto& q) { q.quantize.store (0.25f); }, "0.25" },
        { "xy pads text", "root", "xyPads", [] (auto&) {},
          [] (auto& q)
          {
              const juce::ScopedLock lock (q.xyTextLock);
              q.xyPadsText = "a|b";
          },
          "a|b" },
        { "master transpose", "FX", "masterTranspose", [] (auto& q) { q.masterTranspose.store (0.0f); },
          [] (auto& q) { q.masterTranspose.store (-0.5f); }, "-0.5" },
        { "live mode", "TRACK", "liveMode", track ([] (auto& q, size_t t) { q.liveMode[t].store (0); }),
          track ([] (auto& q, size_t t) { q.liveMode[t].store (2); }), "2" },
        { "pool mode", "TRACK", "poolMode", track ([] (auto& q, size_t t) { q.poolMode[t].store (0); }),
          track ([] (auto& q, size_t t) { q.poolMode[t].store (1); }), "1" },
        { "track quantize", "TRACK", "quantize", track ([] (auto& q, size_t t) { q.trackQuantize[t].store (0.0f); }),
          track ([] (auto& q, size_t t) { q.trackQuantize[t].store (0.5f); }), "0.5" },
        { "warp mode alone", "TRACK", "warp", track ([] (auto& q, size_t t) { q.warp[t].store (0); }),
          track ([] (auto& q, size_t t) { q.warp[t].store (1); }), "1" },
        { "warp beats come with the mode", "TRACK", "warpBeats", track ([] (auto& q, size_t t) { q.warp[t].store (0); }),
          track ([] (auto& q, size_t t) { q.warp[t].store (2); }), "0.0" },
        { "warp beats alone", "TRACK", "warpBeats", track ([] (auto& q, size_t t) { q.warpBeats[t].store (0.0f); }),
          track ([] (auto& q, size_t t) { q.warpBeats[t].store (8.0f); }), "8.0" },
        { "warp mode comes with the beats", "TRACK", "warp", track ([] (auto& q, size_t t) { q.warpBeats[t].store (0.0f); }),
          track ([] (auto& q, size_t t) { q.warpBeats[t].store (8.0f); }), "0" },
        { "role", "TRACK", "role", track ([] (auto& q, size_t t) { q.setTrackRole (static_cast<int> (t), {}); }),
          track ([] (auto& q, size_t t) { q.setTrackRole (static_cast<int> (t), "KICK"); }), "KICK" },
        { "slice pitch", "TRACK", "slicePitch",
          track ([] (auto& q, size_t t)
                 {
                     // Fills the slices with tiny pitches of both signs that must not count as a
                     // change. The present setup then raises only the last slice to 0.002, which
                     // has to be enough; so the limit is tested on the absolute value and up to
                     // the end of the range.
                     for (int i = 0; i < kMaxSlices; ++i)
                         q.slicePitch[t * kMaxSlices + static_cast<size_t> (i)].store (i % 2 == 0 ? 0.0005f : -0.0005f);
                 }),
          track ([] (auto& q, size_t t) { q.slicePitch[t * kMaxSlices + 31].store (0.002f); }), nullptr },
        { "free markers", "TRACK", "sliceFree", track ([] (auto& q, size_t t) { q.trackSamples[t].sliceFree.clear(); }),
          track ([] (auto& q, size_t t) { q.trackSamples[t].sliceFree = { 0.25f, 0.5f }; }), "0.250000,0.500000" },
        { "edited slices", "TRACK", "sliceEdits", track ([] (auto& q, size_t t) { q.trackSamples[t].sliceEdits.clear(); }),
          track ([] (auto& q, size_t t) { q.trackSamples[t].sliceEdits = { 0.125f }; }), "0.125000" },
        { "chords", "TRACK", "chords", track ([] (auto& q, size_t t) { q.chords[stepAt (t, 5)].store (0); }),
          track ([] (auto& q, size_t t) { q.chords[stepAt (t, 5)].store (11); }), "5:11" },
        { "holds", "TRACK", "holds", track ([] (auto& q, size_t t) { q.holds[stepAt (t, 0)].store (0.0f); }),
          track ([] (auto& q, size_t t) { q.holds[stepAt (t, 0)].store (2.5f); }), "0:2.500" },
        { "velocities", "TRACK", "velocities", track ([] (auto& q, size_t t) { q.velocities[stepAt (t, 63)].store (0); }),
          track ([] (auto& q, size_t t) { q.velocities[stepAt (t, 63)].store (100); }), "63:100" },
        { "conditions", "TRACK", "conditions", track ([] (auto& q, size_t t) { q.conditions[stepAt (t, 9)].store (0); }),
          track ([] (auto& q, size_t t) { q.conditions[stepAt (t, 9)].store (15); }), "9:15" },
    };

    for (const auto& c : cases)
    {
        // A new processor for each row, so no earlier row can make an attribute appear.
        QUAVAudioProcessor q;
        // The element returned points into the tree passed in, so that tree has to stay alive
        // while it is used.
        const auto find = [&c] (const juce::XmlElement& root) -> const juce::XmlElement*
        {
            if (juce::String (c.element) == "root")
                return &root;
            if (juce::String (c.element) == "FX")
                return child (root, "FX");
            return child (root, "TRACK", 1);
        };
        // Holds q by reference and so writes its state as it is at each call, before and after the
        // present setup.
        const auto take = [&q]
        {
            juce::MemoryBlock b;
            q.getStateInformation (b);
            return juce::AudioProcessor::getXmlFromBinary (b.getData(), static_cast<int> (b.getSize()));
        };

        c.absent (q);
        auto root = take();
        EXPECT_FALSE (find (*root)->hasAttribute (c.attribute)) << c.name;

        c.present (q);
        // Assigning the new tree destroys the old one, which is why the element is looked up again
        // and not kept from the first check.
        root = take();
        const auto* el = find (*root);
        // Stops the whole test if the attribute is missing, so later rows are not run; the row's
        // name tells which one failed.
        ASSERT_TRUE (el->hasAttribute (c.attribute)) << c.name;
        // Rows without an expected text check only that the attribute is there. The slice pitch
        // list has its own test below.
        if (c.text != nullptr)
        {
            EXPECT_EQ (el->getStringAttribute (c.attribute), c.text) << c.name;
        }
    }
}

TEST_F (StateWriterFixture, SlicePitchWritesAllThirtyTwoWithTwoDecimalsOnceOneCounts)
{
    for (int i = 0; i < kMaxSlices; ++i)
        p.slicePitch[static_cast<size_t> (i)].store (0.0005f);
    // 0.002 is enough to have the list written, yet still prints as "0.00" with two decimals. The
    // decision therefore rests on the held value and not on the printed text.
    p.slicePitch[3].store (0.002f);
    const auto root = xml();
    const auto items = splitList (child (*root, "TRACK")->getStringAttribute ("slicePitch"), ',');
    ASSERT_EQ (items.size(), kMaxSlices);
    EXPECT_EQ (items[0], "0.00");
    EXPECT_EQ (items[3], "0.00");
    p.slicePitch[3].store (-1.5f);
    // The tree from xml() lives only to the end of this statement, so the text has to be taken out
    // within it; a stored element pointer would dangle.
    EXPECT_EQ (splitList (child (*xml(), "TRACK")->getStringAttribute ("slicePitch"), ',')[3], "-1.50");
}

TEST_F (StateWriterFixture, WriteClampsApplyToLengthRatchetsKindAndArcs)
{
    // Each row names a field to set and the text expected for it. The number to store is in the
    // values array below, matched by position.
    const struct
    {
        const char* name;
        std::function<void (QUAVAudioProcessor&, int)> set;
        const char* element;
        const char* attribute;
        int item; // list item to check, or -1 for the whole value
        const char* expected;
    } cases[] = {
        { "length 0", [] (auto& q, int v) { q.sequenceLength[0].store (v); }, "TRACK", "sequenceLength", -1, "1" },
        { "length 100", [] (auto& q, int v) { q.sequenceLength[0].store (v); }, "TRACK", "sequenceLength", -1, "64" },
        { "ratchet 0", [] (auto& q, int v) { q.ratchets[stepIndex (0, 2)].store (v); }, "TRACK", "ratchets", 2, "1" },
        { "ratchet 7", [] (auto& q, int v) { q.ratchets[stepIndex (0, 2)].store (v); }, "TRACK", "ratchets", 2, "4" },
        { "filter kind 9", [] (auto& q, int v) { q.filterKind[0].store (v); }, "TRACK", "filterKind", -1, "6" },
        { "filter kind -3", [] (auto& q, int v) { q.filterKind[0].store (v); }, "TRACK", "filterKind", -1, "0" },
        { "arc cycles 0", [] (auto& q, int v) { q.arcLength[0].store (v); }, "root", "arcLength0", -1, "1" },
        { "arc cycles 20", [] (auto& q, int v) { q.arcLength[0].store (v); }, "root", "arcLength0", -1, "16" },
        { "arc type as held", [] (auto& q, int v) { q.arcType[14].store (v); }, "root", "arcType14", -1, "7" },
    };
    // Runs parallel to cases, so a new row needs an entry in both at the same place. For example
    // values[3] is 7, the ratchet of step 2, which must be written as 4. The last 7 is an arc
    // type, which has no clamp and stays 7.
    const int values[] = { 0, 100, 0, 7, 9, -3, 0, 20, 7 };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        QUAVAudioProcessor q;
        c.set (q, values[i]);
        juce::MemoryBlock b;
        q.getStateInformation (b);
        const auto root = juce::AudioProcessor::getXmlFromBinary (b.getData(), static_cast<int> (b.getSize()));
        // With no index, child returns the first TRACK, which fits the setters since they all
        // write to track 0.
        const auto* el = juce::String (c.element) == "root" ? root.get() : child (*root, c.element);
        auto value = el->getStringAttribute (c.attribute);
        // Only the ratchet rows use this: their attribute is a list with one number per step.
        if (c.item >= 0)
            value = splitList (value, ',')[c.item];
        EXPECT_EQ (value, c.expected) << c.name;
    }
}

//==============================================================================
TEST_F (StateWriterFixture, TrackAttributesStandInTheirFixedOrder)
{
    // Each line up to the conditions gives one optional attribute a reason to be written, so the
    // order can be checked with the optional ones in place.
    p.trackSamples[0].sliceFree = { 0.5f };
    p.trackSamples[0].sliceEdits = { 0.5f };
    p.slicePitch[0].store (1.0f);
    p.liveMode[0].store (1);
    p.poolMode[0].store (2);
    p.trackQuantize[0].store (0.5f);
    p.warp[0].store (1);
    p.setTrackRole (0, "BASS");
    p.chords[0].store (1);
    p.holds[0].store (1.0f);
    p.velocities[0].store (1);
    p.conditions[0].store (1);

    // warpBeats is expected although only the warp mode was set, as the two are written together.
    juce::StringArray expected { "index", "sample", "quavStart", "quavEnd", "sliceMap", "sliceMode", "sliceCount",
                                 "slicePitch", "sliceFree", "sliceEdits", "volume", "mute", "solo", "smooth",
                                 "transientSnap", "pitch", "fineTune", "swing", "reverse", "loop", "once",
                                 "sequenceLength", "lfoRate", "lfoDepth", "pan", "params", "filterOn", "filterKind",
                                 "grainOn", "sampleGainDb", "accentLevel", "grainDensity", "grainPitch", "grainStereo",
                                 "sliceRandom", "sliceReverse", "sliceGap", "sliceFlow", "bleed", "choke", "smoothMs",
                                 "liveMode", "poolMode", "quantize", "warp", "warpBeats", "role" };
    // These runs count from zero, while the insert names after them count from one.
    expected.addArray (numbered ("eq", kEqValues));
    expected.addArray (juce::StringArray { "insert1", "insertOn1", "insert2", "insertOn2", "moduleOn", "midiCh", "midiNote" });
    expected.addArray (numbered ("fx", kTrackFxValues));
    expected.addArray (juce::StringArray { "pattern", "sliceAddresses", "pitchLocks", "probabilities", "microtiming",
                                           "ratchets", "accents", "chords", "holds", "velocities", "conditions", "locks",
                                           "trace" });

    const auto root = xml();
    const auto* track = child (*root, "TRACK");
    EXPECT_EQ (attributeNames (*track), expected);

    // Joins tag and index into one word, so the number of LFO children, their order and their
    // index are checked in a single comparison.
    juce::StringArray lfoTags;
    for (const auto* c : track->getChildIterator())
        lfoTags.add (c->getTagName() + c->getStringAttribute ("index"));
    EXPECT_EQ (lfoTags, juce::StringArray ({ "LFO0", "LFO1", "LFO2" }));
}

TEST_F (StateWriterFixture, DefaultTrackValuesAreWrittenAsHeld)
{
    const auto root = xml();
    // Looks at a track other than the first, so defaults that were set up for track 0 alone would
    // show.
    const auto* t = child (*root, "TRACK", 3);
    EXPECT_EQ (t->getStringAttribute ("sample"), "");
    // Needed besides the line above, because getStringAttribute gives an empty string for a
    // missing attribute too.
    EXPECT_TRUE (t->hasAttribute ("sample"));
    EXPECT_EQ (t->getStringAttribute ("quavEnd"), "1.0");
    EXPECT_EQ (t->getStringAttribute ("sliceMode"), "1");
    EXPECT_EQ (t->getStringAttribute ("sliceCount"), "16");
    // One digit for each of the three modules, without separators.
    EXPECT_EQ (t->getStringAttribute ("moduleOn"), "111");
    EXPECT_EQ (t->getStringAttribute ("midiNote"), "-1");
    EXPECT_EQ (t->getStringAttribute ("pattern"), juce::String::repeatedString ("0", kNumSteps));
    // Default probabilities are written out for each step, unlike chords or holds, which leave the
    // attribute out while unused.
    juce::StringArray certain;
    for (int s = 0; s < kNumSteps; ++s)
        certain.add ("1.000");
    EXPECT_EQ (t->getStringAttribute ("probabilities"), certain.joinIntoString (","));
    // Step 63 is the last one, so this also shows that the list reaches its end. A step without a
    // slice address is written as -1, not as an empty item.
    EXPECT_EQ (splitList (t->getStringAttribute ("sliceAddresses"), ',')[63], "-1");
    EXPECT_EQ (splitList (t->getStringAttribute ("pitchLocks"), ',')[0], "0.00");
    EXPECT_EQ (t->getStringAttribute ("locks"), "");
    EXPECT_EQ (t->getStringAttribute ("trace"), "");
}

TEST_F (StateWriterFixture, SampleIsTheLoadedPathOrElseTheMissingOne)
{
    // Track 0 has both a loaded and a missing path, and the loaded one must win. Its ampersand
    // also has to survive being escaped and read back.
    p.trackSamples[0].path = "/audio/kick & snare.wav";
    p.missingSamplePath[0] = "/elsewhere/old.wav";
    // With nothing loaded, the remembered path is written, so saving does not lose the reference.
    // Its backslashes must come out unchanged on any platform.
    p.missingSamplePath[1] = "C:\\Users\\me\\TRELK\\QUAV\\Factory\\Drums\\k.wav";
    const auto root = xml();
    EXPECT_EQ (child (*root, "TRACK", 0)->getStringAttribute ("sample"), "/audio/kick & snare.wav");
    EXPECT_EQ (child (*root, "TRACK", 1)->getStringAttribute ("sample"), "C:\\Users\\me\\TRELK\\QUAV\\Factory\\Drums\\k.wav");
}

TEST_F (StateWriterFixture, ParamsHoldSixtyThreePrintfValuesWithoutNegativeZero)
{
    // Negative zero would print as "-0"; it has to become a plain zero in params and in the
    // separate pan attribute.
    p.pan[2].store (-0.0f);
    p.grainPosition[2].store (-0.5f);
    p.filterResonance[2].store (0.7071f);
    const auto root = xml();
    const auto* t = child (*root, "TRACK", 2);
    const auto items = splitList (t->getStringAttribute ("params"), ',');
    ASSERT_EQ (items.size(), kNumTrackParams);
    EXPECT_EQ (items[tpVolume], "1");
    EXPECT_EQ (items[tpPan], "0");
    // Nine significant digits are enough to bring back exactly the same float, which is why
    // 0.7071f does not appear as a rounded 0.7071.
    EXPECT_EQ (items[tpReso], "0.707099974");
    EXPECT_EQ (items[tpCutoff], "20000");
    EXPECT_EQ (items[tpGrainPos], "0"); // read back clamped to 0..1
    // These three rows hold a plain 0 in the list. The window has its own attributes, and there
    // quavEnd is 1.0 by default, so the two must not be taken for copies of each other.
    for (const int row : { tpQuavIn, tpQuavOut, tpQuavScan })
        EXPECT_EQ (items[row], "0");
    EXPECT_FALSE (t->getStringAttribute ("pan").startsWith ("-"));
}

TEST_F (StateWriterFixture, LocksListUsedSlotsInSlotOrderAndRoundTrip)
{
    const int step = 7;
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        // Values rise by 0.5 from -1.0, so slot 5 holds 1.5 for parameter 35. Slot 4 is marked
        // unused with -1 although it has a value, which shows that the parameter alone decides.
        const auto i = static_cast<size_t> (stepIndex (0, step) * kNumLockSlots + slot);
        p.lockValue[i].store (static_cast<float> (slot) * 0.5f - 1.0f);
        p.lockParam[i].store (slot == 4 ? -1 : 30 + slot);
    }
    const auto text = child (*xml(), "TRACK")->getStringAttribute ("locks");
    // Each entry is step, parameter and value with five decimals, closed by a semicolon. The
    // unused slot leaves no gap: 33 is followed directly by 35.
    EXPECT_TRUE (text.startsWith ("7:30:-1.00000;7:31:-0.50000;7:32:0.00000;7:33:0.50000;7:35:1.50000;"));

    std::vector<int> params;
    // Reads the text back with the parser from the state code, so writer and reader are held to
    // the same format. The values are covered by the text check above.
    parseLockList (text, [&] (int s, int param, float)
                   {
                       EXPECT_EQ (s, step);
                       params.push_back (param);
                   });
    EXPECT_EQ (params, (std::vector<int> { 30, 31, 32, 33, 35, 36, 37 }));
}

TEST_F (StateWriterFixture, TrackLanesRoundTripThroughTheLaneList)
{
    // Thirds have no exact short decimal form, so cells that went through rounded text would not
    // come back equal. The comparison below is exact for that reason.
    for (int c = 0; c < kLaneCells; ++c)
        p.laneValues[static_cast<size_t> ((5 * kNumLanes + 11) * kLaneCells + c)].store (static_cast<float> (c) / 3.0f);
    p.laneParam[static_cast<size_t> (5 * kNumLanes + 11)].store (tpSendEcho);

    const auto text = child (*xml(), "TRACK", 5)->getStringAttribute ("trace");
    // The lane number and the parameter number come before the packed cells. Unlike the global
    // lanes, track lanes carry no length.
    EXPECT_TRUE (text.startsWith ("11:29:B"));
    // Counts the callbacks, since a parser that found no lane would otherwise run none of the
    // checks inside and let the test pass.
    int calls = 0;
    parseLaneList (text, [&] (int lane, int param, const LaneCells& cells)
                   {
                       ++calls;
                       EXPECT_EQ (lane, 11);
                       EXPECT_EQ (param, tpSendEcho);
                       // The assertion leaves only the lambda, so one wrong cell ends the
                       // comparison without a failure for each cell after it.
                       for (int c = 0; c < kLaneCells; ++c)
                           ASSERT_EQ (cells[static_cast<size_t> (c)], static_cast<float> (c) / 3.0f);
                   });
    EXPECT_EQ (calls, 1);
}

//==============================================================================
TEST_F (StateWriterFixture, FxElementWritesTheMasterSectionInOrder)
{
    // A non-zero transpose is needed for masterTranspose to appear in the list at all. The other
    // two changes give later checks a value that differs from the default.
    p.masterTranspose.store (3.0f);
    p.masterFxType[1].store (12);
    p.masterModuleOn[2].store (false);
    const auto root = xml();
    const auto* fx = child (*root, "FX");

    juce::StringArray expected { "echoSync", "echoDivision", "echoTimeMs", "echoFeedback", "echoTone", "echoWow",
                                 "echoPingPong", "echoLevel", "spaceSize", "spaceDecay", "spaceDamp", "spacePredelay",
                                 "spaceFreeze", "echoType", "spaceType", "spaceLevel", "masterGlue", "masterTape",
                                 "masterTilt", "masterVolume", "masterTranspose" };
    expected.addArray (numbered ("masterEq", kEqValues));
    // Type and switch alternate for each effect slot, so these names cannot come from numbered().
    expected.addArray (juce::StringArray { "masterFxType0", "masterFxOn0", "masterFxType1", "masterFxOn1", "moduleOn" });
    expected.addArray (numbered ("masterFx", kMasterFxValues));
    expected.add ("globalTrace");
    EXPECT_EQ (attributeNames (*fx), expected);

    EXPECT_EQ (fx->getStringAttribute ("masterFxType1"), "12");
    // Module 2 was switched off, so the third digit is the zero.
    EXPECT_EQ (fx->getStringAttribute ("moduleOn"), "1101");
    EXPECT_EQ (fx->getStringAttribute ("echoTimeMs"), "350.0");
    EXPECT_EQ (fx->getStringAttribute ("globalTrace"), "");
    // Compares the parsed number and not the text: whatever digits are written, they must give
    // back exactly the same float.
    EXPECT_EQ (readFloat (fx->getStringAttribute ("echoFeedback")), 0.4f);
}

TEST_F (StateWriterFixture, GlobalLanesCarryTheirLengthAndAllZeroLanesStillCount)
{
    // The lane has a parameter and a length but its cells stay zero. Having a parameter is what
    // counts, so it must still be written or the assignment would be lost. Lane 0 with -1 is
    // unassigned and must be left out.
    p.globalLaneParam[3].store (13);
    p.globalLaneLength[3].store (16);
    p.globalLaneParam[0].store (-1);
    const auto text = child (*xml(), "FX")->getStringAttribute ("globalTrace");
    // The order is lane, parameter, length, cells. The cells are built with encodeLaneBlob, so
    // this test fixes the surrounding text and not the packing itself.
    EXPECT_EQ (text, "3:13:16:" + encodeLaneBlob (LaneCells {}) + ";");
}

TEST_F (StateWriterFixture, LearnMapListsEveryNonZeroEntryInKeyOrder)
{
    // Stored out of order on purpose: the text has to follow the key and not the order of storing.
    // Key 0 and the last key are included to catch a loop that starts late or stops early.
    p.midiLearn[130].store (2);
    p.midiLearn[7].store (9);
    p.midiLearn[0].store (1);
    p.midiLearn[kLearnTableSize - 1].store (3);
    EXPECT_EQ (xml()->getStringAttribute ("midiLearn"), "0:1;7:9;130:2;2047:3;");
}

//==============================================================================
TEST_F (StateWriterFixture, SongListsItsEntriesAndPoolItsOccupiedSlots)
{
    p.songLoop.store (true);
    p.songEntryCount.store (2);
    p.songScene[0].store (2);
    p.songCycles[0].store (4);
    p.songMorph[0].store (true);
    p.songScene[1].store (7);
    p.songCycles[1].store (1);

    // The first and the last slot, to show both ends of the range. Only the path is filled in, as
    // nothing else of the sample is checked here.
    for (const size_t slot : { size_t { 0 }, size_t { 63 } })
    {
        auto s = std::make_shared<PoolSample>();
        s->path = "/pool/slot" + juce::String (static_cast<int> (slot)) + ".wav";
        p.pool[slot] = s;
    }

    const auto root = xml();
    const auto* song = child (*root, "SONG");
    EXPECT_EQ (song->getStringAttribute ("loop"), "1");
    ASSERT_EQ (song->getNumChildElements(), 2);
    const auto* e0 = song->getChildElement (0);
    EXPECT_EQ (e0->getTagName(), "ENTRY");
    EXPECT_EQ (attributeNames (*e0), juce::StringArray ({ "scene", "cycles", "morph" }));
    // Scene 2, four cycles and morph on join to "241", which checks three attributes in one
    // comparison.
    EXPECT_EQ (e0->getStringAttribute ("scene") + e0->getStringAttribute ("cycles") + e0->getStringAttribute ("morph"), "241");
    EXPECT_EQ (song->getChildElement (1)->getStringAttribute ("scene"), "7");

    const auto* pool = child (*root, "POOL");
    ASSERT_EQ (pool->getNumChildElements(), 2);
    // Pool indexes are written counting from one: slot 0 becomes 1 and slot 63 becomes 64. Scene
    // and track indexes count from zero, so the two must not be mixed.
    EXPECT_EQ (pool->getChildElement (0)->getStringAttribute ("index"), "1");
    EXPECT_EQ (pool->getChildElement (0)->getStringAttribute ("file"), "/pool/slot0.wav");
    EXPECT_EQ (pool->getChildElement (1)->getStringAttribute ("index"), "64");
    EXPECT_EQ (pool->getChildElement (1)->getStringAttribute ("file"), "/pool/slot63.wav");
}

TEST_F (StateWriterFixture, SongLengthOutsideItsRangeWritesAtMostSixtyFourEntries)
{
    // The count is limited on writing, so a bad value cannot lead the loop past the song arrays:
    // 500 gives the full 64 entries and -3 gives none.
    p.songEntryCount.store (500);
    EXPECT_EQ (child (*xml(), "SONG")->getNumChildElements(), kNumSongEntries);
    p.songEntryCount.store (-3);
    EXPECT_EQ (child (*xml(), "SONG")->getNumChildElements(), 0);
}

TEST_F (StateWriterFixture, OnlyUsedScenesAreWrittenInSlotOrder)
{
    // The higher slot is marked first, so the expected order can only come from the slot numbers.
    p.scenes[7].used = true;
    p.scenes[2].used = true;
    const auto root = xml();
    ASSERT_NE (child (*root, "SCENE", 0), nullptr);
    ASSERT_NE (child (*root, "SCENE", 1), nullptr);
    // A third scene must not exist; together with the two checks above this fixes the count at
    // exactly two.
    EXPECT_EQ (child (*root, "SCENE", 2), nullptr);
    EXPECT_EQ (child (*root, "SCENE", 0)->getStringAttribute ("index"), "2");
    EXPECT_EQ (child (*root, "SCENE", 1)->getStringAttribute ("index"), "7");

    // Scenes stand between the tracks and the song.
    EXPECT_EQ (root->getChildElement (kNumTracks + 1)->getTagName(), "SCENE");
    // FX is child 0 and the tracks take 1 to kNumTracks, so the scenes stand at kNumTracks + 1 and
    // + 2 and the song follows at + 3.
    EXPECT_EQ (root->getChildElement (kNumTracks + 3)->getTagName(), "SONG");

    // A used scene holds an element for each track, even though nothing was stored in it here.
    EXPECT_EQ (child (*root, "SCENE", 0)->getNumChildElements(), kNumTracks);
}

//==============================================================================
namespace
{
// Expected attribute names of a scene track up to accents; the caller adds locks and trace. A
// scene track has its own names and order, so the list for TRACK cannot be reused. The start flag
// has an effect only together with extras, as its name stands inside that block.
juce::StringArray sceneTrackOrder (bool extras, bool start)
{
    juce::StringArray names { "index", "volume", "mute", "solo", "swing", "sequenceLength", "pitch", "fineTune",
                              "reverse", "loop", "once", "smooth", "transientSnap", "filterType", "filterEnabled",
                              "filterCutoff", "filterResonance", "lfoRate", "lfoDepth", "pan", "insert1", "insert2" };
    names.addArray (numbered ("fx", kTrackFxValues));
    names.addArray (juce::StringArray { "filterEnvAttack", "filterEnvDecay", "filterEnvSustain", "filterEnvRelease",
                                        "filterEnvAmount", "ampAttack", "ampDecay", "ampSustain", "ampRelease",
                                        "grainEnabled", "grainSizeMs", "grainPosition", "grainSpray", "grainMix",
                                        "grainDensity", "grainPitch", "grainStereo", "sliceRandom", "sliceReverse",
                                        "sliceGap" });
    // The block goes in the middle of the list, between sliceGap and sliceFlow, and not at the
    // end.
    if (extras)
    {
        names.addArray (juce::StringArray { "extras", "filterDrive", "spacePre", "spaceLow", "spaceHigh", "poolSlot" });
        if (start)
            names.add ("sampleStart");
        names.addArray (juce::StringArray { "choke", "bleed", "insertOn", "moduleOn" });
    }
    names.add ("sliceFlow");
    names.addArray (numbered ("eq", kEqValues));
    names.addArray (juce::StringArray { "pattern", "sliceAddresses", "pitchLocks", "probabilities", "microtiming",
                                        "ratchets", "accents" });
    return names;
}
} // namespace

TEST (SceneTrackWriter, ExtrasBlockAndStartFollowTheirFlags)
{
    const struct
    {
        bool extras;
        float start;
    } cases[] = { { false, 0.5f }, { true, 0.0f }, { true, 0.25f } };

    // Three rows cover the nesting: a start of 0.5 without extras must not be written, a start of
    // 0 with extras is left out, and 0.25 with extras appears.
    for (const auto& c : cases)
    {
        SceneTrack st;
        st.extras = c.extras;
        st.sampleStart = c.start;
        st.insertOn = { true, false };
        // The writer fills an element the caller owns and needs only a SceneTrack, so no processor
        // is created here.
        juce::XmlElement el ("SCENE_TRACK");
        writeSceneTrackElement (el, 4, st);
        juce::StringArray expected = sceneTrackOrder (c.extras, c.start > 0.0f);
        expected.addArray (juce::StringArray { "locks", "trace" });
        EXPECT_EQ (attributeNames (el), expected) << "extras " << c.extras << " start " << c.start;
        if (c.extras)
        {
            EXPECT_EQ (el.getStringAttribute ("insertOn"), "10");
        }
        // The LFO children do not depend on extras.
        EXPECT_EQ (el.getNumChildElements(), kLfosPerTrack);
    }
}

TEST (SceneTrackWriter, KeepsStoredValuesUnclampedAndUsesThreeDecimalPitches)
{
    SceneTrack st;
    // Stored scene values pass through as they are: length 0 and ratchets 0 and 9 stay so, whereas
    // a live track would write 1, 1 and 4.
    st.sequenceLength = 0;
    st.steps[0].ratchet = 0;
    st.steps[1].ratchet = 9;
    st.steps[2].pitch = 1.25f;
    st.steps[3].chord = 4;
    // Slot 0 is unused and slot 1 holds parameter 6, so the list has to skip the empty slot and
    // not stop at it.
    st.steps[5].locks[0] = { -1, 0.0f };
    st.steps[5].locks[1] = { 6, 2.0f };
    st.laneParam[4] = tpPan;
    st.laneValues[4 * kLaneCells + 1] = 0.5f;

    juce::XmlElement el ("SCENE_TRACK");
    writeSceneTrackElement (el, 0, st);
    EXPECT_EQ (el.getStringAttribute ("sequenceLength"), "0");
    const auto ratchets = splitList (el.getStringAttribute ("ratchets"), ',');
    EXPECT_EQ (ratchets[0], "0");
    EXPECT_EQ (ratchets[1], "9");
    // Scene pitches have three decimals, while a live track writes two.
    EXPECT_EQ (splitList (el.getStringAttribute ("pitchLocks"), ',')[2], "1.250");
    // Only steps that have a chord are listed, as step and value. Holds were left at their
    // default, so that attribute is missing altogether.
    EXPECT_EQ (el.getStringAttribute ("chords"), "3:4");
    EXPECT_FALSE (el.hasAttribute ("holds"));
    EXPECT_EQ (el.getStringAttribute ("locks"), "5:6:2.00000;");

    // The same cells built by hand: lane 4, cell 1 at 0.5 and the rest zero. This shows that the
    // writer takes the cells from the right lane of the flat array.
    LaneCells cells {};
    cells[1] = 0.5f;
    EXPECT_EQ (el.getStringAttribute ("trace"), "4:1:" + encodeLaneBlob (cells) + ";");
}
