// Guards text files saved as UTF-16: one character outside the Basic Multilingual Plane (a
// surrogate pair) made the whole file read as Windows-1252, so a settings value "Café 🥁 dü"
// came back "CafÃ© … dÃ¼" and was saved so. Both byte orders read as the characters they
// hold; broken shapes (an odd byte count, a surrogate without its partner) read as U+FFFD
// within their bytes, and text without the mark reads as before.
#include "editor/shell/UiSettings.h"
#include "platform/Utf16Text.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quav;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const juce::String drum = utf8 ("Caf\xc3\xa9 \xf0\x9f\xa5\x81 d\xc3\xbc"); // Café 🥁 dü
const juce::String bad = utf8 ("\xef\xbf\xbd");                            // U+FFFD

// The bytes of a byte-order mark and these code units, in one byte order.
std::vector<juce::uint8> wideBytes (std::vector<juce::uint16> units, bool bigEndian)
{
    units.insert (units.begin(), 0xfeff);
    std::vector<juce::uint8> bytes;
    for (const juce::uint16 unit : units)
    {
        const auto high = static_cast<juce::uint8> (unit >> 8), low = static_cast<juce::uint8> (unit & 0xff);
        bytes.push_back (bigEndian ? high : low);
        bytes.push_back (bigEndian ? low : high);
    }
    return bytes;
}

std::vector<juce::uint16> unitsOf (const juce::String& text)
{
    std::vector<juce::uint16> units;
    for (auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        units.push_back (static_cast<juce::uint16> (*unit));
    return units;
}

// Decoded from a block of exactly these bytes, so a look past them is a read past the block.
std::optional<juce::String> decodeExactly (const std::vector<juce::uint8>& bytes)
{
    const auto block = std::make_unique<juce::uint8[]> (bytes.size());
    std::copy (bytes.begin(), bytes.end(), block.get());
    return platform::decodeUtf16WithMark (block.get(), bytes.size());
}
} // namespace

TEST (Utf16Text, EveryShapeReadsWithinItsBytes)
{
    const juce::uint16 high = 0xd83e, low = 0xdd41; // the drum, U+1F941
    const struct
    {
        const char* what;
        std::vector<juce::uint16> units;
        bool oddByte; // one byte more after the units
        juce::String expected;
    } cases[] = {
        { "accents and a pair", unitsOf (drum), false, drum },
        { "the mark alone", {}, false, {} },
        { "the mark and an odd byte", {}, true, bad },
        { "an odd byte count", unitsOf ("ab"), true, "ab" + bad },
        { "a lone high surrogate at the end", { 'a', high }, false, "a" + bad },
        { "a lone high surrogate, then an odd byte", { 'a', high }, true, "a" + bad + bad },
        { "a lone low surrogate", { low, 'b' }, false, bad + "b" },
        { "a high surrogate before a plain character", { high, 'x' }, false, bad + "x" },
        { "two high surrogates, then a low one", { high, high, low }, false, bad + utf8 ("\xf0\x9f\xa5\x81") },
        { "a low surrogate before a high one", { low, high }, false, bad + bad },
        { "a zero unit ends the text", { 'a', 0, 'b' }, false, "a" },
    };
    for (const auto& c : cases)
        for (const bool bigEndian : { false, true })
        {
            SCOPED_TRACE (juce::String (c.what) + (bigEndian ? ", big-endian" : ", little-endian"));
            auto bytes = wideBytes (c.units, bigEndian);
            if (c.oddByte)
                bytes.push_back (0x41);
            const auto decoded = decodeExactly (bytes);
            ASSERT_TRUE (decoded.has_value());
            EXPECT_EQ (*decoded, c.expected);

            // The same bytes as a file, through the reader every text file goes through.
            test::TempFolder folder;
            const auto file = folder.file ("wide.txt");
            ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
            juce::String read;
            ASSERT_EQ (platform::readWholeText (file, platform::kSettingsFileCap, read), platform::ReadRefusal::none);
            EXPECT_EQ (read, c.expected);
        }

    // Without the mark it is no UTF-16 text: UTF-8, with or without its own mark, reads as before.
    EXPECT_FALSE (decodeExactly ({}).has_value());
    EXPECT_FALSE (decodeExactly ({ 0xff }).has_value());
    test::TempFolder folder;
    for (const juce::String& mark : { juce::String(), utf8 ("\xef\xbb\xbf") })
    {
        const auto file = folder.file ("narrow.txt");
        ASSERT_TRUE (file.replaceWithText (mark + drum, false, false, nullptr));
        juce::String read;
        ASSERT_EQ (platform::readWholeText (file, platform::kSettingsFileCap, read), platform::ReadRefusal::none);
        EXPECT_EQ (read, drum);
    }
}

TEST (Utf16Text, ASettingsValueSavedAsUtf16ComesBackAndStaysAfterASave)
{
    for (const bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        ScopedTempHome home;
        // As an editor that saves UTF-16 writes it: the characters themselves, no references.
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<PROPERTIES>\n  <VALUE name=\"" +
                          juce::String (uiKeys::browserFolders) + "\" val=\"" + drum + "\"/>\n  <VALUE name=\"" +
                          uiKeys::skin + "\" val=\"3\"/>\n</PROPERTIES>\n";
        const auto bytes = wideBytes (unitsOf (text), bigEndian);
        ASSERT_TRUE (uiSettingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (uiSettingsFile().replaceWithData (bytes.data(), bytes.size()));

        const auto first = readUiSettings();
        EXPECT_EQ (first.browserFolders, drum);
        EXPECT_EQ (first.skin, 3);

        // A change the panel saves at once writes the file again, the value with it.
        writeUiSetting (uiKeys::skin, 5);
        const auto again = readUiSettings();
        EXPECT_EQ (again.browserFolders, drum);
        EXPECT_EQ (again.skin, 5);
        const auto saved = juce::parseXML (uiSettingsFile());
        ASSERT_NE (saved, nullptr);
        const auto* value = saved->getChildByAttribute ("name", uiKeys::browserFolders);
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getStringAttribute ("val"), drum) << "saved as other characters";
        EXPECT_TRUE (test::setAside (uiSettingsFile()).isEmpty());
    }
}
