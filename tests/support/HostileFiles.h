#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Files a user's disk can hold that must never stall or end the program: a FIFO named like
// a sample, a link named like a sample that points at an endless device, and real audio
// whose extension names another format. Made by the tests themselves.
namespace quav::test
{
// A FIFO at `file`. False when it could not be made.
bool makeFifo (const juce::File& file);

// A symbolic link at `file` that points at /dev/zero (reads never end).
bool makeLinkToZeroDevice (const juce::File& file);

// Writes real audio through the writer of `realExtension` (".aiff", ".wav", ".flac",
// ".ogg") and gives it the name `file`, whose extension may say something else.
bool writeAudioUnderWrongName (const juce::File& file, const juce::String& realExtension, int channels, double rate,
                               int frames, const std::function<float (int, int)>& sample);

// Files that are not audio, as a user's disk holds them, to be given audio names.
enum class NotAudio
{
    utf16Text,  // text saved as UTF-16 with its byte-order mark (FF FE)
    png,        // a real picture
    executable, // a copy of /bin/ls
    randomBytes // 64 KB of noise from a fixed seed
};
// Writes one of them at `file`. False when it could not be made.
bool writeNotAudio (const juce::File& file, NotAudio kind);

// A short valid sound (a sine) followed by `extraChunks` chunks of two bytes each, the
// container's size field covering them all. `aiff` writes an AIFF file, else a WAV file.
bool writeSoundWithTinyChunks (const juce::File& file, bool aiff, int extraChunks);

// `frames` silent MPEG-1 Layer III frames (mono, 128 kbit/s, 44.1 kHz), after an ID3v2
// tag when `withTag` is set: a real MP3 as an encoder writes one.
bool writeSilentMpegFrames (const juce::File& file, int frames, bool withTag);

// Opens the writing end of every FIFO below `folder` for a moment, so that a reader blocked
// opening one of them returns (it then reads nothing). A test calls it when the code under
// test got stuck, so that the test fails instead of hanging.
void releaseFifoReaders (const juce::File& folder);

// Runs `work` on a thread of its own and waits up to `limitMs` for it. When it takes
// longer, `giveUp` (when given) is set for the work's stop checks, the FIFOs below
// `folder` are released and the thread is waited for; the result is false then. True when
// `work` ended in time.
bool finishesWithin (int limitMs, const juce::File& folder, const std::function<void()>& work,
                     std::atomic<bool>* giveUp = nullptr);

// Every entry below `folder` (links not followed) with what it is and, for regular files,
// its bytes: equal snapshots mean nothing was changed, added or removed.
juce::StringArray snapshotTree (const juce::File& folder);
} // namespace quav::test
