#pragma once

#include "panels/ExportRecords.h"
#include "platform/EarlyWriteback.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The export's files: the dated folder, the names of the mix and the stems, and a 24-bit
// stereo WAV writer that checks every write and the final flush, so a full disk or a
// vanished folder leaves no truncated file reported as written.
namespace quav::exportfiles
{
// "<user folder>/Exports/<name> <local time>", legal as a file name.
juce::File datedFolder (const juce::File& exportsRoot, const juce::String& name, juce::Time when);
// The export name made legal, "QUAV" when empty.
juce::String legalBaseName (const juce::String& name);
juce::File mixFile (const ExportSettings& job);
// The stem of track 0..15, with the sample's name (cut at its last "." and made legal)
// when the track has one.
juce::File stemFile (const ExportSettings& job, int track, const juce::String& sampleName);

class CheckedWavWriter
{
public:
    ~CheckedWavWriter();

    // Deletes an existing file of the name and opens a new one; none when it cannot be
    // opened (nothing is left on disk then).
    static std::unique_ptr<CheckedWavWriter> open (const juce::File& file, double sampleRate);

    // Any one thread at a time: the first two channels of `channels`. False once any write
    // has failed; later writes are skipped.
    bool write (const float* const* channels, int numFrames);

    // Completes the file (header and flush); false, and the file deleted, when any write or
    // the flush failed.
    bool finish();
    // Closes and deletes the file (a cancelled or silent pass).
    void discard();

    const juce::File& getFile() const noexcept { return file; }
    bool hasFailed() const noexcept { return failed; }

private:
    CheckedWavWriter() = default;
    void close();

    juce::File file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::shared_ptr<bool> streamFailed;
    std::unique_ptr<platform::EarlyWriteback> writeback;
    bool failed = false;
};
} // namespace quav::exportfiles
