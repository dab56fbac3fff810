#include "browser/SortIntoTypes.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

// Copying a folder into a folder per type: what lands where, what counts as already there,
// a second run, a stop, and what the walk leaves out. Types come from a table by file name
// so that each case says what it sorts.

namespace
{
using namespace quav::browser;
using quav::SampleType;

class SortIntoTypes : public ::testing::Test
{
protected:
    juce::File write (const juce::String& relative, const juce::String& content)
    {
        const auto file = source.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    SortCounts sort (const StopCheck& stop = {}, bool* stoppedOut = nullptr)
    {
        bool stopped = false;
        const auto files = collectSortFiles (source, sorted, kMaxSortFiles);
        const auto counts = sortFilesIntoTypes (files, sorted, typeByName, stop, {}, stopped);
        if (stoppedOut != nullptr)
            *stoppedOut = stopped;
        return counts;
    }

    // Files whose names begin with a type word get that type; anything else none.
    static SampleType typeByName (const juce::File& file)
    {
        const auto name = file.getFileName().toLowerCase();
        if (name.startsWith ("kick"))
            return SampleType::kick;
        if (name.startsWith ("hat"))
            return SampleType::hat;
        return SampleType::none;
    }

    juce::StringArray sortedTree() const
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (sorted, true, "*", juce::File::findFiles))
            paths.add (entry.getFile().getRelativePathFrom (sorted));
        paths.sort (true);
        return paths;
    }

    quav::test::TempFolder temp;
    juce::File source = temp.file ("Downloads");
    juce::File sorted = temp.file ("Library").getChildFile ("Sorted");
};

TEST_F (SortIntoTypes, CopiesIntoTypeFoldersKeepingNamesAndLeavesTheSourceAlone)
{
    write ("kick 1.wav", "k1");
    write ("deep/hat open.aif", "h1");
    write ("deep/deeper/mystery.flac", "m1");
    write ("notes.txt", "not a sample");

    const auto counts = sort();
    EXPECT_EQ (counts.copied, 3);
    EXPECT_EQ (counts.alreadyThere, 0);
    EXPECT_EQ (sortedTree().joinIntoString ("|"), "HAT/hat open.aif|KICK/kick 1.wav|OTHER/mystery.flac");
    EXPECT_EQ (sorted.getChildFile ("KICK/kick 1.wav").loadFileAsString(), "k1");
    EXPECT_TRUE (source.getChildFile ("deep/deeper/mystery.flac").existsAsFile());
    EXPECT_EQ (sortStatusText (counts, false), "3 COPIED INTO SORTED BY TYPE");
}

TEST_F (SortIntoTypes, ASecondRunCopiesNothingAndCountsEverythingAsThere)
{
    write ("kick 1.wav", "k1");
    write ("a/hat.wav", "h1");
    sort();
    const auto again = sort();
    EXPECT_EQ (again.copied, 0);
    EXPECT_EQ (again.alreadyThere, 2);
    EXPECT_EQ (sortStatusText (again, false), "0 COPIED INTO SORTED BY TYPE  |  2 WERE THERE");
    EXPECT_EQ (sortedTree().size(), 2);
}

// Same name and even the same size, different bytes: a different sample. It gets the next
// free name, and a later run finds it there instead of copying it once more.
TEST_F (SortIntoTypes, SameNameDifferentBytesIsCopiedUnderAFreeNameOnce)
{
    write ("one/kick.wav", "AAAA");
    write ("two/kick.wav", "BBBB");
    write ("three/kick.wav", "AAAA");
    const auto first = sort();
    EXPECT_EQ (first.copied, 2);
    EXPECT_EQ (first.alreadyThere, 1);
    EXPECT_EQ (sortedTree().joinIntoString ("|"), "KICK/kick (2).wav|KICK/kick.wav");

    const auto second = sort();
    EXPECT_EQ (second.copied, 0);
    EXPECT_EQ (second.alreadyThere, 3);
    EXPECT_EQ (sortedTree().size(), 2);
}

