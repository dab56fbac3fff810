#pragma once

#include "platform/WholeFileReads.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML text that comes from outside: host chunks, saved states, projects, sound and
// kit files, the settings files and the sample type database. The framework's parser
// recurses once per nesting level and expands entities of a document type declaration
// without any limit, so a text nested tens of thousands of levels deep, or a short one with
// a self-referring entity, exhausts the stack. Every reader of outside text goes through the
// functions below and the one-pass reader (OnePassXml.h), which counts its own nesting and
// refuses a text deeper than the limit as it reads, whatever the quick scan in front of it
// made of the text. Free functions without state; any thread but the audio thread.
namespace quav::state
{
// The deepest element nesting accepted. A real state nests about five levels; the margin
// leaves room for later elements without letting the parser's recursion grow.
inline constexpr int kMaxXmlNesting = 32;

// A quick scan in front of the reader: true when the text has no document type declaration, entity declaration or other
// "<!" declaration (comments and CDATA sections are fine) and nests elements no deeper than kMaxXmlNesting, does not
// end inside a start tag (a file cut there would otherwise parse as a whole element), and holds no reference in element
// text that the parser reads past the text's end on ("&#x41" at the very end, "&<...;"). Scans the UTF-8 bytes once,
// without recursion, and stops at the first zero byte as the parser does. Says nothing else about whether the text is
// well-formed.
bool isSafeXmlText (const char* utf8, size_t numBytes) noexcept;
bool isSafeXmlText (const juce::String& text) noexcept;

// The text of `numBytes` bytes (up to a zero byte) as a parser may walk it: as it stands
// when it is UTF-8 in its shortest form, otherwise each byte read as a Windows-1252
// character, as a whole-file read takes a file that is not UTF-8. Overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8 here: an overlong "<" would be
// markup to a parser, which decodes characters, and plain text to a scan of the bytes. The parsers step over a UTF-8
// lead byte and the continuation bytes it announces without looking at them, so a lead byte whose continuation is
// missing just before the text's end (a name written in Latin-1 before a closing quote) takes them past the end, or
// makes them skip what ends a value.
juce::String walkableXmlText (const char* bytes, size_t numBytes);
juce::String walkableXmlText (const juce::String& text);

// The text's document element, or nullptr when the text is refused or is not XML. A text
// that is not UTF-8 is read as walkableXmlText gives it.
std::unique_ptr<juce::XmlElement> parseSafeXml (const juce::String& text);

// The same for a whole file read as text; nullptr also when it cannot be read, is not a
// plain file or is larger than the cap of its kind (sound and kit files by default).
std::unique_ptr<juce::XmlElement> parseSafeXmlFile (const juce::File& file,
                                                    const platform::ReadCap& cap = platform::kSoundKitFileCap);

// The element written out on one line, as juce::XmlElement::TextFormat().singleLine() writes
// it. That format cannot write an element that follows text inside another element
// ("<x>t<y><z/></y></x>": it writes a null line ending there and ends the program); such a
// tree is written with blanks where the lines would break, which the parsers drop.
juce::String oneLineXmlText (const juce::XmlElement& element);

// Replaces the block's content with the state blob of the tree: the bytes
// juce::AudioProcessor::copyXmlToBinary gives (magic, length, the one-line XML after the
// default declaration, a zero byte), the XML written as oneLineXmlText writes it, so that a
// tree holding text before an element cannot end the program. Every tree the instrument
// turns into a blob itself goes through here.
void stateBlobOfXml (const juce::XmlElement& root, juce::MemoryBlock& destination);

// The document element of a state blob: the "VC2!" magic, the 32-bit little-endian length
// n of the XML text (read as walkableXmlText gives it), the text and a zero byte. nullptr when the magic is wrong, the
// blob is shorter than the n + 9 bytes its header announces (a file or chunk cut short would otherwise parse as an
// empty or partial state), or the text is refused or is not XML.
// With `shape`, a blob whose document element has another tag is refused as soon as that
// tag is read, and only what the shape keeps is built (XmlKeptElement, OnePassXml.h).
struct XmlKeptElement;
std::unique_ptr<juce::XmlElement> parseStateBlobXml (const void* data, size_t numBytes,
                                                     const XmlKeptElement* shape = nullptr);
} // namespace quav::state
