// Guards the row-to-field lookup that the control period's reads and the processor's setters
// share: a row sent to the wrong atomic (or to none) would play one knob's value through
// another's sound.

#include "processor/render/TrackRowFields.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;

TEST (TrackRowFields, EveryStoredRowOfEveryTrackHasAFieldOfItsOwn)
{
    QUAVAudioProcessor p;
    std::set<const void*> fields;
    int located = 0;
    for (int track = 0; track < kNumTracks; ++track)
        for (int row = 0; row < kNumTrackParams; ++row)
        {
            SCOPED_TRACE (testing::Message() << "track " << track << " row " << row);
            const auto t = static_cast<size_t> (track);
            const auto* field = storedTrackRow (p, t, row);
            // The table the setters and getters use is built from the same lookup.
            EXPECT_EQ (p.trackParamFields[t * kNumTrackParams + static_cast<size_t> (row)],
                       row == tpQuavIn || row == tpQuavOut || row == tpQuavScan ? nullptr : field);
            if (field == nullptr)
                continue;
            ++located;
            // Two rows sharing a field would play one knob's value through another's sound.
            EXPECT_TRUE (fields.insert (field).second);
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
