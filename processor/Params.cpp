/*
 * Reads and writes the processor's track and global settings by row number, each held in an
 * atomic. Track reads go through a table of pointers that locateTrackParamFields must fill first,
 * while track writes and global access look the field up on each call. Setters replace non-finite
 * input and limit the rest before storing, and a bad track or row is ignored, or read as 0.
 */
#include "processor/PluginProcessor.h"

#include "processor/render/TrackRowFields.h"

#include <cmath>

using namespace quav;

namespace
{
// setTrackParam relies on this test to turn away the rows whose field is null before it stores
// through the pointer.
bool storesNothing (int row) noexcept
{
    return row == tpQuavIn || row == tpQuavOut || row == tpQuavScan;
}
} // namespace

// The atomic a track row reads and writes; null for rows 20..22, which only modulate. One
// mapping serves the render's reads and these writes.
static std::atomic<float>* trackField (QUAVAudioProcessor& p, int track, int row) noexcept
{
    return const_cast<std::atomic<float>*> (storedTrackRow (p, static_cast<size_t> (track), row));
}

// Must return a field for every valid row, as getGlobalParam and setGlobalParam use the result
// untested. Consecutive rows map by offset: row 16 is masterEq[2].
static std::atomic<float>* globalField (QUAVAudioProcessor& p, int row) noexcept
{
    switch (row)
    {
        case gpEchoTime: return &p.echoTimeMs;
        case gpEchoFeedback: return &p.echoFeedback;
        case gpEchoTone: return &p.echoTone;
        case gpEchoWow: return &p.echoWow;
        case gpEchoLevel: return &p.echoLevel;
        case gpSpaceSize: return &p.spaceSize;
        case gpSpaceDecay: return &p.spaceDecay;
        case gpSpaceDamp: return &p.spaceDamp;
        case gpSpacePre: return &p.spacePredelay;
        case gpSpaceLevel: return &p.spaceLevel;
        case gpMasterGlue: return &p.masterGlue;
        case gpMasterTape: return &p.masterTape;
        case gpMasterTilt: return &p.masterTilt;
        case gpMasterVolume: return &p.masterVolume;
        case gpMasterTranspose: return &p.masterTranspose;
        default: break;
    }
    if (row >= gpMasterEqFirst && row <= gpMasterEqLast)
        return &p.masterEq[static_cast<size_t> (row - gpMasterEqFirst)];
    if (row >= gpMasterFx1A && row <= gpMasterFx2Mix)
        return &p.masterFx[static_cast<size_t> (row - gpMasterFx1A)];
    return nullptr;
}

// One flat array, track after track: with 63 rows, track 2 row 5 is at 2 * 63 + 5 = 131.
void QUAVAudioProcessor::locateTrackParamFields() noexcept
{
    for (int t = 0; t < kNumTracks; ++t)
        for (int row = 0; row < kNumTrackParams; ++row)
            trackParamFields[static_cast<size_t> (t * kNumTrackParams + row)] =
                storesNothing (row) ? nullptr : trackField (*this, t, row);
}

float QUAVAudioProcessor::getTrackParam (int track, int row) const noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams)
        return 0.0f;
    const auto* field = trackParamFields[static_cast<size_t> (track * kNumTrackParams + row)];
    if (field == nullptr)
        return 0.0f;
    const float v = field->load();
    return row == tpGrainPos ? std::clamp (v, 0.0f, 1.0f) : v;
}

void QUAVAudioProcessor::setTrackParam (int track, int row, float value) noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams || storesNothing (row))
        return;

    const auto& range = trackParamRanges[row];
    // A non-finite value (a broken host or file) stores the row's neutral value.
    if (! std::isfinite (value))
        value = row == tpReso ? 0.7071f : range.defaultValue;

    switch (row)
    {
        case tpCutoff:
            // Cutoff has its own setter because its upper limit follows the sample rate, not the
            // table.
            setTrackCutoff (track, value);
            return;
        case tpGrainPos:
            // Stored in −1..1 so modulation can push below the knob; read back in 0..1.
            grainPosition[static_cast<size_t> (track)].store (std::clamp (value, -1.0f, 1.0f));
            return;
        case tpPool:
        {
            const float slot = std::clamp (value, 0.0f, 64.0f);
            poolSlot[static_cast<size_t> (track)].store (slot);
            // The knob's value keeps its fraction while the slot is whole: 2.5 is stored as 2.5
            // and selects 2.
            activePoolSlot[static_cast<size_t> (track)].store (poolSlotOf (slot), std::memory_order_relaxed);
            return;
        }
        default:
            break;
    }
    trackField (*this, track, row)->store (std::clamp (value, range.minimum, range.maximum));
}

// Stays below half the sample rate: 32000 Hz gives 15680, 44100 Hz gives 20000. The floor of 20
// holds even at rate 0, which keeps the limits in setTrackCutoff in order.
float QUAVAudioProcessor::cutoffLimit() const noexcept
{
    return static_cast<float> (std::min (20000.0, std::max (20.0, 0.49 * sampleRate.load())));
}

void QUAVAudioProcessor::setTrackCutoff (int track, float hertz) noexcept
{
    if (! validTrack (track))
        return;
    if (! std::isfinite (hertz))
        hertz = 20000.0f;
    // The limit is the one at the moment of the call, and the 20000 put in for a non-finite value
    // is cut by it too.
    filterCutoff[static_cast<size_t> (track)].store (std::clamp (hertz, 20.0f, cutoffLimit()));
}

float QUAVAudioProcessor::getGlobalParam (int row) const noexcept
{
    if (row < 0 || row >= kNumGlobalParams)
        return 0.0f;
    return globalField (const_cast<QUAVAudioProcessor&> (*this), row)->load();
}

void QUAVAudioProcessor::setGlobalParam (int row, float value) noexcept
{
    if (row < 0 || row >= kNumGlobalParams)
        return;
    const auto& range = globalParamRanges[row];
    // For ECHO TIME, 5000 stores 2000 and a NaN stores 350.
    globalField (*this, row)->store (clampOr (value, range.minimum, range.maximum, range.powerOn));
}
