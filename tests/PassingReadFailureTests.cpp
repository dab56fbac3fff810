// Guards the files QUAV reads at start against a failure of the moment taken for a fault in
// the file: with no file descriptor left (a host with many plug-ins open), a healthy UI
// settings file, standalone settings file or sample type database used to be moved aside
// and an empty one written in its place, losing every setting, type and star. Each start
// runs while the process has used up its descriptors; the file must be left in place, byte
// for byte, the defaults used for that run and nothing written there. Once descriptors are
// free again, the next read finds everything as it was.
#include "browser/SampleLibrary.h"
#include "browser/SampleTypesText.h"
#include "editor/shell/UiSettings.h"
#include "platform/RefusedFiles.h"
#include "project/SettingsFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
// For the life of the object the process has no file descriptor left: the soft limit is
// lowered and /dev/null opened until the next open fails with EMFILE. In this process, not
// a forked child: the library starts threads, which a child of a threaded process may not
// do under the thread checker. Everything is given back when the object goes.
class NoDescriptorsLeft
{
public:
    NoDescriptorsLeft()
    {
        ::getrlimit (RLIMIT_NOFILE, &before);
        rlimit low = before;
        low.rlim_cur = std::min<rlim_t> (before.rlim_max, 512);
        ::setrlimit (RLIMIT_NOFILE, &low);
        for (;;)
        {
            const int fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
            {
                exhausted = errno == EMFILE;
                break;
            }
            taken.push_back (fd);
        }
    }

    ~NoDescriptorsLeft() { giveBack(); }

    // True while no descriptor can be opened.
    bool holds() const { return exhausted; }

    void giveBack()
    {
        for (const int fd : taken)
            ::close (fd);
        taken.clear();
        exhausted = false;
        ::setrlimit (RLIMIT_NOFILE, &before);
    }

private:
    rlimit before {};
    std::vector<int> taken;
    bool exhausted = false;
};

bool noteSaysLeftAsItIs (const juce::String& owner, const juce::File& file)
{
    const auto notes = platform::takeRefusedFileNotes();
    return notes.size() == 1 && notes[0] == owner + "  |  " + file.getFileName().toUpperCase() +
                                                " NOT READ  |  FILE UNREADABLE  |  LEFT AS IT IS, DEFAULTS FOR NOW";
}
} // namespace

TEST (PassingReadFailures, HealthySettingsFilesAreLeftInPlaceWithNoDescriptorLeft)
{
    struct Place
    {
        const char* what;
        std::function<juce::File()> file;
        // The start with no descriptor left: true when it used the defaults and kept nothing.
        std::function<bool()> startWithout;
        // Once descriptors are free again: true when the stored settings are there to read.
        std::function<bool()> startWith;
        const char* owner;
    };
    const Place places[] = {
        { "UI settings", [] { return uiSettingsFile(); },
          []
          {
              const bool defaults = readUiSettings() == UiSettingsValues {};
              writeUiSetting (uiKeys::uiScale, 1.5); // a change made during the run goes nowhere
              return defaults;
          },
          []
          {
              // Descriptors free again, the run still keeps to the defaults and writes
              // nothing (its panels hold the defaults); the next start reads the file.
              writeUiSetting (uiKeys::skin, 6);
              const juce::PropertiesFile nextStart (uiSettingsFile(), uiSettingsOptions());
              return readUiSettings() == UiSettingsValues {} && nextStart.getIntValue ("skin") == 4 &&
                     nextStart.getValue (uiKeys::fxUserTemplates).startsWith ("<3 DUB");
          },
          "SETTINGS" },
        { "standalone settings", [] { return standaloneSettingsFile(); },
          [] { return ! gateSettingsFile (standaloneSettingsFile(), "STANDALONE SETTINGS"); },
          []
          {
              if (! gateSettingsFile (standaloneSettingsFile(), "STANDALONE SETTINGS"))
                  return false;
              juce::PropertiesFile read (standaloneSettingsOptions());
              return read.getIntValue ("skin") == 4;
          },
          "STANDALONE SETTINGS" },
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        juce::StringPairArray stored;
        stored.set ("skin", "4");
        stored.set ("fxUserTemplates", "<3 DUB|3,4|0.5,0.5,0.5,0.5,0.5,0.5|0.00,0.00,0.00");
        ASSERT_TRUE (writeSettingsFile (file, stored));
        const auto before = file.loadFileAsString();
        platform::takeRefusedFileNotes();

        bool usedDefaults = false;
        {
            NoDescriptorsLeft none;
            ASSERT_TRUE (none.holds());
            usedDefaults = place.startWithout();
        }
        EXPECT_TRUE (usedDefaults);
        EXPECT_TRUE (noteSaysLeftAsItIs (place.owner, file));
        EXPECT_EQ (file.loadFileAsString(), before) << "the file was written over";
        EXPECT_TRUE (setAside (file).isEmpty()) << "the file was moved aside";

        EXPECT_TRUE (place.startWith());
        EXPECT_TRUE (setAside (file).isEmpty());
    }
}

