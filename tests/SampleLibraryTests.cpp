// Guards the sample library's typing: a type found by listening kept after the file was
// edited, a user's type or star lost on an edit, folder names counted too far up, a file
// queued twice (or two files merged because their names differ only in letter case), a
// cloud placeholder read in passing, a waiting count that never returns to 0, and a
// shut-down that hangs or forgets to save.
#include "SampleLibraryTestHelpers.h"

#include "support/FakeCloudProvider.h"
#include "support/HostileFiles.h"

#include <chrono>

using namespace quav;

namespace
{
// GoogleTest builds a new fixture for each test, so no test sees another's files or database. The
// folder is declared before the database path, whose initialiser uses it, and a library made
// inside a test is destroyed before the folder is.
struct SampleLibraryTest : ::testing::Test
{
    test::TempFolder folder;
    juce::File database = folder.file ("user").getChildFile (SampleLibrary::kFileName);

    // Writes a sine of 100 Hz, the default of writeTone, and returns the full path, the form in
    // which the tests hand files to the library. Folders inside relativePath are created on the
    // way.
    juce::String tone (const juce::String& relativePath, double seconds = 0.5)
    {
        return test::writeTone (test::plainFolder (folder).getChildFile (relativePath), seconds).getFullPathName();
    }
};

struct Counter : juce::ChangeListener
{
    // A plain int is enough, since JUCE delivers change messages on the message thread, which is
    // also where the tests wait and read it.
    int changes = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
};

// Makes the file one frame longer: a new size (and perhaps a new time).
void growFile (const juce::String& path)
{
    // FileOutputStream opens an existing file at its end, so the short adds two bytes: one frame
    // of 16-bit mono. The extra parentheses keep the line from being parsed as the declaration of
    // a function.
    juce::FileOutputStream out ((juce::File (path)));
    out.writeShort (0);
}
} // namespace

TEST_F (SampleLibraryTest, AnEditedFileLosesWhatWasFoundButKeepsWhatTheUserChose)
{
    // With false nothing listens until startListening is called, so this test plays the listener
    // itself through storeSoundType and no thread can change an answer between two checks.
    SampleLibrary library (database, false);
    const auto heard = tone ("take one.wav");
    const auto chosen = tone ("take two.wav");
    const auto touched = tone ("take three.wav");
    // Each file is asked for once before it is edited, so that the library has met the old content
    // and has something to compare the new size and time with.
    for (const auto& p : { heard, chosen, touched })
        library.getType (p);
    library.storeSoundType (heard, SampleType::bass);
    library.storeSoundType (touched, SampleType::bass);
    library.setUserType (chosen, SampleType::pad);
    library.setFavourite (heard, true);
    ASSERT_EQ (library.getType (heard).source, TypeSource::sound);

    growFile (heard);
    growFile (chosen);
    // Same size, another time.
    const juce::File touchedFile (touched);
    // The size stays equal here, so only the time can give the edit away. A whole hour is far more
    // than the coarsest time step of a file system.
    ASSERT_TRUE (
        touchedFile.setLastModificationTime (touchedFile.getLastModificationTime() - juce::RelativeTime::hours (1)));

    // The three flags are favourite, listening and cloud, in that order. The edited file loses
    // bass but keeps its star and waits to be heard again, while the one typed by the user keeps
    // pad and is not queued.
    EXPECT_EQ (library.getType (heard), (SampleTypeInfo { SampleType::none, TypeSource::none, true, true, false }));
    EXPECT_EQ (library.getType (chosen), (SampleTypeInfo { SampleType::pad, TypeSource::user, false, false, false }));
    EXPECT_EQ (library.getType (touched).source, TypeSource::none);
    EXPECT_EQ (library.getEntry (heard).size, juce::File (heard).getSize());

    // A second answer from listening is stored for the new content.
    EXPECT_EQ (library.storeSoundType (heard, SampleType::perc), SampleType::perc);
    // The return value is the type that holds after the call, not the one offered: perc goes in
    // and pad comes back.
    EXPECT_EQ (library.storeSoundType (chosen, SampleType::perc), SampleType::pad)
        << "a user type is never overwritten";
}

