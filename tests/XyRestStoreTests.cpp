// Guards what a scene and a saved state take of a track an XY pad drives: a store (or a
// state written) while the pad holds SWING and CUTOFF off their rest took the values the
// pad passed through, and the filter it switched on for its move, so the scene kept them
// for good and every later recall brought them back. The scene holds the rests; the live
// tracks keep the pad's values until it lets go. A pad on HOLD has no rest.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace quav;

namespace
{
constexpr int kA = 0, kD = 3;

struct TrackSound
{
    float swing, cutoff;
    bool filter;
};

constexpr TrackSound kSoundA { 0.1f, 20000.0f, false }, kSoundD { 0.4f, 5000.0f, true };

// T1's pad: SWING on X, CUTOFF on Y (and on Z and W, which a let-go leaves alone).
juce::String padLine (bool hold)
{
    return juce::String ("0|") + (hold ? "1" : "0") + "|1|4,5,4,5|5,6,7,57|0000|0,2,0.70";
}

TrackSound liveSound (const QUAVAudioProcessor& p)
{
    return { p.getTrackParam (0, tpSwing), p.getTrackParam (0, tpCutoff), p.filterOn[0].load() };
}

TrackSound soundOf (const Scene& s)
{
    const auto& t = s.tracks[0];
    return { t.swing, t.filterCutoff, t.filterEnabled };
}

TrackSound storedSound (QUAVAudioProcessor& p, int scene)
{
    TrackSound sound {};
    p.scenes.read (scene, [&sound] (const Scene& s) { sound = soundOf (s); });
    return sound;
}

// What the processor's state gives a processor that opens it: its live T1.
TrackSound reopened (QUAVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    QUAVAudioProcessor other;
    other.prepareToPlay (48000.0, 64);
    other.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    return liveSound (other);
}

void expectSound (TrackSound seen, TrackSound expected, const juce::String& what)
{
    EXPECT_NEAR (seen.swing, expected.swing, 1.0e-4f) << what << ": swing";
    EXPECT_NEAR (seen.cutoff, expected.cutoff, 0.5f) << what << ": cutoff";
    EXPECT_EQ (seen.filter, expected.filter) << what << ": filter switch";
}

struct DrivenPad : ::testing::Test
{
    QUAVAudioProcessor p;

    void SetUp() override
    {
        p.prepareToPlay (48000.0, 64);
        storeSound (kD, kSoundD);
        storeSound (kA, kSoundA);
        p.selectedScene.store (kA);
    }

    void storeSound (int scene, TrackSound s)
    {
        p.setTrackParam (0, tpSwing, s.swing);
        p.setTrackParam (0, tpCutoff, s.cutoff);
        p.filterOn[0].store (s.filter);
        p.storeScene (scene);
    }

    // T1's pad driven from near the bottom right corner for three ticks.
    void drive (bool hold)
    {
        p.setXyPadsText (padLine (hold));
        ASSERT_TRUE (p.startXyDrive (0, 0.9f, 0.1f, 0));
        for (int tick = 1; tick <= 3; ++tick)
        {
            double last = 0.0;
            {
                const juce::ScopedLock lock (p.xyPadLock);
                last = p.xyPads[0].lastTickMs;
            }
            p.runXyDriveTick (last + 60.0);
        }
    }
};

// Every way the live tracks go into a scene or a state, with what it took of T1.
struct Door
{
    const char* name;
    std::function<TrackSound (QUAVAudioProcessor&)> store;
};

const Door kDoors[] = {
    { "a store into the lit scene",
      [] (QUAVAudioProcessor& p)
      {
          const int lit = p.selectedScene.load();
          p.storeScene (lit);
          return storedSound (p, lit);
      } },
    { "the live tracks read into a record",
      [] (QUAVAudioProcessor& p)
      {
          auto s = std::make_unique<Scene>();
          p.captureLiveTracks (*s);
          return soundOf (*s);
      } },
    { "a state saved and opened again", reopened },
};
} // namespace

TEST_F (DrivenPad, EveryStoreTakesTheScenesOwnValuesWhileThePadPlaysOn)
{
    for (const auto& door : kDoors)
    {
        SCOPED_TRACE (door.name);
        p.recallScene (kA);
        p.selectedScene.store (kA);
        drive (false);
        const auto played = liveSound (p);
        ASSERT_GT (std::abs (played.swing - kSoundA.swing), 0.3f) << "the drive moves SWING";
        ASSERT_LT (played.cutoff, 15000.0f) << "the drive moves CUTOFF";
        ASSERT_TRUE (played.filter) << "the drive switches the filter on for CUTOFF";

        expectSound (door.store (p), kSoundA, "what was stored");
        expectSound (liveSound (p), played, "the live track while the pad still drives");

        // Let go, the scene's own values come back; recalled later, the scene plays them.
        p.stopXyDrive (0);
        expectSound (liveSound (p), kSoundA, "after DRIVE off");
        p.recallScene (kD);
        p.recallScene (kA);
        expectSound (liveSound (p), kSoundA, "A recalled again");
    }
}

TEST_F (DrivenPad, APadOnHoldHasNoRestSoAStoreTakesWhatItPlays)
{
    for (const auto& door : kDoors)
    {
        SCOPED_TRACE (door.name);
        p.recallScene (kA);
        p.selectedScene.store (kA);
        drive (true);
        const auto played = liveSound (p);
        expectSound (door.store (p), played, "what was stored");
        p.stopXyDrive (0);
        expectSound (liveSound (p), played, "after DRIVE off on HOLD");
    }
}

TEST_F (DrivenPad, AfterARecallUnderTheDriveAStoreTakesTheRecalledScenesValues)
{
    // D comes in under the driving pad (as a program change brings it) and is stored before
    // the drive's next tick and after it; its rest is D's, its filter D's switch.
    for (const bool tickedSince : { false, true })
    {
        SCOPED_TRACE (tickedSince ? "after a tick" : "before the next tick");
        p.recallScene (kA);
        p.selectedScene.store (kA);
        drive (false);
        p.recallScene (kD);
        p.selectedScene.store (kD);
        if (tickedSince)
        {
            p.runXyDriveTick (juce::Time::getMillisecondCounterHiRes() + 1000.0);
            ASSERT_GT (std::abs (p.getTrackParam (0, tpSwing) - kSoundD.swing), 0.2f) << "the drive moves D's SWING";
        }
        for (const auto& door : kDoors)
            expectSound (door.store (p), kSoundD, door.name);
        p.stopXyDrive (0);
        expectSound (liveSound (p), kSoundD, "D after DRIVE off");
        expectSound (storedSound (p, kA), kSoundA, "scene A");
    }
}
