// Guards the time a settings file with many refused values takes to read at start: leaving
// each refused value out walked the list of values from its head, and taking in each kept
// value looked through every key taken before it, so a file of kept values interleaved with
// refused audio setups took time growing with the square of their number (16 MB: minutes,
// before the window showed). The whole read grows with the file's size.
#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "tests/support/BestTime.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quav;

namespace
{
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

// Kept values, each of its own name, and refused ones in turn: `pairs` of them, or as many as
// fit under the cap when `pairs` is negative. `kept` is their number.
juce::MemoryBlock settingsText (int pairs, int& kept)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    kept = 0;
    while (pairs < 0 ? text.getDataSize() + 256 < static_cast<size_t> (platform::kSettingsFileCap.bytes) : kept < pairs)
    {
        text << "<VALUE name=\"" << keptName (kept) << "\" val=\"" << keptValue (kept) << "\"/>\n" << kRefusedSetup;
        ++kept;
    }
    text << "</PROPERTIES>\n";
    return text.getMemoryBlock();
}
} // namespace

TEST (SettingsLeaveOutTime, ManyRefusedValuesAmongKeptOnesAreLeftOutInTimeGrowingWithTheFile)
{
    int kept = 0;
    const auto whole = settingsText (-1, kept);
    ASSERT_GT (kept, 100000);

    {
        ScopedTempHome home;
        const auto file = standaloneSettingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize()));
        platform::takeRefusedFileNotes();
        const auto read = openSettingsFile (file, standaloneSettingsOptions(), "STANDALONE SETTINGS");

        ASSERT_NE (read, nullptr);
        EXPECT_FALSE (read->containsKey ("audioSetup"));
        EXPECT_EQ (read->getAllProperties().size(), kept);
        for (const int i : { 0, 1, kept / 2, kept - 1 })
            EXPECT_EQ (read->getValue (keptName (i)), keptValue (i));

        // Named once, however many were left out; the file as it was lies aside.
        const auto aside = test::setAside (file);
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (aside[0].getSize(), static_cast<juce::int64> (whole.getSize()));
        const auto notes = platform::takeRefusedFileNotes();
        ASSERT_EQ (notes.size(), 1);
        EXPECT_TRUE (notes[0].contains (" READ WITHOUT AUDIOSETUP  |  ")) << notes[0];
    }

    // The time grows with the file: the whole file against one with a sixteenth of its values,
    // each read the best of a few taken in turn. A reading that grows with the square of the
    // values takes minutes over the whole file and a second or so over the sixteenth, some
    // two hundred times as long; a reading in linear time takes sixteen times as long, a
    // little less where the fixed cost of a read shows.
    int fewer = 0;
    const auto sixteenth = settingsText (kept / 16, fewer);
    test::BestTime wholeTime, sixteenthTime;
    for (int run = 0; run < test::kTimedRuns; ++run)
        for (const auto* text : { &sixteenth, &whole })
        {
            ScopedTempHome home;
            const auto file = standaloneSettingsFile();
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithData (text->getData(), text->getSize()));
            std::unique_ptr<GatedSettingsFile> read;
            (text == &whole ? wholeTime : sixteenthTime)
                .time ([&] { read = openSettingsFile (file, standaloneSettingsOptions(), "STANDALONE SETTINGS"); });
            ASSERT_NE (read, nullptr);
            EXPECT_EQ (read->getAllProperties().size(), text == &whole ? kept : fewer);
            platform::takeRefusedFileNotes();
        }
    EXPECT_LT (wholeTime.seconds, 48.0 * sixteenthTime.seconds)
        << "the whole file took " << wholeTime.seconds << " s, a sixteenth of it " << sixteenthTime.seconds << " s";
}
