// Guards the track element of sound and kit files: pattern keys leaking into a sound or
// out of the state on loading, samples not copied beside the file (or a different sample
// of the same name and size taken for the same one), a sound landing on the wrong track,
// kit pads matched by position where their index counts, samples-only loads that keep
// the old sound, and a pad drop that rewrites a kit into one the loaders refuse.
#include "StateTestFixtures.h"

#include "project/SoundKitStates.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
struct SoundKit : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;

    juce::File sub (const char* name) const
    {
        const auto f = temp.file (name);
        f.createDirectory();
        return f;
    }

    static const juce::XmlElement* trackOf (const juce::XmlElement& root, int index)
    {
        for (const auto* c : root.getChildIterator())
            if (c->getStringAttribute ("index").getIntValue() == index && c->hasAttribute ("index"))
                return c;
        return nullptr;
    }

    // A raw file of `size` bytes all equal to `fill`, named like a sample.
    juce::File rawFile (const juce::File& dir, const char* name, int size, char fill) const
    {
        juce::MemoryBlock m (static_cast<size_t> (size));
        m.fillWith (static_cast<juce::uint8> (fill));
        const auto f = dir.getChildFile (name);
        f.replaceWithData (m.getData(), m.getSize());
        return f;
    }
};
} // namespace

TEST (SequenceKeys, TableAndExactNames)
{
    EXPECT_EQ (std::size (state::kSequenceKeys), 20u);
    for (const auto* key : state::kSequenceKeys)
        EXPECT_TRUE (state::isSequenceKey (key)) << key;
    for (const char* name : { "sample", "sampleRel", "volume", "Pattern", "INDEX", "" })
        EXPECT_FALSE (state::isSequenceKey (juce::Identifier (juce::String (name).isEmpty() ? "x" : name))) << name;
}

TEST_F (SoundKit, SoundElementDropsSequenceKeysAndCopiesItsSample)
{
    const auto elsewhere = sub ("elsewhere");
    const auto wav = elsewhere.getChildFile ("kick.wav");
    writeAudioFile (wav, 1, 44100.0, 2000, sine (200.0, 44100.0), 16);
    ASSERT_TRUE (p.loadTrackSample (4, wav.getFullPathName()));
    p.volume[4].store (0.6f);
    p.pattern[si (stepIndex (4, 0))].store (true);

    const auto soundFolder = sub ("sounds");
    const auto element = p.createSoundXml (4, soundFolder);
    ASSERT_NE (element, nullptr);
    EXPECT_TRUE (element->hasTagName ("TRACK"));
    for (const auto* key : state::kSequenceKeys)
        EXPECT_FALSE (element->hasAttribute (key)) << key;
    EXPECT_EQ (element->getStringAttribute ("volume"), trackOf (*xmlOf (p), 4)->getStringAttribute ("volume"));
    EXPECT_TRUE (element->hasAttribute ("params"));
    EXPECT_EQ (element->getStringAttribute ("sample"), wav.getFullPathName());
    EXPECT_EQ (element->getStringAttribute ("sampleRel"), "Samples/kick.wav");
    EXPECT_TRUE (soundFolder.getChildFile ("Samples/kick.wav").existsAsFile());
    EXPECT_NE (element->getChildByName ("LFO"), nullptr);

    EXPECT_EQ (p.createSoundXml (16, soundFolder), nullptr);
    // A track without a sample still gives its element, without sampleRel.
    const auto empty = p.createSoundXml (5, soundFolder);
    ASSERT_NE (empty, nullptr);
    EXPECT_FALSE (empty->hasAttribute ("sampleRel"));
}

