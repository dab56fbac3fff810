// Guards the slice map: grid, transient and free starts in the wrong places, counts that
// do not round to 4/8/16/32 as they should, steps that play the wrong slice after the
// count changes, hand edits that survive a change of window, count or mode (or vanish
// without one), and free markers added where they would make a click or an empty slice.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Positions are fractions of the last frame index, so 10001 frames make the divisor a round 10000:
// frame 4520 sits at 0.452.
constexpr int kFrames = 10001;

// GoogleTest builds a new fixture, and so a new processor, for each TEST_F, so no slices,
// addresses or pitches carry over between tests. Inside one test several track numbers are used to
// get untouched records without a second processor.
struct Slices : ::testing::Test
{
    QUAVAudioProcessor processor;

    // Puts audio straight into the track: slices read only the audio, its rate and markers.
    void install (int track, std::vector<float> markers = {}, std::function<float (int)> signal = {})
    {
        juce::AudioBuffer<float> audio (1, kFrames);
        // Without a signal the track holds silence, which still counts as audio. Tests that only
        // need a track to be loaded call install with the track number alone.
        for (int i = 0; i < kFrames; ++i)
            audio.setSample (0, i, signal ? signal (i) : 0.0f);
        // The buffer is filled before the lock is taken, so the lock covers only the handover to
        // the record. Nothing is rebuilt here: a test has to follow with a call such as
        // setSliceMode or setQuavWindow before it reads the slices.
        const juce::ScopedLock lock (processor.sampleLock);
        auto& ts = processor.trackSamples[static_cast<size_t> (track)];
        ts.audio = std::move (audio);
        ts.sampleRate = 44100.0;
        ts.transients = std::move (markers);
    }

    // Takes no lock itself. The caller must hold sampleLock for as long as it uses the reference.
    quav::TrackSample& record (int track) { return processor.trackSamples[static_cast<size_t> (track)]; }

    // Writes only the listed steps through the flat index from stepIndex; the others keep their
    // address. The addresses are atomics, so no lock is taken. A step set to -1 is expected to
    // stay -1 through remaps and inserts.
    void setAddresses (int track, std::initializer_list<std::pair<int, int>> stepAndSlice)
    {
        for (const auto& [step, slice] : stepAndSlice)
            processor.sliceAddresses[static_cast<size_t> (quav::stepIndex (track, step))].store (slice);
    }

    int address (int track, int step)
    {
        return processor.sliceAddresses[static_cast<size_t> (quav::stepIndex (track, step))].load();
    }

    static void expectStarts (const std::vector<float>& actual, const std::vector<float>& expected)
    {
        // The size check has to be fatal, because the loop indexes both vectors by the size of the
        // first. ASSERT_EQ only returns from this helper, though, so the calling test goes on
        // after a mismatch.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t k = 0; k < actual.size(); ++k)
            EXPECT_NEAR (actual[k], expected[k], 1.0e-6f) << "start " << k;
    }
};
} // namespace

TEST_F (Slices, GridDividesTheWindow)
{
    // The window is 0.5 wide, so four slices lie 0.125 apart: 0.25, 0.375, 0.5 and 0.625. The
    // window end at 0.75 is not a start. No audio is installed, since the grid follows from the
    // window and count alone.
    processor.setQuavWindow (0, 0.25f, 0.75f);
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 4);
    expectStarts (processor.getSliceStarts (0), { 0.25f, 0.375f, 0.5f, 0.625f });
    EXPECT_EQ (processor.getSliceCount (0), 4);
}

TEST_F (Slices, EvenCountRounding)
{
    // Counts go to the nearest of 4, 8, 16 and 32, and a tie goes down: 12 is 4 away from both 8
    // and 16 and becomes 8. INT_MIN is here because subtracting a positive count from it would
    // overflow an int.
    const std::pair<int, int> cases[] = { { 12, 8 }, { 24, 16 }, { 100, 32 }, { 0, 4 }, { 6, 4 }, { 5, 4 },
                                          { 7, 8 },  { 9, 8 },   { 20, 16 },  { 31, 32 }, { -50, 4 }, { INT_MIN, 4 } };
    for (const auto& [requested, stored] : cases)
    {
        processor.setEvenSliceCount (0, requested);
        const juce::ScopedLock lock (processor.sampleLock);
        EXPECT_EQ (record (0).sliceCount, stored) << requested;
        // Asking for a count also switches slicing on; no test step sets sliceMap beforehand.
        EXPECT_TRUE (record (0).sliceMap);
    }
}

