// Guards the FX and LFO records: every clamp on the way in (they protect the render and
// stored projects), defaults for bad indices, and get-then-set changing nothing.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quav;

// Tracks run 0 to 15 and LFOs 0 to 2. Each bad pair has one index just outside its range and the
// other valid, so both indices must be checked on their own, in the setter as well as in the
// getter.
TEST (LfoSettingsRecord, BadIndicesGiveTheDefaultRecordAndStoreNothing)
{
    QUAVAudioProcessor p;
    LfoSettings odd;
    odd.wave = 3;
    // The first pair spells out its type because the loop deduces the element type from it; the
    // bare braces after it convert to that.
    for (auto [t, l] : { std::pair { 16, 0 }, { 0, 3 }, { -1, 0 }, { 0, -1 } })
    {
        p.setLfoSettings (t, l, odd);
        EXPECT_EQ (p.getLfoSettings (t, l), LfoSettings {});
    }
    // The last valid pair still holds the defaults after the refused writes.
    EXPECT_EQ (p.getLfoSettings (15, 2), LfoSettings {});
}

TEST (LfoSettingsRecord, ClampsEveryField)
{
    QUAVAudioProcessor p;
    LfoSettings s;
    s.wave = 42;
    s.trig = -2;
    s.division = 20;
    s.rate = 0.0f;
    s.start = 1.5f;
    s.fade = -3.0f;
    s.follower = -5;
    s.design[3] = 2.0f;
    // NaN compares false with both limits, so a plain clamp would let it through; it has to be
    // caught separately and becomes 0.
    s.design[4] = std::numeric_limits<float>::quiet_NaN();
    // The range is -1 to 62: -7 rises to -1, 70 falls to 62, and 12 and -1 pass unchanged.
    s.param = { -7, 70, 12, -1 };
    s.depth = { 2.0f, -2.0f, 0.5f, 0.0f };
    p.setLfoSettings (2, 1, s);

    const auto r = p.getLfoSettings (2, 1);
    EXPECT_EQ (r.wave, 10);
    EXPECT_EQ (r.trig, 0);
    EXPECT_EQ (r.division, 13);
    EXPECT_FLOAT_EQ (r.rate, 0.01f);
    EXPECT_FLOAT_EQ (r.start, 1.0f);
    EXPECT_FLOAT_EQ (r.fade, -1.0f);
    EXPECT_EQ (r.follower, -1);
    EXPECT_FLOAT_EQ (r.design[3], 1.0f);
    EXPECT_FLOAT_EQ (r.design[4], 0.0f);
    EXPECT_EQ (r.param, (std::array<int, 4> { -1, 62, 12, -1 }));
    EXPECT_EQ (r.depth, (std::array<float, 4> { 1.0f, -1.0f, 0.5f, 0.0f }));

    // This reuses the raw record, not the clamped one read back, so the other fields go through
    // their clamps again.
    s.follower = 20;
    s.rate = std::numeric_limits<float>::infinity();
    p.setLfoSettings (2, 1, s);
    EXPECT_EQ (p.getLfoSettings (2, 1).follower, 15);
    // Infinity gives the fallback 1, not an upper limit: a rate of 7.5 is stored unchanged in the
    // test below.
    EXPECT_FLOAT_EQ (p.getLfoSettings (2, 1).rate, 1.0f);
    EXPECT_EQ (p.getLfoSettings (2, 0), LfoSettings {}); // neighbours untouched
}

TEST (LfoSettingsRecord, GetThenSetIsIdentityForInRangeValues)
{
    QUAVAudioProcessor p;
    LfoSettings s;
    s.wave = 9;
    s.trig = 3;
    s.sync = false;
    s.division = 11;
    s.rate = 7.5f;
    s.start = 0.25f;
    s.fade = 0.5f;
    s.follower = 4;
    // Sixteen values that include both ends, -1 and 1, which must pass the clamp untouched. The
    // records are compared whole, so any rounding in storage would show.
    s.design = { 0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f, 0.7f, -0.8f, 0.9f, -1.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };
    s.param = { tpCutoff, tpPan, -1, tpStart };
    s.depth = { 0.5f, -0.25f, 0.0f, 1.0f };
    s.on = false;
    p.setLfoSettings (7, 2, s);
    EXPECT_EQ (p.getLfoSettings (7, 2), s);
    // Writing back what was just read must not shift any field, or repeated edits through the
    // record would drift.
    p.setLfoSettings (7, 2, p.getLfoSettings (7, 2));
    EXPECT_EQ (p.getLfoSettings (7, 2), s);
}

