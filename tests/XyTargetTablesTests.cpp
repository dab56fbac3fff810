// Guards what an XY pad can move: a pad value mapped onto the wrong curve or span (so a
// pad move lands somewhere else than its position says, or a target's position does not
// read back), menus that offer rows a pad must not move, and a RANDOM roll that repeats a
// target or draws without end.
#include "tests/RecordingClock.h"
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quav;
using namespace quav::xy;

namespace
{
using quav::test::armRecording;
} // namespace

TEST (XyTargetMapping, PadValuesMapOntoEachTargetsSpanAndReadBack)
{
    const struct
    {
        const char* what;
        int id;
        // v is the pad position and value the parameter expected from it. Exponential rows reach
        // the geometric mean halfway: CUTOFF from 80 to 20000 gives 80 x sqrt (250) = 1264.9. PAN
        // is linear from -1 to 1, so a quarter gives -1 + 2 x 0.25 = -0.5.
        float v, value;
    } cases[] = {
        { "CUTOFF bottom", tpCutoff, 0.0f, 80.0f },
        { "CUTOFF middle", tpCutoff, 0.5f, 1264.9f },
        { "CUTOFF top", tpCutoff, 1.0f, 20000.0f },
        { "RESO middle", tpReso, 0.5f, 1.789f },
        { "A.ATTACK cubic", tpAmpAttack, 0.5f, 1.25f },
        { "GRAIN SIZE exponential", tpGrainSize, 0.5f, 50.0f },
        { "PAN linear", tpPan, 0.25f, -0.5f },
        { "master EQ LOW FREQ on the track EQ row", -1 - (gpMasterEqFirst + (tpEqLowFreq - tpEqLowFreq)), 0.5f,
          100.0f },
        { "ECHO TIME", -1 - gpEchoTime, 0.5f, 1005.0f },
        { "MASTER TRANSPOSE", -1 - gpMasterTranspose, 0.0f, -24.0f },
        { "SPACE SIZE", -1 - gpSpaceSize, 0.3f, 0.3f },
        { "a value past 1 is clamped", tpPan, 1.7f, 1.0f },
    };
    QUAVAudioProcessor p;
    for (const auto& c : cases)
    {
        p.applyXyTarget (c.id, 2, c.v, false);
        // Ids from 0 up are track parameters. Global parameter g travels as -1 - g, so global 0
        // becomes -1 and cannot clash with track id 0; the same formula turns the id back into g.
        const float got = c.id >= 0 ? p.getTrackParam (2, c.id) : p.getGlobalParam (-1 - c.id);
        // The tolerance is a thousandth of the expected value plus a small fixed part, so CUTOFF
        // at 20000 may be off by about 20.
        EXPECT_NEAR (got, c.value, std::abs (c.value) * 1.0e-3f + 1.0e-4f) << c.what;
        // The position is worked back from the stored value, so 1.7 sent to PAN must read as 1.
        EXPECT_NEAR (p.getXyTargetPosition (c.id, 2), std::clamp (c.v, 0.0f, 1.0f), 1.0e-4f) << c.what;
    }
}

TEST (XyTargetMapping, RecordsOnlyWhileRecAndPlayRunAndMayRecordAllows)
{
    QUAVAudioProcessor p;
    armRecording (p);
    // The mask is not cleared between steps, so the two moves that must leave it empty have to
    // come before the one that sets a bit.
    p.transportRunning.store (false);
    p.applyXyTarget (tpPan, 0, 0.9f);
    EXPECT_EQ (p.trackLaneMask[0].load(), 0u) << "REC with the transport stopped records nothing";

    p.transportRunning.store (true);
    p.applyXyTarget (tpPan, 0, 0.9f, false);
    EXPECT_EQ (p.trackLaneMask[0].load(), 0u) << "a move that may not record is not recorded";
    EXPECT_TRUE (p.recording.load()) << "REC stays as the user left it";

    p.applyXyTarget (tpPan, 0, 0.9f);
    // The lane bit is shifted in 64 bits because track ids run up to 62, too far for a 32-bit one.
    EXPECT_NE (p.trackLaneMask[0].load() & (uint64_t { 1 } << tpPan), 0u);
}

