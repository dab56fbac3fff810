// Guards the sample library across threads: rows painted and sorted (getType from several
// threads) while the listening thread types a folder, and simultaneous first calls of
// getInstance that must share one library. Run under ThreadSanitizer as well.
#include "SampleLibraryTestHelpers.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace quav;

namespace
{
// Points HOME (and with it the user folder) somewhere else for the test.
struct ScopedHome
{
    explicit ScopedHome (const juce::File& home)
    {
        // The old value is copied into a std::string before setenv runs, because the pointer
        // getenv returns may no longer hold once the environment changes. The final 1 lets setenv
        // replace a HOME that is already set.
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        // A HOME that was unset before is removed again, not left as an empty string, which other
        // code could read as a path.
        if (previous.has_value())
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }
    std::optional<std::string> previous;
};
} // namespace

TEST (SampleLibraryRace, TwoThreadsAskForTypesWhileTheListenerTypesAFolder)
{
    test::TempFolder folder;
    std::vector<juce::String> files;
    for (int i = 0; i < 12; ++i)
        files.push_back (test::writeTone (test::plainFolder (folder).getChildFile ("take " + juce::String (i) + ".wav"),
                                          1.0 + 0.2 * i)
                             .getFullPathName());

    SampleLibrary library (folder.file ("user").getChildFile (SampleLibrary::kFileName), true);
    std::atomic<bool> allTyped { false };
    const auto ask = [&]
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        while (! allTyped.load() && juce::Time::getMillisecondCounterHiRes() < end)
        {
            bool typed = true;
            // getType stands left of && so that it runs for each file on each pass. With typed
            // first, the first untyped file would short-circuit the rest and they would not be
            // asked for.
            for (const auto& f : files)
                typed = library.getType (f).source == TypeSource::sound && typed;
            if (typed && library.getWaitingCount() == 0)
                allTyped = true;
        }
    };
    std::thread first (ask), second (ask);
    first.join();
    second.join();

    // Checked only after both joins: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the process.
    ASSERT_TRUE (allTyped.load());
    for (const auto& f : files)
        EXPECT_NE (library.getEntry (f).type, SampleType::none) << f;
    EXPECT_EQ (library.getWaitingCount(), 0);
}

TEST (SampleLibraryRace, SimultaneousFirstCallsShareOneLibraryAndTheNextOneReadsTheFile)
{
    test::TempFolder folder;
    // HOME is changed before the two threads start, as setenv must not run beside a getenv
    // elsewhere.
    const ScopedHome home (folder.file ("home"));
    const auto take = test::writeTone (test::plainFolder (folder).getChildFile ("take.wav")).getFullPathName();

    std::shared_ptr<SampleLibrary> a, b;
    {
        std::thread ta ([&] { a = SampleLibrary::getInstance(); });
        std::thread tb ([&] { b = SampleLibrary::getInstance(); });
        ta.join();
        tb.join();
    }
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a, b);
    EXPECT_TRUE (a->getDatabaseFile().isAChildOf (folder.file ("home")));
    EXPECT_EQ (a->getDatabaseFile().getFileName(), SampleLibrary::kFileName);
    a->setFavourite (take, true);
    a.reset();
    b.reset(); // the last holder saves

    // Both earlier pointers are released by now, so the star has to come from the saved file and
    // not from a library still in memory.
    const auto again = SampleLibrary::getInstance();
    EXPECT_TRUE (again->getEntry (take).favourite);
    EXPECT_EQ (again, SampleLibrary::getInstance());
}