TEST_F (Slices, RemapFromSixteenToFour)
{
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 16);
    setAddresses (0, { { 0, 0 }, { 1, 5 }, { 2, 10 }, { 3, 15 }, { 4, 20 }, { 5, -1 } });
    processor.setEvenSliceCount (0, 4);

    // Addresses scale with the count: 5, 10 and 15 are one third, two thirds and the end of 0..15,
    // and land on 1, 2 and 3 of 0..3. Address 20 lies beyond the sixteen slices and ends on the
    // last one, and -1 passes through unchanged.
    const int expected[] = { 0, 1, 2, 3, 3, -1 };
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ (address (0, step), expected[step]) << "step " << step;
}

TEST_F (Slices, RemapToAndFromOneSlice)
{
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 8);
    setAddresses (0, { { 0, 7 }, { 1, 3 } });
    {
        const juce::ScopedLock lock (processor.sampleLock);
        // setEvenSliceCount never stores less than 4, so a count of one has to be written into the
        // record by hand and followed by a rebuild, both under the lock. With a single slice,
        // every address of 0 or more must become 0, whatever it was.
        record (0).sliceCount = 1;
        processor.rebuildSlices (0, true);
    }
    EXPECT_EQ (address (0, 0), 0);
    EXPECT_EQ (address (0, 1), 0);

    // Without remap the addresses stay as they are.
    setAddresses (0, { { 0, 7 } });
    {
        const juce::ScopedLock lock (processor.sampleLock);
        record (0).sliceCount = 8;
        // The second argument selects the remap. With false the count still goes from 1 to 8, but
        // the address 7 written above must not be touched.
        processor.rebuildSlices (0, false);
    }
    EXPECT_EQ (address (0, 0), 7);
}

TEST_F (Slices, TransientKeepsTheStrongestHitsInOrder)
{
    // Twenty hits; hit k has amplitude growing with k, so the last eight are the strongest.
    std::vector<float> markers;
    std::vector<int> frames;
    for (int k = 0; k < 20; ++k)
    {
        // The last hit starts at frame 200 + 19 * 480 = 9320 and its burst ends before 9420, so
        // all twenty fit in the 10001 frames without overlapping.
        frames.push_back (200 + k * 480);
        markers.push_back (frames.back() / static_cast<float> (kFrames - 1));
    }
    // Hit k is a flat burst of 100 frames at 0.04 * (k + 1), so hit 12 has 0.52 and hit 19 has
    // 0.8. The references captured here stay valid because install calls the signal only while it
    // runs.
    install (0, markers, [&] (int i) {
        for (int k = 0; k < 20; ++k)
            if (i >= frames[static_cast<size_t> (k)] && i < frames[static_cast<size_t> (k)] + 100)
                return 0.04f * static_cast<float> (k + 1);
        return 0.0f;
    });

    processor.setSliceMode (0, 1);
    processor.setEvenSliceCount (0, 8);
    const auto starts = processor.getSliceStarts (0);
    // Hits 12 to 19 remain, the first at 5960 / 10000 = 0.596. Loudness rises with time, so starts
    // left in loudest-first order would come out reversed and fail here.
    expectStarts (starts, std::vector<float> (markers.begin() + 12, markers.end()));

    // Three hits make three slices; no hits make none.
    install (1, { 0.1f, 0.5f, 0.9f }, [] (int i) { return (i % 1000) < 50 ? 0.5f : 0.0f; });
    // The count of 8 is an upper limit in this mode, not a number to fill up to: three markers
    // stay three slices.
    processor.setSliceMode (1, 1);
    processor.setEvenSliceCount (1, 8);
    expectStarts (processor.getSliceStarts (1), { 0.1f, 0.5f, 0.9f });

    install (2, {});
    processor.setSliceMode (2, 1);
    EXPECT_EQ (processor.getSliceCount (2), 0);

    // Only hits inside the window count, and the window start is not added.
    processor.setQuavWindow (1, 0.3f, 0.9f);
    // The marker at 0.1 lies before the window and the one at 0.9 falls on its end, which counts
    // as outside. The window start at 0.3 would be a start in grid or free mode, but not here.
    expectStarts (processor.getSliceStarts (1), { 0.5f });
}

