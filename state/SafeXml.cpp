#include "SafeXml.h"

#include "state/OnePassXml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quav::state
{
namespace
{
constexpr uint32_t kBlobMagic = 0x21324356; // "VC2!", the framework's binary XML layout
constexpr size_t kBlobHeaderBytes = 8;

// A cursor over the text that never reads past its end or past a zero byte.
struct Scanner
{
    const char* text;
    size_t size;
    size_t at = 0;

    bool atEnd() const noexcept { return at >= size || text[at] == 0; }

    bool startsWith (const char* literal) const noexcept
    {
        const size_t length = std::strlen (literal);
        return size - at >= length && std::memcmp (text + at, literal, length) == 0;
    }

    // Moves past the next occurrence of the terminator, or to the end without one.
    void skipPast (const char* terminator) noexcept
    {
        while (! atEnd() && ! startsWith (terminator))
            ++at;
        if (! atEnd())
            at += std::strlen (terminator);
    }

    // Comments and processing instructions, which the parser skips wherever it skips
    // white space, inside tags as well as between elements. True when one was skipped.
    bool skipCommentOrInstruction() noexcept
    {
        if (startsWith ("<!--"))
        {
            at += 4;
            skipPast ("-->");
            return true;
        }
        if (startsWith ("<?"))
        {
            at += 2;
            skipPast ("?>");
            return true;
        }
        return false;
    }

    // At a "&" of element text: true for the two references the framework's parser reads
    // past the end of its text on. "&#x" with hex digits up to the end: the parser steps
    // over whatever ended the digits, even the end. "&<...;": a name it does not know that
    // starts with "<" is parsed again as elements, from a copy of the name that ends right
    // after it, so a "&#x" inside it always runs to that copy's end. Text the framework
    // writes holds neither: it spells every "&" and "<" of a text as an entity.
    bool atReferenceTheParserMisreads() const noexcept
    {
        if (startsWith ("&<"))
            return true;
        if (! startsWith ("&#x") && ! startsWith ("&#X"))
            return false;
        size_t digits = at + 3;
        while (digits < size && text[digits] != 0 && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)(unsigned char)text[digits]) >= 0)
            ++digits;
        return digits >= size || text[digits] == 0;
    }

    enum class TagEnd
    {
        open,       // ">": its content follows
        selfClosed, // "/>"
        cutOff      // the text ends inside the tag
    };

    // From inside a start tag to just after its end.
    TagEnd skipStartTag() noexcept
    {
        while (! atEnd())
        {
            const char c = text[at];
            if (c == '"' || c == '\'')
            {
                // A quoted value may hold "<", ">" or "/" as plain characters.
                ++at;
                const auto* close =
                    at < size ? static_cast<const char*> (std::memchr (text + at, c, size - at)) : nullptr;
                at = close != nullptr ? static_cast<size_t> (close - text) + 1 : size;
            }
            else if (startsWith ("/>"))
            {
                at += 2;
                return TagEnd::selfClosed;
            }
            else if (c == '>')
            {
                ++at;
                return TagEnd::open;
            }
            else if (! skipCommentOrInstruction())
            {
                ++at;
            }
        }
        return TagEnd::cutOff;
    }
};

