#include "browser/SampleTypesReader.h"

#include "platform/StreamedFileReads.h"
#include "state/OnePassXml.h"
#include "state/SafeXml.h"

#include <new>
#include <string>

namespace quav
{
namespace
{
enum class Step
{
    ok,
    damaged,
    failed // the read of the file failed part way
};

// Walks the text of the document a byte at a time. It checks only what it needs to find
// where each element below the root ends; each element is then judged and parsed on its
// own by the gate every outside text passes, so the document as a whole is taken exactly
// as that gate and the framework's parser take it.
class ElementScanner
{
public:
    explicit ElementScanner (platform::StreamedFileRead& source)
        : in (source)
    {
    }

    Step readDocument (SampleTypeEntries& entries)
    {
        skipByteOrderMark();
        // Before the root: blanks, the XML declaration, processing instructions, comments.
        for (;;)
        {
            char c = 0;
            if (! nextNonBlank (c))
                return endOfText();
            if (c != '<')
                return Step::damaged;
            if (! next (c))
                return endOfText();
            if (c == '?')
            {
                if (const auto step = skipPast ("?>"); step != Step::ok)
                    return step;
                continue;
            }
            if (c == '!')
            {
                // A comment; a document type declaration is what the gate refuses.
                if (const auto step = expect ("--"); step != Step::ok)
                    return step;
                if (const auto step = skipPast ("-->"); step != Step::ok)
                    return step;
                continue;
            }
            pending = c;
            havePending = true;
            break;
        }

        // The root's start tag: its name and attributes say nothing to the library.
        element.clear();
        bool rootIsEmpty = false;
        if (const auto step = captureTag (rootIsEmpty); step != Step::ok)
            return step;
        if (rootIsEmpty)
            return Step::ok;
        return readChildren (entries);
    }

private:
    Step readChildren (SampleTypeEntries& entries)
    {
        for (;;)
        {
            char c = 0;
            if (! next (c))
                return endOfText(); // the root never ends: cut short
            if (c == '\0')
                return Step::damaged;
            if (c != '<')
            {
                // Text between elements says nothing.
                if (! skipRun ("<"))
                    return endOfText();
                continue;
            }
            if (! next (c))
                return endOfText();
            if (c == '/')
                return skipPast (">"); // the root's end: what follows is not read, as by the parser
            if (c == '?')
            {
                if (const auto step = skipPast ("?>"); step != Step::ok)
                    return step;
                continue;
            }
            element.assign (1, '<');
            element += c;
            if (c == '!')
            {
                if (const auto step = captureDeclaration(); step != Step::ok)
                    return step;
                continue;
            }
            if (const auto step = captureElement(); step != Step::ok)
                return step;
            // An element that is not UTF-8 (a path named in Latin-1) is read as a whole
            // file that is not UTF-8 is read; the elements around it stay as they are.
            const auto parsed = state::parseSafeXmlOnePass (element.data(), element.size());
            if (parsed == nullptr)
                return Step::damaged;
            readSampleTypeElement (*parsed, entries);
        }
    }

    // A comment or CDATA section (its "<!" already in `element`); anything else is a
    // declaration the gate refuses.
    Step captureDeclaration()
    {
        char c = 0;
        if (! next (c))
            return endOfText();
        element += c;
        if (c == '-')
        {
            if (! next (c))
                return endOfText();
            element += c;
            return c == '-' ? capturePast ("-->") : Step::damaged;
        }
        if (c == '[')
        {
            for (const char expected : std::string ("CDATA["))
            {
                if (! next (c))
                    return endOfText();
                if (c != expected)
                    return Step::damaged;
                element += c;
            }
            return capturePast ("]]>");
        }
        return Step::damaged;
    }

    // The rest of an element whose "<" and first character are in `element`, down to the
    // end of its end tag.
    Step captureElement()
    {
        bool empty = false;
        if (const auto step = captureTag (empty); step != Step::ok)
            return step;
        int depth = empty ? 0 : 1;
        while (depth > 0)
        {
            if (! captureRun ("<"))
                return endOfText();
            char c = 0;
            if (! capture (c))
                return endOfText();
            if (c == '\0' || element.size() > kMaxSampleTypesElementBytes)
                return Step::damaged;
            if (c != '<')
                continue;
            if (! capture (c))
                return endOfText();
            if (c == '/')
            {
                if (const auto step = capturePast (">"); step != Step::ok)
                    return step;
                --depth;
            }
            else if (c == '?')
            {
                if (const auto step = capturePast ("?>"); step != Step::ok)
                    return step;
            }
            else if (c == '!')
            {
                if (const auto step = captureDeclaration(); step != Step::ok)
                    return step;
            }
            else
            {
                if (const auto step = captureTag (empty); step != Step::ok)
                    return step;
                // Deeper than the gate allows: refused there, and no need to keep reading.
                if (! empty && ++depth > state::kMaxXmlNesting)
                    return Step::damaged;
            }
        }
        return Step::ok;
    }

