// Guards the automation lanes (TRACE): where a recorded value lands on the four-cell grid,
// how a move is bridged to the previous one, how lanes wrap with the track length, that a
// full track refuses a new parameter without touching its lanes, that a move made between
// audio blocks is placed at most 200 ms past the last block, and that master lanes play in
// the render, and that forgetting one track's record marks leaves the others' alone. A
// fault here records movement in the wrong place, smears old movement, or loses a lane.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// A step holds four cells, so the longest track used here, 64 steps, fills exactly 256 cells.
constexpr int kCells = kLaneCells;

// GoogleTest builds a new fixture for each test, so lanes, masks and record marks bound in one
// test do not reach the next.
struct Lanes : public ::testing::Test
{
    float cell (int track, int lane, int c) const
    {
        // The values lie flat in the order track, lane, cell: with 16 lanes of 256 cells, track 2,
        // lane 1, cell 0 is at (2 * 16 + 1) * 256 = 8448.
        return p.laneValues[static_cast<size_t> ((track * kNumLanes + lane) * kCells + c)].load();
    }

    // Binds the lane to the row and gives every cell the same value. setTrackLane clamps to the
    // row's range, so a marker value such as -1 for pan must lie inside that range to read back
    // unchanged.
    void fillLane (int track, int lane, int row, float value)
    {
        std::array<float, kCells> cells {};
        cells.fill (value);
        p.setTrackLane (track, lane, row, cells.data());
    }

    QUAVAudioProcessor p;
};

// The clock is handed to the processor as a plain function without arguments, so its time lives
// out here. It survives from test to test, and a test that uses it must set it first.
double fakeNowMs = 0.0;
double fakeClock()
{
    return fakeNowMs;
}
} // namespace

TEST_F (Lanes, ShortTrackWrapsWritesAndReadsOnFourCells)
{
    // One step is four cells, so the read and the write at 5.6 wrap five times before they reach a
    // cell.
    p.sequenceLength[0].store (1);
    fillLane (0, 0, tpPan, 0.0f);
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpPan, 0.5f, 5.6)); // 22.4 mod 4 = cell 2
    EXPECT_FLOAT_EQ (cell (0, 0, 2), 0.5f);
    // Stored directly, past the recording code, so that cell 3 differs from cell 2 and the read
    // below has something to glide towards.
    p.laneValues[3].store (1.0f);
    // 22.4 mod 4 is 2.4: the read lies 0.4 of the way from cell 2 (0.5) to cell 3 (1.0) and gives
    // 0.7.
    EXPECT_NEAR (p.getTrackLaneValue (0, tpPan, 5.6), 0.5f + 0.4f * 0.5f, 1.0e-5);
}

// Each case writes 0.0 at one cell and 0.8 at another. A short forward gap gets a ramp between
// them, while a long one gets only the new cell. A backward move counts as a long gap round the
// loop: 30 to 20 is 246 cells forward.
TEST_F (Lanes, RecordedMovesFillShortGapsForwardOnly)
{
    struct Case
    {
        int from, to;
        // The cells the second write may touch, in playing order, with the target last and the
        // start left out. The place in this list gives a cell's share of the ramp.
        std::vector<int> written;
    };
    const Case cases[] = {
        { 250, 2, { 251, 252, 253, 254, 255, 0, 1, 2 } }, // across the loop end, gap 8
        { 10, 30, { 30 } },                                 // gap 20: single cell
        { 20, 20, { 20 } },                                 // same cell: the new value
        { 30, 20, { 20 } },                                 // backwards: single cell
        { 4, 16, { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } }, // gap 12 still fills
    };
    for (const auto& c : cases)
    {
        // A new processor for each case, as the record mark left by the case before would
        // otherwise start a fill into this one's first write.
        QUAVAudioProcessor q;
        q.sequenceLength[0].store (64);
        std::array<float, kCells> cells {};
        // -1 is inside pan's range, so the clamp keeps it, and outside the 0 to 0.8 that the moves
        // write, so an untouched cell can be told apart.
        cells.fill (-1.0f);
        q.setTrackLane (0, 0, tpPan, cells.data());
        ASSERT_TRUE (q.writeTrackLaneValue (0, tpPan, 0.0f, c.from / 4.0));
        ASSERT_TRUE (q.writeTrackLaneValue (0, tpPan, 0.8f, c.to / 4.0));
        // The remainder in C++ keeps the sign, hence the second step: 2 - 250 = -248 becomes 8.
        const int gap = ((c.to - c.from) % kCells + kCells) % kCells;
        for (int i = 0; i < kCells; ++i)
        {
            const float v = q.laneValues[static_cast<size_t> (i)].load();
            const auto it = std::find (c.written.begin(), c.written.end(), i);
            // The target is tested first because 20 to 20 has the same start and target, and the
            // new value must win. It also keeps the ramp below from dividing by that case's gap of
            // 0. For 250 to 2, cell 251 is first of eight and holds 0.8 * 1 / 8 = 0.1.
            if (i == c.to)
                EXPECT_FLOAT_EQ (v, 0.8f) << c.from << "->" << c.to;
            else if (it != c.written.end())
                EXPECT_NEAR (v, 0.8f * static_cast<float> (it - c.written.begin() + 1) / static_cast<float> (gap), 1.0e-6)
                    << c.from << "->" << c.to << " cell " << i;
            else if (i == c.from)
                EXPECT_FLOAT_EQ (v, 0.0f);
            else
                EXPECT_FLOAT_EQ (v, -1.0f) << c.from << "->" << c.to << " cell " << i;
        }
    }
}

