/*
 * Builds the names of an export's folder and files, and writes each WAV through a stream that
 * keeps failures on record. Samples go from the WAV writer to the checking stream and on to the
 * file stream; an error on that path sets one shared flag, which outlives the stream. The flag is
 * read after each write and again on closing, since the last buffered bytes and the final header
 * go out only then.
 */
#include "panels/ExportFiles.h"

namespace quav::exportfiles
{
namespace
{
constexpr int kStreamBufferBytes = 16384;
constexpr int kBitsPerSample = 24;

// A file stream that remembers whether any write, seek or the last flush failed. The WAV
// writer owns and deletes it; the flag outlives it, so the caller can still ask.
class CheckedStream : public juce::OutputStream
{
public:
    CheckedStream (std::unique_ptr<juce::FileOutputStream> s, std::shared_ptr<bool> failedFlag)
        : inner (std::move (s))
        , failed (std::move (failedFlag))
    {
    }

    ~CheckedStream() override
    {
        // Flushes here because the inner stream's own destructor could not report a failure to
        // anyone.
        inner->flush();
        if (inner->getStatus().failed())
            *failed = true;
    }

    void flush() override
    {
        inner->flush();
        if (inner->getStatus().failed())
            *failed = true;
    }

    bool setPosition (juce::int64 pos) override { return note (inner->setPosition (pos)); }
    juce::int64 getPosition() override { return inner->getPosition(); }
    bool write (const void* data, size_t numBytes) override { return note (inner->write (data, numBytes)); }

private:
    bool note (bool ok)
    {
        // The status is checked besides the return value, since an error in an earlier buffered
        // write can show up there.
        if (! ok || inner->getStatus().failed())
            *failed = true;
        return ok;
    }

    std::unique_ptr<juce::FileOutputStream> inner;
    std::shared_ptr<bool> failed;
};
} // namespace

juce::File datedFolder (const juce::File& exportsRoot, const juce::String& name, juce::Time when)
{
    // The time is written with dashes because a colon is not legal in a file name.
    return exportsRoot.getChildFile (
        juce::File::createLegalFileName (name + " " + when.formatted ("%Y-%m-%d %H-%M-%S")));
}

juce::String legalBaseName (const juce::String& name)
{
    return juce::File::createLegalFileName (name.isEmpty() ? juce::String ("QUAV") : name);
}

juce::File mixFile (const ExportSettings& job)
{
    return job.folder.getChildFile (legalBaseName (job.name) + " - MIX.wav");
}

juce::File stemFile (const ExportSettings& job, int track, const juce::String& sampleName)
{
    // Track is zero-based and the name one-based: track 6 with sample "Kick.v2.wav" gives "T07
    // Kick.v2".
    auto text = legalBaseName (job.name) + " - T" + juce::String (track + 1).paddedLeft ('0', 2);
    auto sample = sampleName;
    if (sample.containsChar ('.'))
        sample = sample.upToLastOccurrenceOf (".", false, false);
    if (sample.isNotEmpty())
        text << " " << juce::File::createLegalFileName (sample);
    return job.folder.getChildFile (text + ".wav");
}

CheckedWavWriter::~CheckedWavWriter()
{
    close();
}

std::unique_ptr<CheckedWavWriter> CheckedWavWriter::open (const juce::File& file, double sampleRate)
{
    // FileOutputStream starts at the end of an existing file, so an old export has to go first or
    // the new WAV would be appended to it.
    if (file.exists() && ! file.deleteFile())
        return nullptr;
    auto stream = std::make_unique<juce::FileOutputStream> (file, kStreamBufferBytes);
    if (stream->failedToOpen())
    {
        stream.reset();
        file.deleteFile();
        return nullptr;
    }

    auto flag = std::make_shared<bool> (false);
    auto checked = std::make_unique<CheckedStream> (std::move (stream), flag);
    juce::WavAudioFormat wav;
    // This framework version takes the stream only when it returns a writer; on refusal
    // the stream is still ours and goes with `checked`.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (checked.get(), sampleRate, 2, kBitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        checked.reset();
        file.deleteFile();
        return nullptr;
    }
    // The writer deletes the stream from here on; keeping ownership here too would delete it
    // twice.
    checked.release();

    std::unique_ptr<CheckedWavWriter> w (new CheckedWavWriter());
    w->file = file;
    w->writer = std::move (writer);
    w->streamFailed = std::move (flag);
    w->writeback = std::make_unique<platform::EarlyWriteback> (file);
    // Creating the writer already puts a header through the stream, so the flag can be set before
    // any audio is written.
    if (*w->streamFailed)
    {
        w->discard();
        return nullptr;
    }
    return w;
}

bool CheckedWavWriter::write (const float* const* channels, int numFrames)
{
    if (failed || writer == nullptr)
        return false;
    // A failure is sticky. On success the writeback is told the audio bytes: 512 frames make 512 *
    // 2 * 24 / 8 = 3072.
    if (! writer->writeFromFloatArrays (channels, 2, numFrames) || *streamFailed)
        failed = true;
    else if (writeback != nullptr)
        writeback->written (static_cast<juce::int64> (numFrames) * 2 * kBitsPerSample / 8);
    return ! failed;
}

// Can run more than once, as finish() or discard() is followed by the destructor; the flag is read
// only after the writer has gone.
void CheckedWavWriter::close()
{
    writer.reset(); // writes the header and flushes through the checked stream
    writeback.reset();
    if (streamFailed != nullptr && *streamFailed)
        failed = true;
}

bool CheckedWavWriter::finish()
{
    close();
    // Deleted only after close(), because some platforms refuse to delete an open file.
    if (failed)
        file.deleteFile();
    return ! failed;
}

void CheckedWavWriter::discard()
{
    close();
    file.deleteFile();
}
} // namespace quav::exportfiles