TEST_F (SortIntoTypes, AStopEndsBetweenFilesAndIsReported)
{
    for (int i = 0; i < 5; ++i)
        write ("kick " + juce::String (i) + ".wav", juce::String (i));
    int asked = 0;
    bool stopped = false;
    const auto counts = sort ([&asked] { return ++asked > 2; }, &stopped);
    EXPECT_TRUE (stopped);
    EXPECT_LT (counts.copied, 5);
    EXPECT_EQ (sortedTree().size(), counts.copied);
    EXPECT_TRUE (sortStatusText (counts, true).endsWith ("  |  STOPPED"));
}

TEST_F (SortIntoTypes, TheWalkSkipsTheSortedFolderInsideTheSourceAndStopsAtTheCap)
{
    write ("kick.wav", "k");
    write ("hidden/.secret.wav", "s");
    const auto inner = source.getChildFile ("Sorted");
    inner.getChildFile ("KICK").createDirectory();
    inner.getChildFile ("KICK/kick.wav").replaceWithText ("k");
    const auto files = collectSortFiles (source, inner, kMaxSortFiles);
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (juce::File (files[0]).getFileName(), "kick.wav");

    for (int i = 0; i < 30; ++i)
        write ("many/s" + juce::String (i) + ".wav", "x");
    EXPECT_EQ (collectSortFiles (source, sorted, 12).size(), 12);
}

TEST_F (SortIntoTypes, InsideTheSortedFolderMeansAnyDepthWithCaseIgnored)
{
    const juce::File base ("/tmp/Lib/Sorted");
    EXPECT_TRUE (isSameOrInside (base, base));
    EXPECT_TRUE (isSameOrInside (juce::File ("/tmp/lib/sorted/KICK/x"), base));
    EXPECT_FALSE (isSameOrInside (juce::File ("/tmp/Lib/Sorted2"), base));
    EXPECT_FALSE (isSameOrInside (juce::File ("/tmp/Lib"), base));
}

TEST_F (SortIntoTypes, VanishedFilesAreSkipped)
{
    juce::StringArray files { source.getChildFile ("gone.wav").getFullPathName(), "", source.getFullPathName() };
    source.createDirectory();
    bool stopped = false;
    const auto counts = sortFilesIntoTypes (files, sorted, typeByName, {}, {}, stopped);
    EXPECT_EQ (counts.copied, 0);
    EXPECT_EQ (counts.alreadyThere, 0);
    EXPECT_FALSE (sorted.exists());
}

TEST_F (SortIntoTypes, TheQuestionNamesCountFolderAndDestination)
{
    const auto text = sortQuestion (12, juce::File ("/x/Drums"), juce::File ("/y/Sorted"));
    EXPECT_TRUE (text.startsWith ("12 samples in Drums (and its subfolders) are COPIED into\n/y/Sorted\n"));
    EXPECT_TRUE (sortQuestion (1, juce::File ("/x/Drums"), juce::File ("/y/Sorted"))
                     .startsWith ("1 sample in Drums (and its subfolders) is COPIED"));
    EXPECT_TRUE (text.endsWith ("\n\nYour folders stay exactly as they are."));
}

