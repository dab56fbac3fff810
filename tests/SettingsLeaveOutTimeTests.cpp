// Guards the time a settings file with many refused values takes to read at start: leaving
// each refused value out walked the list of values from its head, and taking in each kept
// value looked through every key taken before it, so a file of kept values interleaved with
// refused audio setups took time growing with the square of their number (16 MB: minutes,
// before the window showed). The whole read grows with the file's size.
#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quav;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 15.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr double kSlowdown = 15.0;
#else
constexpr double kSlowdown = 1.0;
#endif
#else
constexpr double kSlowdown = 1.0;
#endif

// A document type declaration: the gate refuses it as the audio setup the window parses.
constexpr const char* kRefusedSetup = "<VALUE name=\"audioSetup\" val=\"&lt;!DOCTYPE D&gt;&lt;D/&gt;\"/>\n";

juce::String keptName (int i)
{
    return "k" + juce::String (i);
}

juce::String keptValue (int i)
{
    return "value " + juce::String (i);
}
} // namespace

TEST (SettingsLeaveOutTime, ManyRefusedValuesAmongKeptOnesAreLeftOutInTimeGrowingWithTheFile)
{
    ScopedTempHome home;
    const auto file = standaloneSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // Kept values, each of its own name, and refused ones in turn, to just under the cap.
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    int kept = 0;
    while (text.getDataSize() + 256 < static_cast<size_t> (platform::kSettingsFileCap.bytes))
    {
        text << "<VALUE name=\"" << keptName (kept) << "\" val=\"" << keptValue (kept) << "\"/>\n" << kRefusedSetup;
        ++kept;
    }
    text << "</PROPERTIES>\n";
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));
    ASSERT_GT (kept, 100000);
    platform::takeRefusedFileNotes();

    // A reading square in the number of values takes minutes here.
    const auto start = std::chrono::steady_clock::now();
    const auto read = openSettingsFile (file, standaloneSettingsOptions(), "STANDALONE SETTINGS");
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_LT (seconds, 5.0 * kSlowdown);

    ASSERT_NE (read, nullptr);
    EXPECT_FALSE (read->containsKey ("audioSetup"));
    EXPECT_EQ (read->getAllProperties().size(), kept);
    for (const int i : { 0, 1, kept / 2, kept - 1 })
        EXPECT_EQ (read->getValue (keptName (i)), keptValue (i));

    // Named once, however many were left out; the file as it was lies aside.
    const auto aside = test::setAside (file);
    ASSERT_EQ (aside.size(), 1);
    EXPECT_EQ (aside[0].getSize(), static_cast<juce::int64> (text.getDataSize()));
    const auto notes = platform::takeRefusedFileNotes();
    ASSERT_EQ (notes.size(), 1);
    EXPECT_TRUE (notes[0].contains (" READ WITHOUT AUDIOSETUP  |  ")) << notes[0];
}
