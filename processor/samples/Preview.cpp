/*
 * Plays one decoded file over the finished output. A record is built without the preview lock,
 * swapped in under it and marked by previewArmed; the render then steps through it, resampling by
 * linear interpolation. Stopping only sets a flag on the record, and the render fades it out. Once
 * the sound ends, the render clears previewArmed and leaves the record in place, to be replaced by
 * the next one armed.
 */
#include "processor/PluginProcessor.h"

#include "processor/dsp/OutputCeiling.h"
#include "processor/samples/AudioDecoding.h"
#include "processor/samples/PreviewDecoding.h"

#include <cmath>
#include <new>

using namespace quav;

namespace
{
constexpr double kPreviewFadeSeconds = 0.005;
} // namespace

namespace quav
{
std::unique_ptr<PreviewRecord> decodePreviewRecord (QUAVAudioProcessor& processor, const juce::String& path,
                                                    double& rateOut, const StopCheck& shouldStop)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;

    auto decoded = decodeCappedFile (processor.formatManager, juce::File (path), kPreviewSeconds, false, shouldStop);
    if (! decoded.decoded)
        return nullptr;

    try
    {
        auto record = std::make_unique<PreviewRecord>();
        record->audio = std::move (decoded.audio);
        // Source frames per output frame: a 44100 Hz file at 48000 Hz steps by 0.91875. The floor
        // of 1.0 keeps a rate of zero out of the division.
        record->step = decoded.sampleRate / std::max (processor.sampleRate.load(), 1.0);
        rateOut = decoded.sampleRate;
        return record;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void armPreview (QUAVAudioProcessor& processor, std::unique_ptr<PreviewRecord> record)
{
    if (record == nullptr)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (processor.previewLock);
        std::swap (processor.preview, record);
        processor.previewArmed.store (true);
    }
} // the previous record is destroyed here, outside the preview lock
} // namespace quav

bool QUAVAudioProcessor::loadPreviewSample (const juce::String& path, juce::AudioBuffer<float>* copy, double* rateOut)
{
    double rate = 0.0;
    auto record = decodePreviewRecord (*this, path, rate);
    if (record == nullptr)
        return false;
    // The copy is made while the record is still owned here. If it runs out of memory, nothing is
    // armed and the earlier preview goes on.
    try
    {
        if (copy != nullptr)
            copy->makeCopyOf (record->audio);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (rateOut != nullptr)
        *rateOut = rate;
    armPreview (*this, std::move (record));
    return true;
}

void QUAVAudioProcessor::stopPreview()
{
    const juce::SpinLock::ScopedLockType lock (previewLock);
    if (preview != nullptr)
        preview->stopping = true;
}

void QUAVAudioProcessor::renderPreview (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    if (! previewArmed.load())
        return;

    // Only tried, so the render never waits for a thread that is arming or stopping. A missed
    // block adds no preview, and the position stays where it was.
    const juce::SpinLock::ScopedTryLockType lock (previewLock);
    if (! lock.isLocked() || preview == nullptr || ! previewArmed.load())
        return;

    auto& p = *preview;
    const int outChannels = output.getNumChannels();
    const int sourceChannels = p.audio.getNumChannels();
    const int frames = p.audio.getNumSamples();
    startSample = std::max (startSample, 0);
    const int end = std::min (startSample + std::max (numSamples, 0), output.getNumSamples());
    if (outChannels < 1 || sourceChannels < 1 || frames < 1)
    {
        previewArmed.store (false);
        return;
    }

    const double last = frames - 1;
    // Fade length in whole frames: 240 at 48000 Hz, 220 at 44100 Hz. At least 1, since it is a
    // divisor below.
    const double fade = std::max (1.0, std::trunc (kPreviewFadeSeconds * sampleRate.load()));
    const float previewGain = previewVolume.load();
    const float* left = p.audio.getReadPointer (0);
    // A mono file feeds both outputs from channel 0.
    const float* right = p.audio.getReadPointer (sourceChannels > 1 ? 1 : 0);
    float* outLeft = output.getWritePointer (0);
    float* outRight = outChannels > 1 ? output.getWritePointer (1) : nullptr;

    for (int k = startSample; k < end; ++k)
    {
        if (p.position >= last || (p.stopping && p.gain <= 0.0f))
        {
            // Cleared with the lock still held, so this cannot disarm a record swapped in later.
            previewArmed.store (false);
            return;
        }

        const double fadeIn = std::min (p.playedCount / fade, 1.0);
        // From a gain of 1 at 48000 Hz the stop takes about 240 output frames; the check above
        // then ends the preview.
        if (p.stopping)
            p.gain = std::max (p.gain - static_cast<float> (1.0 / fade), 0.0f);
        // The closing ramp counts source frames, unlike the other two: with a fade of 240, a
        // position 120 frames before the last gives 0.5.
        const double level = fadeIn * p.gain * std::min ((last - p.position) / fade, 1.0);

        // Position 10.25 mixes three quarters of frame 10 with one quarter of frame 11.
        const auto i0 = static_cast<int> (std::floor (p.position));
        const int i1 = std::min (i0 + 1, frames - 1);
        const auto frac = static_cast<float> (p.position - i0);
        const auto gain = static_cast<float> (previewGain * level);

        // Added after the master bus, so the preview passes the bus's ceiling itself: the
        // outputs never see more than full scale, whatever the file held.
        outLeft[k] = busSoftClip (outLeft[k] + (left[i0] + (left[i1] - left[i0]) * frac) * gain);
        if (outRight != nullptr)
            outRight[k] = busSoftClip (outRight[k] + (right[i0] + (right[i1] - right[i0]) * frac) * gain);

        ++p.playedCount;
        p.position += p.step;
    }
}
