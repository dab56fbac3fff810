// Guards the settings files against being replaced between the gate's read and the hand-over
// of their values (by a sync tool, another program, a second QUAV starting): the standalone
// window's settings and the editor's UI settings were read a second time, unchecked, by the
// framework's settings object, so a deep nesting put there ended the start inside its
// recursive parser, a FIFO hung it in open, and another file's values were taken for the
// ones judged. Each now gets what the gate read, and writes it back in the framework's
// layout. Each opening runs in a forked child with a time limit, so that a crash or a hang
// shows as a failed test.
#include "editor/shell/UiSettings.h"
#include "platform/PlatformFiles.h"
#include "project/SettingsFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace quav;
using namespace quav::test;

namespace
{
// Settings as the framework writes them; the window's audio setup is an element of its own.
bool writeSettings (const juce::File& file, const juce::PropertiesFile::Options& options, int skin,
                    const juce::String& outputDevice)
{
    juce::PropertiesFile stored (file, options);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", outputDevice);
    stored.setValue ("skin", skin);
    stored.setValue ("audioSetup", &setup);
    return stored.save();
}

bool holdsJudgedValues (const juce::PropertySet& settings)
{
    const auto setup = settings.getXmlValue ("audioSetup");
    return settings.getIntValue ("skin") == 4 && setup != nullptr &&
           setup->getStringAttribute ("audioOutputDeviceName") == "hw:2";
}

struct Place
{
    const char* what;
    std::function<juce::File()> file;
    std::function<juce::PropertiesFile::Options()> options;
    // Opens the settings as the program does: true when they hold what was stored (skin 4).
    std::function<bool()> openHoldsJudged;
    // Sets `key` to true through the program's own settings and saves.
    std::function<void (const juce::String& key)> setAndSave;
};

const Place kPlaces[] = {
    { "standalone window", [] { return standaloneSettingsFile(); }, [] { return standaloneSettingsOptions(); },
      []
      {
          const auto settings = openStandaloneSettings();
          return settings != nullptr && holdsJudgedValues (*settings);
      },
      [] (const juce::String& key)
      {
          const auto settings = openStandaloneSettings();
          ASSERT_NE (settings, nullptr);
          ASSERT_TRUE (holdsJudgedValues (*settings));
          settings->setValue (key, true);
          EXPECT_TRUE (settings->saveIfNeeded());
      } },
    { "UI settings", [] { return uiSettingsFile(); }, [] { return uiSettingsOptions(); },
      [] { return readUiSettings().skin == 4; }, [] (const juce::String& key) { writeUiSetting (key, true); } },
};
} // namespace

TEST (SettingsHandOver, EachGetsWhatTheGateJudgedWhateverIsPutInThePlaceMeanwhile)
{
    const std::string deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 600000).toStdString();
    struct Swap
    {
        const char* what;
        std::function<void (const juce::File&, const juce::PropertiesFile::Options&)> put;
        bool plainFileAfter;
    };
    const Swap swaps[] = {
        { "nothing", [] (const juce::File&, const juce::PropertiesFile::Options&) {}, true },
        { "another program's settings",
          [] (const juce::File& f, const juce::PropertiesFile::Options& o) { writeSettings (f, o, 7, "hw:9"); }, true },
        { "deep nesting",
          [&deep] (const juce::File& f, const juce::PropertiesFile::Options&)
          { f.replaceWithData (deep.data(), deep.size()); },
          true },
        { "fifo",
          [] (const juce::File& f, const juce::PropertiesFile::Options&)
          {
              f.deleteFile();
              ::mkfifo (f.getFullPathName().toRawUTF8(), 0600);
          },
          false },
    };
    for (const auto& place : kPlaces)
        for (const auto& swap : swaps)
        {
            SCOPED_TRACE (juce::String (place.what) + ", " + swap.what);
            ScopedTempHome home;
            const auto file = place.file();
            const auto options = place.options();
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (writeSettings (file, options, 4, "hw:2"));

            setSettingsHandOverHook ([&] (const juce::File& f) { swap.put (f, options); });
            const int code = inChild (
                [&place]
                {
                    ::alarm (10);
                    ::_exit (place.openHoldsJudged() ? 0 : 1);
                });
            setSettingsHandOverHook ({});
            EXPECT_EQ (code, 0) << "1: not the values the gate judged; negative: ended by that signal (-14: it hung)";

            // Nothing was written in the place on opening: what was put there is still there.
            EXPECT_TRUE (file.exists());
            EXPECT_EQ (platform::isRegularFile (file), swap.plainFileAfter);
            EXPECT_TRUE (setAside (file).isEmpty());
        }

    // A change is written where the framework's own settings file writes it, in its layout,
    // and the framework reads the same values from it; every value is written as its text,
    // where the framework writes one that reads as XML as an element.
    for (const auto& place : kPlaces)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        const auto options = place.options();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (writeSettings (file, options, 4, "hw:2"));
        place.setAndSave ("shouldMuteInput");

        const auto framework = file.getSiblingFile ("framework.settings");
        ASSERT_TRUE (writeSettings (framework, options, 4, "hw:2"));
        {
            juce::PropertiesFile same (framework, options);
            same.setValue ("shouldMuteInput", true);
            EXPECT_TRUE (same.saveIfNeeded());
        }
        const auto written = juce::parseXML (file);
        ASSERT_NE (written, nullptr);
        EXPECT_TRUE (written->hasTagName ("PROPERTIES"));
        EXPECT_EQ (written->getNumChildElements(), 3);
        for (const auto* value : written->getChildIterator())
        {
            EXPECT_TRUE (value->hasTagName ("VALUE"));
            EXPECT_EQ (value->getNumChildElements(), 0);
            EXPECT_TRUE (value->hasAttribute ("name") && value->hasAttribute ("val"));
        }
        juce::PropertiesFile readBack (file, options);
        EXPECT_TRUE (readBack.getAllProperties() == juce::PropertiesFile (framework, options).getAllProperties());
        EXPECT_TRUE (holdsJudgedValues (readBack));
        EXPECT_TRUE (readBack.getBoolValue ("shouldMuteInput"));
    }
}