TEST_F (SoundKit, SamplesCopiesCompareContentsAndNumberCollisions)
{
    const auto a = sub ("a");
    const auto b = sub ("b");
    const auto kit = sub ("kit");
    const auto first = rawFile (a, "snare.wav", 100, 'x');
    const auto sameSizeOther = rawFile (b, "snare.wav", 100, 'y');

    const auto c1 = state::copyIntoSamplesFolder (first, kit);
    EXPECT_EQ (c1.getFileName(), "snare.wav");
    const auto c2 = state::copyIntoSamplesFolder (sameSizeOther, kit);
    EXPECT_EQ (c2.getFileName(), "snare2.wav");
    EXPECT_EQ (c2.loadFileAsString(), sameSizeOther.loadFileAsString());

    // Equal contents reuse the copy already there, also under its numbered name.
    const auto modified = c1.getLastModificationTime();
    EXPECT_EQ (state::copyIntoSamplesFolder (first, kit), c1);
    EXPECT_EQ (state::copyIntoSamplesFolder (sameSizeOther, kit), c2);
    EXPECT_EQ (c1.getLastModificationTime(), modified);

    const auto digits = rawFile (a, "hit01.wav", 10, 'a');
    rawFile (kit.getChildFile ("Samples"), "hit01.wav", 10, 'b');
    EXPECT_EQ (state::copyIntoSamplesFolder (digits, kit).getFileName(), "hit01_2.wav");

    EXPECT_EQ (state::copyIntoSamplesFolder (a.getChildFile ("none.wav"), kit), juce::File());
    EXPECT_EQ (state::copyIntoSamplesFolder (a, kit), juce::File());
}

TEST_F (SoundKit, SoundMergesOntoOneTrackKeepingItsPattern)
{
    const auto folder = sub ("sounds");
    const auto wav = writeTestWav (temp, "bass.wav", 3000);
    p.volume[1].store (0.3f);
    ASSERT_TRUE (p.loadTrackSample (1, wav));
    auto sound = p.createSoundXml (1, folder);
    ASSERT_NE (sound, nullptr);

    // The sound travels: its sample is found through sampleRel even though `sample` is gone.
    sound->setAttribute ("sample", "/gone/elsewhere/bass.wav");

    p.pattern[si (stepIndex (5, 2))].store (true);
    p.mute[5].store (true);
    p.midiNote[5].store (40);
    p.volume[6].store (0.9f);
    auto state = xmlOf (p);
    ASSERT_TRUE (state::mergeSoundIntoState (*state, *sound, folder, 5, false));

    const auto* t5 = trackOf (*state, 5);
    ASSERT_NE (t5, nullptr);
    EXPECT_EQ (t5->getStringAttribute ("volume"), sound->getStringAttribute ("volume"));
    EXPECT_EQ (t5->getStringAttribute ("mute"), "1");
    EXPECT_EQ (t5->getStringAttribute ("midiNote"), "40");
    EXPECT_EQ (t5->getStringAttribute ("pattern")[2], '1');
    EXPECT_EQ (t5->getStringAttribute ("sample"), folder.getChildFile ("Samples/bass.wav").getFullPathName());
    EXPECT_FALSE (t5->hasAttribute ("sampleRel"));

    load (p, *state);
    EXPECT_FLOAT_EQ (p.volume[5].load(), 0.3f);
    EXPECT_FLOAT_EQ (p.volume[6].load(), 0.9f);
    EXPECT_TRUE (p.pattern[si (stepIndex (5, 2))].load());
    EXPECT_EQ (p.getTrackSampleFrames (5), 3000);

    // A sampleRel that names nothing falls back to `sample` as stored.
    sound->setAttribute ("sampleRel", "Samples/nothing.wav");
    state = xmlOf (p);
    ASSERT_TRUE (state::mergeSoundIntoState (*state, *sound, folder, 7, false));
    EXPECT_EQ (trackOf (*state, 7)->getStringAttribute ("sample"), "/gone/elsewhere/bass.wav");
    EXPECT_FALSE (state::mergeSoundIntoState (*state, *sound, folder, 16, false));
}

