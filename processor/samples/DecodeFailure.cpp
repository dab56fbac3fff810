#include "processor/samples/DecodeFailure.h"

#include "processor/samples/AudioDecoding.h"
#include "processor/samples/ChunkList.h"

namespace quav
{
juce::String tooManyChunksWords()
{
    return "TOO MANY CHUNKS (OVER " + juce::String (kMaxAudioFileChunks) + ")";
}

bool exceedsChunkLimit (const juce::File& file)
{
    // Only a regular file is opened: a FIFO put where a sample was would block the walk.
    return isRegularFile (file) && checkChunkList (file) == ChunkListVerdict::tooManyChunks;
}

juce::String decodeFailureWords (const juce::File& file)
{
    return exceedsChunkLimit (file) ? tooManyChunksWords() : juce::String ("DECODE FAILED");
}
} // namespace quav
