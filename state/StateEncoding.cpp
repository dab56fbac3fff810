/*
 * Turns numbers, flags, step lists, lock lists and automation lanes into the attribute text of the
 * state XML, and reads them back. Scalars go through formatReal, formatFixed, readInt and
 * readFloat; the list formats are built on these with ',', ';' and ':' as separators, which also
 * end a number, so most lists are read in place without cutting out strings. Writers collect into
 * a TextBuilder, while parsers hand each accepted entry to a callback and skip malformed ones. The
 * functions keep no state between calls, so what is stored and in which order is up to the caller.
 */
#include "StateEncoding.h"

#include "processor/ParamTables.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace quav::state
{
namespace
{
// Four bytes for each cell, the size of the 32-bit float that encodeLaneBlob copies.
constexpr int kLaneBlobBytes = kLaneCells * 4;

// Fixed-point text as the framework's String (double, decimals) prints it (the C locale's
// "%.*f"), into a buffer: a state holds tens of thousands of these, and the framework goes
// through a stream and a locale for each. Returns the length, or 0 when it does not fit.
size_t putFixed (char* buffer, size_t size, double value, int decimals) noexcept
{
    // to_chars would print words for infinity and NaN; returning 0 instead sends the callers to
    // the framework's own printing.
    if (! std::isfinite (value))
        return 0;
    const auto result = std::to_chars (buffer, buffer + size, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? static_cast<size_t> (result.ptr - buffer) : 0;
}

// The framework's shortening of a printed real: trailing zeros of the fraction go (one
// stays after the point), and so do an exponent's "+" and leading zeros, or an exponent of
// zero as a whole. Kept step for step, so that a saved state reads as it always has.
std::string_view reduceRealText (std::string_view in, char* out) noexcept
{
    // The scan runs from the last character towards the point and only moves four marks:
    // [trimStart, trimEnd) is the run of fraction zeros to drop, [exponentTrimStart,
    // exponentTrimEnd) the part of the exponent to drop. All start at the end, which means nothing
    // to drop. For "1.000000000000000e+06" they end at 3, 17, 18 and 20, leaving "1.0", "e" and
    // "6": "1.0e6".
    const size_t end = in.size();
    size_t trimStart = end, trimEnd = end, exponentTrimStart = end, exponentTrimEnd = end;
    char currentChar = 0;

    // Index 0 is never looked at: it holds a sign or the first digit, neither of which can be
    // dropped.
    for (size_t c = end; c-- > 1;)
    {
        currentChar = in[c];
        // Only zeros that touch the run found so far extend it, so the zero inside "1.05" stays.
        if (currentChar == '0' && c + 1 == trimStart)
        {
            --trimStart;
        }
        else if (currentChar == '.')
        {
            // The run reached the point, so one zero is given back: "2.0" stays "2.0" and does not
            // become "2.".
            if (trimStart == c + 1 && trimStart != end && in[trimStart] == '0')
                ++trimStart;
            break;
        }
        else if (currentChar == 'e' || currentChar == 'E')
        {
            // A '-' is stepped over before the mark is set and so is kept, while a '+' falls
            // inside the dropped range: "e-06" becomes "e-6" and "e+06" becomes "e6".
            auto next = c + 1;
            if (next != end)
            {
                if (in[next] == '-')
                    ++next;
                exponentTrimStart = next;
                if (next != end && in[next] == '+')
                    ++next;
                exponentTrimEnd = next;
            }
            while (next != end)
            {
                const char digit = in[next++];
                if (digit != '0')
                    break;
                exponentTrimEnd = next;
            }
            // The exponent held nothing but zeros, so the 'e' goes with it. Zero itself takes this
            // path: "0.000000000000000e+00" becomes "0.0".
            if (exponentTrimEnd == end)
                exponentTrimStart = c;
            // Zeros counted so far belonged to the exponent, as in "e+10", and must not be cut as
            // fraction zeros. The run starts again just before the 'e'.
            trimStart = c;
            trimEnd = trimStart;
        }
    }

    // Fraction zeros count only when the scan stopped at a point; without one they would be digits
    // of a whole number, and cutting them would change the value.
    if (! ((trimStart != trimEnd && currentChar == '.') || exponentTrimStart != exponentTrimEnd))
        return in;

    // The kept pieces, in order: [0, a), [b, c), [d, end).
    size_t a = trimStart, b = trimEnd, cut = exponentTrimStart, d = exponentTrimEnd;
    // With only one of the two ranges in use, the marks of the other are moved so that its piece
    // is empty. "1.000000000000000e-10" drops no part of its exponent, so the pieces are "1.0",
    // nothing and "e-10".
    if (trimStart == trimEnd)
        a = b = cut;
    else if (exponentTrimStart == exponentTrimEnd)
        cut = d = trimEnd;
    else if (trimEnd == exponentTrimStart)
        b = cut;
    size_t n = 0;
    const auto keep = [&] (size_t from, size_t to)
    {
        std::memcpy (out + n, in.data() + from, to - from);
        n += to - from;
    };
    keep (0, a);
    keep (b, cut);
    keep (d, end);
    return { out, n };
}

// A finite real as the framework serialises a double (XmlElement::setAttribute, var): 15
// places of scientific form for very large and very small magnitudes, one place for whole
// numbers, otherwise as many places as keep 16 or 17 significant digits; then shortened.
// Returns the length, or 0 when it does not fit.
size_t putReal (char* buffer, size_t size, double value) noexcept
{
    // Enough for every branch below: at most six digits before the point and 20 places after it,
    // or the 15-place scientific form. The value must be finite; formatReal sorts out NaN and
    // infinity first.
    char printed[64];
    std::to_chars_result result;
    const double magnitude = std::abs (value);
    // This test has to come before the next one, whose cast to int is defined only because the
    // magnitude is below a million by then. Zero also lands here and is shortened to "0.0".
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        result = std::to_chars (printed, printed + sizeof (printed), value, std::chars_format::scientific, 15);
    else if (static_cast<double> (static_cast<int> (value)) == value)
        result = std::to_chars (printed, printed + sizeof (printed), value, std::chars_format::fixed, 1);
    else
    {
        // The places grow as the magnitude shrinks, so the count of significant digits stays
        // level: 0.25 gets 16 places and 12.5 gets 14, and reduceRealText then cuts them to "0.25"
        // and "12.5".
        const int decimals = magnitude < 1.0 ? (magnitude >= 1.0e-1   ? 16
                                                : magnitude >= 1.0e-2 ? 17
                                                : magnitude >= 1.0e-3 ? 18
                                                : magnitude >= 1.0e-4 ? 19
                                                                      : 20)
                             : magnitude < 1.0e1 ? 15
                             : magnitude < 1.0e2 ? 14
                             : magnitude < 1.0e3 ? 13
                             : magnitude < 1.0e4 ? 12
                             : magnitude < 1.0e5 ? 11
                                                 : 10;
        result = std::to_chars (printed, printed + sizeof (printed), value, std::chars_format::fixed, decimals);
    }
    if (result.ec != std::errc())
        return 0;
    char reduced[64];
    const auto text = reduceRealText ({ printed, static_cast<size_t> (result.ptr - printed) }, reduced);
    // The text is not null-terminated; the returned length is the only mark of its end.
    if (text.size() > size)
        return 0;
    std::memcpy (buffer, text.data(), text.size());
    return text.size();
}

// Appends to one growing buffer; Strings built by repeated += copy more than needed for
// lane lists of a few kilobytes.
struct TextBuilder
{
    juce::MemoryOutputStream out { 256 };

    TextBuilder& operator<< (const juce::String& s)
    {
        out << s;
        return *this;
    }
    TextBuilder& operator<< (const char* s)
    {
        out << s;
        return *this;
    }
    TextBuilder& operator<< (int v)
    {
        // The longest int, -2147483648, takes 11 characters, so this conversion cannot run out of
        // room.
        char buffer[16];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), v);
        out.write (buffer, static_cast<size_t> (result.ptr - buffer));
        return *this;
    }
    TextBuilder& fixed (double value, int decimals)
    {
        // Large enough for the 309 digits of the largest double with a sign, a point and some 200
        // places. Non-finite values give length 0 and take the slower path through formatFixed.
        char buffer[512];
        if (const auto length = putFixed (buffer, sizeof (buffer), value, decimals); length > 0)
            out.write (buffer, length);
        else
            out << formatFixed (value, decimals);
        return *this;
    }
    juce::String text() const { return out.toUTF8(); }
};

// '=' gives -1 like any other foreign character, so decodeLaneBase64 has to test for padding
// before it asks for the value of the third or fourth place.
int base64Value (juce::juce_wchar c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<int> (c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int> (c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes the text after the "B": groups of four, the first two always alphabet
// characters; padding in the third place gives one byte whatever the fourth holds, in the
// fourth place two bytes. Anything else, or a group cut short, refuses the whole text.
bool decodeLaneBase64 (juce::String::CharPointerType p, juce::String::CharPointerType end,
                       std::array<uint8_t, kLaneBlobBytes>& bytes)
{
    // Bytes beyond the array are counted but not stored, so a text that is too long fails the
    // final size test without writing out of bounds.
    size_t count = 0;
    const auto put = [&] (int byte)
    {
        if (count < bytes.size())
            bytes[count] = static_cast<uint8_t> (byte & 0xff);
        ++count;
    };

    // Each group of four gives up to three bytes. "AACAPw==" gives 00 00 80 from the first group
    // and 3f from the second, the little-endian bytes of 1.0f. Padding ends its group but not the
    // loop.
    while (p != end)
    {
        juce::juce_wchar c[4];
        for (auto& ch : c)
        {
            if (p == end)
                return false;
            ch = p.getAndAdvance();
        }

        const int v0 = base64Value (c[0]);
        const int v1 = base64Value (c[1]);
        if (v0 < 0 || v1 < 0)
            return false;
        put ((v0 << 2) | (v1 >> 4));

        if (c[2] == '=')
            continue;
        const int v2 = base64Value (c[2]);
        if (v2 < 0)
            return false;
        put (((v1 & 0x0f) << 4) | (v2 >> 2));

        if (c[3] == '=')
            continue;
        const int v3 = base64Value (c[3]);
        if (v3 < 0)
            return false;
        put (((v2 & 0x03) << 6) | v3);
    }

    // Only an exact fit is accepted, so a lane is never filled from part of its cells.
    return count == bytes.size();
}

using TextPointer = juce::String::CharPointerType;

// Walks a list as splitList splits it, giving each item's first and past-the-end character
// without copying it: a scene's lists hold thousands of items, and a String for each cost
// more than reading them. An empty text has no items.
template <typename OnItem>
void forEachItem (const juce::String& text, juce::juce_wchar separator, OnItem&& onItem)
{
    // Empty items are reported too: "1,,2" gives three items and "1," gives two, the last one
    // empty. The end pointer matters to callbacks that read text, because an item is not
    // null-terminated there.
    auto at = text.getCharPointer();
    if (at.isEmpty())
        return;
    for (auto itemStart = at;; ++at)
    {
        const auto c = *at;
        if (c != 0 && c != separator)
            continue;
        onItem (itemStart, at);
        if (c == 0)
            return;
        itemStart = at + 1;
    }
}

// The readers of numbers stop at the first character no number holds: reading an item where
// it stands gives what reading it alone gives, when the separators are such characters.
bool separatorEndsNumbers (juce::juce_wchar separator) noexcept
{
    return separator == ',' || separator == ';' || separator == ':';
}

// Returns the number of items in the text, not the number stored, so a caller can tell a short or
// long list: "1,2,3" into a span of two stores 1 and 2 and returns 3. Elements without an item
// keep their old values.
template <typename Value, typename Read>
size_t readItems (const juce::String& text, juce::juce_wchar separator, std::span<Value> out, Read read) noexcept
{
    // Other separators need each item cut out first. With a space, for instance, reading an empty
    // item in place would skip the blank and take the next item's number instead of 0.
    if (! separatorEndsNumbers (separator))
    {
        const auto items = splitList (text, separator);
        for (size_t i = 0; i < out.size() && i < static_cast<size_t> (items.size()); ++i)
            out[i] = read (items[static_cast<int> (i)].getCharPointer());
        return static_cast<size_t> (items.size());
    }
    size_t count = 0;
    forEachItem (text, separator,
                 [&] (TextPointer start, TextPointer)
                 {
                     if (count < out.size())
                         out[count] = read (start);
                     ++count;
                 });
    return count;
}

// Splits an item at ':' where it stands: true when it has exactly `colons` of them, with
// the start of every field after the first in `fields`.
template <size_t Colons>
bool splitFields (TextPointer start, TextPointer end, std::array<TextPointer, Colons>& fields) noexcept
{
    // Fields run on to the next ':' or the item's end, so for "3:7:0.5" the two pointers stand at
    // "7:0.5" and "0.5". On false some of them may already have been changed and must not be used.
    size_t found = 0;
    for (auto at = start; at != end; ++at)
        if (*at == ':')
        {
            if (found == Colons)
                return false;
            fields[found++] = at + 1;
        }
    return found == Colons;
}

bool parseLaneBlobRange (TextPointer start, TextPointer end, LaneCells& out);
} // namespace

//==============================================================================
juce::String formatReal (double value)
{
    // Settled here because putReal casts to int and cannot take a NaN.
    if (std::isnan (value))
        return "nan";
    if (std::isinf (value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    if (const auto length = putReal (buffer, sizeof (buffer), value); length > 0)
        return juce::String (buffer, length);
    // juce::var prints through the same serialiser as XmlElement::setAttribute (double).
    return juce::var (value).toString();
}

// Nine significant digits are enough to bring any float back exactly: 0.1f prints as
// "0.100000001". Unlike formatReal, a whole number gets no fraction, so 2.0 prints as "2".
juce::String formatPrintfReal (double value)
{
    // to_chars with a precision prints exactly as printf in the "C" locale would.
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
    if (result.ec != std::errc())
        return "0";
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String formatFixed (double value, int decimals)
{
    // At least one place is printed, so asking for 0 places gives "3.0" for 3.
    decimals = juce::jmax (1, decimals);
    char buffer[512];
    if (const auto length = putFixed (buffer, sizeof (buffer), value, decimals); length > 0)
        return juce::String (buffer, length);
    return juce::String (value, decimals);
}

// Skips leading blanks, takes one sign, and stops at the first character that is not a digit: "
// -12abc" gives -12, while an empty text or one without a leading number gives 0. Callers cannot
// tell such a 0 from a stored one.
int readInt (juce::StringRef text) noexcept
{
    auto p = text.text.findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Both limits are magnitudes. The negative one is larger by one so that -2147483648 can be
    // read.
    constexpr int64_t upper = std::numeric_limits<int>::max();
    constexpr int64_t lower = -static_cast<int64_t> (std::numeric_limits<int>::min());
    const int64_t limit = negative ? lower : upper;

    int64_t magnitude = 0;
    for (;;)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        // Clamping after every digit keeps the sum far inside 64 bits however long the text is;
        // "99999999999" stops at 2147483647 and does not wrap round.
        magnitude = std::min (limit, magnitude * 10 + static_cast<int64_t> (c - '0'));
        ++p;
    }
    return static_cast<int> (negative ? -magnitude : magnitude);
}

double readReal (juce::StringRef text) noexcept
{
    // The framework's reader moves the pointer it is given, so it gets a local copy.
    auto p = text.text;
    return juce::CharacterFunctions::readDoubleValue (p);
}

float readFloat (juce::StringRef text) noexcept
{
    const double d = readReal (text);
    // A cast from a double beyond the float range is undefined, so such values become infinity
    // explicitly. A NaN fails both tests and passes through the cast as NaN.
    constexpr double largest = std::numeric_limits<float>::max();
    if (d > largest)
        return std::numeric_limits<float>::infinity();
    if (d < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}

bool readFlag (juce::StringRef text) noexcept
{
    // Only the first character after blanks decides: "1", "true" and "Yes" are on; "0", "on" and
    // an empty text are off.
    const auto c = *text.text.findEndOfWhitespace();
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

//==============================================================================
juce::StringArray splitList (const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray items;
    if (text.isEmpty())
        return items;

    // One walk over the text. A UTF-8 text is indexed by walking it from its start, so
    // searching and cutting it by character positions made a long list (a scene's lanes,
    // thousands of numbers per track) cost the square of its length on every load and undo.
    auto itemStart = text.getCharPointer();
    for (auto at = itemStart;; ++at)
    {
        const auto c = *at;
        if (c != 0 && c != separator)
            continue;
        // Added before the end test, so a text ending in a separator yields a last empty item.
        items.add (juce::String (itemStart, at));
        if (c == 0)
            return items;
        itemStart = at + 1;
    }
}

juce::StringArray splitListDroppingEmpty (const juce::String& text, juce::juce_wchar separator)
{
    auto items = splitList (text, separator);
    // Walks backwards so that a removal does not shift items still to be looked at. Items of
    // blanks alone go too, but the ones kept are not trimmed.
    for (int i = items.size(); --i >= 0;)
        if (items[i].trim().isEmpty())
            items.remove (i);
    return items;
}

size_t readFloatItems (const juce::String& text, juce::juce_wchar separator, std::span<float> out) noexcept
{
    return readItems (text, separator, out, [] (TextPointer item) { return readFloat (juce::StringRef (item)); });
}

size_t readIntItems (const juce::String& text, juce::juce_wchar separator, std::span<int> out) noexcept
{
    return readItems (text, separator, out, [] (TextPointer item) { return readInt (juce::StringRef (item)); });
}

juce::String formatFlagString (std::span<const bool> flags)
{
    juce::String s;
    s.preallocateBytes (flags.size() + 1);
    for (const bool f : flags)
        s += f ? "1" : "0";
    return s;
}

// A missing character counts as off. flagCharIsNotOff is the counterpart for flags that default to
// on: for the text "10" and index 2 this returns false and that one true.
bool flagCharIsOn (const juce::String& text, int index) noexcept
{
    return index >= 0 && index < text.length() && text[index] == '1';
}

// Gives each flag what flagCharIsOn gives for its index, but in one walk; indexing a UTF-8 text
// starts from its beginning every time.
void readFlagChars (const juce::String& text, std::span<bool> out) noexcept
{
    auto at = text.getCharPointer();
    for (auto& flag : out)
    {
        const auto c = *at;
        flag = c == '1';
        // Stays on the terminating null once reached, so a short text leaves the remaining flags
        // false and nothing past its end is read.
        if (c != 0)
            ++at;
    }
}

bool flagCharIsNotOff (const juce::String& text, int index) noexcept
{
    return index < 0 || index >= text.length() || text[index] != '0';
}

juce::String formatIntList (std::span<const int> values)
{
    TextBuilder b;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            b << ",";
        b << values[i];
    }
    return b.text();
}

juce::String formatFixedList (std::span<const float> values, int decimals)
{
    TextBuilder b;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            b << ",";
        b.fixed (values[i], juce::jmax (1, decimals));
    }
    return b.text();
}

// Writes only the steps above 0, each with its number: {0, 2, 0, 4} gives "1:2,3:4". Steps left
// out must be taken as 0 or a default by whoever reads the list.
juce::String formatStepPairs (std::span<const int> values)
{
    TextBuilder b;
    // The step index cannot tell whether a comma is due, because leading steps may have been
    // skipped.
    bool first = true;
    for (size_t step = 0; step < values.size(); ++step)
    {
        if (values[step] <= 0)
            continue;
        if (! first)
            b << ",";
        first = false;
        b << static_cast<int> (step) << ":" << values[step];
    }
    return b.text();
}

juce::String formatStepPairsFixed (std::span<const float> values, int decimals)
{
    TextBuilder b;
    bool first = true;
    for (size_t step = 0; step < values.size(); ++step)
    {
        // A NaN is not above 0 and so is never written.
        if (! (values[step] > 0.0f))
            continue;
        if (! first)
            b << ",";
        first = false;
        // The test above sees the value before rounding, so 0.001 with two places is still
        // written, as "0.00".
        b << static_cast<int> (step) << ":";
        b.fixed (values[step], juce::jmax (1, decimals));
    }
    return b.text();
}

// True exactly when formatStepPairs would write at least one pair for the same values.
bool anyAboveZero (std::span<const int> values) noexcept
{
    for (const int v : values)
        if (v > 0)
            return true;
    return false;
}

bool anyAboveZero (std::span<const float> values) noexcept
{
    for (const float v : values)
        if (v > 0.0f)
            return true;
    return false;
}

void parseStepPairs (const juce::String& text, const std::function<void (int, const juce::String&)>& onEntry)
{
    // Splits at the first colon only and passes on the rest as it stands, so "3:a:b" gives step 3
    // with "a:b". An entry without a colon gives its step with an empty text, and a step named
    // twice is reported twice, in text order.
    for (const auto& entry : splitList (text, ','))
    {
        const int colon = entry.indexOfChar (':');
        const int step = readInt (colon < 0 ? entry : entry.substring (0, colon));
        if (! validStep (step))
            continue;
        onEntry (step, colon < 0 ? juce::String() : entry.substring (colon + 1));
    }
}

//==============================================================================
juce::String formatKeyMap (std::span<const int> values)
{
    // Keys with value 0 are left out, and every entry ends in ';': {0, 5, 0, 9} gives "1:5;3:9;".
    // parseKeyMap skips the empty item after the last one.
    TextBuilder b;
    for (size_t key = 0; key < values.size(); ++key)
        if (values[key] != 0)
            b << static_cast<int> (key) << ":" << juce::String (static_cast<juce::uint32> (values[key])) << ";";
    return b.text();
}

void parseKeyMap (const juce::String& text, const std::function<void (int, int)>& onEntry)
{
    for (const auto& entry : splitList (text, ';'))
    {
        // Keys are handed on without a range check, so the callback has to test them before using
        // them as an index. A key without a colon comes with value 0.
        if (entry.isEmpty())
            continue;
        const int colon = entry.indexOfChar (':');
        if (colon < 0)
            onEntry (readInt (entry), 0);
        else
            onEntry (readInt (entry.substring (0, colon)), readInt (entry.substring (colon + 1)));
    }
}

//==============================================================================
juce::String encodeLaneBlob (const LaneCells& cells)
{
    // Stores the exact bits of each float in little-endian order, so a lane comes back unchanged
    // on a machine of either byte order. The leading "B" tells this form from a comma list, since
    // no number begins with it.
    std::array<uint8_t, kLaneBlobBytes> bytes {};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto bits = juce::ByteOrder::swapIfBigEndian (std::bit_cast<uint32_t> (cells[i]));
        std::memcpy (bytes.data() + i * 4, &bits, 4);
    }
    return "B" + juce::Base64::toBase64 (bytes.data(), bytes.size());
}

namespace
{
// Works on a slice of a longer text, such as one field of a lane list. Text without the "B" goes
// to parseLaneBlob, which comes back here only for text that has it, so the two cannot call each
// other endlessly. When false is returned, `out` is untouched, as the bytes are decoded into a
// local array first.
bool parseLaneBlobRange (TextPointer start, TextPointer end, LaneCells& out)
{
    if (start != end && *start == 'B')
    {
        std::array<uint8_t, kLaneBlobBytes> bytes {};
        if (! decodeLaneBase64 (start + 1, end, bytes))
            return false;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::bit_cast<float> (juce::ByteOrder::littleEndianInt (bytes.data() + i * 4));
        return true;
    }
    return parseLaneBlob (juce::String (start, end), out);
}
} // namespace

bool parseLaneBlob (const juce::String& text, LaneCells& out)
{
    const auto start = text.getCharPointer();
    if (*start == 'B')
        return parseLaneBlobRange (start, start.findTerminatingNull(), out);

    // The plain form: exactly kLaneCells numbers separated by commas. The count is checked before
    // the first cell is written, so a refused text leaves `out` as it was.
    const auto items = splitList (text, ',');
    if (items.size() != kLaneCells)
        return false;
    for (int i = 0; i < kLaneCells; ++i)
        out[static_cast<size_t> (i)] = readFloat (items[i]);
    return true;
}

//==============================================================================
juce::String formatLockList (const LockSlotReader& readSlot)
{
    TextBuilder b;
    for (int step = 0; step < kNumSteps; ++step)
        for (int slot = 0; slot < kNumLockSlots; ++slot)
        {
            const auto lock = readSlot (step, slot);
            // A negative param marks an empty slot. The slot number is not written, so a reader
            // learns the step, param and value of a lock but not which slot held it.
            if (lock.param < 0)
                continue;
            b << step << ":" << lock.param << ":";
            b.fixed (lock.value, 5) << ";";
        }
    return b.text();
}

void parseLockList (const juce::String& text, const std::function<void (int, int, float)>& onEntry)
{
    forEachItem (text, ';',
                 [&onEntry] (TextPointer start, TextPointer end)
                 {
                     // Items without exactly two colons are skipped, including the empty one after
                     // the last ';'. For "4:12:0.50000" the callback gets 4, 12 and 0.5. Step and
                     // param are not range-checked here, so the callback must do that.
                     std::array<TextPointer, 2> fields { start, start };
                     if (splitFields (start, end, fields))
                         onEntry (readInt (juce::StringRef (start)), readInt (juce::StringRef (fields[0])),
                                  readFloat (juce::StringRef (fields[1])));
                 });
}

//==============================================================================
namespace
{
LaneCells readLane (const LaneCellReader& cell, int lane)
{
    LaneCells cells {};
    for (int c = 0; c < kLaneCells; ++c)
        cells[static_cast<size_t> (c)] = cell (lane, c);
    return cells;
}
} // namespace

juce::String formatLaneList (const LaneBindingReader& binding, const LaneCellReader& cell)
{
    TextBuilder b;
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const int param = binding (lane);
        // A lane with a negative param is unbound and left out. The lane number is part of each
        // item, so the bound lanes keep their places despite the gaps.
        if (param < 0)
            continue;
        b << lane << ":" << param << ":" << encodeLaneBlob (readLane (cell, lane)) << ";";
    }
    return b.text();
}

juce::String formatGlobalLaneList (const LaneBindingReader& binding, const LaneLengthReader& length,
                                   const LaneCellReader& cell)
{
    TextBuilder b;
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const int param = binding (lane);
        if (param < 0)
            continue;
        // The lane length makes a fourth field between param and cells. parseLaneList accepts
        // exactly three fields and parseGlobalLaneList exactly four, so neither takes the other's
        // items.
        b << lane << ":" << param << ":" << length (lane) << ":" << encodeLaneBlob (readLane (cell, lane)) << ";";
    }
    return b.text();
}

void parseLaneList (const juce::String& text, const std::function<void (int, int, const LaneCells&)>& onEntry)
{
    // A blank item has no fields: it is skipped as an empty one is.
    forEachItem (text, ';',
                 [&onEntry] (TextPointer start, TextPointer end)
                 {
                     // The base64 alphabet has neither ':' nor ';', so the cells cannot be
                     // mistaken for further fields or items.
                     std::array<TextPointer, 2> fields { start, start };
                     if (! splitFields (start, end, fields))
                         return;
                     const int lane = readInt (juce::StringRef (start));
                     const int param = readInt (juce::StringRef (fields[0]));
                     if (lane < 0 || lane >= kNumLanes || param < 0 || param >= kNumTrackParams)
                         return;
                     // Filled afresh for every item and alive only during the callback, which has
                     // to copy what it wants to keep. Cells that cannot be read drop this lane
                     // alone.
                     LaneCells cells {};
                     if (parseLaneBlobRange (fields[1], end, cells))
                         onEntry (lane, param, cells);
                 });
}

void parseGlobalLaneList (const juce::String& text,
                          const std::function<void (int, int, int, const LaneCells&)>& onEntry)
{
    for (const auto& item : splitListDroppingEmpty (text, ';'))
    {
        const auto fields = splitList (item, ':');
        if (fields.size() != 4)
            continue;
        const int lane = readInt (fields[0]);
        const int param = readInt (fields[1]);
        if (lane < 0 || lane >= kNumLanes || param < 0 || param >= kNumGlobalParams)
            continue;
        LaneCells cells {};
        if (! parseLaneBlob (fields[3], cells))
            continue;
        // Lane and param are in range by now, the param against the global count and not the track
        // one. The length is passed on as read, so the callback has to limit it.
        onEntry (lane, param, readInt (fields[2]), cells);
    }
}

//==============================================================================
void writeInt (juce::XmlElement& element, const juce::Identifier& name, int value)
{
    element.setAttribute (name, juce::String (value));
}

// Written as "1" or "0", which both readFlag and the framework's own bool reading understand.
void writeFlag (juce::XmlElement& element, const juce::Identifier& name, bool value)
{
    element.setAttribute (name, value ? "1" : "0");
}

// Goes through formatReal to skip the framework's slower number printing while giving the same
// text.
void writeReal (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    element.setAttribute (name, formatReal (value));
}

//==============================================================================
bool tagNameIs (const juce::XmlElement& element, juce::StringRef name) noexcept
{
    // XmlElement::hasTagName asserts on a match that differs in case; stored states may
    // legitimately carry other letter cases.
    return element.getTagName().equalsIgnoreCase (name);
}

// Looks at direct children only, in document order, and ignores letter case; nullptr when none
// matches.
const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, juce::StringRef name) noexcept
{
    for (const auto* child : parent.getChildIterator())
        if (tagNameIs (*child, name))
            return child;
    return nullptr;
}

// The fallback stands in only for a missing attribute. One that is present but empty or not a
// number reads as 0, and the value is not limited to any range.
int readIntAttribute (const juce::XmlElement& element, const juce::Identifier& name, int fallback)
{
    return element.hasAttribute (name.toString()) ? readInt (element.getStringAttribute (name)) : fallback;
}

double readRealAttribute (const juce::XmlElement& element, const juce::Identifier& name, double fallback)
{
    return element.hasAttribute (name.toString()) ? readReal (element.getStringAttribute (name)) : fallback;
}

// A number too large for a float arrives as infinity, so callers that need a finite value have to
// clamp it.
float readFloatAttribute (const juce::XmlElement& element, const juce::Identifier& name, float fallback)
{
    return element.hasAttribute (name.toString()) ? readFloat (element.getStringAttribute (name)) : fallback;
}

// A present attribute with unknown text reads as false even when the fallback is true.
bool readFlagAttribute (const juce::XmlElement& element, const juce::Identifier& name, bool fallback)
{
    return element.hasAttribute (name.toString()) ? readFlag (element.getStringAttribute (name)) : fallback;
}
} // namespace quav::state
