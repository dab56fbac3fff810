// Guards the kit card's rewrite of a kit when a sample is dropped on a pad: a kit whose
// rewritten text would pass the loaders' cap was refused only after that whole text was
// built (260 MB and 20 s for a 16 MB kit of small nested elements), and a kit whose write
// failed (a read-only folder, a full disk, a failed rename) left the sample's copy in its
// Samples folder though nothing names it.
#include "StateTestFixtures.h"

#include "project/SafeFileWriter.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "support/AllocationCounter.h"
#include "support/BestTime.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// A kit of `elements` empty elements 30 levels down: 4 bytes each in the file, 66 once the
// rewrite has indented them.
juce::MemoryBlock nestedKit (size_t elements)
{
    constexpr int kLevels = 28;
    juce::MemoryOutputStream text;
    text << "<QUAV_KIT quavVersion=\"0.0.252\"><TRACK index=\"0\" volume=\"0.5\">";
    for (int i = 0; i < kLevels; ++i)
        text << "<c>";
    for (size_t i = 0; i < elements; ++i)
        text << "<b/>";
    for (int i = 0; i < kLevels; ++i)
        text << "</c>";
    text << "</TRACK></QUAV_KIT>";
    return text.getMemoryBlock();
}

// Fails the write of every file at `stage` while it lives.
struct FailingWrites
{
    explicit FailingWrites (files::WriteStage stage)
    {
        files::setWriteFaultHook ([stage] (files::WriteStage s) { return s == stage; });
    }
    ~FailingWrites() { files::setWriteFaultHook ({}); }
};
} // namespace

// A kit of 1 MB that the rewrite would take past 16 MB is refused at no more than a few times
// the cost of reading it, in time and in the memory held at once: its text is not built.
TEST (KitRewriteBounds, RefusingAKitPastTheCapCostsNoMoreThanItsRead)
{
    TempFolder temp;
    const auto wav = juce::File (writeTestWav (temp, "rim.wav", 500));
    const auto kitFile = temp.file ("Big.quavkit");
    const auto kit = nestedKit (size_t { 1 } << 18);
    ASSERT_TRUE (kitFile.replaceWithData (kit.getData(), kit.getSize()));

    BestTime read, refusal;
    size_t readPeak = 0, refusalPeak = 0;
    for (int run = 0; run < kTimedRuns; ++run)
    {
        read.time (
            [&]
            {
                ScopedAllocationCounter counter;
                EXPECT_NE (state::parseSafeXmlFile (kitFile), nullptr);
                readPeak = std::max (readPeak, counter.peakBytes());
            });
        refusal.time (
            [&]
            {
                ScopedAllocationCounter counter;
                EXPECT_FALSE (state::setKitPadSample (kitFile, 3, wav));
                refusalPeak = std::max (refusalPeak, counter.peakBytes());
            });
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (kitFile.loadFileAsData (after));
    EXPECT_TRUE (after == kit) << "the kit file is unchanged";
    EXPECT_FALSE (temp.file ("Samples").getChildFile ("rim.wav").exists()) << "no copy is left beside it";

    // The read builds the kit's tree, some forty times its text; building the rewritten text
    // besides held half as much again and more.
    EXPECT_LT (refusal.seconds, 3.0 * read.seconds)
        << "the refusal took " << refusal.seconds << " s, the read " << read.seconds << " s";
    EXPECT_LT (refusalPeak, readPeak + readPeak / 4)
        << "the refusal held " << refusalPeak << " bytes at most, the read " << readPeak;
}

// A kit whose rewrite cannot be written at any stage stays as it was, and the copy of the
// sample made for it goes again; a copy that was there before (the same sample dropped on
// another pad earlier) stays, as it is named by the kit.
TEST (KitRewriteBounds, AKitThatCannotBeWrittenKeepsNoCopyMadeForIt)
{
    TempFolder temp;
    const auto kitFile = temp.file ("Drums.quavkit");
    const auto samples = temp.file ("Samples");
    const auto clap = juce::File (writeTestWav (temp, "clap.wav", 500, 300.0));
    const auto kick = juce::File (writeTestWav (temp, "kick.wav", 700, 100.0));
    const juce::String text = "<QUAV_KIT><TRACK index=\"0\" volume=\"0.5\"/></QUAV_KIT>";
    ASSERT_TRUE (kitFile.replaceWithText (text));
    ASSERT_TRUE (state::setKitPadSample (kitFile, 1, kick));
    const auto written = kitFile.loadFileAsString();
    ASSERT_TRUE (samples.getChildFile ("kick.wav").existsAsFile());

    for (const auto stage :
         { files::WriteStage::open, files::WriteStage::write, files::WriteStage::flush, files::WriteStage::rename })
    {
        SCOPED_TRACE (static_cast<int> (stage));
        {
            const FailingWrites failing (stage);
            EXPECT_FALSE (state::setKitPadSample (kitFile, 2, clap));
            EXPECT_FALSE (state::setKitPadSample (kitFile, 3, kick));
        }
        EXPECT_EQ (kitFile.loadFileAsString(), written);
        EXPECT_FALSE (samples.getChildFile ("clap.wav").exists()) << "the copy made for the failed write goes";
        EXPECT_TRUE (samples.getChildFile ("kick.wav").existsAsFile()) << "the copy the kit names stays";
        EXPECT_EQ (samples.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    }

    // With the writes working again the drop goes through.
    ASSERT_TRUE (state::setKitPadSample (kitFile, 2, clap));
    EXPECT_TRUE (samples.getChildFile ("clap.wav").existsAsFile());
}