TEST_F (Slices, TransientWithoutAudioMakesNone)
{
    {
        const juce::ScopedLock lock (processor.sampleLock);
        // Markers alone are not enough: with no audio loaded there is nothing to measure their
        // strength on, and the count must be 0.
        record (0).transients = { 0.2f, 0.4f };
    }
    processor.setSliceMode (0, 7); // any other value plays as TRANSIENT
    EXPECT_EQ (processor.getSliceCount (0), 0);
    const juce::ScopedLock lock (processor.sampleLock);
    // The unknown mode is stored as given and only treated as TRANSIENT when the slices are built,
    // so the record still reads 7.
    EXPECT_EQ (record (0).sliceMode, 7);
}

TEST_F (Slices, FreeMarkersInsideTheWindowOnly)
{
    {
        const juce::ScopedLock lock (processor.sampleLock);
        auto& ts = record (0);
        ts.quavStart = 0.1f;
        ts.quavEnd = 0.9f;
        ts.sliceMap = true;
        ts.sliceMode = 2;
        // The markers are unsorted on purpose. 0.05 lies before the window, and 0.8996 lies inside
        // it but only 0.0004 from the end, too close for a slice. What is left is sorted behind
        // the window start: 0.1, 0.3, 0.5.
        ts.sliceFree = { 0.3f, 0.05f, 0.8996f, 0.5f };
        // A leftover hand edit from another mode. The rebuild in free mode has to drop it, because
        // here the markers themselves hold the positions.
        ts.sliceEdits = { 0.1f };
        processor.rebuildSlices (0, false);
        EXPECT_TRUE (ts.sliceEdits.empty());
    }
    expectStarts (processor.getSliceStarts (0), { 0.1f, 0.3f, 0.5f });
    const juce::ScopedLock lock (processor.sampleLock);
    EXPECT_EQ (record (0).sliceFree.size(), 4u); // markers outside stay stored
}

TEST_F (Slices, FreeModeFromNothingGivesEightEvenSlices)
{
    processor.setQuavWindow (0, 0.2f, 0.6f);
    processor.setSliceMode (0, 2);
    // Slicing was never on, so there are no starts to take over and the window is split in eight:
    // 0.4 / 8 gives steps of 0.05 from 0.2.
    expectStarts (processor.getSliceStarts (0), { 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f });
    EXPECT_TRUE (processor.hasEditedSlices (0));
}

TEST_F (Slices, FreeModeKeepsExistingStartsAsMarkers)
{
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 16);
    const auto grid = processor.getSliceStarts (0);
    processor.setSliceMode (0, 2);
    expectStarts (processor.getSliceStarts (0), grid);
    const juce::ScopedLock lock (processor.sampleLock);
    EXPECT_EQ (record (0).sliceMode, 2);
    // Sixteen starts need only fifteen markers. The first start is the window start, which free
    // mode supplies by itself, so storing it too would be redundant.
    EXPECT_EQ (record (0).sliceFree.size(), 15u);
}