// A file the library has not typed yet is listened to on the spot; one typed by its name
// is not.
TEST (SortTyping, UntypedFilesAreHeardAndTheAnswerIsStored)
{
    quav::test::TempFolder temp;
    quav::SampleLibrary library (temp.file ("types.xml"), false);
    const auto kick = temp.file ("kick 07.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (kick, 1, 44100.0, 100, quav::test::silence()));
    EXPECT_EQ (typeForSorting (library, kick, {}), SampleType::kick);

    const auto noise = temp.file ("zq.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (noise, 1, 44100.0, 44100, quav::test::sine (60.0, 44100.0)));
    const auto heard = typeForSorting (library, noise, {});
    EXPECT_FALSE (library.getType (noise.getFullPathName()).listening) << "the answer is stored";
    EXPECT_EQ (library.getType (noise.getFullPathName()).type, heard);

    const auto junk = temp.file ("qq.wav");
    junk.replaceWithText ("not audio");
    EXPECT_EQ (typeForSorting (library, junk, {}), SampleType::none);
}

//==============================================================================
// A folder as users have them: good samples beside a FIFO and a link to /dev/zero named
// like samples. The FIFO would block the copy for ever and the link would be copied until
// the disk is full; both are skipped and counted, the user's folder stays as it was.
TEST_F (SortIntoTypes, FifosAndLinksToDevicesAreSkippedAndTheSourceStaysAsItWas)
{
    write ("kick 1.wav", "k1");
    write ("pack/hat 2.wav", "h2");
    ASSERT_TRUE (quav::test::makeFifo (source.getChildFile ("kick pipe.wav")));
    ASSERT_TRUE (quav::test::makeLinkToZeroDevice (source.getChildFile ("pack/hat zero.wav")));
    const auto before = quav::test::snapshotTree (source);

    SortCounts counts;
    bool stopped = true;
    std::atomic<bool> giveUp { false };
    EXPECT_TRUE (quav::test::finishesWithin (
        10000, source,
        [&]
        {
            const auto files = collectSortFiles (source, sorted, kMaxSortFiles);
            counts = sortFilesIntoTypes (
                files, sorted, typeByName, [&giveUp] { return giveUp.load(); }, {}, stopped);
        },
        &giveUp));
    EXPECT_FALSE (stopped);
    EXPECT_EQ (counts.copied, 2);
    EXPECT_EQ (counts.skipped, 2);
    EXPECT_EQ (sortStatusText (counts, false), "2 COPIED INTO SORTED BY TYPE  |  2 SKIPPED (NOT PLAIN FILES)");
    EXPECT_EQ (sortedTree().joinIntoString ("|"), "HAT/hat 2.wav|KICK/kick 1.wav");
    EXPECT_EQ (quav::test::snapshotTree (source), before);
}

// A stop in the middle of a large file: the copy is abandoned between two chunks and its
// temporary file removed, so Sorted holds only whole copies.
TEST_F (SortIntoTypes, AStopDuringACopyLeavesNoPartOfIt)
{
    const auto big = source.getChildFile ("kick big.wav");
    source.createDirectory();
    {
        juce::FileOutputStream out (big);
        juce::HeapBlock<char> block (1 << 20, true);
        for (int i = 0; i < 5; ++i)
            out.write (block.get(), 1 << 20);
    }
    int asked = 0;
    const auto target = sorted.getChildFile ("KICK/kick big.wav");
    sorted.getChildFile ("KICK").createDirectory();
    EXPECT_EQ (copyWholeFile (big, target, [&asked] { return ++asked > 2; }), SortCopy::stopped);
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (
        sorted.getChildFile ("KICK").findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
        << "no temporary file is left";

    EXPECT_EQ (copyWholeFile (big, target, {}), SortCopy::copied);
    EXPECT_EQ (target.getSize(), big.getSize());
    EXPECT_EQ (sorted.getChildFile ("KICK").findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

// A copy never takes the name of a file that is already there, even when it appeared
// after the free name was chosen.
TEST_F (SortIntoTypes, ACopyNeverReplacesAFileInSorted)
{
    const auto sample = write ("kick.wav", "new bytes");
    const auto target = sorted.getChildFile ("KICK/kick.wav");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.replaceWithText ("the user's own"));
    EXPECT_EQ (copyWholeFile (sample, target, {}), SortCopy::failed);
    EXPECT_EQ (target.loadFileAsString(), "the user's own");
    EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

// Real audio named as another format is heard like any other file when its name gives no
// type.
TEST (SortTyping, AnAiffNamedWavIsHeard)
{
    quav::test::TempFolder temp;
    quav::SampleLibrary library (temp.file ("types.xml"), false);
    const auto file = temp.file ("zq.wav");
    ASSERT_TRUE (
        quav::test::writeAudioUnderWrongName (file, ".aiff", 1, 44100.0, 3 * 44100, quav::test::sine (100.0, 44100.0)));
    EXPECT_EQ (typeForSorting (library, file, {}), SampleType::bass);
}
} // namespace
