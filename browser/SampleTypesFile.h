#pragma once

#include "browser/SampleTypes.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// "Sample Types.xml", the sample library's database: types found by listening, types the
// user chose and favourite marks, one S element per file under QUAVSAMPLETYPES. Pure
// conversions between the entries and the XML tree; the library does the file work.
namespace quav
{
// Orders paths by their UTF-8 bytes. Paths that differ only in letter case are different
// files (and different entries).
struct PathByteOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept;
};

using SampleTypeEntries = std::map<juce::String, SampleTypeEntry, PathByteOrder>;

// Whether an entry belongs in the file: a type found by listening or chosen by the user,
// or a favourite mark. Types from names are found again on every start.
bool isStoredEntry (const SampleTypeEntry& entry);

// The entries that belong in the file, in path order: a short copy to take under a lock and
// write after it is left.
using StoredSampleTypes = std::vector<std::pair<juce::String, SampleTypeEntry>>;
StoredSampleTypes storedSampleTypes (const SampleTypeEntries& entries);

// The root element with one S child per stored entry, in path order, with the attributes
// path, size, mod, type, then by ("sound" or "you") and fav ("1") when they apply.
std::unique_ptr<juce::XmlElement> createSampleTypesXml (const SampleTypeEntries& entries);

// The whole file's text: the same bytes createSampleTypesXml's tree writes in
// sampleTypesTextFormat, made straight from the entries in time that grows with their
// number alone (a library of a million entries is written in seconds). `shouldStop` is
// asked every few thousand entries; false when it stopped the writing.
bool writeSampleTypesText (const StoredSampleTypes& stored, std::string& out,
                           const std::function<bool()>& shouldStop = {});

// Adds the S children of any root element (the tag is not checked; child tags are matched
// ignoring case) to `entries`; a later S with the same path replaces an earlier one.
// Unknown type or by texts read as none; missing numbers read as 0.
void readSampleTypesXml (const juce::XmlElement& root, SampleTypeEntries& entries);

// A stored type text ("kick", "KICK", ...) as a type; anything else is none.
SampleType sampleTypeFromText (const juce::String& text);

// How the file is written: the XML declaration with UTF-8, lines wrapped at 60, CR LF.
juce::XmlElement::TextFormat sampleTypesTextFormat();
} // namespace quav
