// Guards the texts the XY page writes beside its dot: a unit rule matched by the wrong row
// (a slope shown in hertz, the master transpose as a percent), the CUTOFF and RESO spans
// taken from their rows instead of the pad's own, kHz decimals, the PAN and PITCH signs and
// an out-of-range id that reads past the row table.
#include "editor/xy/XyValueTexts.h"

#include "processor/ParamTables.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::xy;

TEST (XyValueTexts, EachRowReadsInItsUnit)
{
    const struct
    {
        int id;
        float v;
        const char* text;
    } cases[] = {
        { tpCutoff, 0.5f, "1.3 kHz" }, // 80 x sqrt (250) = 1264.9
        { tpCutoff, 0.0f, "80 Hz" },
        { tpCutoff, 1.0f, "20 kHz" },
        { tpCutoff, 1.2f, "60 kHz" }, // the pad's span is not clamped
        { tpReso, 0.0f, "0.40" },
        { tpReso, 1.0f, "8.00" },
        { tpReso, 0.5f, "1.79" },
        { tpPan, 0.5f, "C" },
        { tpPan, 0.3f, "L40" },
        { tpPan, 1.0f, "R100" },
        { tpPitch, 0.5f, "0 st" },
        { tpPitch, 0.75f, "+12 st" },
        { tpPitch, 0.0f, "-24 st" },
        { tpGrainSize, 1.0f, "500.0" },
        { tpGrainSize, 0.0f, "5.00" },
        { tpSampleGain, 0.25f, "-12.0 dB" },
        { tpSendEcho, 1.7f, "100%" },    // other rows clamp v first
        { 70, 0.5f, "50%" },             // read as START, the last row
        { tpEqLcutSlope, 1.0f, "3.00" }, // a slope, not a frequency
        { tpEqLowCut, 0.0f, "20 Hz" },
        { tpAmpAttack, 0.5f, "1.25" },
        { -1 - gpEchoTime, 0.0f, "10 ms" },
        { -1 - gpEchoTime, 1.0f, "2000 ms" },
        { -1 - gpMasterVolume, 0.5f, "50%" },
        { -1 - gpMasterEqFirst, 1.0f, "500 Hz" },
        { -1 - gpMasterEqFirst - 1, 0.5f, "0.0 dB" },
        { -1 - gpMasterTranspose, 0.0f, "-24 st" },
        { -1 - gpMasterTranspose, 1.0f, "+24 st" },
        { -1 - gpMasterTranspose, 0.5f, "0 st" },
        { -60, 0.25f, "25%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (xyAxisValueText (c.id, c.v), c.text) << "id " << c.id << " at " << c.v;
}

TEST (XyValueTexts, CaptionNamesTheXAndYTargets)
{
    EXPECT_EQ (xyAxisCaption ({ tpCutoff, tpPan, tpSendEcho, tpSendSpace }, 1.0f, 0.3f), "CUTOFF 20 kHz  |  PAN L40");
    EXPECT_EQ (xyAxisCaption ({ -1 - gpEchoTime, -1 - gpMasterTranspose, -5, -10 }, 0.0f, 1.0f),
               "ECHO TIME 10 ms  |  MASTER TRANSPOSE +24 st");
}