TEST_F (SampleLibraryTest, ChoosingNoneGivesTheFileBackToItsNameOrTheQueue)
{
    SampleLibrary library (database, false);
    const auto named = tone ("Clap 3.wav");
    library.setUserType (named, SampleType::vox);
    EXPECT_EQ (library.getType (named).type, SampleType::vox);
    // Choosing none withdraws the user's choice and is not itself kept as one. The name then
    // decides again, and "Clap 3.wav" yields clap with the source name, so nothing needs to be
    // queued.
    library.setUserType (named, SampleType::none);
    EXPECT_EQ (library.getType (named), (SampleTypeInfo { SampleType::clap, TypeSource::name, false, false, false }));
}

TEST_F (SampleLibraryTest, FolderNamesTypeFilesOneAndTwoLevelsUp)
{
    SampleLibrary library (database, false);
    struct Case
    {
        const char* path;
        SampleType type;
        TypeSource source;
    };
    // The search goes from the file's own name to its folder and then to the folder above that. In
    // the third row these are take, two and one, so Kick Folder, three levels up, no longer
    // counts.
    const Case cases[] = {
        { "Kick Folder/take.wav", SampleType::kick, TypeSource::name },
        { "Kick Folder/one/take.wav", SampleType::kick, TypeSource::name },
        { "Kick Folder/one/two/take.wav", SampleType::none, TypeSource::none },
        { "Kick Folder/Snare/take.wav", SampleType::snare, TypeSource::name }, // the nearer folder first
        { "Kick Folder/one/Hat 2.wav", SampleType::hat, TypeSource::name },    // the file's own name first
    };
    for (const auto& c : cases)
    {
        const auto info = library.getType (tone (c.path));
        EXPECT_EQ (info.type, c.type) << c.path;
        EXPECT_EQ (info.source, c.source) << c.path;
        // Listening is the last resort: a file is queued only if no name typed it. One row of the
        // five ends that way, hence the count of 1 after the loop.
        EXPECT_EQ (info.listening, c.source == TypeSource::none) << c.path;
    }
    EXPECT_EQ (library.getWaitingCount(), 1);
}

TEST_F (SampleLibraryTest, AFileAskedForTwiceIsQueuedOnceAndLetterCaseMakesAnotherFile)
{
    SampleLibrary library (database, false);
    const auto lower = tone ("take.wav");
    const auto upper = tone ("TAKE.wav");
    EXPECT_TRUE (library.getType (lower).listening);
    EXPECT_TRUE (library.getType (lower).listening);
    EXPECT_EQ (library.getWaitingCount(), 1);
    EXPECT_TRUE (library.getType (upper).listening);
    EXPECT_EQ (library.getWaitingCount(), 2);

    // Only the upper-case path gets an answer. If the library folded letter case, the lower-case
    // path would report fx as well.
    library.storeSoundType (upper, SampleType::fx);
    EXPECT_EQ (library.getType (upper).type, SampleType::fx);
    EXPECT_EQ (library.getType (lower).type, SampleType::none);
}

TEST_F (SampleLibraryTest, APlaceholderIsCloudAndQueuedOnlyOnceDelivered)
{
    auto cloud = std::make_shared<test::FakeCloudProvider>();
    // Declared before the library, so the fake provider is still in place while the library is
    // being destroyed.
    const platform::ScopedCloudProvider scoped (cloud);
    SampleLibrary library (database, false);
    const auto far = tone ("far.wav");
    const auto namedFar = tone ("Far Kick.wav");
    cloud->markPlaceholder (far);
    cloud->markPlaceholder (namedFar);

    // Without its content a placeholder can't be heard, so it is marked cloud and stays out of the
    // queue. A name needs no content: "Far Kick.wav" is typed as kick and its cloud flag stays
    // false.
    EXPECT_EQ (library.getType (far), (SampleTypeInfo { SampleType::none, TypeSource::none, false, false, true }));
    EXPECT_EQ (library.getType (namedFar),
               (SampleTypeInfo { SampleType::kick, TypeSource::name, false, false, false }));
    EXPECT_EQ (library.getWaitingCount(), 0);

    cloud->deliver (far);
    // Nothing announces the delivery to the library in this test; it is the next getType that
    // finds the file present and queues it. The thread has not been started yet, so the count of 1
    // below cannot drop too early.
    EXPECT_EQ (library.getType (far), (SampleTypeInfo { SampleType::none, TypeSource::none, false, true, false }));
    EXPECT_EQ (library.getWaitingCount(), 1);

    library.startListening();
    ASSERT_TRUE (WAIT_UNTIL (library.getWaitingCount() == 0));
    EXPECT_EQ (library.getType (far).source, TypeSource::sound);
    EXPECT_TRUE (cloud->runs().empty()) << "the library never pins";
}

