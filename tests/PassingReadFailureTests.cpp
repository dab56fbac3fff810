// Guards the files QUAV reads at start against a failure of the moment taken for a fault in
// the file: with no file descriptor left (a host with many plug-ins open), a healthy UI
// settings file, standalone settings file or sample type database used to be moved aside
// and an empty one written in its place, losing every setting, type and star. Each start
// runs in a forked child that has used up its descriptors; the file must be left in place,
// byte for byte, and the defaults used for that run. Once descriptors are free again, the
// next read finds everything as it was.
#include "browser/SampleLibrary.h"
#include "browser/SampleTypesText.h"
#include "editor/shell/UiSettings.h"
#include "platform/RefusedFiles.h"
#include "project/SettingsFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
// Opens /dev/null until the process has no descriptor left (under a low limit, so that this
// takes moments); gives back the descriptors it took, or none when the limit was not met.
std::vector<int> useUpDescriptors()
{
    rlimit limit {};
    ::getrlimit (RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t> (limit.rlim_max, 512);
    ::setrlimit (RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    for (;;)
    {
        const int fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == EMFILE ? taken : std::vector<int> {};
        taken.push_back (fd);
    }
}

void giveBack (const std::vector<int>& taken)
{
    for (const int fd : taken)
        ::close (fd);
}

// Exit codes of the child: 0 when every step held, else the number of the first that did not.
template <typename Steps> int inChildWithoutDescriptors (Steps steps)
{
    return inChild (
        [&steps]
        {
            ::alarm (60);
            platform::takeRefusedFileNotes(); // lines the runner noted before the fork
            const auto taken = useUpDescriptors();
            if (taken.empty())
                ::_exit (90);
            int code = 0;
            try
            {
                code = steps (taken);
            }
            catch (...)
            {
                code = 99;
            }
            ::_exit (code);
        });
}

juce::String settingsText (const juce::StringPairArray& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& key : values.getAllKeys())
    {
        auto* v = root.createNewChildElement ("VALUE");
        v->setAttribute ("name", key);
        v->setAttribute ("val", values[key]);
    }
    return root.toString();
}

juce::Array<juce::File> setAside (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                     file.getFileName() + ".refused-*");
}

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
        // The start with no descriptor left, then the start once they are free again.
        std::function<int (const std::vector<int>&)> starts;
    };
    const Place places[] = {
        { "UI settings", [] { return uiSettingsFile(); },
          [] (const std::vector<int>& taken)
          {
              const auto values = readUiSettings();
              if (values != UiSettingsValues {})
                  return 1;
              writeUiSetting (uiKeys::uiScale, 1.5); // a change made during the run goes nowhere
              if (! noteSaysLeftAsItIs ("SETTINGS", uiSettingsFile()))
                  return 2;
              giveBack (taken);
              const auto later = readUiSettings();
              return later.skin == 4 && later.fxUserTemplates.startsWith ("<3 DUB") ? 0 : 3;
          } },
        { "standalone settings", [] { return standaloneSettingsFile(); },
          [] (const std::vector<int>& taken)
          {
              if (gateSettingsFile (standaloneSettingsFile(), "STANDALONE SETTINGS"))
                  return 1; // the window would read and save it
              if (! noteSaysLeftAsItIs ("STANDALONE SETTINGS", standaloneSettingsFile()))
                  return 2;
              giveBack (taken);
              if (! gateSettingsFile (standaloneSettingsFile(), "STANDALONE SETTINGS"))
                  return 3;
              juce::PropertiesFile read (standaloneSettingsOptions());
              return read.getIntValue ("skin") == 4 ? 0 : 4;
          } },
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ScopedTempHome home;
        const auto file = place.file();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        juce::StringPairArray stored;
        stored.set ("skin", "4");
        stored.set ("fxUserTemplates", "<3 DUB|3,4|0.5,0.5,0.5,0.5,0.5,0.5|0.00,0.00,0.00");
        ASSERT_TRUE (file.replaceWithText (settingsText (stored)));
        const auto before = file.loadFileAsString();

        EXPECT_EQ (inChildWithoutDescriptors (place.starts), 0);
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

    const int code = inChildWithoutDescriptors (
        [&database] (const std::vector<int>& taken)
        {
            {
                SampleLibrary library (database, false);
                if (library.getEntry ("/x/kick.wav") != SampleTypeEntry {})
                    return 1;
                // A star set in that run stays in memory only; the save refuses.
                library.setFavourite ("/x/new.wav", true);
                if (library.save())
                    return 2;
                if (! noteSaysLeftAsItIs ("SAMPLE TYPES", database))
                    return 3;
            } // nor does the last holder's save write anything
            giveBack (taken);
            SampleLibrary later (database, false);
            const SampleTypeEntry kick { 10, 20, SampleType::kick, TypeSource::user, true };
            return later.getEntry ("/x/kick.wav") == kick ? 0 : 4;
        });
    EXPECT_EQ (code, 0);
    EXPECT_EQ (database.loadFileAsString().toStdString(), text) << "the database was written over";
    EXPECT_TRUE (setAside (database).isEmpty()) << "the database was moved aside";
}
