// Guards the sort job behind its progress window when the folder is hostile: a FIFO named
// like a sample that blocked the copy for ever, a link to /dev/zero that was copied until
// the disk was full, an AIFF file named ".wav" that was filed as unreadable; and a Cancel
// that froze the window and then killed the thread (which ends a Linux process). The
// window must stay responsive, the user's folder unchanged and Sorted hold whole copies.
// Also what the sort says: a question that counted files it would skip, a window that
// showed "Cancel" twice, and a closing line that read "1 WERE THERE".
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/ModalWindows.h"

#include "state/Folders.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::BrowserHarness;

namespace
{
constexpr const char* kWindowTitle = "QUAV - Sort into types";

juce::AlertWindow* progressWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->getName() == kWindowTitle && w->isVisible())
                return w;
    return nullptr;
}

juce::TextButton* cancelKeyOf (juce::AlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* key = dynamic_cast<juce::TextButton*> (child))
            if (key->getButtonText() == "Cancel")
                return key;
    return nullptr;
}

// How often the window shows `text`: as a key's caption, or as the label the window
// writes above a custom component of that name.
int timesShown (juce::AlertWindow& window, const juce::String& text)
{
    int shown = 0;
    for (int i = 0; i < window.getNumCustomComponents(); ++i)
        if (window.getCustomComponent (i)->getName() == text)
            ++shown;
    for (auto* child : window.getChildren())
        if (auto* key = dynamic_cast<juce::TextButton*> (child); key != nullptr && key->getButtonText() == text)
            ++shown;
    return shown;
}

// Every regular file below `folder`, hidden ones included.
// Every file below `folder`, hidden temporary copies included.
juce::Array<juce::File> filesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*");
}

// The copies that are whole: a copy is written under a hidden name and appears under its
// own only once complete.
int wholeCopiesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*").size();
}

// Ends a job that got stuck (a failing build): asks it to stop and frees a blocked open,
// so that the test fails instead of hanging.
void unstick (const juce::File& folder)
{
    if (auto* w = progressWindow())
        if (auto* key = cancelKeyOf (*w))
            key->triggerClick();
    quav::test::runMessagesUntil (
        [&folder]
        {
            quav::test::releaseFifoReaders (folder);
            return progressWindow() == nullptr;
        });
}
} // namespace

TEST (BrowserSortJob, AHostileFolderSortsItsGoodFilesAndSaysWhatWasSkipped)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.home().getChildFile ("Downloads");
    BrowserHarness::touch (folder.getChildFile ("kick 1.wav"), "k");
    BrowserHarness::touch (folder.getChildFile ("pack/hat 9.wav"), "h");
    ASSERT_TRUE (quav::test::writeAudioUnderWrongName (folder.getChildFile ("pack/snare lying.wav"), ".aiff", 1,
                                                       44100.0, 4410, quav::test::sine (200.0, 44100.0)));
    ASSERT_TRUE (quav::test::makeFifo (folder.getChildFile ("kick pipe.wav")));
    ASSERT_TRUE (quav::test::makeLinkToZeroDevice (folder.getChildFile ("pack/hat zero.wav")));
    const auto before = quav::test::snapshotTree (folder);

    b.openFolder (folder);
    b.applyTypeMenuResult (3);
    ASSERT_TRUE (b.answerSort != nullptr);
    b.answerSort (true);
    ASSERT_NE (progressWindow(), nullptr) << "the job runs behind its progress window";

    const auto ended =
        quav::test::waitUntil ("the job's COPIED line", [&b] { return b.statusText.contains ("COPIED"); });
    if (! ended)
        unstick (folder);
    ASSERT_TRUE (ended) << "the job must not stall on the FIFO or the endless link";
    EXPECT_EQ (b.statusText, "3 COPIED INTO SORTED BY TYPE  |  2 SKIPPED (NOT PLAIN FILES)");
    EXPECT_EQ (progressWindow(), nullptr);

    const auto sorted = getUserLibraryFolder().getChildFile ("Sorted");
    juce::StringArray copies;
    for (const auto& f : filesBelow (sorted))
        copies.add (f.getRelativePathFrom (sorted));
    copies.sort (false);
    EXPECT_EQ (copies.joinIntoString ("|"), "HAT/hat 9.wav|KICK/kick 1.wav|SNARE/snare lying.wav");
    EXPECT_EQ (quav::test::snapshotTree (folder), before) << "the user's folder stays exactly as it was";
}

