#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Audio fixtures written by the tests themselves into a temporary folder; the repository
// ships no audio files.
namespace quav::test
{
// A fresh folder under the system temp folder, deleted with everything in it on scope exit.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& path() const { return folder; }

private:
    juce::File folder;
};

// Sample value of channel c at frame i.
using SampleFunction = std::function<float (int channel, int frame)>;

// Writes `frames` frames through the format that `file`'s extension names (.wav and .wave
// as WAV, .aif/.aiff, .flac, .ogg). Bits: 16 or 24 for integer WAV/AIFF/FLAC, 32 for float
// WAV. Returns false when the writer could not be made.
bool writeAudioFile (const juce::File& file, int channels, double rate, int frames, const SampleFunction& sample,
                     int bits = 24);

// Common signals.
SampleFunction sine (double frequency, double rate, float amplitude = 0.5f);
SampleFunction silence();
// Short bursts of noise (2 ms) at the given frames with the given amplitudes.
SampleFunction bursts (std::vector<int> startFrames, std::vector<float> amplitudes);

// A WAV header with the given fields and `dataBytes` announced in its data chunk, followed
// by `actualBytes` zero bytes: a file whose header claims far more than it holds.
void writeHostileWav (const juce::File& file, int channels, juce::uint32 rate, int bits, juce::uint32 dataBytes,
                      int actualBytes);
// A format for the extension ".fake" whose readers report whatever rate and length the
// test asks for and read silence: a stand-in for a compressed file with a lying header, or
// a reader that reports rate 0, which no built-in format lets through.
class FakeFormat : public juce::AudioFormat
{
public:
    FakeFormat (double reportedRate, juce::int64 reportedLength);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override
    {
        return nullptr;
    }

    // How many readers this format has made: a test can prove that nothing was decoded.
    int readersMade = 0;
    // How many reads its readers were asked for: a test can prove that nothing was read.
    int readCalls = 0;

private:
    double rate;
    juce::int64 length;
};
} // namespace quav::test
