#pragma once

#include "browser/SampleTypesFile.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Writing "Sample Types.xml" for a library of any size. The framework's XML tree appends
// each child by walking every child before it, so building the file's tree grows with the
// square of the entries (minutes at 900 000); this writer makes the same bytes straight
// from the entries. Free functions without state; any thread.
namespace quav
{
// The entries that belong in the file, in path order: a short copy to take under the
// library's lock and write after it is left.
using StoredSampleTypes = std::vector<std::pair<juce::String, SampleTypeEntry>>;
StoredSampleTypes storedSampleTypes (const SampleTypeEntries& entries);

// The whole file's text: byte for byte what createSampleTypesXml's tree writes in
// sampleTypesTextFormat, in time that grows with the number of entries alone. `shouldStop`
// is asked every few thousand entries; false when it stopped the writing.
bool writeSampleTypesText (const StoredSampleTypes& stored, std::string& out,
                           const std::function<bool()>& shouldStop = {});
} // namespace quav
