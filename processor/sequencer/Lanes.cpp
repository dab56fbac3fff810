/*
 * Records parameter moves into looping lanes and plays them back, for each track and for the
 * global parameters. A move comes in through recordTrackMove or recordGlobalMove, which estimate
 * the play position between audio blocks, or straight to the write methods when the caller already
 * knows the position. The write picks or binds a lane for the row, turns the position into a cell
 * and fills the cells since the previous move. The getters find the lane bound to a row and blend
 * two neighbouring cells, or return the plain parameter when no lane holds it. A bit mask per
 * track, and one for the globals, mirrors which rows are bound.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

// Automation lanes: four cells per 16th step, read with linear interpolation and looped over
// the track's sequence length (a global lane over its own length). There is no lock: every
// binding, length, cell, mask and record mark is an atomic, and a lane is unbound before its
// cells change, so the render never reads a half-written binding as live.

using namespace quav;

namespace
{
constexpr int kCellsPerStep = 4;
// The longest gap a recorded move is bridged over: three 16th steps. A longer jump is a
// pause or a jump of the play position, and filling it would smear old movement.
constexpr int kMaxFillCells = 12;
// Caps how far estimateRecordPosition runs ahead of the last block. At 48000 Hz and 6000 samples
// per step, 200 ms is 9600 samples, or 1.6 steps.
constexpr double kMaxRecordLagMs = 200.0;

bool validLane (int lane) noexcept
{
    return lane >= 0 && lane < kNumLanes;
}

bool validTrackRow (int row) noexcept
{
    return row >= 0 && row < kNumTrackParams;
}

bool validGlobalRow (int row) noexcept
{
    return row >= 0 && row < kNumGlobalParams;
}

size_t trackLaneIndex (int track, int lane) noexcept
{
    return static_cast<size_t> (track * kNumLanes + lane);
}

// The row indexes the range table unchecked, so callers validate it first.
float clampTrackRow (int row, float value) noexcept
{
    const auto& r = trackParamRanges[row];
    return clampOr (value, r.minimum, r.maximum, r.defaultValue);
}

float clampGlobalRow (int row, float value) noexcept
{
    const auto& r = globalParamRanges[row];
    return clampOr (value, r.minimum, r.maximum, r.powerOn);
}

// The lane a row records into: the one bound to it, else the first free one (then `isNew`),
// else lane -1 when all sixteen hold other rows.
struct LaneChoice
{
    int lane;
    bool isNew;
};

// The scan goes on past the first free lane because a later one may already hold the row; stopping
// early would bind the row twice. With lane 0 on row 5, lane 1 free and lane 2 on row 7, row 7
// gives lane 2, while row 9 gives lane 1 as new if no later lane holds it.
template <typename BoundAt>
LaneChoice laneForRow (BoundAt&& boundAt, int row) noexcept
{
    int freeLane = -1;
    for (int l = 0; l < kNumLanes; ++l)
    {
        const int bound = boundAt (l);
        if (bound == row)
            return { l, false };
        if (bound < 0 && freeLane < 0)
            freeLane = l;
    }
    return { freeLane, freeLane >= 0 };
}

// The cells a lane of `lengthSteps` plays and the exact cell coordinate of a position.
struct LaneGrid
{
    int cells;
    double exact;
    int cell;
};

LaneGrid gridAt (int lengthSteps, double positionSteps) noexcept
{
    LaneGrid g {};
    g.cells = kCellsPerStep * clampInt (lengthSteps, 1, kNumSteps);
    // A NaN would make the cast to int below undefined, and a negative position would give a
    // negative remainder, so both start from 0.
    const double p = std::isfinite (positionSteps) ? std::max (positionSteps, 0.0) : 0.0;
    g.exact = std::fmod (p * kCellsPerStep, static_cast<double> (g.cells));
    g.cell = std::clamp (static_cast<int> (g.exact), 0, g.cells - 1);
    return g;
}

template <typename Cells>
float readCells (const Cells& cells, size_t base, const LaneGrid& g) noexcept
{
    // The neighbour of the last cell is cell 0, so the value glides across the loop point instead
    // of holding.
    const int j = (g.cell + 1) % g.cells;
    const float a = cells[base + static_cast<size_t> (g.cell)].load (std::memory_order_relaxed);
    const float b = cells[base + static_cast<size_t> (j)].load (std::memory_order_relaxed);
    return a + (b - a) * static_cast<float> (g.exact - g.cell);
}

// Writes one recorded value: a single cell, or a straight line from the previous recorded
// value when the lane moved forward by at most kMaxFillCells since then.
template <typename Cells, typename Marks, typename Values>
void writeCells (Cells& cells, size_t base, Marks& lastCell, Values& lastValue, size_t lane, const LaneGrid& g,
                 float value) noexcept
{
    const int c = g.cell;
    const int m = lastCell[lane].load();
    // Forward distance round the loop. In 64 cells, a move from 62 to 2 gives a gap of 4, while
    // one cell backwards gives 63, which is too long to bridge and writes a single cell.
    const int gap = m >= 0 ? ((c - m) % g.cells + g.cells) % g.cells : 0;
    if (m < 0 || gap == 0 || gap > kMaxFillCells)
    {
        cells[base + static_cast<size_t> (c)].store (value);
    }
    else
    {
        const float w = lastValue[lane].load();
        // Starts at 1 because cell m already holds the previous value. From 0 at cell 62 to 1 at
        // cell 2 this writes 0.25, 0.5, 0.75 and 1; the last cell takes the value itself, free of
        // rounding.
        for (int i = 1; i <= gap; ++i)
        {
            const float v = i == gap ? value : w + static_cast<float> (i) * (value - w) / static_cast<float> (gap);
            cells[base + static_cast<size_t> ((m + i) % g.cells)].store (v);
        }
    }
    lastCell[lane].store (c);
    lastValue[lane].store (value);
}
} // namespace

//==============================================================================
void QUAVAudioProcessor::setTrackLane (int track, int lane, int row, const float* values) noexcept
{
    if (! validTrack (track) || ! validLane (lane))
        return;
    const auto t = static_cast<size_t> (track);
    const size_t binding = trackLaneIndex (track, lane);

    laneParam[binding].store (-1);
    // Rebuilt from the bindings rather than by dropping one bit, since another lane may hold the
    // same row and its bit must then stay set.
    uint64_t mask = 0;
    for (int l = 0; l < kNumLanes; ++l)
        if (const int bound = laneParam[trackLaneIndex (track, l)].load(); validTrackRow (bound))
            mask |= uint64_t { 1 } << bound;
    trackLaneMask[t].store (mask);
    if (! validTrackRow (row))
        return;

    // Cells are stored clamped: a file's or a scene's values never leave the row's range.
    const float live = getTrackParam (track, row);
    // Without values, each cell takes the current parameter value, so a newly bound lane plays
    // flat until moves are written into it.
    for (int c = 0; c < kLaneCells; ++c)
        laneValues[binding * kLaneCells + static_cast<size_t> (c)].store (
            values != nullptr ? clampTrackRow (row, values[c]) : live);

    laneParam[binding].store (row);
    trackLaneMask[t].store (mask | (uint64_t { 1 } << row));
    // With no mark, the first recorded value writes one cell instead of drawing a line from
    // whatever the lane held before.
    trackLaneLastCell[binding].store (-1);
}

void QUAVAudioProcessor::setGlobalLane (int lane, int row, int lengthSteps, const float* values) noexcept
{
    if (! validLane (lane))
        return;
    const auto l = static_cast<size_t> (lane);

    globalLaneParam[l].store (-1);
    uint64_t mask = 0;
    for (const auto& b : globalLaneParam)
        if (const int bound = b.load(); validGlobalRow (bound))
            mask |= uint64_t { 1 } << bound;
    globalLaneMask.store (mask);
    // Unbinding ends here, so the zero length passed by clearGlobalLanes is not stored.
    if (! validGlobalRow (row))
        return;

    globalLaneLength[l].store (clampInt (lengthSteps, 1, kNumSteps));
    const float live = getGlobalParam (row);
    for (int c = 0; c < kLaneCells; ++c)
        globalLaneValues[l * kLaneCells + static_cast<size_t> (c)].store (
            values != nullptr ? clampGlobalRow (row, values[c]) : live);

    globalLaneParam[l].store (row);
    globalLaneMask.store (mask | (uint64_t { 1 } << row));
    globalLaneLastCell[l].store (-1);
}

void QUAVAudioProcessor::clearTrackLanes (int track, int row) noexcept
{
    if (! validTrack (track))
        return;
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // Row -1 matches every bound lane, any other row only the lanes bound to it.
        const int bound = laneParam[trackLaneIndex (track, lane)].load();
        if (bound >= 0 && (row == -1 || bound == row))
            setTrackLane (track, lane, -1, nullptr);
    }
}

void QUAVAudioProcessor::clearGlobalLanes (int row) noexcept
{
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const int bound = globalLaneParam[static_cast<size_t> (lane)].load();
        if (bound >= 0 && (row == -1 || bound == row))
            setGlobalLane (lane, -1, 0, nullptr);
    }
}

//==============================================================================
bool QUAVAudioProcessor::writeTrackLaneValue (int track, int row, float value, double positionSteps) noexcept
{
    if (! validTrack (track) || ! validTrackRow (row))
        return false;

    const auto [lane, isNew] = laneForRow ([this, track] (int l) { return laneParam[trackLaneIndex (track, l)].load(); }, row);
    if (lane < 0)
        return false;
    // Binding comes before the cell write because it fills the whole lane and would overwrite the
    // new value.
    if (isNew)
        setTrackLane (track, lane, row, nullptr);

    const size_t binding = trackLaneIndex (track, lane);
    const auto grid = gridAt (sequenceLength[static_cast<size_t> (track)].load(), positionSteps);
    writeCells (laneValues, binding * kLaneCells, trackLaneLastCell, trackLaneLastValue, binding, grid,
                clampTrackRow (row, value));
    return true;
}

bool QUAVAudioProcessor::writeGlobalLaneValue (int row, float value, int lengthSteps, double positionSteps) noexcept
{
    if (! validGlobalRow (row))
        return false;

    const auto [lane, isNew] = laneForRow ([this] (int l) { return globalLaneParam[static_cast<size_t> (l)].load(); }, row);
    if (lane < 0)
        return false;
    // lengthSteps counts only for a new lane; one already bound keeps its own length, which the
    // grid below reads back.
    if (isNew)
        setGlobalLane (lane, row, lengthSteps, nullptr);

    const auto l = static_cast<size_t> (lane);
    const auto grid = gridAt (globalLaneLength[l].load(), positionSteps);
    writeCells (globalLaneValues, l * kLaneCells, globalLaneLastCell, globalLaneLastValue, l, grid,
                clampGlobalRow (row, value));
    return true;
}

//==============================================================================
double QUAVAudioProcessor::estimateRecordPosition() const noexcept
{
    // A negative result means there is no position to record at, and the two record methods then
    // write nothing.
    if (! transportRunning.load() || ! lastBlockRan.load())
        return -1.0;
    // A replacement clock must share its time base with lastBlockTimeMs, as the two are
    // subtracted.
    const double now = laneClock != nullptr ? laneClock() : juce::Time::getMillisecondCounterHiRes();
    // When no block has come for a while the estimate stops advancing.
    const double elapsed = std::clamp (now - lastBlockTimeMs.load(), 0.0, kMaxRecordLagMs);
    // With the last block at step 8, 50 ms elapsed, 48000 Hz and 6000 samples per step, this gives
    // 8 + 2400 / 6000 = 8.4. The floor of 1 avoids dividing by zero.
    const double position = lastBlockStep.load()
                            + elapsed / 1000.0 * sampleRate.load() / std::max (lastBlockSamplesPerStep.load(), 1.0);
    return std::isfinite (position) ? std::max (position, 0.0) : 0.0;
}

bool QUAVAudioProcessor::recordTrackMove (int track, int row, float value) noexcept
{
    if (! recording.load())
        return false;
    const double position = estimateRecordPosition();
    // The position is tested first, so a move made while the transport is stopped binds no lane.
    return position >= 0.0 && writeTrackLaneValue (track, row, value, position);
}

bool QUAVAudioProcessor::recordGlobalMove (int row, float value, int lengthSteps) noexcept
{
    if (! recording.load())
        return false;
    const double position = estimateRecordPosition();
    return position >= 0.0 && writeGlobalLaneValue (row, value, lengthSteps, position);
}

//==============================================================================
// Any thread, the audio thread included: relaxed loads, no allocation.
float QUAVAudioProcessor::getTrackLaneValue (int track, int row, double positionSteps) const noexcept
{
    if (! validTrack (track) || ! validTrackRow (row))
        return getTrackParam (track, row);
    // If two lanes hold the same row, the lowest one plays.
    for (int l = 0; l < kNumLanes; ++l)
    {
        const size_t binding = trackLaneIndex (track, l);
        if (laneParam[binding].load (std::memory_order_relaxed) != row)
            continue;
        const auto grid = gridAt (sequenceLength[static_cast<size_t> (track)].load (std::memory_order_relaxed),
                                  positionSteps);
        return readCells (laneValues, binding * kLaneCells, grid);
    }
    return getTrackParam (track, row);
}

float QUAVAudioProcessor::getGlobalLaneValue (int row, double positionSteps) const noexcept
{
    if (! validGlobalRow (row))
        return getGlobalParam (row);
    for (int l = 0; l < kNumLanes; ++l)
    {
        const auto lane = static_cast<size_t> (l);
        if (globalLaneParam[lane].load (std::memory_order_relaxed) != row)
            continue;
        const auto grid = gridAt (globalLaneLength[lane].load (std::memory_order_relaxed), positionSteps);
        return readCells (globalLaneValues, lane * kLaneCells, grid);
    }
    return getGlobalParam (row);
}

int QUAVAudioProcessor::countTrackLanes (int track) const noexcept
{
    if (! validTrack (track))
        return 0;
    // Counts lanes, not rows: a row bound twice counts twice.
    int count = 0;
    for (int l = 0; l < kNumLanes; ++l)
        count += laneParam[trackLaneIndex (track, l)].load() >= 0 ? 1 : 0;
    return count;
}

int QUAVAudioProcessor::countGlobalLanes() const noexcept
{
    int count = 0;
    for (const auto& b : globalLaneParam)
        count += b.load() >= 0 ? 1 : 0;
    return count;
}

void QUAVAudioProcessor::forgetLaneRecordMarks (int track) noexcept
{
    if (validTrack (track))
        for (int l = 0; l < kNumLanes; ++l)
            trackLaneLastCell[trackLaneIndex (track, l)].store (-1);
    // The global marks are cleared whatever the track, even an invalid one. The next move in each
    // affected lane then starts afresh instead of being joined to an older one.
    for (auto& mark : globalLaneLastCell)
        mark.store (-1);
}