TEST (FxSettingsRecord, ClampsEveryField)
{
    QUAVAudioProcessor p;
    FxSettings s;
    s.echoDivision = 12;
    s.echoTimeMs = 5.0f;
    s.echoFeedback = 2.0f;
    s.echoType = 9;
    s.spaceType = -4;
    // As NaN has no nearer limit, the level falls back to 0.8.
    s.spaceLevel = std::numeric_limits<float>::quiet_NaN();
    s.masterVolume = 3.0f;
    s.masterTranspose = -30.0f;
    s.masterFxType = { -3, 20 };
    // The limits differ by position in this array: element 0 stops at 500, element 8 at a minimum
    // of 0.2, while element 16 takes 15000 in the next test.
    s.masterEq[0] = 1000.0f;
    s.masterEq[8] = 0.0f;
    s.masterFx[5] = 1.2f;
    p.setFxSettings (s);

    const auto r = p.getFxSettings();
    EXPECT_EQ (r.echoDivision, 8);
    EXPECT_FLOAT_EQ (r.echoTimeMs, 10.0f);
    // Feedback may go slightly above 1; the limit is 1.05.
    EXPECT_FLOAT_EQ (r.echoFeedback, 1.05f);
    EXPECT_EQ (r.echoType, 3);
    EXPECT_EQ (r.spaceType, 0);
    EXPECT_FLOAT_EQ (r.spaceLevel, 0.8f);
    EXPECT_FLOAT_EQ (r.masterVolume, 2.0f);
    EXPECT_FLOAT_EQ (r.masterTranspose, -24.0f);
    EXPECT_EQ (r.masterFxType, (std::array<int, 2> { 0, 15 }));
    EXPECT_FLOAT_EQ (r.masterEq[0], 500.0f);
    EXPECT_FLOAT_EQ (r.masterEq[8], 0.2f);
    EXPECT_FLOAT_EQ (r.masterFx[5], 1.0f);
}

TEST (FxSettingsRecord, GetThenSetChangesNothingAndSwitchingAModuleOffKeepsItsAmounts)
{
    QUAVAudioProcessor p;
    FxSettings s;
    s.echoSync = false;
    s.echoTimeMs = 420.0f;
    s.spaceFreeze = true;
    s.spaceType = 4;
    s.masterGlue = 0.3f;
    s.masterEq = { 80, 3, 500, -2, 3000, 1, 9000, -4, 1, 2, 3, 4, 0.5f, 0.25f, 40, 1, 15000, 2 };
    s.masterFxType = { 5, 7 };
    s.masterFxOn = { false, true };
    p.setFxSettings (s);
    EXPECT_EQ (p.getFxSettings(), s);
    p.setFxSettings (p.getFxSettings());
    EXPECT_EQ (p.getFxSettings(), s);

    // The setter takes a whole record, so changing one field means reading, editing and writing
    // back; starting from a fresh record would overwrite the other fields with defaults.
    auto off = p.getFxSettings();
    off.moduleOn[2] = false;
    p.setFxSettings (off);
    const auto r = p.getFxSettings();
    EXPECT_FALSE (r.moduleOn[2]);
    EXPECT_EQ (r.masterEq, s.masterEq);
}

// Single parameters and the record are two ways to the same stored values. The equaliser's rows
// must stay consecutive and in the array's order, since row first + 16 is read back as element 16;
// the first master effect's mix is element 2 of masterFx.
TEST (FxSettingsRecord, RowsAndRecordAddressTheSameFields)
{
    QUAVAudioProcessor p;
    p.setGlobalParam (gpSpaceDamp, 0.9f);
    p.setGlobalParam (gpMasterEqFirst + 16, 12000.0f);
    p.setGlobalParam (gpMasterFx1Mix, 0.1f);
    const auto r = p.getFxSettings();
    EXPECT_FLOAT_EQ (r.spaceDamp, 0.9f);
    EXPECT_FLOAT_EQ (r.masterEq[16], 12000.0f);
    EXPECT_FLOAT_EQ (r.masterFx[2], 0.1f);
}
