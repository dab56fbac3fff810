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
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
// The sanitizers' runtime makes a pipe of two descriptors to check that memory is readable (it
// checks a class's virtual table so), and reads its own files at its first report. Left with
// none, every such check failed and was reported as a fault of the object ("invalid vptr"),
// and the first report came when the runtime could not read its settings, so a real fault
// later in the process would print and pass. So a few descriptors are left free, and files
// are kept out of them another way: the thread the object is made on (and any thread it
// starts) is refused every open of a file with EMFILE, as the kernel refuses it when no
// descriptor is left. That refusal lasts as long as the thread, so the object is made on a
// thread of its own (see onAThreadOfItsOwn).
class NoDescriptorsLeft
{
public:
    static constexpr int kLeftForTheRuntime = 3;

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
                break;
            taken.push_back (fd);
        }
        for (int i = 0; i < kLeftForTheRuntime && ! taken.empty(); ++i)
        {
            ::close (taken.back());
            taken.pop_back();
        }
        refuseFileOpensOnThisThread();
        const int probe = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
        exhausted = probe < 0 && errno == EMFILE;
        if (probe >= 0)
            ::close (probe);
    }

    ~NoDescriptorsLeft() { giveBack(); }

    // True while no file can be opened (on the thread that made the object).
    bool holds() const { return exhausted; }

    // The descriptors taken go back to the process (files stay refused to this thread).
    void giveBack()
    {
        for (const int fd : taken)
            ::close (fd);
        taken.clear();
        exhausted = false;
        ::setrlimit (RLIMIT_NOFILE, &before);
    }

private:
    static void refuseFileOpensOnThisThread()
    {
        const auto refuse = static_cast<std::uint32_t> (SECCOMP_RET_ERRNO | (EMFILE & SECCOMP_RET_DATA));
        sock_filter program[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
#ifdef __NR_open
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 3, 0),
#else
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 3, 0),
#endif
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 2, 0),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, kOpenat2, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_RET | BPF_K, refuse),
        };
        sock_fprog filter { static_cast<unsigned short> (std::size (program)), program };
        // Both are this thread's alone; a thread has no way back from them, only its end.
        ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter);
    }

    // openat2's number, the same on every architecture (newer than some system headers).
    static constexpr std::uint32_t kOpenat2 = 437;

    rlimit before {};
    std::vector<int> taken;
    bool exhausted = false;
};

// Runs `body` on a thread of its own and waits for it.
void onAThreadOfItsOwn (const std::function<void()>& body)
{
    std::thread thread (body);
    thread.join();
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

        bool exhausted = false, usedDefaults = false;
        onAThreadOfItsOwn (
            [&]
            {
                NoDescriptorsLeft none;
                exhausted = none.holds();
                usedDefaults = exhausted && place.startWithout();
            });
        ASSERT_TRUE (exhausted);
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
        bool opened = false, exhausted = false;
        onAThreadOfItsOwn (
            [&]
            {
                opened = place.open();
                exhausted = none.has_value() && none->holds();
            });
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
        std::optional<SampleLibrary> library;
        bool exhausted = false;
        onAThreadOfItsOwn (
            [&]
            {
                NoDescriptorsLeft none;
                exhausted = none.holds();
                library.emplace (database, false);
                EXPECT_EQ (library->getEntry ("/x/kick.wav"), SampleTypeEntry {}) << "the defaults for this run";
                // A star set in that run stays in memory only: the save refuses, and so does
                // the last holder's when the library goes, descriptors free again or not.
                library->setFavourite ("/x/new.wav", true);
                EXPECT_FALSE (library->save());
            });
        ASSERT_TRUE (exhausted);
        EXPECT_FALSE (library->save());
    }
    EXPECT_TRUE (noteSaysLeftAsItIs ("SAMPLE TYPES", database));
    EXPECT_EQ (database.loadFileAsString().toStdString(), text) << "the database was written over";
    EXPECT_TRUE (setAside (database).isEmpty()) << "the database was moved aside";

    // The next library reads it whole.
    SampleLibrary later (database, false);
    EXPECT_EQ (later.getEntry ("/x/kick.wav"), chosen["/x/kick.wav"]);
    EXPECT_EQ (later.getEntry ("/x/pad.wav"), chosen["/x/pad.wav"]);
}