TEST (BrowserSortJob, CancelStopsSoonWithTheWindowAliveAndLeavesOnlyWholeCopies)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.home().getChildFile ("Takes");
    // Names that say nothing: every file is listened to before it is copied, so the job
    // is still busy when Cancel comes.
    constexpr int kFiles = 150;
    ASSERT_TRUE (folder.createDirectory());
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE (quav::test::writeAudioFile (folder.getChildFile ("take " + juce::String (i) + ".wav"), 2, 44100.0,
                                                 3 * 44100, quav::test::sine (100.0 + i, 44100.0), 16));
    ASSERT_TRUE (quav::test::makeFifo (folder.getChildFile ("take pipe.wav")));
    const auto sorted = getUserLibraryFolder().getChildFile ("Sorted");

    b.openFolder (folder);
    b.applyTypeMenuResult (3);
    ASSERT_TRUE (b.answerSort != nullptr);
    b.answerSort (true);
    auto* window = progressWindow();
    ASSERT_NE (window, nullptr);
    auto* cancel = cancelKeyOf (*window);
    ASSERT_NE (cancel, nullptr);

    ASSERT_TRUE (quav::test::waitUntil ("two whole copies in the sorted folder",
                                        [&] { return wholeCopiesBelow (sorted) >= 2; }));
    quav::test::clickInWindow (*cancel, cancel->getLocalBounds().getCentre(), 0);
    // The click only asks: the window is still up and says so until the thread has ended.
    EXPECT_EQ (progressWindow(), window);
    EXPECT_EQ (cancel->getButtonText(), "Stopping...");

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto ended =
        quav::test::waitUntil ("the job's STOPPED line", [&b] { return b.statusText.contains ("STOPPED"); });
    const double took = juce::Time::getMillisecondCounterHiRes() - start;
    if (! ended)
        unstick (folder);
    ASSERT_TRUE (ended);
    EXPECT_LT (took, 2000.0) << "a Cancel ends the job between two reads, not after a time-out";
    EXPECT_TRUE (b.statusText.endsWith ("  |  STOPPED"));
    EXPECT_EQ (progressWindow(), nullptr);

    const auto copies = filesBelow (sorted);
    EXPECT_LT (copies.size(), kFiles);
    for (const auto& copy : copies)
    {
        EXPECT_FALSE (copy.getFileName().startsWithChar ('.'))
            << "a temporary file was left: " << copy.getFullPathName();
        const auto source = folder.getChildFile (copy.getFileName());
        EXPECT_EQ (copy.getSize(), source.getSize()) << copy.getFileName() << " is not a whole copy";
    }
}

TEST (BrowserSortJob, TheQuestionTheWindowAndTheClosingLineSayWhatHappens)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.home().getChildFile ("One");
    BrowserHarness::touch (folder.getChildFile ("kick 1.wav"), "k");
    ASSERT_TRUE (quav::test::makeFifo (folder.getChildFile ("kick pipe.wav")));

    const struct
    {
        const char* closing;
    } runs[] = { { "1 COPIED INTO SORTED BY TYPE  |  1 SKIPPED (NOT PLAIN FILES)" },
                 { "0 COPIED INTO SORTED BY TYPE  |  1 WAS THERE  |  1 SKIPPED (NOT PLAIN FILES)" } };
    for (const auto& run : runs)
    {
        b.statusText.clear();
        b.openFolder (folder);
        b.applyTypeMenuResult (3);
        EXPECT_TRUE (b.sortQuestion.startsWith ("1 sample in One (and its subfolders) is COPIED into\n"))
            << "the pipe is not counted: " << b.sortQuestion;
        ASSERT_TRUE (b.answerSort != nullptr);
        b.answerSort (true);
        auto* window = progressWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (timesShown (*window, "Cancel"), 1);

        const auto ended =
            quav::test::waitUntil ("the job's COPIED line", [&b] { return b.statusText.contains ("COPIED"); });
        if (! ended)
            unstick (folder);
        ASSERT_TRUE (ended);
        EXPECT_EQ (b.statusText, run.closing);
    }
}
