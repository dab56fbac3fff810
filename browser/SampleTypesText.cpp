/*
 * Writes the database as text without building a tree. storedSampleTypes first copies the entries
 * to keep; writeSampleTypesText then appends the declaration, the root and one element per entry
 * to a string. Each attribute goes through appendAttribute, which decides on wrapping and has
 * appendEscaped write the value. The layout repeats by hand what createSampleTypesXml and
 * sampleTypesTextFormat produce, so attribute order, wrap length and line ends must change in both
 * places.
 */
#include "browser/SampleTypesText.h"
#include "browser/SampleTypesNames.h"

#include <cstring>

namespace quav
{
namespace
{
using namespace sampletypes;
constexpr const char* kNewLine = "\r\n";
constexpr int kLineWrap = 60;
// "  <S": attributes that wrap line up under the first one.
constexpr int kEntryIndent = 2;
// Four spaces plus the space that opens every attribute put a wrapped one at offset 5, right under
// "path".
constexpr int kAttributeIndent = kEntryIndent + 2;
constexpr int kEntriesBetweenStopChecks = 4096;

// The characters an attribute keeps as they are; every other one is written as an entity,
// exactly as the framework's own XML writer does, so both writers give the same bytes.
bool keptAsIs (juce::juce_wchar c) noexcept
{
    // strchr also finds the terminating zero, hence the test against 0.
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
    // Tested before adding, so a line may run past 60. A 50-character path counts 58, size="1234"
    // still joins it and makes 70, and "mod" then wraps.
    if (lineLength > kLineWrap)
    {
        out += kNewLine;
        out.append ((size_t)kAttributeIndent, ' ');
        lineLength = 0;
    }
    // Taken after any wrap: line breaks and indents are not counted, escaped characters at full
    // length are.
    const auto start = out.size();
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped (out, value);
    out += '"';
    lineLength += (int)(out.size() - start);
}

} // namespace

StoredSampleTypes storedSampleTypes (const SampleTypeEntries& entries)
{
    StoredSampleTypes stored;
    for (const auto& [path, entry] : entries)
        if (isStoredEntry (entry))
            stored.emplace_back (path, entry);
    return stored;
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
        // First asked at entry 4096, before it is written; on false `out` holds an unclosed
        // document that the caller must not use.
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

} // namespace quav