TEST (PassingReadFailures, NoDescriptorLeftAfterTheGatesReadLosesNoSetting)
{
    // The gate reads the file whole and healthy; from then on no descriptor is left. The
    // framework's own settings object read the file a second time here, found nothing, and
    // its empty set would have wiped every setting once saved: the settings are read once,
    // so what the file holds arrives, and nothing is noted, moved or written.
    struct Place
    {
        const char* what;
        std::function<juce::File()> file;
        // True when the settings opened hold the stored values.
        std::function<bool()> open;
    };
    const Place places[] = {
        { "UI settings", [] { return uiSettingsFile(); },
          []
          {
              const auto read = readUiSettings();
              return read.skin == 4 && read.fxUserTemplates.startsWith ("<3 DUB");
          } },
        { "standalone settings", [] { return standaloneSettingsFile(); },
          []
          {
              const auto settings = openStandaloneSettings();
              const auto setup = settings != nullptr ? settings->getXmlValue ("audioSetup") : nullptr;
              return setup != nullptr && setup->getStringAttribute ("audioOutputDeviceName") == "hw:2" &&
                     settings->getIntValue ("skin") == 4;
          } },
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        juce::StringPairArray stored;
        stored.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:2\"/>");
        stored.set ("fxUserTemplates", "<3 DUB|3,4|0.5,0.5,0.5,0.5,0.5,0.5|0.00,0.00,0.00");
        stored.set ("skin", "4");
        ASSERT_TRUE (writeSettingsFile (file, stored));
        const auto before = file.loadFileAsString();
        platform::takeRefusedFileNotes();

        std::optional<NoDescriptorsLeft> none;
        setSettingsHandOverHook ([&none] (const juce::File&) { none.emplace(); });
        const bool opened = place.open();
        const bool exhausted = none.has_value() && none->holds();
        none.reset();
        setSettingsHandOverHook ({});
        EXPECT_TRUE (exhausted);
        EXPECT_TRUE (opened);
        EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
        EXPECT_EQ (file.loadFileAsString(), before) << "the file was written over";
        EXPECT_TRUE (setAside (file).isEmpty()) << "the file was moved aside";
    }
}

TEST (PassingReadFailures, AHealthyDatabaseIsLeftInPlaceAndNotWrittenByThatRun)
{
    TempFolder folder;
    const auto database = folder.file ("user").getChildFile (SampleLibrary::kFileName);
    ASSERT_TRUE (database.getParentDirectory().createDirectory());
    SampleTypeEntries chosen;
    chosen["/x/kick.wav"] = { 10, 20, SampleType::kick, TypeSource::user, true };
    chosen["/x/pad.wav"] = { 11, 21, SampleType::pad, TypeSource::sound, false };
    std::string text;
    ASSERT_TRUE (writeSampleTypesText (storedSampleTypes (chosen), text));
    ASSERT_TRUE (database.replaceWithData (text.data(), text.size()));

    platform::takeRefusedFileNotes();
    {
        NoDescriptorsLeft none;
        ASSERT_TRUE (none.holds());
        SampleLibrary library (database, false);
        EXPECT_EQ (library.getEntry ("/x/kick.wav"), SampleTypeEntry {}) << "the defaults for this run";
        // A star set in that run stays in memory only: the save refuses, and so does the
        // last holder's when the library goes, descriptors free again or not.
        library.setFavourite ("/x/new.wav", true);
        EXPECT_FALSE (library.save());
        none.giveBack();
        EXPECT_FALSE (library.save());
    }
    EXPECT_TRUE (noteSaysLeftAsItIs ("SAMPLE TYPES", database));
    EXPECT_EQ (database.loadFileAsString().toStdString(), text) << "the database was written over";
    EXPECT_TRUE (setAside (database).isEmpty()) << "the database was moved aside";

    // The next library reads it whole.
    SampleLibrary later (database, false);
    EXPECT_EQ (later.getEntry ("/x/kick.wav"), chosen["/x/kick.wav"]);
    EXPECT_EQ (later.getEntry ("/x/pad.wav"), chosen["/x/pad.wav"]);
}