TEST_F (SoundKit, KitMatchesByIndexAndSamplesOnlyGivesACleanSound)
{
    const auto folder = sub ("kits");
    const auto kit = parse ("<QUAV_KIT><TRACK index='3' volume='0.25' filterOn='1' params='1,0,0,0,0,500' "
                            "sample='/x/a.wav'/><TRACK index='1' volume='0.75'/><TRACK index='1' volume='0.5'/>"
                            "<TRACK volume='0.125'/></QUAV_KIT>");
    p.volume[2].store (0.9f);
    p.filterOn[3].store (false);
    p.pattern[si (stepIndex (3, 1))].store (true);
    auto state = xmlOf (p);
    ASSERT_TRUE (state::mergeSoundIntoState (*state, *kit, folder, -1, false));
    load (p, *state);
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.25f);
    EXPECT_FLOAT_EQ (p.volume[1].load(), 0.5f);   // the last TRACK of an index counts
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.125f); // no index counts as 0
    EXPECT_FLOAT_EQ (p.volume[2].load(), 0.9f);   // no TRACK for 2: unchanged
    EXPECT_TRUE (p.filterOn[3].load());
    EXPECT_TRUE (p.pattern[si (stepIndex (3, 1))].load());

    state = xmlOf (p);
    ASSERT_TRUE (state::mergeSoundIntoState (*state, *kit, folder, -1, true));
    const auto* t3 = trackOf (*state, 3);
    ASSERT_NE (t3, nullptr);
    EXPECT_EQ (t3->getStringAttribute ("sample"), "/x/a.wav");
    EXPECT_FALSE (t3->hasAttribute ("volume"));
    load (p, *state);
    EXPECT_FLOAT_EQ (p.volume[3].load(), 1.0f);
    EXPECT_FALSE (p.filterOn[3].load());
    EXPECT_FLOAT_EQ (p.filterCutoff[3].load(), 20000.0f);
    EXPECT_FLOAT_EQ (p.filterResonance[3].load(), 0.7071f);
    EXPECT_TRUE (p.pattern[si (stepIndex (3, 1))].load());
    EXPECT_EQ (p.missingSamplePath[3], "/x/a.wav");
}

TEST_F (SoundKit, KitWithoutIndexesMatchesByPosition)
{
    const auto kit = parse ("<QUAV_KIT><TRACK volume='0.1'/><TRACK volume='0.2'/></QUAV_KIT>");
    auto state = xmlOf (p);
    ASSERT_TRUE (state::mergeSoundIntoState (*state, *kit, temp.path(), -1, false));
    load (p, *state);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.1f);
    EXPECT_FLOAT_EQ (p.volume[1].load(), 0.2f);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.0f);
}

TEST_F (SoundKit, PadDropRewritesTheTrackOfThatIndex)
{
    const auto folder = sub ("kits");
    const auto wav = writeTestWav (temp, "clap.wav", 500);
    const auto kitFile = folder.getChildFile ("Drums.quavkit");

    // Indexed kit: pad 12 is the TRACK with index 12, wherever it stands; a pad without
    // one gets a TRACK appended with its index.
    juce::String text = "<QUAV_KIT>";
    for (int i = 0; i < 10; ++i)
        text << "<TRACK index='" << (15 - i) << "' volume='0." << i << "'/>";
    text << "</QUAV_KIT>";
    ASSERT_TRUE (kitFile.replaceWithText (text));
    ASSERT_TRUE (state::setKitPadSample (kitFile, 12, juce::File (wav)));
    auto kit = juce::XmlDocument::parse (kitFile);
    ASSERT_NE (kit, nullptr);
    const auto* pad12 = trackOf (*kit, 12);
    ASSERT_NE (pad12, nullptr);
    EXPECT_EQ (pad12->getStringAttribute ("volume"), "0.3");
    EXPECT_EQ (pad12->getStringAttribute ("sampleRel"), "Samples/clap.wav");
    EXPECT_EQ (pad12->getStringAttribute ("sample"), folder.getChildFile ("Samples/clap.wav").getFullPathName());

    ASSERT_TRUE (state::setKitPadSample (kitFile, 2, juce::File (wav)));
    kit = juce::XmlDocument::parse (kitFile);
    EXPECT_EQ (kit->getNumChildElements(), 11);
    ASSERT_NE (trackOf (*kit, 2), nullptr);
    EXPECT_EQ (trackOf (*kit, 2)->getStringAttribute ("sampleRel"), "Samples/clap.wav");

    // Failures leave the file alone.
    const auto before = kitFile.loadFileAsString();
    EXPECT_FALSE (state::setKitPadSample (kitFile, 16, juce::File (wav)));
    EXPECT_FALSE (state::setKitPadSample (kitFile, 3, folder.getChildFile ("none.wav")));
    EXPECT_FALSE (state::setKitPadSample (folder.getChildFile ("none.quavkit"), 3, juce::File (wav)));
    EXPECT_EQ (kitFile.loadFileAsString(), before);
}

