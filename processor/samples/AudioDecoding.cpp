#include "processor/samples/AudioDecoding.h"

#include "platform/PlatformFiles.h"
#include "processor/samples/ChunkList.h"
#include "processor/samples/MpegFrames.h"
#include "processor/samples/MpegReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>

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

// Frames read per call, so that a stop check is asked between blocks.
constexpr int kReadBlockFrames = 1 << 16;

// The first bytes of a file, zero-filled when the file is shorter, and where the file's run
// of MPEG frames begins (looked for only when no other signature is there).
struct FileHead
{
    std::array<juce::uint8, 16> bytes {};
    std::optional<juce::int64> mpegStart;

    bool at (size_t offset, const char* text) const noexcept
    {
        for (size_t i = 0; text[i] != 0; ++i)
            if (offset + i >= bytes.size() || bytes[offset + i] != static_cast<juce::uint8> (text[i]))
                return false;
        return true;
    }
};

bool readHead (const juce::File& file, FileHead& head)
{
    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return false;
    stream.read (head.bytes.data(), static_cast<int> (head.bytes.size()));
    return true;
}

bool carriesAFixedSignature (const FileHead& head) noexcept
{
    return head.at (0, "RIFF") || head.at (0, "RF64") || head.at (0, "BW64") || head.at (0, "FORM") ||
           head.at (0, "fLaC") || head.at (0, "OggS");
}

enum class Signature
{
    unknown, // a format this code cannot recognise by its first bytes
    absent,
    present
};

Signature signatureOf (juce::AudioFormat& format, const FileHead& head)
{
    const auto result = [] (bool present) { return present ? Signature::present : Signature::absent; };
    if (dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr)
        return result ((head.at (0, "RIFF") || head.at (0, "RF64") || head.at (0, "BW64")) && head.at (8, "WAVE"));
    if (dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr)
        return result (head.at (0, "FORM") && (head.at (8, "AIFF") || head.at (8, "AIFC")));
#if JUCE_USE_FLAC
    if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        return result (head.at (0, "fLaC"));
#endif
#if JUCE_USE_OGGVORBIS
    if (dynamic_cast<juce::OggVorbisAudioFormat*> (&format) != nullptr)
        return result (head.at (0, "OggS"));
#endif
#if JUCE_USE_MP3AUDIOFORMAT
    if (dynamic_cast<juce::MP3AudioFormat*> (&format) != nullptr)
        return result (head.mpegStart.has_value());
#endif
    return Signature::unknown;
}

bool isMpegFormat (juce::AudioFormat& format) noexcept
{
#if JUCE_USE_MP3AUDIOFORMAT
    return dynamic_cast<juce::MP3AudioFormat*> (&format) != nullptr;
#else
    juce::ignoreUnused (format);
    return false;
#endif
}

// A reader that finds something to decode in any bytes: given a file only when its
// signature is there, whatever the file is called.
bool needsItsSignature (juce::AudioFormat& format) noexcept
{
    return isMpegFormat (format);
}

// A reader that cannot be used is dropped so that the next format gets its turn. The AIFF
// reader hands out readers without a rate or channels for damaged headers. MPEG audio is
// registered under the framework's MP3 format but decoded by libmpg123 from where its
// frames begin: the framework's reader misreports the MPEG-2 and 2.5 rates, and leaves the
// encoder's delay and padding in the sample.
std::unique_ptr<juce::AudioFormatReader> openUsable (juce::AudioFormat& format, const juce::File& file,
                                                     const FileHead& head, const StopCheck& shouldStop)
{
    if (isMpegFormat (format))
        return head.mpegStart ? openMpegReader (file, *head.mpegStart, shouldStop) : nullptr;
    auto reader = openWith (format, file);
    if (reader != nullptr && dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr &&
        (! (reader->sampleRate > 0.0) || reader->numChannels < 1))
        reader.reset();
    return reader;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    return platform::isRegularFile (file);
}

bool isPlausibleAudioFile (const juce::File& file)
{
    if (! isRegularFile (file))
        return false;
    std::error_code error;
    const auto bytes = std::filesystem::file_size (std::filesystem::path (file.getFullPathName().toStdString()), error);
    return ! error && bytes <= static_cast<std::uintmax_t> (kMaxAudioFileBytes);
}

namespace
{
constinit thread_local std::uint64_t filesOpenedHere = 0;
}

std::uint64_t audioFilesOpenedOnThisThread() noexcept
{
    return filesOpenedHere;
}

std::unique_ptr<juce::AudioFormatReader> openAudioFileReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                              const StopCheck& shouldStop)
{
    if (! isPlausibleAudioFile (file))
        return nullptr;
    ++filesOpenedHere;
    FileHead head;
    if (! readHead (file, head))
        return nullptr;
    if (const auto verdict = checkChunkList (file, shouldStop);
        verdict != ChunkListVerdict::notChunked && verdict != ChunkListVerdict::plausible)
        return nullptr;
    if (! carriesAFixedSignature (head))
        head.mpegStart = findMpegAudioStart (file);

    auto* byExtension = formats.findFormatForFileExtension (file.getFileExtension());
    const auto carriesItsOwnSignature = [&head] (juce::AudioFormat* format)
    { return format != nullptr && signatureOf (*format, head) == Signature::present; };

    bool anotherSignature = false;
    for (auto* format : formats)
        if (format != byExtension && carriesItsOwnSignature (format))
            anotherSignature = true;

    if (byExtension != nullptr)
    {
        const bool ownAbsent = signatureOf (*byExtension, head) == Signature::absent;
        if (! (ownAbsent && (anotherSignature || needsItsSignature (*byExtension))))
            if (auto reader = openUsable (*byExtension, file, head, shouldStop))
                return reader;
    }

    // The extension lied (or named no registered format): the content decides.
    for (auto* format : formats)
        if (format != byExtension && carriesItsOwnSignature (format))
            if (auto reader = openUsable (*format, file, head, shouldStop))
                return reader;
    return nullptr;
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
                 juce::AudioBuffer<float>& out, const StopCheck& shouldStop)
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

    for (int start = 0; start < frames; start += kReadBlockFrames)
    {
        const int count = std::min (kReadBlockFrames, frames - start);
        const bool stopped = shouldStop && shouldStop();
        if (stopped || (! reader.read (&out, start, count, start, true, true) && readErrorsFail))
        {
            out.setSize (0, 0);
            return false;
        }
    }
    if (! keepRealLevels (out))
    {
        out.setSize (0, 0);
        return false;
    }
    return true;
}

bool keepRealLevels (juce::AudioBuffer<float>& audio) noexcept
{
    replaceNonFiniteSamples (audio);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        if (audio.getMagnitude (c, 0, audio.getNumSamples()) > kMaxDecodedMagnitude)
            return false;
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
    auto reader = openAudioFileReader (formats, file);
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
                               bool removeMean, const StopCheck& shouldStop)
{
    CappedDecode result;
    auto reader = openAudioFileReader (formats, file, shouldStop);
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
    if (! readFrames (*reader, channels, static_cast<int> (frames), false, result.audio, shouldStop))
        return result;

    if (removeMean)
        removeDcOffset (result.audio);
    result.sampleRate = reader->sampleRate;
    result.decoded = true;
    return result;
}
} // namespace quav