TEST_F (SampleLibraryTest, AFileThatBecameAPlaceholderInTheQueueIsSkippedAndAskedForAgainLater)
{
    auto cloud = std::make_shared<test::FakeCloudProvider>();
    const platform::ScopedCloudProvider scoped (cloud);
    SampleLibrary library (database, false);
    const auto take = tone ("take.wav");
    ASSERT_TRUE (library.getType (take).listening);
    // The file turns into a placeholder after it was queued but before the thread starts, so the
    // thread is certain to meet it in that state.
    cloud->markPlaceholder (take);

    library.startListening();
    ASSERT_TRUE (WAIT_UNTIL (library.getWaitingCount() == 0));
    // A skipped file leaves the queue without being recorded as heard. Were its source sound, as
    // it is for an unreadable file, it would not be queued again after delivery.
    EXPECT_EQ (library.getEntry (take).source, TypeSource::none);
    EXPECT_TRUE (library.getType (take).cloud);

    cloud->deliver (take);
    // The thread started above is still running, so asking again is enough and no second
    // startListening is needed.
    EXPECT_TRUE (library.getType (take).listening);
    ASSERT_TRUE (WAIT_UNTIL (library.getWaitingCount() == 0));
    EXPECT_EQ (library.getType (take).source, TypeSource::sound);
}

