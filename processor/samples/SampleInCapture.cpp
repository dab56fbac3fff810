#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The message thread's side of the SAMPLE IN capture: arming, stopping and collecting a
// take. The render moves a wait into a recording and a recording into a finished take;
// these only ever take the state back to idle, so the two threads never overwrite each
// other's moves.

using namespace quav;

namespace
{
// Copies the finished take out of the record buffer and leaves the capture idle; false when
// no take with frames is there.
bool copyRecordedTake (QUAVAudioProcessor& p, juce::AudioBuffer<float>& audio, double& rate, SampleInTake& take)
{
    if (p.recordState.load() != recordComplete)
        return false;

    // The copy is made room for before the lock, so the render is kept out only while the
    // frames are copied. A finished take's length no longer moves; the size is checked
    // again under the lock in case the engine was restarted in between.
    const int expected = std::max (p.recordedLength.load(), 0);
    audio.setSize (2, std::max (expected, 1), false, false, true);

    const juce::ScopedLock lock (p.sampleInLock);
    if (p.recordState.load() != recordComplete)
        return false;
    const int n =
        std::min (p.recordedLength.load(), p.recordBuffer.getNumChannels() >= 2 ? p.recordBuffer.getNumSamples() : 0);
    p.recordState = recordIdle;
    if (n < 1)
        return false;
    if (n > audio.getNumSamples())
        audio.setSize (2, n, false, false, true);
    audio.setSize (2, n, true, false, true);
    audio.copyFrom (0, 0, p.recordBuffer, 0, 0, n);
    audio.copyFrom (1, 0, p.recordBuffer, 1, 0, n);
    rate = p.recordRate;
    take = p.recordTake;
    return true;
}

// A finished take still in the record buffer moves to the kept takes (behind older ones):
// arming records over the buffer, and a finished take is never thrown away.
void setAsideRecordedTake (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    SampleInTake take;
    if (! copyRecordedTake (p, audio, rate, take))
        return;
    KeptTake kept { std::move (audio), rate, take };
    const juce::ScopedLock lock (p.sampleInLock);
    p.keptTakes.push_back (std::move (kept));
    p.keptTakeCount = static_cast<int> (p.keptTakes.size());
}
} // namespace

bool QUAVAudioProcessor::armSampleIn (const SampleInTake& take, int startMode, float thresholdDb, bool monitor)
{
    SampleInTake stored = take;
    stored.track = juce::jlimit (0, kNumTracks - 1, take.track);
    stored.bars = juce::jlimit (0, 16, take.bars);
    const float threshold = std::isfinite (thresholdDb)
                                ? juce::jlimit (kRecordThresholdMinDb, kRecordThresholdMaxDb, thresholdDb)
                                : kRecordThresholdDefaultDb;

    if (recordState.load() == recordComplete)
        setAsideRecordedTake (*this);

    const juce::ScopedLock lock (sampleInLock);
    recordTake = stored;
    recordResample = stored.resample;
    recordStartMode = juce::jlimit (0, 2, startMode);
    recordBars = stored.bars;
    recordThresholdDb = threshold;
    recordMonitor = monitor;
    recordWritePos = 0;
    recordedLength = 0;
    recordStopRequest = false;
    // Last, so the render sees a wait only with every setting in place.
    const bool ready = recordBuffer.getNumChannels() >= 2 && recordBuffer.getNumSamples() > 0;
    recordState = ready ? recordArmed : recordIdle;
    return ready;
}

void QUAVAudioProcessor::stopSampleIn() noexcept
{
    int expected = recordArmed;
    if (recordState.compare_exchange_strong (expected, recordIdle))
        return;
    // The render has just begun the take (or finished it): ask it to end there. A finished
    // take ignores the request.
    if (expected == recordRecording)
        recordStopRequest = true;
}

bool QUAVAudioProcessor::collectSampleInTake (juce::AudioBuffer<float>& audio, double& rate, SampleInTake& take)
{
    // Takes waiting outside the record buffer are older than the one in it: they go first.
    if (keptTakeCount.load() > 0)
    {
        KeptTake kept;
        {
            const juce::ScopedLock lock (sampleInLock);
            if (! keptTakes.empty())
            {
                kept = std::move (keptTakes.front());
                keptTakes.erase (keptTakes.begin());
                keptTakeCount = static_cast<int> (keptTakes.size());
            }
        }
        if (kept.audio.getNumSamples() > 0)
        {
            audio = std::move (kept.audio);
            rate = kept.rate;
            take = kept.take;
            return true;
        }
    }

    return copyRecordedTake (*this, audio, rate, take);
}

void QUAVAudioProcessor::keepSampleInTake (juce::AudioBuffer<float>&& audio, double rate, const SampleInTake& take)
{
    if (audio.getNumSamples() < 1)
        return;
    KeptTake kept { std::move (audio), rate, take };
    const juce::ScopedLock lock (sampleInLock);
    keptTakes.insert (keptTakes.begin(), std::move (kept));
    keptTakeCount = static_cast<int> (keptTakes.size());
}
