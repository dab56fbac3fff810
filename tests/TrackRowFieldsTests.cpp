// Guards the render's own row-to-field lookup: the control period reads each row's stored
// value through it instead of through trackParamFields, so a row it sends to the wrong
// atomic (or to none) would play one knob's value through another's sound.

#include "processor/render/TrackRowFields.h"

#include <gtest/gtest.h>

using namespace quav;

TEST (TrackRowFields, EveryRowOfEveryTrackFindsTheFieldItIsStoredIn)
{
    QUAVAudioProcessor p;
    int located = 0;
    for (int track = 0; track < kNumTracks; ++track)
        for (int row = 0; row < kNumTrackParams; ++row)
        {
            SCOPED_TRACE (testing::Message() << "track " << track << " row " << row);
            const auto t = static_cast<size_t> (track);
            const auto* expected = p.trackParamFields[t * kNumTrackParams + static_cast<size_t> (row)];
            EXPECT_EQ (storedTrackRow (p, t, row), expected);
            located += expected != nullptr ? 1 : 0;
        }
    // Only QUAV IN, OUT and SCAN store nothing.
    EXPECT_EQ (located, kNumTracks * (kNumTrackParams - 3));
}

// A value written through the processor's own setter reads back through the lookup.
TEST (TrackRowFields, AStoredValueReadsBackThroughTheLookup)
{
    QUAVAudioProcessor p;
    const struct
    {
        int row;
        float value;
    } cases[] = { { tpVolume, 0.37f }, { tpFx2Mix, 0.61f }, { tpEqHighGain, -4.5f }, { tpStart, 0.25f } };
    for (const auto& c : cases)
    {
        p.setTrackParam (5, c.row, c.value);
        const auto* field = storedTrackRow (p, 5, c.row);
        ASSERT_NE (field, nullptr);
        EXPECT_FLOAT_EQ (field->load(), c.value);
    }
}