TEST_F (SampleLibraryTest, ListeningTypesEveryQueuedFileAndTheCountReturnsToZero)
{
    SampleLibrary library (database, false);
    Counter counter;
    library.addChangeListener (&counter);
    std::vector<juce::String> files;
    for (int i = 0; i < 5; ++i)
        files.push_back (tone ("takes/take " + juce::String (i) + ".wav", 3.0));
    const auto silent = test::plainFolder (folder).getChildFile ("takes/quiet.wav");
    ASSERT_TRUE (test::writeAudioFile (silent, 1, 44100.0, 4410, test::silence()));
    const auto broken = test::plainFolder (folder).getChildFile ("takes/broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("RIFF but not really"));
    files.push_back (silent.getFullPathName());
    files.push_back (broken.getFullPathName());

    for (const auto& f : files)
        EXPECT_TRUE (library.getType (f).listening);
    EXPECT_EQ (library.getWaitingCount(), 7);

    library.startListening();
    // Both conditions are needed: the count can reach 0 on the listening thread before the change
    // message has come through the message loop.
    ASSERT_TRUE (WAIT_UNTIL (library.getWaitingCount() == 0 && counter.changes > 0));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (library.getType (files[i]),
                   (SampleTypeInfo { SampleType::bass, TypeSource::sound, false, false, false }));
    // Unreadable or silent: listened to, with no type, and not queued again.
    for (size_t i = 5; i < 7; ++i)
        EXPECT_EQ (library.getType (files[i]),
                   (SampleTypeInfo { SampleType::none, TypeSource::sound, false, false, false }));
    // The loops above called getType again for all seven files. A count still at 0 shows that the
    // silent and the broken one were not put back in the queue.
    EXPECT_EQ (library.getWaitingCount(), 0);
    EXPECT_TRUE (library.hasUnsavedChanges());
    // The counter was declared after the library and is destroyed before it, so it has to be taken
    // off the list while both still exist.
    library.removeChangeListener (&counter);
}

TEST_F (SampleLibraryTest, ClosingWithAFullQueueReturnsInTimeAndSaves)
{
    std::vector<juce::String> files;
    for (int i = 0; i < 40; ++i)
        files.push_back (tone ("queue/take " + juce::String (i) + ".wav", 6.0));
    const auto chosen = tone ("chosen.wav");

    // Held by a pointer so that the test can choose the moment of destruction and time it.
    auto library = std::make_unique<SampleLibrary> (database, false);
    for (const auto& f : files)
        library->getType (f);
    library->setUserType (chosen, SampleType::tom);
    library->startListening();
    // Forty files of six seconds are queued, and the chosen one is not among them. The thread may
    // finish up to nine before this check and still leave the library closing in the middle of its
    // work.
    ASSERT_GT (library->getWaitingCount(), 30);

    const auto start = std::chrono::steady_clock::now();
    library.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Staying under the timeout shows that the thread stopped when asked, partway through the
    // queue, and that the closing did not wait the full limit.
    EXPECT_LT (elapsed, std::chrono::milliseconds (SampleLibrary::kStopTimeoutMs));

    SampleLibrary reread (database, false);
    EXPECT_EQ (reread.getEntry (chosen).type, SampleType::tom);
    EXPECT_EQ (reread.getEntry (chosen).source, TypeSource::user);
    // The queue itself does not come back with the file: the forty unheard takes wait for nobody
    // until getType asks for them again.
    EXPECT_EQ (reread.getWaitingCount(), 0);
}

// A queue with a FIFO and a link to /dev/zero named like samples, and an AIFF file named
// ".wav": the thread never opens the first two (they are stored as listened, with no type),
// hears the third by its content, and closing the library while it works returns in time.
TEST_F (SampleLibraryTest, HostileFilesInTheQueueNeitherStallTheThreadNorItsStop)
{
    const auto plain = test::plainFolder (folder);
    plain.createDirectory();
    // Opening a FIFO for reading blocks until something opens it for writing, and /dev/zero never
    // reports an end, so either one could hold a reader for good.
    const auto fifo = plain.getChildFile ("pipe.wav");
    ASSERT_TRUE (test::makeFifo (fifo));
    const auto zero = plain.getChildFile ("endless.wav");
    ASSERT_TRUE (test::makeLinkToZeroDevice (zero));
    const auto lying = plain.getChildFile ("take.wav");
    ASSERT_TRUE (test::writeAudioUnderWrongName (lying, ".aiff", 1, 44100.0, 3 * 44100, test::sine (100.0, 44100.0)));
    const auto good = tone ("take two.wav", 3.0);

    auto library = std::make_unique<SampleLibrary> (database, false);
    for (const auto& f : { fifo.getFullPathName(), zero.getFullPathName(), lying.getFullPathName(), good })
        library->getType (f);
    library->startListening();
    ASSERT_TRUE (test::finishesWithin (10000, folder.path(),
                                       [&]
                                       {
                                           // The loop only polls the count, which has to fall to 0
                                           // within the ten seconds given above; a thread stuck on
                                           // one of the files would leave it above 0.
                                           while (library->getWaitingCount() > 0)
                                               juce::Thread::sleep (5);
                                       }));
    EXPECT_EQ (library->getType (fifo.getFullPathName()).type, SampleType::none);
    // The source sound with the type none means dealt with and not typable, which keeps the FIFO
    // from being queued at each further call.
    EXPECT_EQ (library->getType (fifo.getFullPathName()).source, TypeSource::sound);
    EXPECT_EQ (library->getType (zero.getFullPathName()).source, TypeSource::sound);
    EXPECT_EQ (library->getType (lying.getFullPathName()).type, SampleType::bass);
    EXPECT_EQ (library->getType (good).type, SampleType::bass);

    // Closing while the thread is busy with a queue of hostile files and long takes.
    for (int i = 0; i < 20; ++i)
    {
        // FIFOs and six-second takes alternate, forty files in all, and the thread is already
        // running, so it works on them while the queue is still being filled.
        const auto f = plain.getChildFile ("pipe " + juce::String (i) + ".wav");
        ASSERT_TRUE (test::makeFifo (f));
        library->getType (f.getFullPathName());
        library->getType (tone ("queued " + juce::String (i) + ".wav", 6.0));
    }
    // On this thread: the library's timer must end where it was made.
    const auto start = std::chrono::steady_clock::now();
    library.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (SampleLibrary::kStopTimeoutMs));
}
