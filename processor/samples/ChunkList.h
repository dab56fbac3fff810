#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A look at a WAV or AIFF file's list of chunks before the framework's reader is made. That
// reader walks every chunk of the file inside its constructor, with a file read per field
// and no way to stop it: a valid sound followed by millions of two-byte chunks kept it busy
// for many seconds (an hour near the largest file opened), and whoever waited for it (the
// window, or a window closing a thread) froze. This walk reads through a buffer, counts the
// chunks the reader would visit and asks its stop check as it goes. Any thread.
namespace quav
{
// The most chunks (sub-chunks of a LIST counted too) a file may hold. A real recording has a
// handful, one with many cue labels a few hundred; walking this many costs the reader a few
// milliseconds.
inline constexpr int kMaxAudioFileChunks = 4096;

enum class ChunkListVerdict
{
    notChunked,    // neither RIFF/RF64 WAVE nor FORM AIFF/AIFC: nothing to say
    plausible,     // the reader may be made
    tooManyChunks, // more than kMaxAudioFileChunks
    damaged,       // a chunk the reader would read to the end of the file or beyond
    stopped        // the stop check asked to give up
};

// Walks the chunk list of `file` as the framework's WAV and AIFF readers would. The stop
// check (when given) is asked every few hundred chunks.
ChunkListVerdict checkChunkList (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace quav
