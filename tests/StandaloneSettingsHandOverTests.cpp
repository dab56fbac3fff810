// Guards the standalone program's start against its settings file being replaced between
// the gate's read and the window's (by a sync tool, another program, a second QUAV
// starting): the window's settings object read the path a second time, unchecked, so a deep
// nesting put there ended the start inside the framework's recursive parser, a FIFO hung it
// in open, and another file's values were taken for the ones judged. The window now gets
// what the gate read, and writes it back as the framework always did. Each start runs in a
// forked child with a time limit, so that a crash or a hang shows as a failed test.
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
// The window's settings as it writes them: its audio setup is an element of its own.
bool writeWindowSettings (const juce::File& file, int skin, const juce::String& outputDevice)
{
    juce::PropertiesFile stored (file, standaloneSettingsOptions());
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
} // namespace

TEST (StandaloneSettingsHandOver, TheWindowGetsWhatTheGateJudgedWhateverIsPutInThePlaceMeanwhile)
{
    const std::string deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 600000).toStdString();
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> put;
        bool plainFileAfter;
    } swaps[] = {
        { "nothing", [] (const juce::File&) {}, true },
        { "another program's settings", [] (const juce::File& f) { writeWindowSettings (f, 7, "hw:9"); }, true },
        { "deep nesting", [&deep] (const juce::File& f) { f.replaceWithData (deep.data(), deep.size()); }, true },
        { "fifo",
          [] (const juce::File& f)
          {
              f.deleteFile();
              ::mkfifo (f.getFullPathName().toRawUTF8(), 0600);
          },
          false },
    };
    for (const auto& swap : swaps)
    {
        SCOPED_TRACE (swap.what);
        ScopedTempHome home;
        const auto file = standaloneSettingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (writeWindowSettings (file, 4, "hw:2"));

        setSettingsHandOverHook (swap.put);
        const int code = inChild (
            []
            {
                ::alarm (10);
                const auto settings = openStandaloneSettings();
                ::_exit (settings != nullptr && holdsJudgedValues (*settings) ? 0 : 1);
            });
        setSettingsHandOverHook ({});
        EXPECT_EQ (code, 0) << "1: not the values the gate judged; negative: ended by that signal (-14: it hung)";

        // Nothing was written in the place at start: what was put there is still there.
        EXPECT_TRUE (file.exists());
        EXPECT_EQ (platform::isRegularFile (file), swap.plainFileAfter);
        EXPECT_TRUE (setAside (file).isEmpty());
    }

    // A change is written where and as the framework's own settings file writes it.
    ScopedTempHome home;
    const auto file = standaloneSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (writeWindowSettings (file, 4, "hw:2"));
    {
        const auto settings = openStandaloneSettings();
        ASSERT_NE (settings, nullptr);
        ASSERT_TRUE (holdsJudgedValues (*settings));
        settings->setValue ("shouldMuteInput", true);
        EXPECT_TRUE (settings->saveIfNeeded());
    }
    const auto framework = file.getSiblingFile ("framework.settings");
    ASSERT_TRUE (writeWindowSettings (framework, 4, "hw:2"));
    {
        juce::PropertiesFile same (framework, standaloneSettingsOptions());
        same.setValue ("shouldMuteInput", true);
        EXPECT_TRUE (same.saveIfNeeded());
    }
    EXPECT_EQ (file.loadFileAsString(), framework.loadFileAsString());
    juce::PropertiesFile readBack (standaloneSettingsOptions());
    EXPECT_TRUE (holdsJudgedValues (readBack));
    EXPECT_TRUE (readBack.getBoolValue ("shouldMuteInput"));
}
