#include "processor/host/QuavHostParameter.h"

#include "processor/ParamTables.h"
#include "processor/host/DeferredInputs.h"
#include "processor/host/UnitWords.h"

#include <cmath>

namespace quav
{
const HostParameterRow trackHostParameterRows[16] = {
    { "volume", "Volume", tpVolume, HostTextKind::decibels },
    { "pan", "Pan", tpPan, HostTextKind::pan },
    { "pitch", "Pitch", tpPitch, HostTextKind::semitones },
    { "cutoff", "Cutoff", tpCutoff, HostTextKind::hertz },
    { "reso", "Reso", tpReso, HostTextKind::plain },
    { "drive", "Drive", tpDrive, HostTextKind::percent },
    { "envamt", "Env Amount", tpFilterEnvAmount, HostTextKind::octaves },
    { "fx1a", "FX1 A", tpFx1A, HostTextKind::percent },
    { "fx1b", "FX1 B", tpFx1B, HostTextKind::percent },
    { "fx1mix", "FX1 Mix", tpFx1Mix, HostTextKind::percent },
    { "fx2a", "FX2 A", tpFx2A, HostTextKind::percent },
    { "fx2b", "FX2 B", tpFx2B, HostTextKind::percent },
    { "fx2mix", "FX2 Mix", tpFx2Mix, HostTextKind::percent },
    { "echo", "Send Echo", tpSendEcho, HostTextKind::percent },
    { "space", "Send Space", tpSendSpace, HostTextKind::percent },
    { "grainmix", "Grain Mix", tpGrainMix, HostTextKind::percent },
};

const MasterHostParameterRow masterHostParameterRows[16] = {
    { "master_fx1a", "Master FX1 A", gpMasterFx1A, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_fx1b", "Master FX1 B", gpMasterFx1B, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_fx1mix", "Master FX1 Mix", gpMasterFx1Mix, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_fx2a", "Master FX2 A", gpMasterFx2A, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_fx2b", "Master FX2 B", gpMasterFx2B, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_fx2mix", "Master FX2 Mix", gpMasterFx2Mix, 0.0f, 1.0f, false, HostTextKind::percent },
    { "echo_time", "Echo Time", gpEchoTime, 10.0f, 2000.0f, true, HostTextKind::milliseconds },
    { "echo_feedback", "Echo Feedback", gpEchoFeedback, 0.0f, 1.05f, false, HostTextKind::percent },
    { "echo_level", "Echo Level", gpEchoLevel, 0.0f, 1.5f, false, HostTextKind::percent },
    { "space_size", "Space Size", gpSpaceSize, 0.0f, 1.0f, false, HostTextKind::percent },
    { "space_decay", "Space Decay", gpSpaceDecay, 0.0f, 1.0f, false, HostTextKind::percent },
    { "space_level", "Space Level", gpSpaceLevel, 0.0f, 1.5f, false, HostTextKind::percent },
    { "master_glue", "Glue", gpMasterGlue, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_tape", "Tape", gpMasterTape, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_tilt", "Tilt", gpMasterTilt, 0.0f, 1.0f, false, HostTextKind::percent },
    { "master_volume", "Master Volume", gpMasterVolume, 0.0f, 2.0f, false, HostTextKind::decibels },
};

HostTextKind hostTextKind (int track, int row) noexcept
{
    if (track >= 0)
    {
        switch (row)
        {
            case tpVolume: return HostTextKind::decibels;
            case tpPan: return HostTextKind::pan;
            case tpPitch: return HostTextKind::semitones;
            case tpCutoff: return HostTextKind::hertz;
            case tpReso: return HostTextKind::plain;
            case tpFilterEnvAmount: return HostTextKind::octaves;
            default: return HostTextKind::percent;
        }
    }
    if (row == gpMasterVolume)
        return HostTextKind::decibels;
    if (row == gpEchoTime)
        return HostTextKind::milliseconds;
    return HostTextKind::percent;
}

float normaliseParameterValue (const QuavHostParameter& p, float value) noexcept
{
    if (p.isTrackParameter())
        return trackValueToPosition (p.row, value);
    return rangeValueToPosition (p.minimum, p.maximum, p.logarithmic, value);
}

float denormaliseParameterValue (const QuavHostParameter& p, float position) noexcept
{
    // A non-finite position from a host or a file lands on the parameter's default.
    if (! std::isfinite (position))
        return p.defaultValue;
    if (p.isTrackParameter())
        return trackPositionToValue (p.row, position);
    return rangePositionToValue (p.minimum, p.maximum, p.logarithmic, position);
}
} // namespace quav

using namespace quav;

QuavHostParameter::QuavHostParameter (const juce::String& parameterId, const juce::String& displayName, int trackIndex,
                                      int rowIndex, float minimumValue, float maximumValue, float defaultVal,
                                      bool isLogarithmic)
    : juce::AudioProcessorParameterWithID (parameterId, displayName),
      track (trackIndex),
      row (rowIndex),
      minimum (minimumValue),
      maximum (maximumValue),
      defaultValue (defaultVal),
      logarithmic (isLogarithmic)
{
    value.store (normaliseParameterValue (*this, defaultValue));
}

float QuavHostParameter::getValue() const
{
    return value.load();
}

void QuavHostParameter::setValue (float newValue)
{
    const float position = std::isfinite (newValue) ? juce::jlimit (0.0f, 1.0f, newValue) : getDefaultValue();
    value.store (position);
    const bool ownPush = syncing.load() && syncingThread.load() == juce::Thread::getCurrentThreadId();
    if (! ownPush)
    {
        stamp.store (quav::nextInputStamp());
        pending.store (true);
    }
}

void QuavHostParameter::pushToHost (float normalisedValue)
{
    syncingThread.store (juce::Thread::getCurrentThreadId());
    syncing.store (true);
    setValueNotifyingHost (normalisedValue);
    syncing.store (false);
    syncingThread.store (nullptr);
}

float QuavHostParameter::getDefaultValue() const
{
    return normaliseParameterValue (*this, defaultValue);
}

static juce::String roundedHalfEven (double v)
{
    return juce::String (static_cast<long long> (std::nearbyint (v)));
}

juce::String QuavHostParameter::getText (float normalisedValue, int) const
{
    const auto n = std::isfinite (normalisedValue) ? juce::jlimit (0.0f, 1.0f, normalisedValue) : getDefaultValue();
    const double v = denormaliseParameterValue (*this, n);
    switch (hostTextKind (track, row))
    {
        case HostTextKind::decibels:
            if (v <= 0.0001)
                return "-inf dB";
            return juce::String (juce::jmax (-100.0, 20.0 * std::log10 (v)), 1) + " dB";
        case HostTextKind::pan:
            if (std::abs (v) < 0.01)
                return "C";
            return juce::String (v < 0.0 ? "L" : "R") + roundedHalfEven (std::abs (v) * 100.0);
        case HostTextKind::semitones:
            return juce::String (v > 0.05 ? "+" : "") + juce::String (v, 1) + " st";
        case HostTextKind::hertz:
            if (v >= 1000.0)
                return juce::String (v / 1000.0, 2) + " kHz";
            return roundedHalfEven (v) + " Hz";
        case HostTextKind::plain:
            return juce::String (v, 2);
        case HostTextKind::octaves:
            return juce::String (v > 0.005 ? "+" : "") + juce::String (v, 2) + " oct";
        case HostTextKind::milliseconds:
            return roundedHalfEven (v) + " ms";
        case HostTextKind::percent:
            break;
    }
    return roundedHalfEven (v * 100.0) + "%";
}

// The measure a text kind is typed in, and how many of the measure's base units one unit
// of the parameter's value is. A decibel parameter holds a gain and is typed in dB.
struct KindUnit
{
    units::Measure measure;
    double baseUnitsPerValue;
};

static KindUnit unitOfKind (HostTextKind kind) noexcept
{
    switch (kind)
    {
        case HostTextKind::decibels: return { units::Measure::decibels, 1.0 };
        case HostTextKind::semitones: return { units::Measure::semitones, 1.0 };
        case HostTextKind::hertz: return { units::Measure::frequency, 1.0 };
        case HostTextKind::octaves: return { units::Measure::octaves, 1.0 };
        case HostTextKind::milliseconds: return { units::Measure::time, 0.001 };
        case HostTextKind::percent: return { units::Measure::ratio, 1.0 };
        case HostTextKind::pan:
        case HostTextKind::plain: break;
    }
    return { units::Measure::none, 1.0 };
}

// Pan as the host shows it: "L50" is half left, "R100" fully right, "C" the centre.
// Returns false for text without that form, which then reads as a bare number.
static bool readPanText (const juce::String& text, double& valueOut)
{
    const auto t = text.trim();
    if (t.equalsIgnoreCase ("C"))
    {
        valueOut = 0.0;
        return true;
    }
    const auto first = juce::CharacterFunctions::toUpperCase (t[0]);
    if (first != 'L' && first != 'R')
        return false;
    const auto magnitude = std::abs (units::readTypedText (t.substring (1)).number);
    valueOut = (first == 'L' ? -magnitude : magnitude) / 100.0;
    return true;
}

float QuavHostParameter::getValueForText (const juce::String& text) const
{
    // "-inf dB" is what getText shows for silence; read as a number it would be 0 dB.
    if (text.containsIgnoreCase ("-inf"))
        return 0.0f;
    const auto kind = hostTextKind (track, row);
    const auto& range = trackRangeClamped (row);
    const auto lowest = isTrackParameter() ? range.minimum : minimum;
    const auto highest = isTrackParameter() ? range.maximum : maximum;
    // Every reading is limited to the range while it is a double: a typed "1e39" is past
    // what a float holds, and making a float of it is undefined.
    const auto position = [&] (double v)
    { return normaliseParameterValue (*this, units::limitedFloat (v, lowest, highest, 0.0f)); };

    double v = 0.0;
    if (kind == HostTextKind::pan && readPanText (text, v))
        return position (v);

    // The number and the word after it are read as the panel's value boxes read them, with
    // the same unit words; a bare number is in the parameter's own unit (a gain, a share,
    // milliseconds, hertz). A word the table does not know is dropped.
    const auto r = units::readTypedText (text);
    v = r.number;
    const auto* word = r.unit.isEmpty() ? nullptr : units::findUnitWord (r.unit);
    if (word == nullptr)
        return position (v);
    const auto unit = unitOfKind (kind);
    // A unit of another measure ("2 kHz" for a time) names no value of this parameter.
    if (word->measure != unit.measure)
        return getValue();
    v = v * word->baseUnits / unit.baseUnitsPerValue;
    if (kind == HostTextKind::decibels)
        v = v > -100.0 ? std::pow (10.0, v / 20.0) : 0.0;
    return position (v);
}
