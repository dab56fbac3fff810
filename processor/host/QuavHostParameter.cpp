#include "processor/host/QuavHostParameter.h"

#include "processor/ParamTables.h"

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
        pending.store (true);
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

// Pan as the host shows it: "L50" is half left, "R100" fully right, "C" the centre.
// Returns false for text without that form, which then reads as a bare number.
static bool readPanText (const juce::String& text, float& valueOut)
{
    const auto t = text.trim();
    if (t.equalsIgnoreCase ("C"))
    {
        valueOut = 0.0f;
        return true;
    }
    const auto first = juce::CharacterFunctions::toUpperCase (t[0]);
    if (first != 'L' && first != 'R')
        return false;
    const auto magnitude = std::abs (static_cast<float> (t.substring (1).retainCharacters ("0123456789.").getDoubleValue()));
    if (! std::isfinite (magnitude))
        return false;
    valueOut = (first == 'L' ? -magnitude : magnitude) / 100.0f;
    return true;
}

float QuavHostParameter::getValueForText (const juce::String& text) const
{
    // "-inf dB" is what getText shows for silence; read as a number it would be 0 dB.
    if (text.containsIgnoreCase ("-inf"))
        return 0.0f;
    if (hostTextKind (track, row) == HostTextKind::pan)
    {
        float pan = 0.0f;
        if (readPanText (text, pan))
            return normaliseParameterValue (*this, pan);
    }

    const auto digits = text.retainCharacters ("0123456789.-");
    auto v = static_cast<float> (digits.getDoubleValue());
    if (! std::isfinite (v))
        v = 0.0f;
    if (isTrackParameter() && row == tpCutoff && text.contains ("k"))
        v *= 1000.0f;
    // A time kept in ms typed in seconds ("1.2 s") is read as seconds, not as 1.2 ms.
    if (hostTextKind (track, row) == HostTextKind::milliseconds)
        if (const auto unit = text.removeCharacters ("0123456789.-+ ").toLowerCase(); unit == "s" || unit == "sec")
            v *= 1000.0f;
    if (text.contains ("%"))
        v /= 100.0f;
    if (text.contains ("dB"))
        v = v > -100.0f ? std::pow (10.0f, v / 20.0f) : 0.0f;
    return normaliseParameterValue (*this, v);
}
