#include "processor/samples/SampleInRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quav
{
namespace
{
// Rounds halves away from zero and keeps the result inside int.
int roundToInt (double value) noexcept
{
    if (! (value > 0.0))
        return 0;
    const double r = std::round (value);
    return r >= static_cast<double> (std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int> (r);
}

// Where a stop request leaves the take: a wait is cancelled, a recording ends as a
// finished take, and a finished take is never thrown away by a stop.
int stoppedState (int state) noexcept
{
    switch (state)
    {
        case recordArmed: return recordIdle;
        case recordRecording:
        case recordComplete: return recordComplete;
        default: return state;
    }
}

float clampThreshold (float db) noexcept
{
    return std::isfinite (db) ? std::clamp (db, kRecordThresholdMinDb, kRecordThresholdMaxDb)
                              : kRecordThresholdDefaultDb;
}
} // namespace

int findRecordStart (int mode, const float* left, const float* right, int length, float thresholdDb,
                     const SampleInClock& clock) noexcept
{
    switch (mode)
    {
        case recordStartAtOnce:
            return 0;

        case recordStartNextBar:
        {
            // A standing transport never reaches a bar line: the take waits armed.
            if (! clock.stepping || ! (clock.samplesPerStep > 0.0))
                return -1;
            const double pos = clock.positionSteps;
            const double nextBar = std::ceil (pos / kStepsPerBar - 1.0e-9) * kStepsPerBar;
            // Rounding can put a block that begins on the line a hair past it.
            const double offset = std::max (std::round ((nextBar - pos) * clock.samplesPerStep), 0.0);
            return offset < length ? static_cast<int> (offset) : -1;
        }

        case recordStartOnSound:
        {
            const float threshold = std::pow (10.0f, clampThreshold (thresholdDb) / 20.0f);
            const int preRoll = clock.recordRate > 0.0 ? static_cast<int> (clock.recordRate * kRecordPreRollSeconds)
                                                       : 0;
            for (int i = 0; i < length; ++i)
                if (std::abs (left[i]) > threshold || std::abs (right[i]) > threshold)
                    return std::max (i - preRoll, 0);
            return -1;
        }

        default:
            return -1;
    }
}

int recordLengthLimit (int bars, const SampleInClock& clock) noexcept
{
    if (bars <= 0)
        return 0;
    const double stepLength = clock.stepping ? clock.samplesPerStep
                                             : clock.recordRate * 60.0 / std::max (clock.bpm, 30.0) / 4.0;
    return roundToInt (bars * static_cast<double> (kStepsPerBar) * stepLength);
}

void recordSampleInBlock (SampleInFields& f, const float* left, const float* right, int length,
                          const SampleInClock& clock, juce::AudioBuffer<float>& recordBuffer) noexcept
{
    const int state = f.state.load();
    if (length <= 0 || left == nullptr || right == nullptr)
    {
        // Nothing to record this block; only a stop request moves the take on.
        if (f.stopRequest.exchange (false))
            f.state.store (stoppedState (state));
        return;
    }

    int start = -1;

    if (state == recordRecording)
    {
        start = 0;
    }
    else if (state == recordArmed)
    {
        start = findRecordStart (f.startMode.load(), left, right, length, f.thresholdDb.load(), clock);
        if (start >= 0)
        {
            // REC on the message thread may have cancelled the wait since the state was read:
            // the take begins only if it is still armed, so a cancel is never overwritten.
            int armed = recordArmed;
            if (! f.state.compare_exchange_strong (armed, recordRecording))
                return;
            f.writePos = 0;
            f.maxLength = recordLengthLimit (f.bars.load(), clock);
            f.recordedLength.store (0);
        }
    }

    if (start < 0)
    {
        // Idle, complete, or armed without a start: a stop request cancels only the wait.
        if (f.stopRequest.exchange (false))
            f.state.store (stoppedState (state));
        return;
    }

    const int bufferLength = recordBuffer.getNumChannels() >= 2 ? recordBuffer.getNumSamples() : 0;
    const int limit = f.maxLength > 0 && f.maxLength < bufferLength ? f.maxLength : bufferLength;
    f.writePos = std::clamp (f.writePos, 0, limit);
    const int count = std::min (limit - f.writePos, length - start);
    if (count > 0)
    {
        recordBuffer.copyFrom (0, f.writePos, left + start, count);
        recordBuffer.copyFrom (1, f.writePos, right + start, count);
        f.writePos += count;
    }
    f.recordedLength.store (f.writePos);

    // The request is taken also when the limit ends the take here, so it cannot reach the
    // finished take in a later block.
    const bool stop = f.stopRequest.exchange (false);
    if (f.writePos >= limit || stop)
        f.state.store (recordComplete);
}

void monitorInput (const juce::AudioBuffer<float>& input, int captured, float* mainLeft, float* mainRight,
                   int numSamples) noexcept
{
    const int n = std::min ({ captured, numSamples, input.getNumSamples() });
    if (n <= 0 || input.getNumChannels() == 0 || mainLeft == nullptr)
        return;
    juce::FloatVectorOperations::add (mainLeft, input.getReadPointer (0), n);
    if (mainRight != nullptr && mainRight != mainLeft)
        juce::FloatVectorOperations::add (mainRight, input.getReadPointer (std::min (1, input.getNumChannels() - 1)),
                                          n);
}
} // namespace quav