// True when the bytes are UTF-8 in its shortest form only. The framework's own check lets
// overlong forms through ("C0 BC" and "E0 80 BC" are each a "<" to every decoder of
// characters, so markup would hide from a scan of the bytes), as well as surrogates and
// code points past U+10FFFF.
bool isShortestFormUtf8 (const unsigned char* bytes, size_t numBytes) noexcept
{
    size_t i = 0;
    while (i < numBytes)
    {
        // Eight plain ASCII bytes at a time: most of any document.
        if (numBytes - i >= 8)
        {
            std::uint64_t eight;
            std::memcpy (&eight, bytes + i, 8);
            if ((eight & 0x8080808080808080ull) == 0)
            {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                low = 0xa0; // shorter forms are overlong
            else if (lead == 0xed)
                high = 0x9f; // U+D800 to U+DFFF are surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f; // nothing past U+10FFFF
        }
        else
            return false; // a continuation byte, C0, C1 or F5 to FF
        if (numBytes - i <= extra || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

bool isSafeXmlText (const char* utf8, size_t numBytes) noexcept
{
    if (utf8 == nullptr)
        return true;

    // The text ends at its first zero byte, as it does for the parser.
    Scanner scan { utf8, ::strnlen (utf8, numBytes) };
    int depth = 0;
    while (! scan.atEnd())
    {
        // Plain text, most of any document, in a tight loop.
        while (scan.at < scan.size && utf8[scan.at] != '<' && utf8[scan.at] != '&')
            ++scan.at;
        if (scan.atEnd())
            break;
        if (utf8[scan.at] != '<')
        {
            if (utf8[scan.at] == '&' && scan.atReferenceTheParserMisreads())
                return false;
            ++scan.at;
            continue;
        }
        if (scan.skipCommentOrInstruction())
            continue;
        if (scan.startsWith ("<![CDATA["))
        {
            scan.at += 9;
            scan.skipPast ("]]>");
            continue;
        }
        // A document type or entity declaration, or anything else the parser would take
        // into its declaration handling.
        if (scan.startsWith ("<!"))
            return false;
        if (scan.startsWith ("</"))
        {
            // Extra end tags never buy depth for later start tags.
            depth = std::max (0, depth - 1);
            scan.at += 2;
            scan.skipPast (">");
            continue;
        }

        if (++depth > kMaxXmlNesting)
            return false;
        ++scan.at;
        const auto end = scan.skipStartTag();
        // The parser takes a text that ends inside the document element's start tag
        // ("<TRACK volume=\"0.5\" pan=") for a whole element with what attributes it read.
        if (end == Scanner::TagEnd::cutOff)
            return false;
        if (end == Scanner::TagEnd::selfClosed)
            --depth;
    }
    return true;
}

bool isSafeXmlText (const juce::String& text) noexcept
{
    // Its bytes as they lie: the framework's count of them decodes the characters, and
    // comes out short for bytes that are not shortest-form UTF-8.
    const auto* bytes = text.toRawUTF8();
    return isSafeXmlText (bytes, std::strlen (bytes));
}

juce::String walkableXmlText (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr)
        return {};
    numBytes = ::strnlen (bytes, numBytes);
    jassert (numBytes <= static_cast<size_t> (std::numeric_limits<int>::max()));
    if (isShortestFormUtf8 (reinterpret_cast<const unsigned char*> (bytes), numBytes))
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + numBytes));
    juce::MemoryOutputStream converted (numBytes + numBytes / 2 + 1);
    for (size_t i = 0; i < numBytes; ++i)
        converted.appendUTF8Char (
            juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (static_cast<juce::uint8> (bytes[i])));
    return converted.toUTF8();
}

juce::String walkableXmlText (const juce::String& text)
{
    // Its bytes as they lie: the framework's count of them decodes the characters.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);
    return isShortestFormUtf8 (reinterpret_cast<const unsigned char*> (bytes), numBytes)
               ? text
               : walkableXmlText (bytes, numBytes);
}

std::unique_ptr<juce::XmlElement> parseSafeXml (const juce::String& text)
{
    return parseSafeXmlOnePass (text);
}

namespace
{
bool hasElementAfterText (const juce::XmlElement& element)
{
    bool afterText = false;
    for (const auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            afterText = true;
        else if (afterText || hasElementAfterText (*child))
            return true;
    }
    return false;
}
} // namespace

namespace
{
// The one-line format without a declaration, or, for a tree that holds an element after text,
// blanks where the framework's writer would break the line.
juce::XmlElement::TextFormat oneLineFormat (const juce::XmlElement& element)
{
    auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    if (hasElementAfterText (element))
    {
        format.newLineChars = "";
        format.lineWrapLength = std::numeric_limits<int>::max();
    }
    return format;
}
} // namespace

juce::String oneLineXmlText (const juce::XmlElement& element)
{
    return element.toString (oneLineFormat (element));
}

void stateBlobOfXml (const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (static_cast<int> (kBlobMagic));
        out.writeInt (0);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
        root.writeTo (out, oneLineFormat (root));
        out.writeByte (0);
    }
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (destination.getSize() - 9));
    std::memcpy (static_cast<char*> (destination.getData()) + 4, &length, sizeof (length));
}

std::unique_ptr<juce::XmlElement> parseSafeXmlFile (const juce::File& file, const platform::ReadCap& cap)
{
    juce::String text;
    if (platform::readWholeText (file, cap, text) != platform::ReadRefusal::none)
        return nullptr;
    return parseSafeXml (text);
}

std::unique_ptr<juce::XmlElement> parseStateBlobXml (const void* data, size_t numBytes, const XmlKeptElement* shape)
{
    if (data == nullptr || numBytes <= kBlobHeaderBytes)
        return nullptr;
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBlobMagic)
        return nullptr;

    const uint64_t textBytes = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (textBytes == 0 || textBytes > static_cast<uint64_t> (std::numeric_limits<int>::max())
        || static_cast<uint64_t> (numBytes) < kBlobHeaderBytes + textBytes + 1)
        return nullptr;

    return parseSafeXmlOnePass (bytes + kBlobHeaderBytes, static_cast<size_t> (textBytes), shape);
}
} // namespace quav::state