TEST_F (Lanes, BindingWithoutValuesFillsTheLiveValueAndValuesAreClamped)
{
    // Set before the lane exists, because binding copies the live value of that moment into the
    // cells the move does not write.
    p.setTrackParam (2, tpCutoff, 1234.0f);
    ASSERT_TRUE (p.writeTrackLaneValue (2, tpCutoff, 30000.0f, 0.0));
    EXPECT_FLOAT_EQ (cell (2, 0, 0), 20000.0f);
    EXPECT_FLOAT_EQ (cell (2, 0, 1), 1234.0f);
    EXPECT_FLOAT_EQ (cell (2, 0, 255), 1234.0f);
    // The mask has one bit for each row, not for each lane: the bit is that of tpCutoff although
    // the lane is number 0.
    EXPECT_EQ (p.trackLaneMask[2].load(), uint64_t { 1 } << tpCutoff);
    EXPECT_EQ (p.countTrackLanes (2), 1);

    // Values handed to setTrackLane are clamped too; a non-finite one takes the default.
    std::array<float, kCells> cells {};
    cells.fill (5.0f);
    cells[1] = std::numeric_limits<float>::quiet_NaN();
    p.setTrackLane (2, 1, tpPan, cells.data());
    EXPECT_FLOAT_EQ (cell (2, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ (cell (2, 1, 1), 0.0f);
}

TEST_F (Lanes, SeventeenthParameterIsRefusedAndChangesNothing)
{
    // Each row is written with its own current value, so no clamp interferes, and each takes the
    // next free lane until none is left.
    for (int row = 0; row < kNumLanes; ++row)
        ASSERT_TRUE (p.writeTrackLaneValue (0, row, p.getTrackParam (0, row), 0.0)) << row;
    const uint64_t mask = p.trackLaneMask[0].load();
    // A cell of a lane in the middle, to show that the refusal does not take over a lane already
    // in use.
    const float before = cell (0, 3, 0);
    EXPECT_FALSE (p.writeTrackLaneValue (0, kNumLanes, 0.5f, 0.0));
    EXPECT_EQ (p.trackLaneMask[0].load(), mask);
    EXPECT_EQ (p.countTrackLanes (0), kNumLanes);
    EXPECT_FLOAT_EQ (cell (0, 3, 0), before);
    // A parameter that already has a lane still records.
    EXPECT_TRUE (p.writeTrackLaneValue (0, 3, 10.0f, 0.5));

    // Tracks and rows count from 0, so these are the first indexes past the end. They must be
    // refused before they are used to reach into the arrays.
    EXPECT_FALSE (p.writeTrackLaneValue (16, tpPan, 0.0f, 0.0));
    EXPECT_FALSE (p.writeTrackLaneValue (0, kNumTrackParams, 0.0f, 0.0));
    EXPECT_FALSE (p.writeGlobalLaneValue (kNumGlobalParams, 0.0f, 16, 0.0));
}

TEST_F (Lanes, ReadsTakeTheLowestLaneAndGlideOverTheLoopEnd)
{
    p.sequenceLength[0].store (16);
    std::array<float, kCells> cells {};
    cells.fill (0.0f);
    // The last cell of a 16-step loop, as 16 * 4 = 64 cells; the cell that follows it in playing
    // order is cell 0.
    cells[63] = 1.0f;
    p.setTrackLane (0, 4, tpVolume, cells.data());
    fillLane (0, 9, tpVolume, 0.7f);
    // 15.9 * 4 = 63.6, so the read glides 0.6 of the way from cell 63 (1.0) to cell 0 (0.0) and
    // gives 0.4. Lane 9, bound to the same row, would have given 0.7.
    EXPECT_NEAR (p.getTrackLaneValue (0, tpVolume, 15.9), 1.0f - 0.6f, 1.0e-5);
    // Without a lane the live value reads.
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (0, tpPan, 3.0), p.getTrackParam (0, tpPan));
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (0, tpVolume, -4.0), 0.0f) << "a negative position counts as 0";
}

