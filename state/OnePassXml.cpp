#include "state/OnePassXml.h"

#include "state/SafeXml.h"
#include "state/XmlElementAccess.h"
#include "state/XmlNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quav::state
{
namespace
{
using CharPointer = juce::String::CharPointerType;
using juce::CharacterFunctions;
using juce::CharPointer_ASCII;
using juce::juce_wchar;

// The characters the framework's parser takes into tag and attribute names.
bool isIdentifierChar (juce_wchar c) noexcept
{
    static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };
    if ((int)c < (int)juce::numElementsInArray (legalChars) * 32)
        return (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0;
    return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// What the framework's compareIgnoreCaseUpTo (p, name, length) == 0 says, for a lower-case
// ASCII name: ASCII in a few instructions a character, where the framework asks the C
// library's towupper for each (most of the time of a value dense with entities). From the
// first character beyond ASCII on, the framework's own comparison decides: under some
// locales one upper-cases to an ASCII letter.
bool matchesIgnoringCase (CharPointer p, const char* name, int length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (p.getAddress());
    for (int i = 0; i < length; ++i)
    {
        const auto b = bytes[i];
        if (b >= 0x80)
            return p.compareIgnoreCaseUpTo (CharPointer_ASCII (name), length) == 0;
        const auto lower = b >= 'A' && b <= 'Z' ? (unsigned char)(b + ('a' - 'A')) : b;
        if (lower != (unsigned char)name[i])
            return false;
    }
    return true;
}

// The same for a name given in any case, its letters ASCII: the framework's
// equalsIgnoreCase over the first `length` characters.
bool matchesIgnoringCaseAscii (CharPointer p, const char* name, int length) noexcept
{
    char lower[64];
    if (length > (int)sizeof (lower))
        return p.compareIgnoreCaseUpTo (CharPointer_ASCII (name), length) == 0;
    for (int i = 0; i < length; ++i)
    {
        const auto c = (unsigned char)name[i];
        lower[i] = (char)(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return matchesIgnoringCase (p, lower, length);
}

CharPointer findEndOfToken (CharPointer p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;
    return p;
}

juce::String fromBytes (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

void appendBytes (std::string& bytes, const juce::String& text)
{
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The framework's parser (without document type declarations), step for step. Values
// are built in a byte buffer that grows by doubling, where the framework copies the whole
// value at every entity; the ";" that ends an entity is looked for once per stretch of text
// (remembered until it is passed), where the framework looks through the rest of the text
// at every "&".
class Parser
{
public:
    Parser (XmlValueWork* w, XmlNameTable& table, const XmlKeptElement* keptShape)
        : work (w)
        , names (table)
        , shape (keptShape)
    {
    }

    std::unique_ptr<juce::XmlElement> parseDocument (CharPointer text)
    {
        setInput (text);
        if (text.isEmpty() || ! parseHeader())
            return nullptr;
        if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return nullptr;
        std::unique_ptr<juce::XmlElement> result (readNextElement (true));
        if (refused || errorOccurred || result == nullptr)
            return nullptr;
        names.attachAll();
        return result;
    }

private:
    // Where the next ";" lies in the text being read: from `from` on, at `at` (nullptr:
    // nowhere before the text's end).
    struct Semicolon
    {
        const char* from = nullptr;
        const char* at = nullptr;
        const char* end = nullptr;
    };

    void setInput (CharPointer text)
    {
        input = text;
        semicolon = { nullptr, nullptr, text.getAddress() + std::strlen (text.getAddress()) };
    }

    // The framework's indexOf (';') from `input`, in characters, or -1.
    int indexOfSemicolon()
    {
        const char* here = input.getAddress();
        if (semicolon.from == nullptr || here < semicolon.from || (semicolon.at != nullptr && here > semicolon.at))
        {
            semicolon.from = here;
            semicolon.at = here < semicolon.end
                               ? static_cast<const char*> (std::memchr (here, ';', (size_t)(semicolon.end - here)))
                               : nullptr;
        }
        if (semicolon.at == nullptr)
            return -1;
        // A ";" is never inside a character, so the character walk stops on it.
        int count = 0;
        for (auto p = input; p.getAddress() < semicolon.at; ++count)
            p.getAndAdvance();
        return count;
    }

    void setLastError (bool carryOn) noexcept { errorOccurred = ! carryOn; }

    // Ends the read for good: unlike the framework's errors, which a later entity may
    // clear, nothing read after this brings the document back.
    void refuse() noexcept
    {
        refused = true;
        errorOccurred = true;
        outOfData = true;
    }

    juce_wchar readNextChar() noexcept
    {
        auto c = input.getAndAdvance();
        if (c == 0)
        {
            outOfData = true;
            --input;
        }
        return c;
    }

    bool parseHeader()
    {
        skipNextWhiteSpace();
        if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            auto headerEnd = CharacterFunctions::find (input, CharPointer_ASCII ("?>"));
            if (headerEnd.isEmpty())
                return false;
            input = headerEnd + 2;
            skipNextWhiteSpace();
        }
        return true;
    }

    void skipNextWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();
            if (input.isEmpty())
            {
                outOfData = true;
                break;
            }
            if (*input == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    auto closeComment = input.indexOf (CharPointer_ASCII ("-->"));
                    if (closeComment < 0)
                    {
                        outOfData = true;
                        break;
                    }
                    input += closeComment + 3;
                    continue;
                }
                if (input[1] == '?')
                {
                    input += 2;
                    auto closeBracket = input.indexOf (CharPointer_ASCII ("?>"));
                    if (closeBracket < 0)
                    {
                        outOfData = true;
                        break;
                    }
                    input += closeBracket + 2;
                    continue;
                }
            }
            break;
        }
    }

    // The value whose attribute values are being read: the document element's own, or
    // that of the element directly inside it that holds them.
    std::uint64_t* workFor (const juce::XmlElement* node)
    {
        if (work == nullptr)
            return nullptr;
        if (level == 0)
            return &work->ofDocumentElement;
        if (level == 1)
            return &work->ofChildren[node];
        return workSink;
    }

    // Whether the element at `level` whose tag runs from `start` to `end` is built, and the
    // entry of the shape its children are judged by (nullptr: none of them is built).
    bool decideBuilt (const char* start, const char* end)
    {
        const auto length = static_cast<int> (end - start);
        const bool ascii = std::all_of (start, end, [] (char c) { return (unsigned char)c < 0x80; });
        // A name beyond ASCII goes to the framework's comparison, which the readers use.
        const auto named = [&] (const char* tag)
        {
            return ascii
                       ? (int)std::strlen (tag) == length && matchesIgnoringCaseAscii (CharPointer (start), tag, length)
                       : juce::String (CharPointer (start), CharPointer (end)).equalsIgnoreCase (tag);
        };
        auto& here = shapeAt[static_cast<size_t> (level)];
        here = {};
        if (shape == nullptr)
            return true;
        if (level == 0)
        {
            if (! named (shape->tag))
            {
                // Another document altogether: nothing after its tag is worth reading.
                refuse();
                return false;
            }
            here.kept = shape;
            return true;
        }
        auto& parent = shapeAt[static_cast<size_t> (level - 1)];
        if (parent.kept == nullptr)
            return false;
        for (int i = 0; i < parent.kept->numKept && i < 64; ++i)
        {
            const auto& entry = parent.kept->kept[i];
            if (! named (entry.tag))
                continue;
            const auto bit = std::uint64_t { 1 } << i;
            const bool first = (parent.builtFirstOnly & bit) == 0;
            if (entry.firstOnly && ! first)
                return false;
            parent.builtFirstOnly |= bit;
            here.kept = &entry;
            here.indexJudged = ! first && entry.keepIndex != nullptr;
            return true;
        }
        return false;
    }

    // At the end of a start tag: an element whose entry keeps only some indices is let go
    // when its index is not one of them, and what is inside it is read as unkept.
    void judgeIndex (std::unique_ptr<juce::XmlElement>& node, bool& build)
    {
        auto& here = shapeAt[static_cast<size_t> (level)];
        if (node == nullptr || ! here.indexJudged)
            return;
        if (here.kept->keepIndex (indexSeen ? &indexValue : nullptr))
            return;
        names.dropLast (node.get());
        node.reset();
        build = false;
        workSink = nullptr;
        here.kept = nullptr;
    }

    // Reads one element; nullptr with `skipped` set when it was read but, by the shape, not
    // built.
    juce::XmlElement* readNextElement (bool alsoParseSubElements)
    {
        skipped = false;
        skipNextWhiteSpace();
        if (outOfData || *input != '<')
            return nullptr;

        // The reader bounds its own nesting: an element deeper than the limit ends the
        // read before it recurses, whatever a scan in front of it made of the text.
        if (level >= kMaxXmlNesting)
        {
            refuse();
            return nullptr;
        }

        ++input;
        auto endOfToken = findEndOfToken (input);
        if (endOfToken == input)
        {
            // no tag name - but allow for a gap after the '<' before giving an error
            skipNextWhiteSpace();
            endOfToken = findEndOfToken (input);
            if (endOfToken == input)
            {
                setLastError (false);
                return nullptr;
            }
        }

        bool build = decideBuilt (input.getAddress(), endOfToken.getAddress());
        indexSeen = false;
        if (refused)
            return nullptr;
        std::unique_ptr<juce::XmlElement> node;
        if (build)
            node = names.newElement (names.idOf (input.getAddress(), endOfToken.getAddress()));
        input = endOfToken;
        workSink = build ? workFor (node.get()) : nullptr;
        const auto done = [&]
        {
            skipped = ! build;
            return node.release();
        };

        for (;;)
        {
            skipNextWhiteSpace();
            auto c = *input;
            if (c == '/' && input[1] == '>')
            {
                input += 2;
                judgeIndex (node, build);
                break;
            }
            if (c == '>')
            {
                ++input;
                judgeIndex (node, build);
                if (alsoParseSubElements)
                    readChildElements (node.get());
                break;
            }
            if (isIdentifierChar (c))
            {
                auto attNameEnd = findEndOfToken (input);
                if (attNameEnd != input)
                {
                    auto attNameStart = input;
                    input = attNameEnd;
                    skipNextWhiteSpace();
                    if (readNextChar() == '=')
                    {
                        skipNextWhiteSpace();
                        auto nextChar = *input;
                        if (nextChar == '"' || nextChar == '\'')
                        {
                            if (! build)
                            {
                                const juce::ScopedValueSetter<bool> notKept (buildingValue, false);
                                readQuotedString();
                                continue;
                            }
                            const auto name = names.idOf (attNameStart.getAddress(), attNameEnd.getAddress());
                            auto value = readQuotedString();
                            // Of attributes sharing a name the first counts, as it is the one kept.
                            if (! indexSeen && attNameEnd.getAddress() - attNameStart.getAddress() == 5 &&
                                std::memcmp (attNameStart.getAddress(), "index", 5) == 0)
                            {
                                indexSeen = true;
                                indexValue = value;
                            }
                            names.addAttribute (name, std::move (value));
                            continue;
                        }
                    }
                    else
                    {
                        setLastError (false);
                        return done();
                    }
                }
            }
            else if (! outOfData)
            {
                setLastError (false);
            }
            // The framework takes a text that ends inside a start tag ("<TRACK volume=\"0.5\"
            // pan=") for a whole element with the attributes it read: a file or chunk cut
            // there would load as a partial state.
            if (outOfData)
                refuse();
            break;
        }
        return done();
    }

    // Children go straight to the end of the parent's list, as the framework's parser puts
    // them (addChildElement would walk the list every time). A parent that is not built
    // takes none.
    class Children
    {
    public:
        explicit Children (juce::XmlElement* parent) noexcept
        {
            if (parent != nullptr)
                appender.emplace (*parent);
        }
        void append (juce::XmlElement* child) noexcept
        {
            if (appender.has_value())
                appender->append (child);
            else
                delete child;
        }

    private:
        std::optional<ChildAppender> appender;
    };

    void readChildElements (juce::XmlElement* parent)
    {
        Children children (parent);
        ++level;
        readChildElementsInto (children);
        --level;
    }

    void readChildElementsInto (Children& children)
    {
        for (;;)
        {
            auto preWhitespaceInput = input;
            skipNextWhiteSpace();
            if (outOfData)
            {
                setLastError (false);
                break;
            }

            if (*input == '<')
            {
                auto c1 = input[1];
                if (c1 == '/')
                {
                    auto closeTag = input.indexOf ((juce_wchar)'>');
                    if (closeTag >= 0)
                        input += closeTag + 1;
                    break;
                }
                if (c1 == '!' && CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    input += 9;
                    auto inputStart = input;
                    for (;;)
                    {
                        auto c0 = *input;
                        if (c0 == 0)
                        {
                            setLastError (false);
                            outOfData = true;
                            break;
                        }
                        if (c0 == ']' && input[1] == ']' && input[2] == '>')
                        {
                            if (shape == nullptr)
                                children.append (
                                    juce::XmlElement::createTextElement (juce::String (inputStart, input)));
                            input += 3;
                            break;
                        }
                        ++input;
                    }
                }
                else
                {
                    if (auto* n = readNextElement (true))
                        children.append (n);
                    else if (! skipped)
                        break;
                }
            }
            else
            {
                input = preWhitespaceInput; // roll back to include the leading whitespace
                const auto blockStart = input.getAddress();
                if (! readCharacterBlock (children))
                    return;
                // A processing instruction followed by text: the framework skips the
                // instruction, rolls back to it for the text, reads nothing there and
                // starts again, for ever. Such a text is refused here.
                if (input.getAddress() == blockStart)
                {
                    setLastError (false);
                    outOfData = true;
                    break;
                }
            }
        }
    }

    // False when the text ended inside it. Under a shape no text is built: no reader of a
    // shaped document looks at any.
    bool readCharacterBlock (Children& children)
    {
        juce::MemoryOutputStream textElementContent;
        bool contentShouldBeUsed = false;
        const bool keepText = shape == nullptr;

        for (;;)
        {
            auto c = *input;
            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    auto closeComment = input.indexOf (CharPointer_ASCII ("-->"));
                    if (closeComment < 0)
                    {
                        setLastError (false);
                        outOfData = true;
                        return false;
                    }
                    input += closeComment + 3;
                    continue;
                }
                break;
            }
            if (c == 0)
            {
                setLastError (false);
                outOfData = true;
                return false;
            }
            if (c == '&')
            {
                entityBytes.clear();
                readEntity (entityBytes);
                if (entityBytes.size() <= 1)
                {
                    // One character or none, which is what entities mostly give.
                    if (! entityBytes.empty())
                    {
                        if (keepText)
                            textElementContent.writeByte (entityBytes[0]);
                        contentShouldBeUsed =
                            contentShouldBeUsed || ! CharacterFunctions::isWhitespace (entityBytes[0]);
                    }
                    continue;
                }
                const auto entity = fromBytes (entityBytes);
                if (entity.startsWithChar ('<') && entity[1] != 0)
                {
                    // An entity the parser does not know stands for its own name, and
                    // one that starts with "<" is read as elements.
                    const auto oldInput = input;
                    const auto oldSemicolon = semicolon;
                    const auto oldOutOfData = outOfData;
                    setInput (entity.getCharPointer());
                    outOfData = false;
                    for (;;)
                    {
                        if (auto* n = readNextElement (true))
                            children.append (n);
                        else if (! skipped)
                            break;
                    }
                    input = oldInput;
                    semicolon = oldSemicolon;
                    outOfData = oldOutOfData;
                }
                else
                {
                    if (keepText)
                        textElementContent << entity;
                    contentShouldBeUsed = contentShouldBeUsed || entity.containsNonWhitespaceChars();
                }
            }
            else
            {
                for (;; ++input)
                {
                    auto nextChar = *input;
                    if (nextChar == '\r')
                    {
                        nextChar = '\n';
                        if (input[1] == '\n')
                            continue;
                    }
                    if (nextChar == '<' || nextChar == '&')
                        break;
                    if (nextChar == 0)
                    {
                        setLastError (false);
                        outOfData = true;
                        return false;
                    }
                    if (keepText)
                        textElementContent.appendUTF8Char (nextChar);
                    contentShouldBeUsed = contentShouldBeUsed || ! CharacterFunctions::isWhitespace (nextChar);
                }
            }
        }

        if (contentShouldBeUsed && keepText)
            children.append (juce::XmlElement::createTextElement (textElementContent.toUTF8()));
        return true;
    }

    juce::String readQuotedString()
    {
        const juce::ScopedValueSetter<bool> counting (readingValue, true);
        auto quote = readNextChar();

        // Most values hold no entity: made in one piece from the text, as the framework
        // makes them. The quote, "&" and the end are single bytes that no byte of a longer
        // character equals.
        const char* const start = input.getAddress();
        const char stops[] = { (char)quote, '&', 0 };
        const char* const end = start + std::strcspn (start, stops);
        if (*end == (char)quote)
        {
            input = CharPointer (end + 1);
            if (end == start || ! buildingValue)
                return {};
            if (workSink != nullptr)
                *workSink += (std::uint64_t) (end - start);
            return juce::String (CharPointer (start), CharPointer (end));
        }

        // Otherwise step by step from the start, as the framework's parser goes.
        std::string bytes;
        while (! outOfData)
        {
            auto c = readNextChar();
            if (c == quote)
                break;
            --input;
            if (c == '&')
            {
                readEntity (bytes);
            }
            else
            {
                auto start = input;
                for (;;)
                {
                    auto character = *input;
                    if (character == quote)
                    {
                        appendRun (bytes, start);
                        ++input;
                        return fromBytes (bytes);
                    }
                    if (character == '&')
                    {
                        appendRun (bytes, start);
                        break;
                    }
                    if (character == 0)
                    {
                        setLastError (false);
                        outOfData = true;
                        break;
                    }
                    ++input;
                }
            }
        }
        return fromBytes (bytes);
    }

    // Each piece the framework adds to a value copies all of it.
    void countAppend (const std::string& bytes)
    {
        if (readingValue && workSink != nullptr)
            *workSink += bytes.size();
    }

    void appendRun (std::string& bytes, CharPointer start)
    {
        if (input.getAddress() == start.getAddress())
            return;
        bytes.append (start.getAddress(), (size_t)(input.getAddress() - start.getAddress()));
        countAppend (bytes);
    }

    // As the framework appends one character (nothing for 0, its own UTF-8 for the rest).
    void appendChar (std::string& bytes, juce_wchar c)
    {
        if (c > 0 && c < 0x80)
        {
            bytes.push_back ((char)c);
        }
        else
        {
            juce::String one;
            one << c;
            appendBytes (bytes, one);
        }
        countAppend (bytes);
    }

    void readEntity (std::string& result)
    {
        ++input; // skip over the ampersand

        // The five the framework knows, in the order it tries them, any case.
        static constexpr struct
        {
            const char* name; // with its ";"
            int length;
            char stands;
        } known[] = {
            { "amp;", 4, '&' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' }, { "lt;", 3, '<' }, { "gt;", 3, '>' }
        };
        for (const auto& entity : known)
        {
            if (matchesIgnoringCase (input, entity.name, entity.length))
            {
                input += entity.length;
                appendChar (result, entity.stands);
                return;
            }
        }

        if (*input == '#')
        {
            readCharacterReference (result);
        }
        else
        {
            auto entityNameStart = input;
            auto closingSemiColon = indexOfSemicolon();
            if (closingSemiColon < 0)
            {
                outOfData = true;
                appendChar (result, '&');
            }
            else
            {
                input += closingSemiColon + 1;
                // Without a document type declaration no entity but the five is known:
                // the framework gives the name itself.
                setLastError (true);
                appendBytes (result, juce::String (entityNameStart, (size_t)closingSemiColon));
                countAppend (result);
            }
        }
    }

    void readCharacterReference (std::string& result)
    {
        int64_t charCode = 0;
        ++input;

        if (*input == 'x' || *input == 'X')
        {
            ++input;
            int numChars = 0;
            while (input[0] != ';')
            {
                auto hexValue = CharacterFunctions::getHexDigitValue (input[0]);
                if (hexValue < 0 || ++numChars > 8)
                {
                    setLastError (true);
                    break;
                }
                charCode = (charCode << 4) | hexValue;
                ++input;
            }
            // The framework steps over whatever stopped it, even the text's end (and then
            // reads beyond it); here the end stays the end.
            if (! input.isEmpty())
                ++input;
        }
        else if (input[0] >= '0' && input[0] <= '9')
        {
            int numChars = 0;
            for (;;)
            {
                const auto firstChar = input[0];
                if (firstChar == 0)
                {
                    setLastError (true);
                    return;
                }
                if (firstChar == ';')
                    break;
                if (++numChars > 12)
                {
                    setLastError (true);
                    break;
                }
                charCode = charCode * 10 + ((int)firstChar - '0');
                ++input;
            }
            ++input;
        }
        else
        {
            setLastError (true);
            appendChar (result, '&');
            return;
        }

        appendChar (result, (juce_wchar)charCode);
    }

    XmlValueWork* work;
    std::uint64_t* workSink = nullptr;
    int level = 0;
    CharPointer input { nullptr };
    Semicolon semicolon;
    bool outOfData = false;
    bool errorOccurred = false;
    bool readingValue = false;
    bool refused = false;
    // The last readNextElement read an element that the shape leaves unbuilt.
    bool skipped = false;
    bool buildingValue = true;
    std::string entityBytes;
    XmlNameTable& names;
    const XmlKeptElement* shape;
    // Per level: the shape entry whose children are built there, and which of its
    // first-only entries have been built already.
    struct ShapeLevel
    {
        const XmlKeptElement* kept = nullptr;
        // Which entries have had an element built among these siblings.
        std::uint64_t builtFirstOnly = 0;
        // The element here is built only if its entry accepts its index.
        bool indexJudged = false;
    };
    // The `index` attribute of the start tag being read.
    bool indexSeen = false;
    juce::String indexValue;
    std::array<ShapeLevel, kMaxXmlNesting + 1> shapeAt {};
};

// The names of documents read one after another on a thread (the sample type database,
// element by element) go through one table, which keeps its memory between them.
XmlNameTable& namesForThisThread()
{
    thread_local XmlNameTable table;
    table.reset();
    return table;
}

std::unique_ptr<juce::XmlElement> parseWalkable (const juce::String& walkable, XmlValueWork* work, bool gated,
                                                 const XmlKeptElement* shape = nullptr)
{
    if (work != nullptr)
        *work = {};
    if (gated && (walkable.isEmpty() || ! isSafeXmlText (walkable)))
        return nullptr;
    return Parser (work, namesForThisThread(), shape).parseDocument (walkable.getCharPointer());
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlOnePass (const juce::String& text, XmlValueWork* work)
{
    return parseWalkable (walkableXmlText (text), work, false);
}

std::unique_ptr<juce::XmlElement> parseSafeXmlOnePass (const juce::String& text, XmlValueWork* work)
{
    return parseWalkable (walkableXmlText (text), work, true);
}

std::unique_ptr<juce::XmlElement> parseSafeXmlOnePass (const char* bytes, size_t numBytes, const XmlKeptElement* shape)
{
    if (shape != nullptr && bytes != nullptr && opensWithOtherRoot (bytes, numBytes, shape->tag))
        return nullptr;
    return parseWalkable (walkableXmlText (bytes, numBytes), nullptr, true, shape);
}

bool opensWithOtherRoot (const char* bytes, size_t numBytes, const char* tag) noexcept
{
    // The parser's own way to the document element (declaration, blanks, comments,
    // processing instructions, then "<" and the name), over bytes that are ASCII up to the
    // name's end: there the text reads alike whether it is UTF-8 or taken byte by byte.
    numBytes = ::strnlen (bytes, numBytes);
    const std::string_view text (bytes, numBytes);
    size_t at = 0;
    const auto isBlank = [] (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (;;)
    {
        while (at < numBytes && isBlank (text[at]))
            ++at;
        if (at >= numBytes || static_cast<unsigned char> (text[at]) >= 0x80 || text[at] != '<')
            return false;
        size_t close = std::string_view::npos;
        if (text.compare (at, 4, "<!--") == 0)
            close = text.find ("-->", at + 4), close = close == std::string_view::npos ? close : close + 3;
        else if (text.compare (at, 2, "<?") == 0)
            close = text.find ("?>", at + 2), close = close == std::string_view::npos ? close : close + 2;
        else
            break;
        if (close == std::string_view::npos)
            return false;
        at = close;
    }
    ++at; // the "<"
    const auto nameStart = at;
    while (at < numBytes && static_cast<unsigned char> (text[at]) < 0x80 &&
           isIdentifierChar ((juce_wchar)(unsigned char)text[at]))
        ++at;
    // A name that may go on beyond ASCII, runs to the end, or is missing: the whole read decides.
    if (at == nameStart || at >= numBytes || static_cast<unsigned char> (text[at]) >= 0x80)
        return false;
    const auto length = static_cast<int> (at - nameStart);
    return ! ((int)std::strlen (tag) == length &&
              matchesIgnoringCaseAscii (CharPointer (bytes + nameStart), tag, length));
}
} // namespace quav::state