TEST_F (Slices, AddFreeSlice)
{
    install (0);
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 4); // 0, 0.25, 0.5, 0.75
    setAddresses (0, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, -1 } });
    for (int j = 0; j < 4; ++j)
        processor.slicePitch[static_cast<size_t> (j)].store (static_cast<float> (j + 1));

    // Refusals: too close to a start, at the window edges.
    EXPECT_EQ (processor.addFreeSlice (0, 0.251f), -1);
    // 0.001 is 0.001 away from the start at 0, and 0.9995 is 0.0005 away from the window end. Both
    // are inside the gap of 0.002 that MoveSlice shows between neighbours.
    EXPECT_EQ (processor.addFreeSlice (0, 0.001f), -1);
    EXPECT_EQ (processor.addFreeSlice (0, 0.9995f), -1);
    // Every ordered comparison with NaN is false, so a check that only rejects positions below or
    // above a limit would let it through. It needs its own refusal.
    EXPECT_EQ (processor.addFreeSlice (0, NAN), -1);
    {
        const juce::ScopedLock lock (processor.sampleLock);
        // The switch from grid to free mode happens before the position is judged, so a refused
        // add still leaves the track in free mode, with its four starts unchanged.
        EXPECT_EQ (record (0).sliceMode, 2); // converted all the same
    }
    EXPECT_EQ (processor.getSliceCount (0), 4);

    // A valid add between 0.25 and 0.5 becomes slice 2.
    EXPECT_EQ (processor.addFreeSlice (0, 0.375f), 2);
    expectStarts (processor.getSliceStarts (0), { 0.0f, 0.25f, 0.375f, 0.5f, 0.75f });
    // Steps must keep playing the same audio. Slices 2 and 3 move up to 3 and 4 behind the new
    // one, so the steps that pointed at 0.5 and 0.75 follow them, while 0, 1 and -1 stay.
    const int expected[] = { 0, 1, 3, 4, -1 };
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ (address (0, step), expected[step]) << "step " << step;
    // The new slice takes the pitch of the slice it was cut from, so 2.0 appears twice, and the
    // pitches behind it move up one place along with their slices.
    const float pitches[] = { 1.0f, 2.0f, 2.0f, 3.0f, 4.0f };
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ (processor.slicePitch[static_cast<size_t> (j)].load(), pitches[j]) << j;
}

TEST_F (Slices, AddFreeSliceRefusesAThirtyThirdAndEmptyTracks)
{
    EXPECT_EQ (processor.addFreeSlice (0, 0.5f), -1); // no audio
    install (0);
    processor.setSliceMode (0, 0);
    processor.setEvenSliceCount (0, 32);
    // With 32 slices the starts lie 0.03125 apart, so 0.51 is 0.01 past the start at 0.5 and well
    // clear of the next at 0.53125. Spacing cannot be the reason for the refusal; only the limit
    // of 32 can.
    EXPECT_EQ (processor.addFreeSlice (0, 0.51f), -1);
    EXPECT_EQ (processor.getSliceCount (0), 32);
}

TEST_F (Slices, AddFreeSliceSnapsToASignChange)
{
    // One sign change at frame 4520; the click-free cut lands on it.
    install (0, {}, [] (int i) { return i < 4520 ? -0.5f : 0.5f; });
    processor.setSliceMode (0, 2); // eight even slices: 0, 0.125 ... 0.875
    // The request is frame 4500, or 0.45, which is 20 frames before the sign change. It falls
    // between 0.375 and 0.5, so the new slice gets index 4.
    ASSERT_EQ (processor.addFreeSlice (0, 4500.0f / (kFrames - 1)), 4);
    const auto starts = processor.getSliceStarts (0);
    ASSERT_EQ (starts.size(), 9u);
    EXPECT_NEAR (starts[4], 4520.0f / (kFrames - 1), 1.0e-6f);
}

TEST_F (Slices, MoveSlice)
{
    install (0);
    processor.setSliceMode (0, 2);
    EXPECT_FLOAT_EQ (processor.moveSlice (0, 0, 0.3f), 0.0f); // the first free slice never moves
    EXPECT_FLOAT_EQ (processor.moveSlice (0, 8, 0.3f), -1.0f);
    EXPECT_FLOAT_EQ (processor.moveSlice (0, -1, 0.3f), -1.0f);
    // Slice 1 starts at 0.125 and its neighbours at 0 and 0.25. A request beyond a neighbour stops
    // 0.002 short of it, giving 0.248 here and 0.002 in the next line, so starts never cross or
    // meet. The return value is the position really used.
    EXPECT_NEAR (processor.moveSlice (0, 1, 0.3f), 0.248f, 1.0e-6f); // clamped below the next start
    EXPECT_NEAR (processor.moveSlice (0, 1, 0.0f), 0.002f, 1.0e-6f);

    processor.setSliceMode (1, 0);
    processor.setEvenSliceCount (1, 4);
    EXPECT_FLOAT_EQ (processor.moveSlice (1, 2, 0.6f), 0.6f);
    {
        const juce::ScopedLock lock (processor.sampleLock);
        // The grid is computed again from window and count, which alone would put slice 2 back at
        // 0.5. The stored edit has to be laid over it, so the start stays at 0.6.
        processor.rebuildSlices (1, false);
    }
    expectStarts (processor.getSliceStarts (1), { 0.0f, 0.25f, 0.6f, 0.75f });
    EXPECT_TRUE (processor.hasEditedSlices (1));

    // -1 means no slice was there to move. It cannot be confused with a position, as a start may
    // well be 0.
    EXPECT_FLOAT_EQ (processor.moveSlice (2, 0, 0.5f), -1.0f); // slicing off
}