TEST_F (Lanes, LengthChangesRewrapWithoutMovingCells)
{
    p.sequenceLength[0].store (64);
    std::array<float, kCells> cells {};
    for (int i = 0; i < kCells; ++i)
        cells[static_cast<size_t> (i)] = static_cast<float> (i) / 1000.0f;
    p.setTrackLane (0, 0, tpPan, cells.data());
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (0, tpPan, 20.0), 0.080f);
    p.sequenceLength[0].store (16);
    // Step 20 is cell 80. With 16 steps the loop has 64 cells, and 80 - 64 = 16. The cells past
    // the end are kept, which is why the longer length reads 0.080 again.
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (0, tpPan, 20.0), 0.016f);
    p.sequenceLength[0].store (64);
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (0, tpPan, 20.0), 0.080f);
}

// A global lane has a length of its own, taken from the write that binds it. Later writes wrap on
// that length and ignore the one they are given.
TEST_F (Lanes, GlobalLanesKeepTheirLengthThroughUnbinding)
{
    ASSERT_TRUE (p.writeGlobalLaneValue (gpEchoLevel, 1.2f, 12, 0.0));
    EXPECT_EQ (p.globalLaneLength[0].load(), 12);
    ASSERT_TRUE (p.writeGlobalLaneValue (gpEchoLevel, 0.3f, 40, 13.0)); // 13 mod 12 = step 1
    EXPECT_EQ (p.globalLaneLength[0].load(), 12);
    // Step 1 starts at cell 4. Had the length of 40 been taken, the value would be in cell 52.
    EXPECT_FLOAT_EQ (p.globalLaneValues[4].load(), 0.3f);
    EXPECT_FLOAT_EQ (p.getGlobalLaneValue (gpEchoLevel, 1.0), 0.3f);

    p.clearGlobalLanes (gpEchoLevel);
    EXPECT_EQ (p.globalLaneParam[0].load(), -1);
    // Unbinding frees the row and its mask bit but leaves the length; the next bind replaces it.
    EXPECT_EQ (p.globalLaneLength[0].load(), 12);
    EXPECT_EQ (p.globalLaneMask.load(), 0u);
    ASSERT_TRUE (p.writeGlobalLaneValue (gpMasterVolume, 9.0f, 24, 0.0));
    EXPECT_EQ (p.globalLaneLength[0].load(), 24);
    EXPECT_FLOAT_EQ (p.globalLaneValues[0].load(), 2.0f) << "clamped to the row";
    EXPECT_EQ (p.countGlobalLanes(), 1);
}

TEST_F (Lanes, ClearRemovesOnlyTheNamedParameter)
{
    fillLane (1, 0, tpPan, 0.1f);
    fillLane (1, 1, tpCutoff, 500.0f);
    p.clearTrackLanes (1, tpPan);
    EXPECT_EQ (p.trackLaneMask[1].load(), uint64_t { 1 } << tpCutoff);
    // A row of -1 clears every lane of the track.
    p.clearTrackLanes (1, -1);
    EXPECT_EQ (p.countTrackLanes (1), 0);
    EXPECT_EQ (p.trackLaneMask[1].load(), 0u);
}

