// Guards the files a dropped folder gives to kit pads and pool slots: a FIFO or a link to
// /dev/zero named like a sample must not be handed on (the loader that opens it next
// would block or read for ever), while good samples and links to them still are.
#include "browser/FolderAudioFiles.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

TEST (FolderAudioFiles, OnlyPlainFilesNamedLikeSamplesAreListedInOrder)
{
    quav::test::TempFolder temp;
    for (const char* name : { "b kick.wav", "A snare.aif" })
        ASSERT_TRUE (temp.file (name).replaceWithText ("x"));
    ASSERT_TRUE (temp.file ("b kick.wav").createSymbolicLink (temp.file ("c link.wav"), true));
    ASSERT_TRUE (quav::test::makeFifo (temp.file ("d pipe.wav")));
    ASSERT_TRUE (quav::test::makeLinkToZeroDevice (temp.file ("e zero.flac")));
    ASSERT_TRUE (temp.file ("notes.txt").replaceWithText ("x"));

    juce::StringArray names;
    for (const auto& f : quav::browser::folderAudioFiles (temp.path()))
        names.add (f.getFileName());
    EXPECT_EQ (names.joinIntoString (","), "A snare.aif,b kick.wav,c link.wav");
}
