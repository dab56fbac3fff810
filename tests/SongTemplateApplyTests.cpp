// Guards writing a song template into a project: roles, mute, solo, lanes, mix, choke groups
// and tempo written (or the mix kept with patterns only), old parameter locks and slices
// left on the new patterns, chords, holds, velocities and conditions lost, later scenes
// overwritten, the song list wrong or looping, parts past the sixteenth written, and lengths
// that only become pending (and reach no scene) while the transport plays.
#include "RenderTestHelpers.h"
#include "SongTemplateTestHelpers.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// Fills a project with its own settings, writes a template over it with writeSongTemplate, and
// checks which live values, scenes and song entries changed and which stayed. dressProject sets
// step values by formula on the live tracks, and expectStepExtrasKept recomputes the same formulas
// from the written scenes, so the two must be edited together. The remaining tests build their own
// starting state: scenes stored behind the last part, a template with too many parts, or a running
// transport. Track indices start at 0 in direct member access, while hitsOf and lengthOf count
// tracks from 1.
size_t at (int i)
{
    return static_cast<size_t> (i);
}

// Positions in the list from getSongTemplates, so reordering that list means changing these too.
constexpr int kHearth = 0, kAutomata = 2, kFjord = 3;

// A project with a mix, lanes, mute and solo, choke groups and step extras of its own.
void dressProject (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = at (t);
        p.setTrackParam (t, tpVolume, 0.31f);
        p.setTrackParam (t, tpPan, -0.42f);
        p.setTrackParam (t, tpSendEcho, 0.53f);
        p.setTrackParam (t, tpSendSpace, 0.64f);
        p.setTrackParam (t, tpSwing, 0.75f);
        p.choke[i].store (3);
        p.mute[i].store (true);
        p.solo[i].store (true);
        p.setTrackRole (t, "OLD ROLE");
        // laneParam is one flat array with kNumLanes slots per track; this occupies lane 2 of each
        // track, so a lane count of 0 after the write proves the lanes were switched off.
        p.laneParam[at (t * kNumLanes + 2)].store (tpCutoff);
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto si = at (stepIndex (t, s));
            // The values repeat with different periods, so a step copied to the wrong place shows
            // up in at least one of them. Track index 2, step index 12 gets chord 1 + 14 % 11 = 4,
            // hold 0.5, velocity 32 and condition 13.
            p.chords[si].store (1 + (s + t) % 11);
            p.holds[si].store (0.5f + static_cast<float> (s % 3));
            p.velocities[si].store (20 + s);
            p.conditions[si].store (1 + s % 15);
            p.sliceAddresses[si].store (s % 8);
            p.setStepLock (t, s, tpCutoff, 800.0f);
        }
    }
    p.standaloneBpm.store (87.0);
    p.songLoop.store (true);
}

// dressProject stores no scene, so finding its values in the first `scenes` scenes shows that the
// write carried them over from the live tracks. A failing ASSERT leaves this helper at the first
// wrong step, which avoids thousands of repeated messages, but the calling test goes on.
void expectStepExtrasKept (const QUAVAudioProcessor& p, int scenes)
{
    for (int k = 0; k < scenes; ++k)
        for (int t = 0; t < kNumTracks; ++t)
            for (int s = 0; s < kNumSteps; ++s)
            {
                const auto& step = p.scenes[at (k)].tracks[at (t)].steps[at (s)];
                ASSERT_EQ (step.chord, 1 + (s + t) % 11) << "scene " << k << " track " << t << " step " << s;
                ASSERT_FLOAT_EQ (step.hold, 0.5f + static_cast<float> (s % 3));
                ASSERT_EQ (step.velocity, 20 + s);
                ASSERT_EQ (step.condition, 1 + s % 15);
                // dressProject gave each step a slice from 0 to 7 and a cutoff lock, so -1 here
                // and in the locks below means they were removed, not that they were never set.
                ASSERT_EQ (step.slice, -1) << "slices are cleared";
                for (const auto& lock : step.locks)
                    ASSERT_EQ (lock.param, -1) << "parameter locks are cleared";
            }
}
} // namespace

