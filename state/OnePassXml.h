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

// Which elements a read builds. The document element must carry the tag of `root`: a text
// whose document element has another tag is refused as soon as that tag is read. Inside it
// only elements whose path of tags from the document element down follows the `kept` lists
// are built, tags compared ignoring case; every other element and all text is read and
// judged exactly as if it were built (a text is taken or refused alike, in the same linear
// time) but takes no memory. An entry marked firstOnly builds only the first such element
// among its siblings. An entry with `keepIndex` builds, after the first such element among
// its siblings, only those whose `index` attribute it accepts (the value, or nullptr when
// there is none): the others are read like elements nobody keeps. A reader that looks at
// nothing else needs no more.
struct XmlKeptElement
{
    const char* tag = nullptr; // ASCII
    bool firstOnly = false;
    const XmlKeptElement* kept = nullptr;
    int numKept = 0;
    bool (*keepIndex) (const juce::String* index) = nullptr;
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
// walkableXmlText gives them. With `shape`, only what it keeps is built (XmlKeptElement).
std::unique_ptr<juce::XmlElement> parseSafeXmlOnePass (const char* bytes, size_t numBytes,
                                                       const XmlKeptElement* shape = nullptr);

// True when the bytes (up to a zero byte) certainly open with a document element whose tag
// is not `tag` ignoring case, judged from the bytes before that tag's end alone: a reader
// may then refuse the text without looking further. False when the tag is `tag`, or when the
// bytes before it leave any doubt (characters beyond ASCII, a cut-off comment); the whole
// read decides those.
bool opensWithOtherRoot (const char* bytes, size_t numBytes, const char* tag) noexcept;
} // namespace quav::state