TEST_F (Lanes, RecordPositionIsEstimatedAndCappedAt200Ms)
{
    p.laneClock = &fakeClock;
    p.sampleRate.store (48000.0);
    p.sequenceLength[0].store (64);
    p.lastBlockStep.store (8.0);
    p.lastBlockSamplesPerStep.store (6000.0); // 8 steps per second
    p.lastBlockTimeMs.store (1000.0);

    // Not recording, or no running clock: nothing is written.
    fakeNowMs = 1100.0;
    EXPECT_FALSE (p.recordTrackMove (0, tpPan, 0.5f));
    p.recording.store (true);
    EXPECT_FALSE (p.recordTrackMove (0, tpPan, 0.5f));
    // Recording alone is not enough: a move is placed relative to the last block, so the transport
    // must run and that block must have run too.
    p.transportRunning.store (true);
    p.lastBlockRan.store (true);

    struct Case
    {
        double nowMs;
        double expected;
    };
    // At 8 steps per second, 100 ms adds 0.8 step and 300 ms only the capped 1.6. A clock behind
    // the block adds nothing.
    for (const auto c : { Case { 1100.0, 8.8 }, Case { 1300.0, 9.6 }, Case { 5000.0, 9.6 }, Case { 900.0, 8.0 } })
    {
        fakeNowMs = c.nowMs;
        EXPECT_NEAR (p.estimateRecordPosition(), c.expected, 1.0e-9) << c.nowMs;
    }

    fakeNowMs = 1300.0; // 300 ms late: placed 200 ms after the block, at 9.6 steps
    ASSERT_TRUE (p.recordTrackMove (0, tpPan, 0.5f));
    // 9.6 * 4 = 38.4, so cell 38. The global lane below has 16 steps, or 64 cells, and therefore
    // lands on the same cell without wrapping.
    EXPECT_EQ (p.trackLaneLastCell[0].load(), 38);
    EXPECT_FLOAT_EQ (p.laneValues[38].load(), 0.5f);
    ASSERT_TRUE (p.recordGlobalMove (gpSpaceLevel, 1.0f, 16));
    EXPECT_EQ (p.globalLaneLastCell[0].load(), 38);
}

TEST_F (Lanes, ForgottenMarksStopTheFill)
{
    p.sequenceLength[0].store (64);
    fillLane (0, 0, tpPan, -1.0f);
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpPan, 0.0f, 1.0));
    p.forgetLaneRecordMarks (0);
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpPan, 1.0f, 2.0));
    // The writes fall on cells 4 and 8, a gap short enough to fill. With the mark still there,
    // cell 6 would hold 0.5.
    EXPECT_FLOAT_EQ (cell (0, 0, 6), -1.0f);
    EXPECT_FLOAT_EQ (cell (0, 0, 8), 1.0f);
}

TEST_F (Lanes, ForgettingOneTracksMarksLeavesOtherTracksAndTheMaster)
{
    struct Case
    {
        int track;
        const char* what;
    };
    const Case cases[] = { { 0, "first track" }, { 15, "last track" }, { -1, "no track" }, { 16, "past the last" } };
    for (const auto& c : cases)
    {
        // 9 stands for a recorded move in every lane, as -1 means that there is no mark to fill
        // from.
        for (auto& mark : p.trackLaneLastCell)
            mark.store (9);
        for (auto& mark : p.globalLaneLastCell)
            mark.store (9);
        p.forgetTrackLaneRecordMarks (c.track);
        // For -1 and 16 no track matches, so all marks must still be 9: a track out of range must
        // not reach into a neighbour's marks.
        for (int t = 0; t < kNumTracks; ++t)
            for (int l = 0; l < kNumLanes; ++l)
                ASSERT_EQ (p.trackLaneLastCell[(size_t)(t * kNumLanes + l)].load(), t == c.track ? -1 : 9)
                    << c.what << ": track " << t << " lane " << l;
        for (auto& mark : p.globalLaneLastCell)
            ASSERT_EQ (mark.load(), 9) << c.what;
    }
}

TEST_F (Lanes, LearnedControllersWriteAtTheirOwnPosition)
{
    p.sequenceLength[3].store (8);
    // The selected track is the one with 8 steps, and the global lane bound below takes its length
    // from it.
    p.sequencerTrack.store (3);
    p.motionToTrace.store (true);
    p.recording.store (true);
    p.steppingThisBlock.store (true);

    p.applyControllerToTrack (3, tpVolume, 0.8f, 2.5);
    // The controller's 0.8 is not compared directly: the lane must hold what the parameter itself
    // became. 2.5 steps is exactly cell 10, so the read does not glide.
    const float volume = p.getTrackParam (3, tpVolume);
    EXPECT_FLOAT_EQ (p.getTrackLaneValue (3, tpVolume, 2.5), volume);

    p.applyControllerToGlobal (gpMasterTilt, 0.9f, 3.0);
    const float tilt = p.getGlobalParam (gpMasterTilt);
    EXPECT_FLOAT_EQ (p.getGlobalLaneValue (gpMasterTilt, 3.0), tilt);
    EXPECT_EQ (p.globalLaneLength[0].load(), 8) << "a global lane takes the selected track's length";
}

