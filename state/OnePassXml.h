#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

// The framework's XML parser in time linear in the text. The framework's parser grows an
// attribute value by one string copy per entity or run of text (a value of a million
// "&lt;" takes tens of seconds), and looks for the ";" of an entity it does not know
// through the rest of the text once per "&" (text full of "&" takes minutes). This one
// walks the text as that parser does, step for step, so it gives the tree the framework
// gives (or refuses where the framework fails); it only grows values in place, remembers
// where the next ";" lies, and adds attributes without looking through the ones an element
// already has (XmlNames.h). Unlike the framework's, it counts its own nesting: a text that
// nests elements deeper than kMaxXmlNesting is refused as the read reaches that depth,
// before the recursion goes further. Texts with a document type declaration are refused,
// as are texts that end inside a start tag (the framework gives an element with the
// attributes read so far) and texts the framework never ends reading (a processing
// instruction followed by text inside an element). Any thread but the audio thread.
namespace quav::state
{
// What the framework's own parser would spend on the attribute values of a document:
// bytes copied while growing them, for the document element's own attributes and for each
// element directly inside it (with everything within).
struct XmlValueWork
{
    std::uint64_t ofDocumentElement = 0;
    std::unordered_map<const juce::XmlElement*, std::uint64_t> ofChildren;
};

// The document element of `text` as juce::parseXML gives it, or nullptr where that fails
// or the text is refused as above. One difference: of attributes sharing a
// name within an element, only the first is kept (the only one the framework's lookups
// find). A text that is not UTF-8 is read as walkableXmlText gives it. `work`, when given,
// is filled in.
std::unique_ptr<juce::XmlElement> parseXmlOnePass (const juce::String& text, XmlValueWork* work = nullptr);

// The same for a text from outside, after the quick scan in front of every such read
// (isSafeXmlText).
std::unique_ptr<juce::XmlElement> parseSafeXmlOnePass (const juce::String& text, XmlValueWork* work = nullptr);

// The same for `numBytes` bytes (up to a zero byte) that may or may not be UTF-8, read as
// walkableXmlText gives them.
std::unique_ptr<juce::XmlElement> parseSafeXmlOnePass (const char* bytes, size_t numBytes);
} // namespace quav::state
