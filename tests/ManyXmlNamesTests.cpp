// Guards the readers of QUAV's own XML files against an element with many distinct attribute
// names: each new name was looked for among all the earlier ones of its element, twice, so
// a settings file whose one element held 87,000 names (1 MB) held the standalone's start
// for minutes, and a sample type database element at its bound took 40 s. Such text must
// read in a time of the order of a text of the same size holding one long value, with
// every attribute in its place.
#include "browser/SampleTypesReader.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "state/OnePassXml.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using namespace quav;

namespace
{
// Far above what the one long value costs (a few milliseconds), far below what looking
// through the earlier names for each new one costs (tens of seconds at these sizes).
constexpr double kTimesTheLongValue = 20.0;
constexpr double kSlackSeconds = 1.5;

// A name no other shares, in an order that scatters the names through a sorted list.
std::string nameNumber (std::uint32_t i)
{
    return "n" + std::to_string ((i * 2654435761u) % 1000003u) + "_" + std::to_string (i);
}

// `count` attributes with distinct names, the first one repeated at the end (the first
// of the two is the one kept); or one long value of the same length.
std::string manyNames (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + nameNumber ((std::uint32_t)i) + "=\"" + std::to_string (i) + "\"";
    return text + " " + nameNumber (0) + "=\"again\"";
}

std::string oneLongValue (size_t bytes)
{
    return " long=\"" + std::string (bytes - 8, 'v') + "\"";
}

double secondsOf (const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// `before` attributes, then the `count` names in the order written, the repeated name
// with its first value.
void expectManyNames (const juce::XmlElement& e, int before, int count)
{
    ASSERT_EQ (e.getNumAttributes(), before + count);
    EXPECT_EQ (e.getAttributeName (before), juce::String (nameNumber (0)));
    EXPECT_EQ (e.getAttributeValue (before), "0");
    EXPECT_EQ (e.getAttributeName (before + count - 1), juce::String (nameNumber ((std::uint32_t)count - 1)));
    EXPECT_EQ (e.getStringAttribute (nameNumber ((std::uint32_t)count / 2)), juce::String (count / 2));
}
} // namespace

TEST (ManyXmlNames, ASettingsElementWithManyDistinctNamesReadsAsFastAsOneLongValue)
{
    constexpr int kNames = 24000;
    test::TempFolder folder;
    const auto write = [&] (const char* name, const std::string& attributes)
    {
        const auto file = folder.file (name);
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"skin\" val=\"4\"" +
                          attributes + "/>\n</PROPERTIES>\n";
        EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
        return file;
    };
    const auto names = manyNames (kNames);
    const auto hostile = write ("names.settings", names);
    const auto plain = write ("plain.settings", oneLongValue (names.size()));
    ASSERT_EQ (hostile.getSize(), plain.getSize());

    const double plainSeconds = secondsOf ([&] { EXPECT_TRUE (gateSettingsFile (plain, "SETTINGS")); });
    const double namesSeconds = secondsOf ([&] { EXPECT_TRUE (gateSettingsFile (hostile, "SETTINGS")); });
    EXPECT_LT (namesSeconds, kTimesTheLongValue * plainSeconds + kSlackSeconds) << "one long value: " << plainSeconds;

    // Nothing was left out or set aside, and the gate's reading holds every name.
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    juce::String text;
    ASSERT_EQ (platform::readWholeText (hostile, platform::kSettingsFileCap, text), platform::ReadRefusal::none);
    const auto root = state::parseSafeXmlOnePass (text);
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildElement (0), nullptr);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("val"), "4");
    expectManyNames (*root->getChildElement (0), 2, kNames);
}

TEST (ManyXmlNames, DatabaseElementsWithManyDistinctNamesReadAsFastAsLongPaths)
{
    // Elements near their bound, each with its own names, between entries the user chose.
    constexpr int kElements = 6;
    constexpr int kNames = 11000;
    test::TempFolder folder;
    const auto write = [&] (const char* name, const std::function<std::string (int)>& attributes)
    {
        const auto file = folder.file (name);
        std::string text = "<QUAVSAMPLETYPES>";
        for (int i = 0; i < kElements; ++i)
        {
            text += "<S path=\"/kick " + std::to_string (i) + ".wav\" type=\"KICK\" by=\"you\"/>";
            text += "<S path=\"/many " + std::to_string (i) + "\"" + attributes (i) + "/>";
        }
        text += "</QUAVSAMPLETYPES>";
        EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
        return file;
    };
    std::vector<std::string> names;
    for (int i = 0; i < kElements; ++i)
    {
        // Each element's names differ from every other element's.
        std::string own;
        for (int n = 0; n < kNames; ++n)
            own += " " + nameNumber ((std::uint32_t) (i * kNames + n)) + "=\"\"";
        ASSERT_LT (own.size(), kMaxSampleTypesElementBytes - 64);
        names.push_back (own);
    }
    const auto hostile = write ("names.xml", [&] (int i) { return names[(size_t)i]; });
    const auto plain = write ("plain.xml", [&] (int i) { return oneLongValue (names[(size_t)i].size()); });
    ASSERT_EQ (hostile.getSize(), plain.getSize());

    SampleTypeEntries fromPlain, fromNames;
    const double plainSeconds = secondsOf ([&] { EXPECT_TRUE (readSampleTypesFile (plain, fromPlain).ok()); });
    const double namesSeconds = secondsOf ([&] { EXPECT_TRUE (readSampleTypesFile (hostile, fromNames).ok()); });
    EXPECT_LT (namesSeconds, kTimesTheLongValue * plainSeconds + kSlackSeconds) << "long paths: " << plainSeconds;
    EXPECT_EQ (fromNames.size(), (size_t)(2 * kElements));
    EXPECT_EQ (fromNames, fromPlain);
    EXPECT_EQ (fromNames["/kick 3.wav"].type, SampleType::kick);
}