TEST_F (Lanes, MasterLanesPlayWhileTheClockStepsUnlessHeld)
{
    p.setGlobalParam (gpMasterVolume, 1.0f);
    std::array<float, kCells> cells {};
    cells.fill (0.25f);
    p.setGlobalLane (0, gpMasterVolume, 16, cells.data());

    // The stored value and the lane differ, so each read shows which source won: the hand first,
    // then the lane while the clock steps, then the stored value.
    EXPECT_FLOAT_EQ (p.blockGlobalParam (gpMasterVolume), 1.0f) << "stopped: as stored";
    p.steppingThisBlock.store (true);
    p.transportPosSteps.store (3.0);
    EXPECT_FLOAT_EQ (p.blockGlobalParam (gpMasterVolume), 0.25f);
    p.heldByXyGlobalParams.store (uint64_t { 1 } << gpMasterVolume);
    EXPECT_FLOAT_EQ (p.blockGlobalParam (gpMasterVolume), 1.0f) << "a hand wins over the lane";
    EXPECT_FLOAT_EQ (p.blockGlobalParam (gpEchoLevel), p.getGlobalParam (gpEchoLevel));
}

TEST_F (Lanes, TrackLanePlaysThroughTheVoices)
{
    // A VOLUME lane of 0 silences a track whose stored volume is full, while playing.
    p.prepareToPlay (48000.0, 512);
    // One second of constant level outlasts both renders together, 8192 samples, so silence in the
    // second cannot come from the sample running out.
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), 48000.0);
    makeTrackPlain (p, 0);
    p.pattern[0].store (true);
    p.enableAllBuses();
    p.playing.store (true);
    p.resetOnStart.store (true);
    const auto loud = renderSamples (p, 4096, 512, 0);
    fillLane (0, 0, tpVolume, 0.0f);
    const auto quiet = renderSamples (p, 4096, 512, 0);
    float loudPeak = 0.0f, quietPeak = 0.0f;
    // Only the second half of each render is measured, leaving four blocks for the level to settle
    // after the start and after the lane is added.
    for (size_t i = 2048; i < 4096; ++i)
    {
        loudPeak = std::max (loudPeak, std::abs (loud.track[i]));
        quietPeak = std::max (quietPeak, std::abs (quiet.track[i]));
    }
    EXPECT_GT (loudPeak, 0.1f);
    EXPECT_LT (quietPeak, 0.001f);
}

TEST_F (Lanes, EachLaneKeepsItsOwnRecordMark)
{
    // A move recorded on one lane must not make another lane fill from its mark.
    p.sequenceLength[0].store (64);
    fillLane (0, 0, tpPan, -1.0f);
    fillLane (0, 1, tpCutoff, 100.0f);
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpPan, 0.5f, 1.0));     // pan, cell 4
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpCutoff, 5000.0f, 2.0)); // cutoff, cell 8
    // With one mark shared by all lanes, the cutoff move would ramp from cell 4 to 8 and overwrite
    // cells 5 to 7.
    for (int c = 4; c < 8; ++c)
        EXPECT_FLOAT_EQ (cell (0, 1, c), 100.0f) << c;
    EXPECT_FLOAT_EQ (cell (0, 1, 8), 5000.0f);
    EXPECT_EQ (p.trackLaneLastCell[0].load(), 4);
    EXPECT_EQ (p.trackLaneLastCell[1].load(), 8);

    // The same holds between a track lane and a global lane.
    ASSERT_TRUE (p.writeGlobalLaneValue (gpEchoLevel, 1.0f, 64, 3.0)); // cell 12
    ASSERT_TRUE (p.writeTrackLaneValue (0, tpPan, 1.0f, 2.0));          // pan fills 5..8 from its own mark
    // Pan goes from 0.5 at cell 4 to 1.0 at cell 8, so cell 6 is halfway. Had the global move at
    // cell 12 replaced the mark, the gap would be 252 and cell 6 would stay at -1.
    EXPECT_NEAR (cell (0, 0, 6), 0.75f, 1.0e-6);
    EXPECT_FLOAT_EQ (cell (0, 0, 8), 1.0f);
}