TEST (SongTemplateApply, WritesRolesMixChokeTempoAndSwitchesOffMuteSoloAndLanes)
{
    QUAVAudioProcessor p;
    dressProject (p);
    const auto& t = getSongTemplates()[kHearth];
    // The return value is the number of scenes written, one for each of HEARTH's eleven parts.
    ASSERT_EQ (writeSongTemplate (p, t, false), 11);

    const char* roles[] = { "KICK", "CLAP",  "HAT",  "OPEN HAT", "PERC",    "SHAKER", "CRASH",      "FILL",
                            "BASS", "CHORD", "LEAD", "PAD",      "TEXTURE", "VOX",    "FX / RISER", "SUB / EXTRA" };
    for (int track = 0; track < kNumTracks; ++track)
    {
        SCOPED_TRACE ("track " + std::to_string (track + 1));
        const auto i = at (track);
        EXPECT_EQ (p.getTrackRole (track), roles[i]);
        EXPECT_FALSE (p.mute[i].load());
        EXPECT_FALSE (p.solo[i].load());
        EXPECT_EQ (p.countTrackLanes (track), 0);
        // These compare against the template's own arrays and so prove the copying, not the
        // numbers in the arrays; the literals after the loop pin a few of those.
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpVolume), t.volume[i]);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpPan), t.pan[i]);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSendEcho), t.sendEcho[i]);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSendSpace), t.sendSpace[i]);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSwing), t.swing[i]);
        // Scenes keep the mix they were stored with, so recalling one keeps it too.
        EXPECT_FLOAT_EQ (p.scenes[5].tracks[i].volume, t.volume[i]);
    }
    EXPECT_FLOAT_EQ (p.getTrackParam (3, tpSwing), 0.18f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSendSpace), 0.2f);
    EXPECT_EQ (p.choke[2].load(), 1);
    EXPECT_EQ (p.choke[3].load(), 1);
    // Track index 4 still has the group 3 it got from dressProject.
    EXPECT_EQ (p.choke[4].load(), 3) << "only the hats' choke groups are written";
    EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), 124.0);
    EXPECT_FALSE (p.songLoop.load());
    expectStepExtrasKept (p, 11);

    // A template without hat choke takes the hats out of any group.
    writeSongTemplate (p, getSongTemplates()[kFjord], false);
    // The same project still holds group 1 on both hats from HEARTH, so 0 has to be written
    // actively; leaving the groups alone would fail here.
    EXPECT_EQ (p.choke[2].load(), 0);
    EXPECT_EQ (p.choke[3].load(), 0);
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpSwing), 0.0f);
}

TEST (SongTemplateApply, PatternsOnlyKeepsTheMixAndWritesEverythingElse)
{
    QUAVAudioProcessor p;
    dressProject (p);
    ASSERT_EQ (writeSongTemplate (p, getSongTemplates()[kHearth], true), 11);

    for (int track = 0; track < kNumTracks; ++track)
    {
        SCOPED_TRACE ("track " + std::to_string (track + 1));
        const auto i = at (track);
        // The literals are the ones dressProject set; changing them there means changing them
        // here.
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpVolume), 0.31f);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpPan), -0.42f);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSendEcho), 0.53f);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSendSpace), 0.64f);
        EXPECT_FLOAT_EQ (p.getTrackParam (track, tpSwing), 0.75f);
        // Here the hats at index 2 and 3 keep group 3 as well, because the choke groups count as
        // part of the mix.
        EXPECT_EQ (p.choke[i].load(), 3);
        EXPECT_FALSE (p.mute[i].load());
        EXPECT_FALSE (p.solo[i].load());
        EXPECT_EQ (p.countTrackLanes (track), 0);
        EXPECT_NE (p.getTrackRole (track), "OLD ROLE");
    }
    EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), 124.0);
    EXPECT_EQ (p.getSongEntries().size(), 11u);
    EXPECT_FALSE (p.songLoop.load());
    // Scene C, track 2: one figure read back to show that the patterns themselves were written in
    // this mode too.
    EXPECT_EQ (hitsOf (p, 2, 2), (std::vector<int> { 5, 13, 21, 29, 37, 45, 53, 61, 63, 64 }));
    expectStepExtrasKept (p, 11);
}

