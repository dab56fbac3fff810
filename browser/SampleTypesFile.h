#pragma once

#include "browser/SampleTypes.h"

#include <map>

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

// The root element with one S child per stored entry, in path order, with the attributes
// path, size, mod, type, then by ("sound" or "you") and fav ("1") when they apply.
std::unique_ptr<juce::XmlElement> createSampleTypesXml (const SampleTypeEntries& entries);

// Adds the S children of any root element (the tag is not checked; child tags are matched
// ignoring case) to `entries`; a later S with the same path replaces an earlier one.
// Unknown type or by texts read as none; missing numbers read as 0.
void readSampleTypesXml (const juce::XmlElement& root, SampleTypeEntries& entries);

// One child of the root as readSampleTypesXml reads it: an S element adds or replaces its
// path's entry, any other element is passed over.
void readSampleTypeElement (const juce::XmlElement& element, SampleTypeEntries& entries);

// A stored type text ("kick", "KICK", ...) as a type; anything else is none.
SampleType sampleTypeFromText (const juce::String& text);

// How the file is written: the XML declaration with UTF-8, lines wrapped at 60, CR LF.
juce::XmlElement::TextFormat sampleTypesTextFormat();
} // namespace quav
