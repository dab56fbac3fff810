/*
 * Takes a finished recording from raw buffer to named WAV file. fileTake runs the steps in order:
 * trim, classify, pick folder and name, write. The order matters, because the type decides both
 * folder and name, and the reported seconds are those of the trimmed audio. A failed write returns
 * the audio to the caller, so the take is not lost.
 */
#include "panels/SampleInTakeFiles.h"

#include "browser/SoundFeatures.h"

#include <algorithm>
#include <cmath>

namespace quav::samplein
{
int trimmedLength (const juce::AudioBuffer<float>& audio, double rate)
{
    const int n = audio.getNumSamples();
    if (n < 1 || audio.getNumChannels() < 1)
        return std::max (n, 1);
    const float* left = audio.getReadPointer (0);
    // A mono buffer has no channel 1, so min (1, 0) reads channel 0 for both sides.
    const float* right = audio.getReadPointer (std::min (1, audio.getNumChannels() - 1));
    int last = 0;
    // The scan runs backwards and stops at the last loud frame. Frame 0 needs no test, since last
    // is 0 anyway when nothing is found.
    for (int i = n - 1; i >= 1; --i)
    {
        if (std::abs (left[i]) >= kTailSilence || std::abs (right[i]) >= kTailSilence)
        {
            last = i;
            break;
        }
    }
    const int tail = rate > 0.0 && std::isfinite (rate) ? static_cast<int> (kTailKeepSeconds * rate) : 0;
    // With the last loud frame at 47999 and 48 kHz this gives 48000 + 960 = 48960 frames, cut to n
    // if the take is shorter. The sum is 64-bit so that it cannot overflow before the clamp.
    const juce::int64 kept = (juce::int64)last + 1 + tail;
    return static_cast<int> (std::clamp<juce::int64> (kept, 1, n));
}

juce::String takeStem (bool resample, int track, const juce::String& typeName, const juce::Time& when)
{
    juce::String stem (resample ? "RESAMPLE" : "REC");
    // The stored track counts from 0 and the name from 1, so track 2 becomes T3.
    stem << " T" << juce::jlimit (0, 15, track) + 1 << " ";
    if (typeName.isNotEmpty())
        stem << typeName << " ";
    // The time is written with hyphens because Windows allows no colon in a file name.
    return stem + when.formatted ("%Y-%m-%d %H-%M-%S");
}

juce::File uniqueTakeFile (const juce::File& folder, const juce::String& stem)
{
    auto file = folder.getChildFile (stem + ".wav");
    // Two takes in the same second share a stem, so the second becomes stem_2.
    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile (stem + "_" + juce::String (number) + ".wav");
    return file;
}

bool writeTakeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // Written as a negation so that a NaN rate is refused too.
    if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1 || ! (rate > 0.0))
        return false;

    bool ok = false;
    {
        // JUCE opens an existing file for appending, so the caller must pass a name not yet in
        // use. The enclosing scope closes the stream before the size is read or the file deleted.
        auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
        if (stream->openedOk())
        {
            auto* output = stream.get();
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (output, rate, 2, 24, {}, 0));
            if (writer != nullptr)
            {
                // The writer owns the stream from here; without a writer the stream is ours
                // and goes with this scope.
                stream.release();
                juce::AudioBuffer<float> stereo;
                const juce::AudioBuffer<float>* source = &audio;
                // The writer is made for two channels, so a mono take is copied to both sides.
                if (audio.getNumChannels() < 2)
                {
                    stereo.setSize (2, audio.getNumSamples());
                    stereo.copyFrom (0, 0, audio, 0, 0, audio.getNumSamples());
                    stereo.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
                    source = &stereo;
                }
                // Each step is checked: a full disk shows only as a failed write or flush,
                // and a truncated file must not pass for a take.
                ok = writer->writeFromAudioSampleBuffer (*source, 0, source->getNumSamples());
                ok = ok && writer->flush();
                output->flush();
                // The status must be read before the writer is reset, as that destroys the stream
                // output points to.
                ok = ok && output->getStatus().wasOk();
                writer.reset();
            }
        }
    }
    // The header is rewritten on close; the data before it must all be there.
    const juce::int64 dataBytes = (juce::int64)audio.getNumSamples() * 2 * 3;
    ok = ok && file.getSize() >= dataBytes;
    if (! ok)
        file.deleteFile();
    return ok;
}

FiledTake fileTake (juce::AudioBuffer<float> audio, double rate, const SampleInTake& take, const juce::File& recordings,
                    const juce::Time& when)
{
    FiledTake result;
    // A take with a bar count keeps its full length, silence included, because that length is what
    // makes it loop in time. The flags keep the samples and reuse the memory.
    if (take.bars == 0)
        audio.setSize (audio.getNumChannels(), trimmedLength (audio, rate), true, false, true);

    const int frames = audio.getNumSamples();
    const double seconds = rate > 0.0 ? frames / rate : 0.0;
    SoundFeatures features;
    juce::String typeName;
    // Without usable features the name stays empty, and the take goes directly into the recordings
    // folder with no type in its name.
    if (extractSoundFeatures (audio, rate, seconds, features))
        typeName = sampleTypeName (classifyByFeatures (features));

    auto folder = typeName.isNotEmpty() ? recordings.getChildFile (typeName) : recordings;
    // A folder that cannot be made shows up as a file that cannot be written.
    folder.createDirectory();
    const auto stem = takeStem (take.resample, take.track, typeName, when);
    result.file = uniqueTakeFile (folder, stem);
    if (! writeTakeFile (result.file, audio, rate))
    {
        result.failure = "SAMPLE IN  |  COULD NOT WRITE " + result.file.getFullPathName();
        result.audio = std::move (audio);
        return result;
    }
    result.written = true;
    result.description = result.file.getFileNameWithoutExtension() + "  |  " + juce::String (seconds, 2) + " s";
    return result;
}
} // namespace quav::samplein
