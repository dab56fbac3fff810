/*
 * Produces audio fixtures on disk and a fake format for tests that need audio input. Sample
 * functions map a channel and an absolute frame number to a value, and writeAudioFile calls them
 * block by block and passes the result to the writer chosen by file extension. writeHostileWav
 * goes around the writers and emits the header bytes itself, so the announced sizes need not match
 * the content. FakeFormat passes its reported rate and length to its readers, which count their
 * reads in the format's own counter.
 */
#include "TestAudioFiles.h"

#include <cmath>

namespace quav::test
{
TempFolder::TempFolder()
{
    // Digits only: folder names count when a sample is typed by its name, and hex letters
    // could spell a type's word ("bd" is a kick).
    const auto number = juce::Random::getSystemRandom().nextInt64() & 0x7FFFFFFFFFFFFFFF;
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("quav-test-" + juce::String (number), "", false);
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

bool writeAudioFile (const juce::File& file, int channels, double rate, int frames, const SampleFunction& sample, int bits)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav" || extension == ".wave")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aif" || extension == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (extension == ".ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        return false;

    // FileOutputStream opens an existing file at its end, so an old file would otherwise be kept
    // and appended to.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;

    const int quality = extension == ".ogg" ? 5 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, quality));
    // With no writer made, the stream still belongs to the unique_ptr, which closes it. Releasing
    // it before this check would leak it.
    if (writer == nullptr)
        return false;
    stream.release(); // owned by the writer now

    constexpr int block = 4096;
    juce::AudioBuffer<float> buffer (channels, block);
    for (int start = 0; start < frames; start += block)
    {
        // The last block may be short: 10000 frames are written as 4096, 4096 and 1808.
        const int n = std::min (block, frames - start);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, sample (c, start + i));
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return false;
    }
    return true;
}

SampleFunction sine (double frequency, double rate, float amplitude)
{
    // The phase comes from the absolute frame, so blocks join without a jump. At 1000 Hz and 48000
    // frames per second, frame 12 is a quarter period and gives the full amplitude.
    return [=] (int, int i) {
        return amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
    };
}

SampleFunction silence()
{
    return [] (int, int) { return 0.0f; };
}

SampleFunction bursts (std::vector<int> startFrames, std::vector<float> amplitudes)
{
    // The lists are paired by index, so there must be at least as many amplitudes as starts. Where
    // bursts overlap, the one earlier in the list wins.
    return [starts = std::move (startFrames), levels = std::move (amplitudes)] (int channel, int i) {
        for (size_t k = 0; k < starts.size(); ++k)
        {
            const int offset = i - starts[k];
            // 88 frames last 2 ms at 44.1 kHz; the length in frames stays the same at other rates.
            if (offset >= 0 && offset < 88)
            {
                // Deterministic noise: a hash of the frame and channel.
                auto h = static_cast<juce::uint32> (i) * 2654435761u + static_cast<juce::uint32> (channel) * 40503u;
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                // Maps the low 16 bits to -1 to 1: 0 gives -1 and 65535 gives 1.
                const float noise = static_cast<float> (h & 0xffff) / 32767.5f - 1.0f;
                return levels[k] * noise;
            }
        }
        return 0.0f;
    };
}

void writeHostileWav (const juce::File& file, int channels, juce::uint32 rate, int bits, juce::uint32 dataBytes,
                      int actualBytes)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto blockAlign = static_cast<juce::uint16> (channels * bits / 8);
    out.write ("RIFF", 4);
    // The 36 bytes are "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8). The sum
    // is unsigned and wraps for sizes near 4 GiB.
    out.writeInt (static_cast<int> (dataBytes + 36));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (rate));
    out.writeInt (static_cast<int> (rate * blockAlign));
    out.writeShort (static_cast<short> (blockAlign));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataBytes));
    for (int i = 0; i < actualBytes; ++i)
        out.writeByte (0);
}
namespace
{
// Holds a reference to the format's read counter, so the format must outlive its readers.
class FakeReader : public juce::AudioFormatReader
{
public:
    FakeReader (juce::InputStream* source, double rate, juce::int64 length, int& readCounter)
        : juce::AudioFormatReader (source, "Fake file"), reads (readCounter)
    {
        sampleRate = rate;
        lengthInSamples = length;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int numDestChannels, int startOffsetInDestBuffer, juce::int64, int numSamples) override
    {
        ++reads;
        // Null entries mark channels the caller does not want. Zero bits are also 0.0f, so
        // clearing ints gives float silence.
        for (int c = 0; c < numDestChannels; ++c)
            if (dest[c] != nullptr)
                juce::zeromem (dest[c] + startOffsetInDestBuffer, sizeof (int) * static_cast<size_t> (numSamples));
        return true;
    }

private:
    int& reads;
};
} // namespace

FakeFormat::FakeFormat (double reportedRate, juce::int64 reportedLength)
    : juce::AudioFormat ("Fake file", ".fake"), rate (reportedRate), length (reportedLength)
{
}

juce::AudioFormatReader* FakeFormat::createReaderFor (juce::InputStream* source, bool)
{
    ++readersMade;
    return new FakeReader (source, rate, length, readCalls);
}
} // namespace quav::test
