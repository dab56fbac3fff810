#include "project/HeldSampleFiles.h"

#include "platform/PlatformFiles.h"
#include "project/SafeFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

namespace quav::soundkit
{
namespace
{
constexpr int kFloatBits = 32;
// Numbered names looked at for the same audio before a new one is taken.
constexpr int kMaxNumberedCopies = 999;
constexpr int kCompareChunkBytes = 65536;

juce::File numberedWav (const juce::File& folder, const juce::String& stem, int n)
{
    return folder.getChildFile (n <= 1 ? stem + ".wav" : stem + "_" + juce::String (n) + ".wav");
}

// True when the file is a regular file holding exactly these bytes; read in chunks, so a
// long sample is never held twice.
bool holdsBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! platform::isRegularFile (file) || file.getSize() != (juce::int64)bytes.getSize())
        return false;
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;
    juce::HeapBlock<char> chunk (kCompareChunkBytes);
    const auto* expected = static_cast<const char*> (bytes.getData());
    size_t done = 0;
    while (done < bytes.getSize())
    {
        const int n = in.read (chunk.get(), kCompareChunkBytes);
        if (n <= 0 || done + (size_t)n > bytes.getSize() || std::memcmp (chunk.get(), expected + done, (size_t)n) != 0)
            return false;
        done += (size_t)n;
    }
    return true;
}
} // namespace

juce::MemoryBlock floatWavBytes (const juce::AudioBuffer<float>& audio, double rate)
{
    juce::MemoryBlock bytes;
    if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1 || ! (rate > 0.0))
        return bytes;
    bool ok = false;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, (unsigned int)audio.getNumChannels(), kFloatBits, {}, 0));
        if (writer == nullptr)
            return {};
        // The writer owns the stream from here and finishes the header when it goes.
        stream.release();
        ok = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) && writer->flush();
    }
    return ok ? bytes : juce::MemoryBlock();
}

juce::File keepHeldAudio (const juce::File& samples, const juce::String& stem, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty() || stem.isEmpty() || ! samples.createDirectory().wasOk())
        return {};
    for (int n = 1; n <= kMaxNumberedCopies; ++n)
    {
        const auto candidate = numberedWav (samples, stem, n);
        if (holdsBytes (candidate, bytes))
            return candidate;
        // A dangling link is no free name: the write would land where it points.
        if (! candidate.exists() && ! candidate.isSymbolicLink())
            return files::writeFileContents (candidate, bytes) == files::WriteFailure::none ? candidate : juce::File();
    }
    return {};
}
} // namespace quav::soundkit
