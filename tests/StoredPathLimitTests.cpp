// Guards the stored sample paths of states, sounds, kits and their pool slots: a path of many
// "./" or "x/.." segments went to the framework's File, whose clean-up of those segments takes
// time square in their number, so a path of a megabyte held a load (or the browser's preview)
// for a minute. No file system opens a path past PATH_MAX: such a path names no file, and is
// kept as stored where a missing path is kept; a path within it still finds its file through
// its segments.
#include "StateTestFixtures.h"

#include "browser/PreviewText.h"
#include "project/SoundKitStates.h"
#include "state/Folders.h"
#include "state/SafeXml.h"
#include "support/BestTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace quav;
using namespace quav::test;

namespace
{
juce::String repeated (const char* piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

// `path` with "a/../" and "./" segments put in front of its last `tailLength` characters,
// exactly `bytes` long.
juce::String padded (const juce::String& path, int tailLength, int bytes)
{
    const auto head = path.dropLastCharacters (tailLength);
    const auto tail = path.getLastCharacters (tailLength);
    int room = bytes - head.length() - tail.length() - 8 * 5;
    const int climbs = room % 2 == 0 ? 8 : 9;
    room -= (climbs - 8) * 5;
    return head + repeated ("a/../", climbs) + repeated ("./", room / 2) + tail;
}

struct StoredPathLimit : ::testing::Test
{
    TempFolder temp;
    juce::File folder = temp.file ("Kits");
    juce::File sample = folder.getChildFile ("Samples").getChildFile ("kick.wav");

    void SetUp() override
    {
        ASSERT_TRUE (folder.getChildFile ("Samples").createDirectory());
        writeAudioFile (sample, 1, 44100.0, 441, sine (440.0, 44100.0), 16);
        ASSERT_TRUE (sample.existsAsFile());
    }

    // The sample's absolute path, and its path from the kit folder, `bytes` long.
    juce::String absolute (int bytes) const { return padded (sample.getFullPathName(), 8, bytes); }
    juce::String relative (int bytes) const { return padded ("Samples/kick.wav", 8, bytes); }
};
} // namespace

// Within the limit every form still finds the file; one byte past it none does, and the
// stored text comes back unchanged wherever a missing path is kept.
TEST_F (StoredPathLimit, WithinTheLimitSegmentsFindTheFilePastItNothing)
{
    // One processor of each kind for all lengths, the one past the limit first: each load
    // replaces the tracks and slots it names.
    QUAVAudioProcessor p, k, s;
    for (const int bytes : { kMaxPathBytes + 1, 200, kMaxPathBytes })
    {
        SCOPED_TRACE (bytes);
        const bool within = bytes <= kMaxPathBytes;
        const auto abs = absolute (bytes);
        const auto rel = relative (bytes);
        ASSERT_EQ (abs.length(), bytes);
        ASSERT_EQ (rel.length(), bytes);
        ASSERT_EQ (pathPastLimit (abs), ! within);
        ASSERT_EQ (pathPastLimit (rel), ! within);
        const auto found = within ? sample : juce::File();

        EXPECT_EQ (resolveSampleFile (abs), found);
        EXPECT_EQ (storedAbsoluteFile (abs), found);
        EXPECT_EQ (storedFileIn (folder, rel), found);

        // A state: the track's sample and a pool slot.
        const auto state = parse ("<QUAV_SAMPLER_STATE><TRACK index='2'/><POOL><SLOT index='5'/></POOL>"
                                  "</QUAV_SAMPLER_STATE>");
        state->getChildByName ("TRACK")->setAttribute ("sample", abs);
        state->getChildByName ("POOL")->getChildByName ("SLOT")->setAttribute ("file", abs);
        load (p, *state);
        EXPECT_EQ (p.getTrackSamplePath (2), within ? sample.getFullPathName() : juce::String());
        EXPECT_EQ (p.missingSamplePath[2], within ? juce::String() : abs);
        EXPECT_EQ (p.pool[4] != nullptr, within);
        const auto written = xmlOf (p);
        for (const auto* track : written->getChildWithTagNameIterator ("TRACK"))
        {
            if (track->getIntAttribute ("index") == 2)
            {
                EXPECT_EQ (track->getStringAttribute ("sample"), within ? sample.getFullPathName() : abs);
            }
        }

        // A kit: its TRACK's relative path, past the limit, gives way to "sample" as stored;
        // its pool slot's relative path to "file".
        const auto kit = parse ("<QUAV_KIT><TRACK index='0'/><TRACK index='1' sample='/gone/snare.wav'/><POOL>"
                                "<SLOT index='3'/></POOL></QUAV_KIT>");
        kit->getChildElement (0)->setAttribute ("sampleRel", rel);
        kit->getChildElement (0)->setAttribute ("sample", abs);
        kit->getChildElement (1)->setAttribute ("sampleRel", rel);
        auto* slot = kit->getChildElement (2)->getChildElement (0);
        slot->setAttribute ("rel", rel);
        slot->setAttribute ("file", sample.getFullPathName());
        ASSERT_TRUE (soundkit::loadKitIntoState (k, *kit, folder, false, false).applied);
        EXPECT_EQ (k.getTrackSamplePath (0), within ? sample.getFullPathName() : juce::String());
        EXPECT_EQ (k.missingSamplePath[0], within ? juce::String() : abs);
        EXPECT_EQ (k.getTrackSamplePath (1), within ? sample.getFullPathName() : juce::String());
        EXPECT_EQ (k.missingSamplePath[1], within ? juce::String() : "/gone/snare.wav");
        ASSERT_NE (k.pool[2], nullptr) << "the slot's absolute file, when its relative one names none";
        EXPECT_EQ (k.pool[2]->path, sample.getFullPathName());

        // A sound and its pool sample.
        auto sound = parse ("<TRACK><POOLSAMPLE slot='7'/></TRACK>");
        sound->setAttribute ("sampleRel", rel);
        sound->setAttribute ("sample", abs);
        sound->getChildElement (0)->setAttribute ("rel", rel);
        sound->getChildElement (0)->setAttribute ("file", abs);
        ASSERT_TRUE (soundkit::loadSoundIntoState (s, *sound, folder, 4).merged);
        EXPECT_EQ (s.getTrackSamplePath (4), within ? sample.getFullPathName() : juce::String());
        EXPECT_EQ (s.missingSamplePath[4], within ? juce::String() : abs);
        EXPECT_EQ (s.pool[6] != nullptr, within);

        // The browser's preview of the sound hears the file only within the limit, and names
        // its sample by the stored text either way.
        sound = parse ("<TRACK/>");
        sound->setAttribute ("sampleRel", rel);
        sound->setAttribute ("sample", abs);
        EXPECT_EQ (browser::soundSampleToHear (*sound, folder), found);
        EXPECT_EQ (browser::soundInfoLines (*sound), juce::StringArray ("kick"));
    }
}

// Loads and the preview of stored paths far past the limit, of "./" and "a/../" segments: a
// path four times as long costs about four times as much, each the least of a few runs. The
// framework's clean-up costs sixteen times as much (the whole load about thirteen times).
TEST_F (StoredPathLimit, LoadsGrowLinearlyWithTheLengthOfAStoredPath)
{
    constexpr int kShort = 16 << 10;
    constexpr int kLong = 4 * kShort;
    constexpr double kMaxGrowth = 8.0;

    const auto longPath = [] (const char* piece, const juce::String& tail, int bytes)
    { return repeated (piece, bytes / static_cast<int> (std::strlen (piece))) + tail; };
    const auto stateWith = [&] (int bytes)
    {
        auto state = parse ("<QUAV_SAMPLER_STATE><POOL><SLOT index='1'/></POOL></QUAV_SAMPLER_STATE>");
        for (int t = 0; t < 2; ++t)
        {
            auto* track = state->createNewChildElement ("TRACK");
            track->setAttribute ("index", t);
            track->setAttribute ("sample", longPath (t == 0 ? "/." : "/a/..", "/kick.wav", bytes));
        }
        state->getChildByName ("POOL")->getChildElement (0)->setAttribute ("file", longPath ("/a/..", "/k.wav", bytes));
        return blobOf (*state);
    };
    const auto soundText = [&] (const char* root, int bytes)
    {
        auto element = parse (juce::String ("<") + root + "/>");
        auto* track = element->hasTagName ("TRACK") ? element.get() : element->createNewChildElement ("TRACK");
        if (track != element.get())
            track->setAttribute ("index", 0);
        track->setAttribute ("sampleRel", "Samples" + longPath ("/a/..", "/kick.wav", bytes));
        track->setAttribute ("sample", longPath ("/.", "/kick.wav", bytes));
        auto* pool = element->hasTagName ("TRACK")
                         ? track->createNewChildElement ("POOLSAMPLE")
                         : element->createNewChildElement ("POOL")->createNewChildElement ("SLOT");
        pool->setAttribute (element->hasTagName ("TRACK") ? "slot" : "index", 2);
        pool->setAttribute ("rel", "Samples" + longPath ("/./a/..", "/kick.wav", bytes));
        pool->setAttribute ("file", longPath ("/a/..", "/kick.wav", bytes));
        return element->toString();
    };

    // A sound onto track 3, or a kit, from its text as the panel loads it.
    const auto loadFile = [&] (QUAVAudioProcessor& p, bool sound, int bytes, BestTime& best)
    {
        const auto text = soundText (sound ? "TRACK" : "QUAV_KIT", bytes);
        best.time (
            [&]
            {
                const auto root = state::parseSafeXml (text);
                ASSERT_NE (root, nullptr);
                EXPECT_TRUE (sound ? soundkit::loadSoundIntoState (p, *root, folder, 3).merged
                                   : soundkit::loadKitIntoState (p, *root, folder, false, false).applied);
            });
        EXPECT_TRUE (p.missingSamplePath[sound ? 3 : 0].length() > bytes);
    };

    struct Kind
    {
        const char* what;
        std::function<void (QUAVAudioProcessor&, int bytes, BestTime&)> run;
    };
    const Kind kinds[] = {
        { "a state",
          [&] (QUAVAudioProcessor& p, int bytes, BestTime& best)
          {
              const auto blob = stateWith (bytes);
              best.time ([&] { load (p, blob); });
              EXPECT_TRUE (p.missingSamplePath[1].length() > bytes);
          } },
        { "a sound", [&] (QUAVAudioProcessor& p, int bytes, BestTime& best) { loadFile (p, true, bytes, best); } },
        { "a kit", [&] (QUAVAudioProcessor& p, int bytes, BestTime& best) { loadFile (p, false, bytes, best); } },
        { "the preview of a sound",
          [&] (QUAVAudioProcessor&, int bytes, BestTime& best)
          {
              const auto text = soundText ("TRACK", bytes);
              best.time (
                  [&]
                  {
                      const auto sound = state::parseSafeXml (text);
                      ASSERT_NE (sound, nullptr);
                      EXPECT_EQ (browser::soundInfoLines (*sound), juce::StringArray ("kick", "POOL SAMPLE  kick"));
                      EXPECT_EQ (browser::soundSampleToHear (*sound, folder), juce::File());
                  });
          } },
    };
    for (const auto& kind : kinds)
    {
        // A processor for each kind: a path one load kept as missing is resolved again by every
        // later sound or kit load, as the state it merges into holds it.
        QUAVAudioProcessor p;
        BestTime shorter, longer;
        for (int run = 0; run < kTimedRuns; ++run)
        {
            kind.run (p, kShort, shorter);
            kind.run (p, kLong, longer);
        }
        EXPECT_LT (longer.seconds, kMaxGrowth * shorter.seconds)
            << kind.what << ": " << kLong << " bytes took " << longer.seconds << " s, " << kShort << " bytes "
            << shorter.seconds << " s";
    }
}
