#include "processor/samples/MpegReader.h"

#include "processor/samples/MpegInfoTag.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace quav
{
namespace
{
// The name the framework's MP3 format gives its readers, so that callers telling formats
// apart by name see one MPEG format.
const char* const kFormatName = "MP3 file";
constexpr int kStreamBufferBytes = 64 * 1024;
constexpr int kDecodeBlockFrames = 4096;
// The Layer III decoder's own delay: frames it puts out before the first encoded one.
// Encoders count it in the padding they name, not in the delay.
constexpr juce::int64 kDecoderDelayFrames = 529;

bool libraryReady()
{
    // Needed once per process by older versions of the library; thread-safe here.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

// The bytes of the stream the decoder may see: [start, end) of the file, read through our
// own bounded stream instead of the library opening the path itself.
struct Source
{
    juce::InputStream* stream = nullptr;
    juce::int64 start = 0;
    juce::int64 end = 0;
    const StopCheck* shouldStop = nullptr; // set only while the reader is being made

    static mpg123_ssize_t read (void* handle, void* buffer, size_t bytes)
    {
        auto& s = *static_cast<Source*> (handle);
        if (s.shouldStop != nullptr && *s.shouldStop && (*s.shouldStop)())
            return -1;
        const juce::int64 left = s.end - s.stream->getPosition();
        const auto wanted =
            static_cast<int> (std::min<juce::int64> ({ static_cast<juce::int64> (bytes), left, 1 << 30 }));
        if (wanted <= 0)
            return 0;
        return static_cast<mpg123_ssize_t> (s.stream->read (buffer, wanted));
    }

    static off_t seek (void* handle, off_t offset, int whence)
    {
        auto& s = *static_cast<Source*> (handle);
        juce::int64 target = static_cast<juce::int64> (offset);
        if (whence == SEEK_SET)
            target += s.start;
        else if (whence == SEEK_CUR)
            target += s.stream->getPosition();
        else if (whence == SEEK_END)
            target += s.end;
        else
            return -1;
        if (target < s.start || target > s.end || ! s.stream->setPosition (target))
            return -1;
        return static_cast<off_t> (target - s.start);
    }
};

class MpegReader final : public juce::AudioFormatReader
{
public:
    MpegReader (juce::InputStream* stream, juce::int64 start, juce::int64 end)
        : juce::AudioFormatReader (stream, kFormatName)
    {
        source.stream = stream;
        source.start = start;
        source.end = end;
    }

    ~MpegReader() override
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    bool open (const StopCheck& shouldStop)
    {
        if (! libraryReady() || ! source.stream->setPosition (source.start))
            return false;
        std::array<juce::uint8, kMpegInfoTagBytes> head {};
        const int headBytes = source.stream->read (head.data(), static_cast<int> (head.size()));
        namedFrames = mpegInfoTagFrameCount (head.data(), static_cast<size_t> (std::max (headBytes, 0)));
        if (! source.stream->setPosition (source.start))
            return false;
        int error = MPG123_OK;
        handle = mpg123_new (nullptr, &error);
        if (handle == nullptr)
            return false;
        // The encoder's delay and padding are trimmed here, not by the library: it keeps them
        // for the whole stream when the tag names more frames than the file holds.
        const long flags = MPG123_FORCE_FLOAT | MPG123_QUIET;
        if (mpg123_param (handle, MPG123_FLAGS, flags, 0.0) != MPG123_OK ||
            mpg123_replace_reader_handle (handle, &Source::read, &Source::seek, nullptr) != MPG123_OK)
            return false;

        source.shouldStop = &shouldStop;
        const bool measured = measure();
        source.shouldStop = nullptr;
        return measured;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;
        if (startSampleInFile != position)
        {
            if (! seekTo (startSampleInFile))
                return false;
            position = startSampleInFile;
        }

        const int channels = static_cast<int> (numChannels);
        for (int done = 0; done < numSamples;)
        {
            const int wanted = std::min (kDecodeBlockFrames, numSamples - done);
            size_t bytes = 0;
            const int result = mpg123_read (handle, interleaved.data(),
                                            static_cast<size_t> (wanted * channels) * sizeof (float), &bytes);
            const int got = static_cast<int> (bytes / (sizeof (float) * static_cast<size_t> (channels)));
            const float* from = interleaved.data();
            for (int c = 0; c < numDestChannels; ++c)
                if (destChannels[c] != nullptr)
                {
                    auto* to = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;
                    const int sourceChannel = std::min (c, channels - 1);
                    for (int i = 0; i < got; ++i)
                        to[i] = from[i * channels + sourceChannel];
                }
            done += got;
            position += got;
            if (got < wanted && (result != MPG123_OK || got == 0))
            {
                // The frames the walk counted are no longer there (the file changed, or a
                // frame broke): the rest stays silent and the read reports the failure.
                for (int c = 0; c < numDestChannels; ++c)
                    if (destChannels[c] != nullptr)
                        std::fill_n (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done,
                                     numSamples - done, 0.0f);
                return false;
            }
        }
        return true;
    }

private:
    bool measure()
    {
        if (mpg123_open_handle (handle, &source) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
            channels > 2 || encoding != MPG123_ENC_FLOAT_32)
            return false;
        // What the first frame's LAME tag names (-1 when there is no tag): the frames of the
        // encoder's delay and of its padding.
        long delay = -1, padding = -1;
        double unused = 0.0;
        if (mpg123_getstate (handle, MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK)
            delay = -1;
        if (mpg123_getstate (handle, MPG123_ENC_PADDING, &padding, &unused) != MPG123_OK)
            padding = -1;
        const auto frameSize = static_cast<juce::int64> (mpg123_spf (handle));

        // The length a header claims is a guess for a stream without a LAME/Info tag; walking
        // every frame makes it exact, so a read never runs out of frames before its end.
        if (mpg123_scan (handle) != MPG123_OK)
            return false;
        const auto decoded = static_cast<juce::int64> (mpg123_length (handle));

        // The sound begins after the delay the tag names, even when the file lost frames at
        // its end (a broken download). It ends where the tag says the padding begins, or
        // where the frames that are there end, whichever comes first. A tag that names no
        // count of frames (its field 0 or left out), or one that leaves no sound after the
        // delay, says nothing about the end: the sound then ends where the frames end.
        firstFrame = delay >= 0 ? delay + kDecoderDelayFrames : 0;
        juce::int64 end = decoded;
        if (delay >= 0 && padding >= 0 && namedFrames.value_or (0) > 0 && frameSize > 0)
        {
            const auto paddingStart = *namedFrames * frameSize - padding + kDecoderDelayFrames;
            if (paddingStart > firstFrame)
                end = std::min (end, paddingStart);
        }
        const juce::int64 frames = end - firstFrame;
        if (frames < 1 || ! seekTo (0))
            return false;

        sampleRate = static_cast<double> (rate);
        numChannels = static_cast<unsigned int> (channels);
        lengthInSamples = frames;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        position = 0;
        interleaved.resize (static_cast<size_t> (kDecodeBlockFrames * channels));
        return true;
    }

    // Moves the decoder to the sample's frame `frame` (0 is the first frame of the sound).
    bool seekTo (juce::int64 frame)
    {
        const auto target = firstFrame + frame;
        return mpg123_seek (handle, static_cast<off_t> (target), SEEK_SET) == target;
    }

    Source source;
    mpg123_handle* handle = nullptr;
    std::optional<juce::int64> namedFrames; // the frame count the first frame's tag names
    juce::int64 firstFrame = 0;             // where in the decoded frames the sound begins
    juce::int64 position = 0;   // the next frame the decoder hands out
    std::vector<float> interleaved;
};
} // namespace

std::unique_ptr<juce::AudioFormatReader> openMpegReader (const juce::File& file, juce::int64 audioStart,
                                                         const StopCheck& shouldStop)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        return nullptr;
    const juce::int64 end = stream->getTotalLength();
    if (audioStart < 0 || audioStart >= end || end - audioStart > kMaxMpegStreamBytes)
        return nullptr;

    auto* buffered = new juce::BufferedInputStream (stream.release(), kStreamBufferBytes, true);
    auto reader = std::make_unique<MpegReader> (buffered, audioStart, end);
    if (! reader->open (shouldStop))
        return nullptr;
    return reader;
}
} // namespace quav
