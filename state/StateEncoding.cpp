#include "StateEncoding.h"

#include "processor/ParamTables.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quav::state
{
namespace
{
constexpr int kLaneBlobBytes = kLaneCells * 4;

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
        out << juce::String (v);
        return *this;
    }
    juce::String text() const { return out.toUTF8(); }
};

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
bool decodeLaneBase64 (juce::String::CharPointerType p, std::array<uint8_t, kLaneBlobBytes>& bytes)
{
    size_t count = 0;
    const auto put = [&] (int byte)
    {
        if (count < bytes.size())
            bytes[count] = static_cast<uint8_t> (byte & 0xff);
        ++count;
    };

    while (! p.isEmpty())
    {
        juce::juce_wchar c[4];
        for (auto& ch : c)
        {
            if (p.isEmpty())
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

    return count == bytes.size();
}

} // namespace

//==============================================================================
juce::String formatReal (double value)
{
    if (std::isnan (value))
        return "nan";
    if (std::isinf (value))
        return value > 0 ? "inf" : "-inf";
    // juce::var prints through the same serialiser as XmlElement::setAttribute (double).
    return juce::var (value).toString();
}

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
    return juce::String (value, juce::jmax (1, decimals));
}

int readInt (juce::StringRef text) noexcept
{
    auto p = text.text.findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr int64_t upper = std::numeric_limits<int>::max();
    constexpr int64_t lower = -static_cast<int64_t> (std::numeric_limits<int>::min());
    const int64_t limit = negative ? lower : upper;

    int64_t magnitude = 0;
    for (;;)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        magnitude = std::min (limit, magnitude * 10 + static_cast<int64_t> (c - '0'));
        ++p;
    }
    return static_cast<int> (negative ? -magnitude : magnitude);
}

double readReal (juce::StringRef text) noexcept
{
    auto p = text.text;
    return juce::CharacterFunctions::readDoubleValue (p);
}

float readFloat (juce::StringRef text) noexcept
{
    const double d = readReal (text);
    constexpr double largest = std::numeric_limits<float>::max();
    if (d > largest)
        return std::numeric_limits<float>::infinity();
    if (d < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}

bool readFlag (juce::StringRef text) noexcept
{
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
        items.add (juce::String (itemStart, at));
        if (c == 0)
            return items;
        itemStart = at + 1;
    }
}

juce::StringArray splitListDroppingEmpty (const juce::String& text, juce::juce_wchar separator)
{
    auto items = splitList (text, separator);
    for (int i = items.size(); --i >= 0;)
        if (items[i].trim().isEmpty())
            items.remove (i);
    return items;
}

juce::String formatFlagString (std::span<const bool> flags)
{
    juce::String s;
    s.preallocateBytes (flags.size() + 1);
    for (const bool f : flags)
        s += f ? "1" : "0";
    return s;
}

bool flagCharIsOn (const juce::String& text, int index) noexcept
{
    return index >= 0 && index < text.length() && text[index] == '1';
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
        b << formatFixed (values[i], decimals);
    }
    return b.text();
}

juce::String formatStepPairs (std::span<const int> values)
{
    TextBuilder b;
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
        b << static_cast<int> (step) << ":" << formatFixed (values[step], decimals);
    }
    return b.text();
}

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
    std::array<uint8_t, kLaneBlobBytes> bytes {};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto bits = juce::ByteOrder::swapIfBigEndian (std::bit_cast<uint32_t> (cells[i]));
        std::memcpy (bytes.data() + i * 4, &bits, 4);
    }
    return "B" + juce::Base64::toBase64 (bytes.data(), bytes.size());
}

bool parseLaneBlob (const juce::String& text, LaneCells& out)
{
    auto p = text.getCharPointer();
    if (*p == 'B')
    {
        ++p;
        std::array<uint8_t, kLaneBlobBytes> bytes {};
        if (! decodeLaneBase64 (p, bytes))
            return false;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::bit_cast<float> (juce::ByteOrder::littleEndianInt (bytes.data() + i * 4));
        return true;
    }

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
            if (lock.param < 0)
                continue;
            b << step << ":" << lock.param << ":" << formatFixed (lock.value, 5) << ";";
        }
    return b.text();
}

void parseLockList (const juce::String& text, const std::function<void (int, int, float)>& onEntry)
{
    for (const auto& item : splitList (text, ';'))
    {
        const auto fields = splitList (item, ':');
        if (fields.size() != 3)
            continue;
        onEntry (readInt (fields[0]), readInt (fields[1]), readFloat (fields[2]));
    }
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
        b << lane << ":" << param << ":" << length (lane) << ":" << encodeLaneBlob (readLane (cell, lane)) << ";";
    }
    return b.text();
}

void parseLaneList (const juce::String& text, const std::function<void (int, int, const LaneCells&)>& onEntry)
{
    for (const auto& item : splitListDroppingEmpty (text, ';'))
    {
        const auto fields = splitList (item, ':');
        if (fields.size() != 3)
            continue;
        const int lane = readInt (fields[0]);
        const int param = readInt (fields[1]);
        if (lane < 0 || lane >= kNumLanes || param < 0 || param >= kNumTrackParams)
            continue;
        LaneCells cells {};
        if (! parseLaneBlob (fields[2], cells))
            continue;
        onEntry (lane, param, cells);
    }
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
        onEntry (lane, param, readInt (fields[2]), cells);
    }
}

//==============================================================================
void writeInt (juce::XmlElement& element, const juce::Identifier& name, int value)
{
    element.setAttribute (name, juce::String (value));
}

void writeFlag (juce::XmlElement& element, const juce::Identifier& name, bool value)
{
    element.setAttribute (name, value ? "1" : "0");
}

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

const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, juce::StringRef name) noexcept
{
    for (const auto* child : parent.getChildIterator())
        if (tagNameIs (*child, name))
            return child;
    return nullptr;
}

int readIntAttribute (const juce::XmlElement& element, const juce::Identifier& name, int fallback)
{
    return element.hasAttribute (name.toString()) ? readInt (element.getStringAttribute (name)) : fallback;
}

double readRealAttribute (const juce::XmlElement& element, const juce::Identifier& name, double fallback)
{
    return element.hasAttribute (name.toString()) ? readReal (element.getStringAttribute (name)) : fallback;
}

float readFloatAttribute (const juce::XmlElement& element, const juce::Identifier& name, float fallback)
{
    return element.hasAttribute (name.toString()) ? readFloat (element.getStringAttribute (name)) : fallback;
}

bool readFlagAttribute (const juce::XmlElement& element, const juce::Identifier& name, bool fallback)
{
    return element.hasAttribute (name.toString()) ? readFlag (element.getStringAttribute (name)) : fallback;
}
} // namespace quav::state
