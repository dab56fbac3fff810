#pragma once

#include "browser/SampleTypesFile.h"
#include "platform/WholeFileReads.h"

// Reading "Sample Types.xml" whatever its size. The library writes one S element for every
// file with a type found by listening, a type the user chose or a star, so a large
// collection makes a file of hundreds of megabytes; a reader that takes the file whole
// needs a cap the writer can pass, and then throws away every choice the musician made.
// This reader takes the file one element at a time: what it keeps of the text at any moment
// is one element, bounded, and the entries themselves. Any thread but the audio thread.
namespace quav
{
// The most an element below the root may take: hundreds of times the longest path a
// system allows, with every character written as a character reference.
inline constexpr size_t kMaxSampleTypesElementBytes = 256u << 10;

struct SampleTypesFileRead
{
    // How the file could be opened and read: none when it was read to its end.
    platform::ReadRefusal refusal = platform::ReadRefusal::none;
    // Read, but not well-formed, not safe (a document type or entity declaration, deep
    // nesting) or holding an element over its bound.
    bool damaged = false;

    bool ok() const noexcept { return refusal == platform::ReadRefusal::none && ! damaged; }
};

// Reads the database `file` into `entries` as readSampleTypesXml reads its tree (a later S
// with the same path replaces an earlier one). `entries` is changed only when the whole
// file was read and found sound.
SampleTypesFileRead readSampleTypesFile (const juce::File& file, SampleTypeEntries& entries);
} // namespace quav