TEST (SongTemplateApply, ScenesAfterTheLastPartKeepTheirContentAndSceneAIsLive)
{
    QUAVAudioProcessor p;
    p.pattern[at (stepIndex (6, 9))].store (true);
    p.volume[6].store (0.2f);
    for (int k = 7; k < kNumScenes; ++k)
        p.storeScene (k);
    // Scenes 7 to 15 were all stored from the same live state, so this one copy, taken before the
    // write, stands for each of them.
    auto kept = std::make_unique<Scene> (p.scenes[9]);

    ASSERT_EQ (writeSongTemplate (p, getSongTemplates()[kFjord], false), 7);
    for (int k = 7; k < kNumScenes; ++k)
        EXPECT_TRUE (p.scenes[at (k)] == *kept) << "scene " << k;

    // The live tracks play scene A: FJORD's DAWN has only TEXTURE, FIELD REC and DRONE.
    for (int track = 0; track < kNumTracks; ++track)
    {
        // Track index 6 had a step switched on before the write, and FJORD's first part leaves
        // that track silent, so this also proves that old live steps are cleared. Indices 12, 14
        // and 15 are tracks 13, 15 and 16.
        bool anyOn = false;
        for (int s = 0; s < kNumSteps; ++s)
            anyOn = anyOn || p.pattern[at (stepIndex (track, s))].load();
        EXPECT_EQ (anyOn, track == 12 || track == 14 || track == 15) << "track " << track + 1;
    }
    EXPECT_TRUE (p.pattern[at (stepIndex (12, 8))].load());
    EXPECT_EQ (p.sequenceLength[12].load(), 64);
}

TEST (SongTemplateApply, OnlySixteenPartsBecomeScenesAndCyclesAreClamped)
{
    SongTemplate t;
    t.name = "LONG";
    t.bpm = 120.0;
    for (int m = 0; m < 18; ++m)
    {
        SongTemplatePart part;
        // Part 0 asks for fewer cycles than the minimum of 1 and part 1 for more than the maximum
        // of 64; the rest stay within the range.
        part.cycles = m == 0 ? 0 : (m == 1 ? 100 : 2);
        part.morph = m % 2 == 1;
        // Each part plays a track of its own, which makes the parts distinguishable: part 0 uses
        // track 1, part 15 uses track 16, and part 16 wraps round to track 1.
        part.tracks = { { m % kNumTracks, "x...", "", "", "" } };
        t.parts.push_back (part);
    }

    QUAVAudioProcessor p;
    ASSERT_EQ (writeSongTemplate (p, t, false), 16);
    const auto song = p.getSongEntries();
    ASSERT_EQ (song.size(), 16u);
    EXPECT_EQ (song[0], (SongEntry { 0, 1, false }));
    EXPECT_EQ (song[1], (SongEntry { 1, 64, true }));
    EXPECT_EQ (song[15], (SongEntry { 15, 2, true }));
    for (int k = 0; k < kNumScenes; ++k)
        EXPECT_EQ (hitsOf (p, k, k + 1), (std::vector<int> { 1 })) << "scene " << k;
    // Scene P should hold a hit on track 16 alone, so a hit on track 1 could only have come from
    // part 16.
    EXPECT_TRUE (hitsOf (p, 15, 1).empty()) << "the 17th part, on track 1, was not written over scene P";
}

TEST (SongTemplateApply, WrittenWhileTheTransportPlaysEveryScenesHoldsTheTemplatesLengths)
{
    // Both templates have tracks with lengths other than 64, which is what could go wrong while
    // playing.
    for (const int index : { kAutomata, kFjord })
    {
        SCOPED_TRACE (getSongTemplates()[at (index)].name.toStdString());
        // The reference is a second processor with the same template, read scene by scene below.
        const auto stopped = processorWithTemplate (index);

        QUAVAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        p.setPlaying (true);
        // Four blocks are rendered because the transport has to be really running before the
        // length is changed.
        renderSamples (p, 2048, 512);
        ASSERT_TRUE (p.transportRunning.load());
        // A length change the user made a moment ago, still waiting for the next block.
        p.setSequenceLength (4, 5);
        // Confirms that the request is still waiting. AUTOMATA wants 7 steps on this track in
        // scene A, so a leftover 5 would be noticed.
        ASSERT_EQ (p.pendingSequenceLength[4].load(), 5);

        const int scenes = writeSongTemplate (p, getSongTemplates()[at (index)], false);
        for (int k = 0; k < scenes; ++k)
            for (int track = 1; track <= kNumTracks; ++track)
                EXPECT_EQ (lengthOf (p, k, track), lengthOf (*stopped, k, track))
                    << "scene " << k << " track " << track;

        // Eight more blocks give a forgotten pending length the chance to take effect and
        // overwrite scene A's lengths.
        renderSamples (p, 4096, 512);
        for (int track = 1; track <= kNumTracks; ++track)
            EXPECT_EQ (p.sequenceLength[at (track - 1)].load(), lengthOf (*stopped, 0, track))
                << "the live track keeps scene A's length, track " << track;
    }
}
