/*
 * Turns the map of sample entries into an XML tree and back. createSampleTypesXml drops what
 * isStoredEntry refuses; readSampleTypesXml hands each child to readSampleTypeElement, which
 * rebuilds one entry and stores it under its path. Both directions use the same tag and source
 * texts, so a change to an attribute name has to be made in the writer and the reader together. No
 * state is kept between calls.
 */
#include "SampleTypesFile.h"
#include "browser/SampleTypesNames.h"

#include <cstring>

namespace quav
{
namespace
{
using namespace sampletypes;

TypeSource sourceFromText (const juce::String& text)
{
    // Compared with case: the file is only ever written by us.
    if (text == kByUser)
        return TypeSource::user;
    if (text == kBySound)
        return TypeSource::sound;
    return TypeSource::none;
}
} // namespace

bool PathByteOrder::operator() (const juce::String& a, const juce::String& b) const noexcept
{
    // strcmp compares bytes as unsigned, so "B.wav" (0x42) sorts before "a.wav" (0x61).
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
}

bool isStoredEntry (const SampleTypeEntry& entry)
{
    return entry.source == TypeSource::sound || entry.source == TypeSource::user || entry.favourite;
}

std::unique_ptr<juce::XmlElement> createSampleTypesXml (const SampleTypeEntries& entries)
{
    auto root = std::make_unique<juce::XmlElement> (kRootTag);
    // Built from the last entry back: adding in front takes the same time for every child,
    // adding at the end walks all the children before it.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const auto& [path, entry] = *it;
        if (! isStoredEntry (entry))
            continue;
        auto* e = new juce::XmlElement (kEntryTag);
        root->prependChildElement (e);
        e->setAttribute ("path", path);
        // Passed as text because setAttribute takes numbers only as int or double; the reader
        // parses 64 bits, so 3000000000 survives.
        e->setAttribute ("size", juce::String (entry.size));
        e->setAttribute ("mod", juce::String (entry.modified));
        e->setAttribute ("type", sampleTypeName (entry.type));
        if (entry.source == TypeSource::sound)
            e->setAttribute ("by", kBySound);
        else if (entry.source == TypeSource::user)
            e->setAttribute ("by", kByUser);
        if (entry.favourite)
            e->setAttribute ("fav", "1");
    }
    return root;
}

SampleType sampleTypeFromText (const juce::String& text)
{
    // Starts at 1: the name at index 0 is never compared and falls through to none.
    for (int i = 1; i < kNumSampleTypes; ++i)
        if (text.equalsIgnoreCase (sampleTypeNames[static_cast<size_t> (i)]))
            return sampleTypeFromInt (i);
    return SampleType::none;
}

void readSampleTypeElement (const juce::XmlElement& e, SampleTypeEntries& entries)
{
    if (! e.getTagName().equalsIgnoreCase (kEntryTag))
        return;
    SampleTypeEntry entry;
    entry.size = e.getStringAttribute ("size").getLargeIntValue();
    entry.modified = e.getStringAttribute ("mod").getLargeIntValue();
    entry.type = sampleTypeFromText (e.getStringAttribute ("type"));
    entry.source = sourceFromText (e.getStringAttribute ("by"));
    entry.favourite = e.getBoolAttribute ("fav", false);
    // Replaces the whole entry: a later element without "fav" also clears an earlier favourite
    // mark.
    entries[e.getStringAttribute ("path")] = entry;
}

void readSampleTypesXml (const juce::XmlElement& root, SampleTypeEntries& entries)
{
    for (const auto* e : root.getChildIterator())
        readSampleTypeElement (*e, entries);
}

juce::XmlElement::TextFormat sampleTypesTextFormat()
{
    juce::XmlElement::TextFormat format;
    // Has to equal kLineWrap in the text writer, or the two outputs differ.
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}
} // namespace quav