// A hand edit belongs to the window, count and mode it was made in. Each case makes the same edit,
// performs one action and checks whether the edit is still stored.
TEST_F (Slices, HandEditsKeptOnlyForTheSameWindowCountAndMode)
{
    struct Case
    {
        const char* change;
        std::function<void (QUAVAudioProcessor&)> act;
        bool kept;
    };
    const Case cases[] = {
        { "rebuild alone", [] (auto& p) { const juce::ScopedLock l (p.sampleLock); p.rebuildSlices (0, true); }, true },
        { "same count again", [] (auto& p) { p.setEvenSliceCount (0, 4); }, true },
        { "window", [] (auto& p) { p.setQuavWindow (0, 0.0f, 0.9f); }, false },
        { "count", [] (auto& p) { p.setEvenSliceCount (0, 8); }, false },
        { "mode", [] (auto& p) { p.setSliceMode (0, 1); }, false },
    };
    install (0, { 0.1f, 0.3f, 0.5f, 0.7f }, [] (int i) { return (i % 2000) < 100 ? 0.5f : 0.0f; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        // All cases share one processor, and some leave behind a narrower window, another count or
        // another mode. These three calls restore the same starting point before each edit.
        processor.setQuavWindow (0, 0.0f, 1.0f);
        processor.setSliceMode (0, 0);
        processor.setEvenSliceCount (0, 4);
        // Moves the start at 0.25 to 0.3. This must be fatal: without an edit in place, the cases
        // that expect it to vanish would pass for nothing.
        ASSERT_FLOAT_EQ (processor.moveSlice (0, 1, 0.3f), 0.3f);
        c.act (processor);
        const juce::ScopedLock lock (processor.sampleLock);
        EXPECT_EQ (! record (0).sliceEdits.empty(), c.kept);
        if (c.kept)
        {
            EXPECT_NEAR (record (0).sliceStarts[1], 0.3f, 1.0e-6f);
        }
    }
}

TEST_F (Slices, NarrowWindowOrSlicingOffGivesNoSlices)
{
    processor.setSliceMode (0, 0);
    {
        const juce::ScopedLock lock (processor.sampleLock);
        record (0).quavStart = 0.5f;
        // The window is only 0.00005 wide, far below the 0.002 kept between starts. Writing it
        // straight into the record makes rebuildSlices face exactly these values.
        record (0).quavEnd = 0.50005f;
        processor.rebuildSlices (0, true);
    }
    EXPECT_EQ (processor.getSliceCount (0), 0);
    EXPECT_TRUE (processor.getSliceStarts (0).empty());

    EXPECT_EQ (processor.getSliceCount (5), 0);
    EXPECT_EQ (processor.getSliceCount (16), 0);
    // -1 cannot index trackSamples, so the getter has to turn it away before the lookup and return
    // an empty list.
    EXPECT_TRUE (processor.getSliceStarts (-1).empty());
    EXPECT_FALSE (processor.hasEditedSlices (5));
}

TEST_F (Slices, ClearSlicePitches)
{
    // Pitches lie in one flat array with kMaxSlices entries per track, so track 1 begins at
    // kMaxSlices. The whole block is filled although the track has no slices, which shows that
    // clearing does not depend on the slice count.
    for (int j = 0; j < quav::kMaxSlices; ++j)
        processor.slicePitch[static_cast<size_t> (quav::kMaxSlices + j)].store (3.0f);
    processor.clearSlicePitches (1);
    processor.clearSlicePitches (16);
    for (int j = 0; j < quav::kMaxSlices; ++j)
        EXPECT_FLOAT_EQ (processor.slicePitch[static_cast<size_t> (quav::kMaxSlices + j)].load(), 0.0f);
}
