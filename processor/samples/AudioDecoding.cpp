#include "processor/samples/AudioDecoding.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>

namespace quav
{
namespace
{
// Opens `file` with one format and hands back its reader, or null. The stream is owned by
// the reader on success and deleted by the format on failure.
std::unique_ptr<juce::AudioFormatReader> openWith (juce::AudioFormat& format, const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (stream.release(), true));
}

bool isPcmFormat (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName();
}

bool usableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// Frames to keep of a reader that claims `length` frames at `rate`, capped at `maxSeconds`.
juce::int64 cappedFrames (juce::int64 length, double rate, double maxSeconds)
{
    const double cap = std::floor (maxSeconds * rate);
    if (cap < static_cast<double> (length))
        return static_cast<juce::int64> (cap);
    return length;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path p (file.getFullPathName().toStdString());
    return std::filesystem::is_regular_file (p, error) && ! error;
}

std::unique_ptr<juce::AudioFormatReader> openTrackSampleReader (juce::AudioFormatManager& formats,
                                                                const juce::File& file)
{
    if (! isRegularFile (file))
        return nullptr;

    const auto extension = file.getFileExtension().toLowerCase();
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (extension == ".wav" || extension == ".wave")
    {
        juce::WavAudioFormat wav;
        reader = openWith (wav, file);
    }
    else if (extension == ".aif" || extension == ".aiff")
    {
        juce::AiffAudioFormat aiff;
        reader = openWith (aiff, file);
        if (reader != nullptr && (! (reader->sampleRate > 0.0) || reader->numChannels < 1))
            reader.reset();
    }
    else if (extension == ".flac")
    {
        juce::FlacAudioFormat flac;
        reader = openWith (flac, file);
    }

    if (reader == nullptr)
        reader.reset (formats.createReaderFor (file));
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> openManagedReader (juce::AudioFormatManager& formats,
                                                            const juce::File& file)
{
    if (! isRegularFile (file))
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

bool claimedFramesArePlausible (const juce::AudioFormatReader& reader, juce::int64 frames, juce::int64 fileBytes)
{
    if (frames < 0)
        return false;

    if (! isPcmFormat (reader))
        return frames <= kMaxCompressedFrames;

    // Every frame of every channel of a PCM file takes whole bytes in the file.
    const juce::int64 channels = std::max<juce::int64> (1, static_cast<juce::int64> (reader.numChannels));
    const juce::int64 bytesPerValue = std::max<juce::int64> (1, (static_cast<juce::int64> (reader.bitsPerSample) + 7) / 8);
    const juce::int64 bytesPerFrame = channels * bytesPerValue;
    return fileBytes >= 0 && frames <= fileBytes / bytesPerFrame;
}

bool readFrames (juce::AudioFormatReader& reader, int channels, int frames, bool readErrorsFail,
                 juce::AudioBuffer<float>& out)
{
    out.setSize (0, 0);
    if (channels < 1 || frames < 1)
        return false;

    try
    {
        out.setSize (std::min (channels, kMaxDecodedChannels), frames);
    }
    catch (const std::bad_alloc&)
    {
        out.setSize (0, 0);
        return false;
    }
    out.clear();

    const bool ok = reader.read (&out, 0, frames, 0, true, true);
    if (! ok && readErrorsFail)
    {
        out.setSize (0, 0);
        return false;
    }
    replaceNonFiniteSamples (out);
    return true;
}

void replaceNonFiniteSamples (juce::AudioBuffer<float>& audio) noexcept
{
    const int frames = audio.getNumSamples();
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        auto* data = audio.getWritePointer (c);
        for (int i = 0; i < frames; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}

void removeDcOffset (juce::AudioBuffer<float>& audio)
{
    const int frames = audio.getNumSamples();
    if (frames < 1)
        return;

    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        auto* data = audio.getWritePointer (c);
        double sum = 0.0;
        for (int i = 0; i < frames; ++i)
            sum += data[i];
        const auto mean = static_cast<float> (sum / frames);
        if (std::abs (mean) > kDcThreshold)
            juce::FloatVectorOperations::add (data, -mean, frames);
    }
}

std::vector<float> findTransientMarkers (const juce::AudioBuffer<float>& audio, double rate)
{
    std::vector<float> markers;
    const juce::int64 frames = audio.getNumSamples();
    const int channels = std::min (audio.getNumChannels(), kMaxDecodedChannels);
    if (frames < 1 || channels < 1)
        return markers;

    const double r = usableRate (rate) ? rate : 44100.0;
    // Computed in double so that an absurd rate from a header cannot overflow the hop.
    const auto hop = static_cast<juce::int64> (std::clamp (std::trunc (0.002 * r), 16.0, static_cast<double> (std::max<juce::int64> (frames, 16))));
    const auto gap = std::max (hop, static_cast<juce::int64> (std::min (std::trunc (0.03 * r), 1.0e15)));

    const float* ch[kMaxDecodedChannels] = { audio.getReadPointer (0), audio.getReadPointer (channels > 1 ? 1 : 0) };
    const float channelScale = 1.0f / static_cast<float> (channels);

    float envelope = 0.000001f;
    juce::int64 lastMarker = -gap;

    for (juce::int64 s = 0; s < frames; s += hop)
    {
        const juce::int64 e = std::min (s + hop, frames);
        double energy = 0.0;
        for (juce::int64 i = s; i < e; ++i)
        {
            float m = std::abs (ch[0][i]);
            if (channels > 1)
                m += std::abs (ch[1][i]);
            m *= channelScale;
            energy += static_cast<double> (m) * m;
        }
        const auto k = static_cast<float> (energy / static_cast<double> (e - s));

        if (k > std::max (4.0f * envelope, 0.00001f) && s - lastMarker >= gap)
        {
            const double denominator = frames < 3 ? 1.0 : static_cast<double> (frames - 1);
            markers.push_back (juce::jlimit (0.0f, 1.0f, static_cast<float> (static_cast<double> (s) / denominator)));
            lastMarker = s;
        }

        const float a = k > envelope ? 0.985f : 0.94f;
        envelope = a * envelope + (1.0f - a) * k;
    }
    return markers;
}

TrackDecode decodeTrackSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    TrackDecode result;
    auto reader = openTrackSampleReader (formats, file);
    if (reader == nullptr)
        return result;

    const juce::int64 length = reader->lengthInSamples;
    if (length < 1 || length > std::numeric_limits<int>::max())
        return result;
    if (! claimedFramesArePlausible (*reader, length, file.getSize()))
        return result;

    const int channels = reader->numChannels < 2 ? 1 : 2;
    if (! readFrames (*reader, channels, static_cast<int> (length), true, result.audio))
        return result;

    removeDcOffset (result.audio);
    result.sampleRate = usableRate (reader->sampleRate) ? reader->sampleRate : 44100.0;

    try
    {
        result.transients = findTransientMarkers (result.audio, result.sampleRate);
    }
    catch (const std::bad_alloc&)
    {
        result.transients.clear();
    }
    result.decoded = true;
    return result;
}

CappedDecode decodeCappedFile (juce::AudioFormatManager& formats, const juce::File& file, double maxSeconds,
                               bool removeMean)
{
    CappedDecode result;
    auto reader = openManagedReader (formats, file);
    if (reader == nullptr || reader->lengthInSamples < 1)
        return result;

    // A rate of 0 would keep no frames and still look like success.
    if (! usableRate (reader->sampleRate))
        return result;

    const juce::int64 frames = cappedFrames (reader->lengthInSamples, reader->sampleRate, maxSeconds);
    if (frames < 1 || frames > std::numeric_limits<int>::max())
        return result;
    if (! claimedFramesArePlausible (*reader, frames, file.getSize()))
        return result;

    const int channels = reader->numChannels < 1 ? 1 : std::min (static_cast<int> (reader->numChannels), kMaxDecodedChannels);
    // A read that fails part-way keeps the announced length (its frames stay as read).
    if (! readFrames (*reader, channels, static_cast<int> (frames), false, result.audio))
        return result;

    if (removeMean)
        removeDcOffset (result.audio);
    result.sampleRate = reader->sampleRate;
    result.decoded = true;
    return result;
}
} // namespace quav