    // To the ">" that ends a start tag (quoted attribute values may hold one); `empty`
    // tells whether it ended "/>".
    Step captureTag (bool& empty)
    {
        char quote = 0;
        char previous = 0;
        for (;;)
        {
            const auto before = element.size();
            if (! captureRun (quote == '"' ? "\"" : quote == '\'' ? "'" : "\"'<>"))
                return endOfText();
            if (element.size() > before)
                previous = element.back();
            char c = 0;
            if (! capture (c))
                return endOfText();
            if (c == '\0' || element.size() > kMaxSampleTypesElementBytes)
                return Step::damaged;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                empty = previous == '/';
                return Step::ok;
            }
            else if (c == '<')
            {
                // The parser skips comments and processing instructions inside a tag too;
                // a ">" within one does not end the tag.
                if (const auto step = captureTagComment(); step != Step::ok)
                    return step;
                c = 0;
            }
            previous = c;
        }
    }

    // After a "<" inside a start tag: a comment or processing instruction is taken whole;
    // anything else is left for the parse to judge.
    Step captureTagComment()
    {
        char c = 0;
        if (! capture (c))
            return endOfText();
        if (c == '?')
            return capturePast ("?>");
        if (c != '!')
            return c == '\0' ? Step::damaged : Step::ok;
        for (int dash = 0; dash < 2; ++dash)
        {
            if (! capture (c))
                return endOfText();
            if (c != '-')
                return c == '\0' ? Step::damaged : Step::ok;
        }
        return capturePast ("-->");
    }

    // Down to the end marker, matched only in what follows its opening one: "<!-->" and
    // "<?>" are not yet closed, as the framework's parser reads them.
    Step capturePast (const char* end)
    {
        const std::string ending (end);
        const size_t from = element.size();
        for (;;)
        {
            // Every end marker ends in ">": only there can one have been completed.
            if (! captureRun (">"))
                return endOfText();
            char c = 0;
            if (! capture (c))
                return endOfText();
            if (c == '\0' || element.size() > kMaxSampleTypesElementBytes)
                return Step::damaged;
            if (element.size() - from >= ending.size() &&
                element.compare (element.size() - ending.size(), ending.size(), ending) == 0)
                return Step::ok;
        }
    }

    // Outside any element, nothing is kept: only the last few bytes, to find the end.
    Step skipPast (const char* end)
    {
        const std::string ending (end);
        std::string tail;
        for (;;)
        {
            char c = 0;
            if (! next (c))
                return endOfText();
            if (c == '\0')
                return Step::damaged;
            tail += c;
            if (tail.size() > ending.size())
                tail.erase (0, 1);
            if (tail == ending)
                return Step::ok;
        }
    }

    Step expect (const char* text)
    {
        for (const char* t = text; *t != 0; ++t)
        {
            char c = 0;
            if (! next (c))
                return endOfText();
            if (c != *t)
                return Step::damaged;
        }
        return Step::ok;
    }

    void skipByteOrderMark()
    {
        char c = 0;
        if (! next (c))
            return;
        if ((unsigned char)c != 0xef)
        {
            pending = c;
            havePending = true;
            return;
        }
        // Only the UTF-8 mark is skipped; two more bytes of it must follow.
        char b = 0, d = 0;
        if (! next (b) || ! next (d) || (unsigned char)b != 0xbb || (unsigned char)d != 0xbf)
            brokenMark = true;
    }

    bool nextNonBlank (char& c)
    {
        while (next (c))
            if (! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char)c))
                return true;
        return false;
    }

    bool next (char& c)
    {
        if (brokenMark)
            return false;
        if (havePending)
        {
            havePending = false;
            c = pending;
            return true;
        }
        return in.next (c);
    }

    bool skipRun (const char* stops)
    {
        if (brokenMark)
            return false;
        return havePending || in.takeUntil (nullptr, stops, 0);
    }

    // Takes the bytes before the next zero byte or byte of `stops` into the element, as
    // capture() would one by one.
    bool captureRun (const char* stops)
    {
        if (brokenMark)
            return false;
        if (havePending)
            return true; // the byte held back goes first, through capture()
        return in.takeUntil (&element, stops, kMaxSampleTypesElementBytes);
    }

    bool capture (char& c)
    {
        if (! next (c))
            return false;
        element += c;
        return true;
    }

    // The text ended where it may not: cut short, or the read failed there.
    Step endOfText() const { return in.failed() ? Step::failed : Step::damaged; }

    platform::StreamedFileRead& in;
    std::string element;
    char pending = 0;
    bool havePending = false;
    bool brokenMark = false;
};
} // namespace

SampleTypesFileRead readSampleTypesFile (const juce::File& file, SampleTypeEntries& entries)
{
    SampleTypesFileRead result;
    platform::StreamedFileRead in;
    result.refusal = in.open (file);
    if (result.refusal != platform::ReadRefusal::none)
        return result;

    SampleTypeEntries read;
    Step step = Step::failed;
    try
    {
        step = ElementScanner (in).readDocument (read);
    }
    catch (const std::bad_alloc&)
    {
        // Memory short now says nothing about the file.
        step = Step::failed;
    }
    if (step == Step::failed)
        result.refusal = platform::ReadRefusal::unreadable;
    result.damaged = step == Step::damaged;
    if (! result.ok())
        return result;
    if (entries.empty())
        entries.swap (read);
    else
        for (auto& [path, entry] : read)
            entries[path] = entry;
    return result;
}
} // namespace quav
