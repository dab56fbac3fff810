// Guards the settings gate against judging a plain value as XML: a name the musician typed
// that starts with "<" (a template called "<3 DUB") made the gate move the whole settings
// file aside at the next start, with every skin, template, place and controller layout in
// it. Only a value the framework itself parses as XML (the standalone window's audio setup)
// is judged, and one that is refused is left out of the file, never the whole file. A
// value so dense with entities that the framework's reader would hold the start for
// minutes is left out the same way, in the time a plain value of as many bytes takes.
#include "editor/shell/UiSettings.h"
#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "tests/support/BestTime.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quav;

using quav::test::setAside;
using quav::test::settingsText;
using quav::test::writeSettingsFile;

namespace
{
// An entity that refers to itself: the framework's parser expands it without end.
const juce::String kUnsafeAudioSetup = "<!DOCTYPE D [<!ENTITY a \"&a;&a;\">]><DEVICESETUP deviceType=\"&a;\"/>";

struct Place
{
    const char* what;
    std::function<juce::File()> file;
    const char* words; // how the status line names the file's owner
};

const Place kPlaces[] = {
    { "UI settings", [] { return uiSettingsFile(); }, "SETTINGS" },
    { "standalone settings", [] { return standaloneSettingsFile(); }, "STANDALONE SETTINGS" },
};
} // namespace

TEST (SettingsValueGate, PlainValuesThatLookLikeXmlAreReadAsTheyAre)
{
    // Texts a musician may type or QUAV may keep; none of them is ever parsed as XML.
    const char* const values[] = { "<3 DUB|3,4|0.5,0.5,0.5,0.5,0.5,0.5|0.00,0.00,0.00",
                                   "<x",
                                   "<<",
                                   "<!DOCTYPE",
                                   "  <a",
                                   "</PROPERTIES>",
                                   "<a><b></a>" };
    for (const auto& place : kPlaces)
        for (const auto* value : values)
        {
            SCOPED_TRACE (juce::String (place.what) + ": " + value);
            ScopedTempHome home;
            const auto file = place.file();
            juce::StringPairArray stored;
            stored.set ("fxUserTemplates", value);
            stored.set ("lastStateFile", value);
            stored.set ("skin", "4");
            ASSERT_TRUE (writeSettingsFile (file, stored));
            const auto before = file.loadFileAsString();
            platform::takeRefusedFileNotes();

            EXPECT_TRUE (gateSettingsFile (file, place.words));
            EXPECT_EQ (file.loadFileAsString(), before) << "the file was changed";
            EXPECT_TRUE (setAside (file).isEmpty());
            EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
            juce::PropertiesFile read (file, uiSettingsOptions());
            EXPECT_EQ (read.getValue ("fxUserTemplates"), juce::String (value));
            EXPECT_EQ (read.getValue ("lastStateFile"), juce::String (value));
            EXPECT_EQ (read.getIntValue ("skin"), 4);
        }
}

TEST (SettingsValueGate, ARefusedAudioSetupIsLeftOutAndEveryOtherSettingKept)
{
    for (const auto& place : kPlaces)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        juce::StringPairArray stored;
        stored.set ("audioSetup", kUnsafeAudioSetup);
        stored.set ("fxUserTemplates", "<3 DUB|3,4|0.5,0.5,0.5,0.5,0.5,0.5|0.00,0.00,0.00");
        stored.set ("skin", "4");
        stored.set ("windowX", "120");
        ASSERT_TRUE (writeSettingsFile (file, stored));
        const auto before = file.loadFileAsString();
        platform::takeRefusedFileNotes();

        EXPECT_TRUE (gateSettingsFile (file, place.words));

        // The file as it was lies aside, byte for byte.
        const auto aside = setAside (file);
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (aside[0].loadFileAsString(), before);
        const auto notes = platform::takeRefusedFileNotes();
        ASSERT_EQ (notes.size(), 1);
        EXPECT_EQ (notes[0], juce::String (place.words) + "  |  " + file.getFileName().toUpperCase() +
                                 " READ WITHOUT AUDIOSETUP  |  DAMAGED OR UNSAFE XML  |  KEPT AS " +
                                 aside[0].getFileName().toUpperCase());

        // In its place the same settings less the refused value.
        juce::PropertiesFile read (file, standaloneSettingsOptions());
        EXPECT_FALSE (read.containsKey ("audioSetup"));
        EXPECT_EQ (read.getXmlValue ("audioSetup"), nullptr);
        EXPECT_EQ (read.getValue ("fxUserTemplates"), stored["fxUserTemplates"]);
        EXPECT_EQ (read.getIntValue ("skin"), 4);
        EXPECT_EQ (read.getIntValue ("windowX"), 120);

        // The next start finds nothing to refuse.
        EXPECT_TRUE (gateSettingsFile (file, place.words));
        EXPECT_EQ (setAside (file).size(), 1);
        EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
    }
}

