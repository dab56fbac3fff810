/*
 * Turns a target id and a pad value into display text. xyAxisValueText picks the route by id:
 * track ids and the master EQ go through a parameter row, where rowValue applies the row's curve
 * and textByRow chooses the unit from its name and range. CUTOFF and RESO skip rowValue for the
 * pad's own curves, and echo time and transpose have fixed formulas. Other master ids are shown as
 * a percentage.
 */
#include "editor/xy/XyValueTexts.h"

#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"

#include <cmath>

namespace quav::xy
{
namespace
{
constexpr int kEchoTimeId = -1;
constexpr int kMasterTransposeId = -1 - gpMasterTranspose;
constexpr int kMasterEqFirstId = -1 - gpMasterEqFirst; // -15
constexpr int kMasterEqLastId = -1 - gpMasterEqLast;   // -32

// The pad spans CUTOFF and RESO narrower than their rows, on a curve of their own.
constexpr double kCutoffLow = 80.0, kCutoffSpan = 250.0;
constexpr double kResoLow = 0.4, kResoSpan = 20.0;

juce::String percent (double share)
{
    return juce::String (juce::roundToInt (100.0 * share)) + "%";
}

juce::String frequency (double hz)
{
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    // juce::String with 0 decimals writes every digit, so whole kHz are rounded here.
    const double khz = hz / 1000.0;
    return (hz < 10000.0 ? juce::String (khz, 1) : juce::String (juce::roundToInt (khz))) + " kHz";
}

juce::String semitones (double st)
{
    // Only a plus has to be added, as negative numbers bring their own sign: "+12 st", "-24 st".
    return juce::String (st > 0.0 ? "+" : "") + juce::String (juce::roundToInt (st)) + " st";
}

double rowValue (const TrackParamRange& row, double v)
{
    const double vc = juce::jlimit (0.0, 1.0, v);
    switch (row.curve)
    {
        // Starts at zero whatever the row's minimum is; half the pad gives an eighth of the
        // maximum.
        case Curve::cubic: return row.maximum * vc * vc * vc;
        // Needs a minimum above zero, since the ratio divides by it.
        case Curve::exponential: return row.minimum * std::pow ((double)row.maximum / row.minimum, vc);
        case Curve::linear:
        default: return row.minimum + (row.maximum - row.minimum) * vc;
    }
}

// The name is tested before the range, so a row that spans 0 to 1 but is a gain or a frequency
// still gets its own unit.
juce::String textByRow (const TrackParamRange& row, double value)
{
    const juce::String name (row.name);
    // A filter slope is counted in steps, not in hertz, though its name holds "CUT".
    const bool slope = name.contains ("SLOPE");
    if (! slope && (name.contains ("FREQ") || name.contains ("CUTOFF") || name.contains ("CUT")))
        return frequency (value);
    if (name.contains ("GAIN"))
        return juce::String (value, 1) + " dB";
    if (name == "PITCH")
        return semitones (value);
    if (name == "PAN")
    {
        // Anything under one percent off the middle reads "C"; -0.4 reads "L40".
        if (std::abs (value) < 0.01)
            return "C";
        return juce::String (value < 0.0 ? "L" : "R") + juce::String (juce::roundToInt (std::abs (value) * 100.0));
    }
    if (row.minimum >= 0.0f && row.maximum <= 1.0f)
        return percent (value);
    return juce::String (value, std::abs (value) < 10.0 ? 2 : 1);
}
} // namespace

juce::String xyAxisValueText (int id, float v)
{
    const double pad = v;
    if (id >= 0)
    {
        const auto& row = trackRangeClamped (id);
        // CUTOFF and RESO follow the pad's own span and are not clamped to it.
        if (id == tpReso)
            return juce::String (kResoLow * std::pow (kResoSpan, pad), 2);
        if (id == tpCutoff)
            return textByRow (row, kCutoffLow * std::pow (kCutoffSpan, pad));
        return textByRow (row, rowValue (row, pad));
    }
    if (id <= kMasterEqFirstId && id >= kMasterEqLastId)
    {
        // The master EQ borrows the track EQ's rows in the same order: -15 maps to tpEqLowFreq and
        // -32 to the row 17 further on.
        const auto& row = trackRangeClamped (tpEqLowFreq + (kMasterEqFirstId - id));
        return textByRow (row, rowValue (row, pad));
    }
    // Runs linearly from 10 ms to 2000 ms, so pad 0.5 reads "1005 ms".
    if (id == kEchoTimeId)
        return juce::String (juce::roundToInt (1990.0 * pad + 10.0)) + " ms";
    // The transpose spans -24..24 semitones: a share of that would read 0% at -24 st.
    if (id == kMasterTransposeId)
        return semitones (-24.0 + 48.0 * juce::jlimit (0.0, 1.0, pad));
    return percent (pad);
}

// Uses only the first two of the four targets, X and then Y.
juce::String xyAxisCaption (const std::array<int, 4>& axisTargets, float cx, float cy)
{
    return xyTargetName (axisTargets[0]) + " " + xyAxisValueText (axisTargets[0], cx) + "  |  " +
           xyTargetName (axisTargets[1]) + " " + xyAxisValueText (axisTargets[1], cy);
}

juce::String xyPageHint (bool corners, bool hold)
{
    juce::String line = corners ? "XY  |  CORNERS  |  DRAG TOWARD A CORNER TO BRING IT IN  |  LET GO = BACK"
                                : "XY  |  DRAG THE PAD  |  SCROLL = Z  |  SHIFT+SCROLL = W  |  LET GO = BACK";
    if (corners || hold)
        line << " (HOLD KEEPS IT)";
    return line;
}
} // namespace quav::xy