TEST (XyTargetLists, MenusOfferEachPadKindOnlyItsRows)
{
    const auto track = trackMenuTargets();
    const auto master = masterMenuTargets();
    EXPECT_EQ (track.size(), 29u);
    EXPECT_EQ (master.size(), 22u);
    EXPECT_TRUE (std::all_of (track.begin(), track.end(), [] (int id) { return id >= 0 && id <= 62; }));
    EXPECT_TRUE (std::all_of (master.begin(), master.end(), [] (int id) { return id < 0 && id >= -39; }));
    // A rising global index means a falling id (-1, -2, -3), so the list is walked backwards to
    // find ascending order.
    EXPECT_TRUE (std::is_sorted (master.rbegin(), master.rend())) << "master rows in their own order";

    const std::set<int> masterIds (master.begin(), master.end());
    EXPECT_EQ (masterIds.count (-1 - gpMasterVolume), 0u);
    for (int g = gpMasterEqFirst; g <= gpMasterEqLast; ++g)
    {
        // The two kept rows are recognised by their display names, so renaming either one fails
        // this check even if the menu is unchanged.
        const bool kept = xyTargetName (-1 - g) == "MASTER EQ LOW CUT" || xyTargetName (-1 - g) == "MASTER EQ HIGH CUT";
        EXPECT_EQ (masterIds.count (-1 - g), kept ? 1u : 0u) << xyTargetName (-1 - g);
    }

    // The round trip covers the whole id range, not just the offered rows. Any reversible scheme
    // would pass it, so the two fixed values below pin the numbers: -35 is global 34 and becomes
    // 1034.
    for (int id = -39; id <= 62; ++id)
        EXPECT_EQ (targetOfMenuId (menuIdOfTarget (id)), id);
    EXPECT_EQ (menuIdOfTarget (tpCutoff), 6);
    EXPECT_EQ (menuIdOfTarget (-35), 1034);
}

TEST (XyTargetLists, RandomPoolsLeaveOutVolumeAndEqOnTrackPads)
{
    const auto track = randomTrackPool();
    const auto master = randomMasterPool();
    EXPECT_EQ (track.size(), 22u);
    EXPECT_EQ (master.size(), 9u);
    for (const int id : track)
    {
        EXPECT_NE (id, tpVolume);
        // This range check relies on the track EQ ids being contiguous from tpEqLowFreq to
        // tpEqHcutSlope.
        EXPECT_FALSE (id >= tpEqLowFreq && id <= tpEqHcutSlope) << xyTargetName (id);
    }
    EXPECT_TRUE (std::all_of (master.begin(), master.end(), [] (int id) { return id < 0; }));
}

TEST (XyRandomTargets, FourDifferentPicksFromThePool)
{
    const auto pool = randomTrackPool();
    const std::set<int> allowed (pool.begin(), pool.end());
    // Fixed seeds make a failing roll repeatable. With 22 candidates and at most three taken,
    // fifty repeats in a row are practically impossible, so four distinct ids can be demanded.
    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        juce::Random random (seed);
        const auto picks = pickRandomXyTargets (pool, random);
        const std::set<int> distinct (picks.begin(), picks.end());
        EXPECT_EQ (distinct.size(), 4u) << "seed " << seed;
        for (const int id : picks)
            EXPECT_EQ (allowed.count (id), 1u) << "seed " << seed;
    }
}

TEST (XyRandomTargets, ASlotStopsAfterFiftyDrawsAndKeepsTheRepeat)
{
    // One candidate: the first slot takes it with one draw, each later slot repeats it on
    // every draw and gives up after fifty, keeping the repeat.
    const std::array<int, 1> one { 17 };
    // Two generators with the same seed stay in step while they advance equally often, which lets
    // replay count the draws of the roll.
    juce::Random random (42), replay (42);
    EXPECT_EQ (pickRandomXyTargets (one, random), (std::array<int, 4> { 17, 17, 17, 17 }));
    // nextInt (1) can return nothing but 0, yet it still advances the generator by one draw.
    for (int d = 0; d < 1 + 3 * kRandomDrawsPerSlot; ++d)
        replay.nextInt (1);
    EXPECT_EQ (random.nextInt(), replay.nextInt()) << "the roll drew 151 times";

    // Two candidates: the first two slots always differ.
    const std::array<int, 2> two { 5, 6 };
    for (juce::int64 seed = 1; seed <= 50; ++seed)
    {
        juce::Random r (seed);
        const auto picks = pickRandomXyTargets (two, r);
        // Slots three and four have to repeat an id once both are taken, so they are not compared.
        EXPECT_NE (picks[0], picks[1]) << "seed " << seed;
    }
}

TEST (XyTargetsInUse, SortedDistinctIdsOfTheModesSet)
{
    XyPadRecord pad;
    pad.axisTargets = { 5, 5, -3, 40 };
    pad.cornerTargets = { 1, 2, 3, 4 };
    // The repeated 5 collapses into one entry and the negative global id sorts first.
    EXPECT_EQ (xyTargetsInUse (pad), (std::vector<int> { -3, 5, 40 }));
    pad.mode = true;
    EXPECT_EQ (xyTargetsInUse (pad), (std::vector<int> { 1, 2, 3, 4 }));
}