TEST (SettingsValueGate, ASafeAudioSetupIsKeptWhereverItIsStored)
{
    // As the framework writes it (a child element) and as text in the value.
    ScopedTempHome home;
    const auto file = standaloneSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const juce::String texts[] = {
        "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\"/></VALUE></PROPERTIES>",
        settingsText (
            []
            {
                juce::StringPairArray v;
                v.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");
                return v;
            }()),
    };
    for (const auto& text : texts)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_TRUE (gateSettingsFile (file, "STANDALONE SETTINGS"));
        EXPECT_EQ (file.loadFileAsString(), text);
        juce::PropertiesFile read (file, standaloneSettingsOptions());
        const auto setup = read.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
    }
    EXPECT_TRUE (setAside (file).isEmpty());
}

TEST (SettingsValueGate, AValueDenseWithEntitiesIsLeftOutWithinSecondsAndTheRestKept)
{
    // One value of "<" written as "&lt;" fills the file to its cap: the framework's reader
    // takes minutes over it, at every start, before the window shows.
    const auto dense = juce::String::repeatedString ("<", (int)((platform::kSettingsFileCap.bytes - (128 << 10)) / 4));
    // One of 16,000 entities costs the framework little: it is read as it is.
    const auto moderate = juce::String::repeatedString ("<", 16000);
    for (const auto& place : kPlaces)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        juce::StringPairArray stored;
        stored.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");
        stored.set ("fxUserTemplates", dense);
        stored.set ("xyUserTemplates", moderate);
        stored.set ("skin", "4");
        ASSERT_TRUE (writeSettingsFile (file, stored));
        ASSERT_LE (file.getSize(), platform::kSettingsFileCap.bytes);
        platform::takeRefusedFileNotes();

        EXPECT_TRUE (gateSettingsFile (file, place.words));
        const auto read = openSettingsFile (file, standaloneSettingsOptions(), place.words);

        const auto aside = setAside (file);
        ASSERT_EQ (aside.size(), 1);
        const auto notes = platform::takeRefusedFileNotes();
        ASSERT_EQ (notes.size(), 1);
        EXPECT_EQ (notes[0], juce::String (place.words) + "  |  " + file.getFileName().toUpperCase() +
                                 " READ WITHOUT FXUSERTEMPLATES  |  TOO MANY ENTITIES TO READ IN TIME  |  KEPT AS " +
                                 aside[0].getFileName().toUpperCase());
        ASSERT_NE (read, nullptr);
        EXPECT_FALSE (read->containsKey ("fxUserTemplates"));
        EXPECT_EQ (read->getValue ("xyUserTemplates"), moderate);
        EXPECT_EQ (read->getIntValue ("skin"), 4);
        const auto setup = read->getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
    }
}

// The dense value costs the start what a plain value of as many bytes costs, not minutes: each
// file gated and opened in a home of its own, the best of a few taken in turn. The framework's
// reader takes minutes over the dense value and well under a second over the plain one.
TEST (SettingsValueGate, AValueDenseWithEntitiesCostsWhatAPlainValueOfItsBytesCosts)
{
    const int characters = (int)((platform::kSettingsFileCap.bytes - (128 << 10)) / 4);
    const juce::String values[] = { juce::String::repeatedString ("<", characters),
                                    juce::String::repeatedString ("abcd", characters) };
    test::BestTime dense, plain;
    for (int run = 0; run < test::kTimedRuns; ++run)
        for (const auto& value : values)
        {
            ScopedTempHome home;
            const auto file = standaloneSettingsFile();
            juce::StringPairArray stored;
            stored.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");
            stored.set ("fxUserTemplates", value);
            stored.set ("skin", "4");
            ASSERT_TRUE (writeSettingsFile (file, stored));
            const bool isDense = &value == &values[0];
            std::unique_ptr<GatedSettingsFile> read;
            (isDense ? dense : plain)
                .time (
                    [&]
                    {
                        gateSettingsFile (file, "STANDALONE SETTINGS");
                        read = openSettingsFile (file, standaloneSettingsOptions(), "STANDALONE SETTINGS");
                    });
            ASSERT_NE (read, nullptr);
            EXPECT_EQ (read->containsKey ("fxUserTemplates"), ! isDense);
            EXPECT_EQ (read->getIntValue ("skin"), 4);
            platform::takeRefusedFileNotes();
        }
    EXPECT_LT (dense.seconds, 8.0 * plain.seconds)
        << "the dense value took " << dense.seconds << " s, the plain one " << plain.seconds << " s";
}
