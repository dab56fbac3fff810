#include "SampleTypesFile.h"

#include <cstring>

namespace quav
{
namespace
{
constexpr const char* kRootTag = "QUAVSAMPLETYPES";
constexpr const char* kEntryTag = "S";
constexpr const char* kBySound = "sound";
constexpr const char* kByUser = "you";

constexpr const char* kNewLine = "\r\n";
constexpr int kLineWrap = 60;
// "  <S": attributes that wrap line up under the first one.
constexpr int kEntryIndent = 2;
constexpr int kAttributeIndent = kEntryIndent + 2;
constexpr int kEntriesBetweenStopChecks = 4096;

// The characters an attribute keeps as they are; every other one is written as an entity,
// exactly as the framework's own XML writer does, so both writers give the same bytes.
bool keptAsIs (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c < 128 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int)c) != nullptr && c != 0);
}

void appendEscaped (std::string& out, const juce::String& text)
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        if (keptAsIs (c))
            out += (char)c;
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '<')
            out += "&lt;";
        else
            out += "&#" + std::to_string ((int)c) + ";";
    }
}

// One attribute, wrapped onto a new line first when the line is already past its length.
void appendAttribute (std::string& out, int& lineLength, const char* name, const juce::String& value)
{
    if (lineLength > kLineWrap)
    {
        out += kNewLine;
        out.append ((size_t)kAttributeIndent, ' ');
        lineLength = 0;
    }
    const auto start = out.size();
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped (out, value);
    out += '"';
    lineLength += (int)(out.size() - start);
}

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
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
}

bool isStoredEntry (const SampleTypeEntry& entry)
{
    return entry.source == TypeSource::sound || entry.source == TypeSource::user || entry.favourite;
}

StoredSampleTypes storedSampleTypes (const SampleTypeEntries& entries)
{
    StoredSampleTypes stored;
    for (const auto& [path, entry] : entries)
        if (isStoredEntry (entry))
            stored.emplace_back (path, entry);
    return stored;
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
    for (int i = 1; i < kNumSampleTypes; ++i)
        if (text.equalsIgnoreCase (sampleTypeNames[static_cast<size_t> (i)]))
            return sampleTypeFromInt (i);
    return SampleType::none;
}

void readSampleTypesXml (const juce::XmlElement& root, SampleTypeEntries& entries)
{
    for (const auto* e : root.getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (kEntryTag))
            continue;
        SampleTypeEntry entry;
        entry.size = e->getStringAttribute ("size").getLargeIntValue();
        entry.modified = e->getStringAttribute ("mod").getLargeIntValue();
        entry.type = sampleTypeFromText (e->getStringAttribute ("type"));
        entry.source = sourceFromText (e->getStringAttribute ("by"));
        entry.favourite = e->getBoolAttribute ("fav", false);
        entries[e->getStringAttribute ("path")] = entry;
    }
}

bool writeSampleTypesText (const StoredSampleTypes& stored, std::string& out, const std::function<bool()>& shouldStop)
{
    out.clear();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += kNewLine;
    out += kNewLine;
    out += "<";
    out += kRootTag;
    if (stored.empty())
    {
        out += "/>";
        out += kNewLine;
        return true;
    }
    out += ">";
    size_t written = 0;
    for (const auto& [path, entry] : stored)
    {
        if (++written % kEntriesBetweenStopChecks == 0 && shouldStop != nullptr && shouldStop())
            return false;
        out += kNewLine;
        out.append ((size_t)kEntryIndent, ' ');
        out += "<";
        out += kEntryTag;
        int lineLength = 0;
        appendAttribute (out, lineLength, "path", path);
        appendAttribute (out, lineLength, "size", juce::String (entry.size));
        appendAttribute (out, lineLength, "mod", juce::String (entry.modified));
        appendAttribute (out, lineLength, "type", sampleTypeName (entry.type));
        if (entry.source == TypeSource::sound)
            appendAttribute (out, lineLength, "by", kBySound);
        else if (entry.source == TypeSource::user)
            appendAttribute (out, lineLength, "by", kByUser);
        if (entry.favourite)
            appendAttribute (out, lineLength, "fav", "1");
        out += "/>";
    }
    out += kNewLine;
    out += "</";
    out += kRootTag;
    out += ">";
    out += kNewLine;
    return true;
}

juce::XmlElement::TextFormat sampleTypesTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}
} // namespace quav