// The rewrite puts every element on a line of its own, indented by its depth: a kit written
// on one line comes back several times longer. One the rewrite would push past the loaders'
// 16 MB cap stays byte for byte as it was, with no copy of the sample left beside it, and
// still loads; a kit of the same kind but smaller is still rewritten, and loads with the
// new sample.
TEST_F (SoundKit, PadDropNeverLeavesAKitTheLoadersRefuse)
{
    const auto folder = sub ("kits");
    const auto wav = juce::File (writeTestWav (temp, "rim.wav", 500));
    // Empty elements of 4 bytes, 30 levels down: 66 bytes each once indented.
    constexpr int kLevels = 28;
    const struct
    {
        const char* name;
        size_t elements;
        bool rewritten;
    } cases[] = {
        { "1 MB growing past 16 MB", size_t { 1 } << 18, false },
        { "256 kB growing to 4 MB", size_t { 1 } << 16, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream text;
        text << "<QUAV_KIT quavVersion=\"0.0.252\"><TRACK index=\"0\" volume=\"0.5\">";
        for (int i = 0; i < kLevels; ++i)
            text << "<c>";
        for (size_t i = 0; i < c.elements; ++i)
            text << "<b/>";
        for (int i = 0; i < kLevels; ++i)
            text << "</c>";
        text << "</TRACK></QUAV_KIT>";
        const auto kitFile = folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".quavkit");
        ASSERT_TRUE (kitFile.replaceWithData (text.getData(), text.getDataSize()));

        EXPECT_EQ (state::setKitPadSample (kitFile, 3, wav), c.rewritten);
        juce::MemoryBlock after;
        ASSERT_TRUE (kitFile.loadFileAsData (after));
        if (c.rewritten)
        {
            EXPECT_GT (after.getSize(), text.getDataSize() * 10) << "written in the indented format";
        }
        else
        {
            EXPECT_TRUE (after == text.getMemoryBlock()) << "the kit file is unchanged";
        }
        EXPECT_EQ (folder.getChildFile ("Samples/rim.wav").existsAsFile(), c.rewritten) << "a copy only when used";

        // The kit loads as the panel loads it, with the pad's sample when it was written.
        const auto kit = state::parseSafeXmlFile (kitFile);
        ASSERT_NE (kit, nullptr);
        QUAVAudioProcessor q;
        EXPECT_TRUE (soundkit::loadKitIntoState (q, *kit, folder, false, false).applied);
        EXPECT_FLOAT_EQ (q.volume[0].load(), 0.5f);
        EXPECT_EQ (q.getTrackSamplePath (3),
                   c.rewritten ? folder.getChildFile ("Samples/rim.wav").getFullPathName() : juce::String());
    }
}

TEST_F (SoundKit, PadDropOnAKitWithoutIndexesAppendsByPosition)
{
    const auto folder = sub ("kits");
    const auto wav = writeTestWav (temp, "tom.wav", 500);
    const auto kitFile = folder.getChildFile ("Old.quavkit");
    juce::String text = "<QUAV_KIT>";
    for (int i = 0; i < 10; ++i)
        text << "<TRACK/>";
    text << "</QUAV_KIT>";
    ASSERT_TRUE (kitFile.replaceWithText (text));
    ASSERT_TRUE (state::setKitPadSample (kitFile, 12, juce::File (wav)));
    const auto kit = juce::XmlDocument::parse (kitFile);
    ASSERT_EQ (kit->getNumChildElements(), 13);
    EXPECT_EQ (kit->getChildElement (12)->getStringAttribute ("sampleRel"), "Samples/tom.wav");
    EXPECT_FALSE (kit->getChildElement (11)->hasAttribute ("sample"));
}
