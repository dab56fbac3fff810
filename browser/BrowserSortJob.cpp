#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/SortIntoTypes.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

#include <atomic>

// The TYPE menu's "sort this folder into types": collecting the samples, refusing what
// cannot be sorted, asking, and the job that copies behind a modal progress window.

using namespace quav::browser;

namespace
{
constexpr int kWindowTickMs = 100;

// The copying runs on its own thread behind a modal progress window with a Cancel key.
// Cancel only asks the thread to stop: the window stays up, the message loop keeps
// running, and the window's own timer notices when the thread has ended (between two
// files, or two chunks of the file being copied). Nothing waits for the thread on the
// message thread and nothing kills it.
class SortJob final : private juce::Thread, private juce::Timer
{
public:
    SortJob (juce::StringArray paths, juce::File sorted, std::shared_ptr<quav::SampleLibrary> lib,
             juce::Component::SafePointer<QuavBrowser> owner)
        : juce::Thread ("QUAV sort into types")
        , files (std::move (paths))
        , sortedFolder (std::move (sorted))
        , library (std::move (lib))
        , browser (owner)
    {
        window.setEscapeKeyCancels (false);
        window.addProgressBarComponent (shownProgress);
        cancelKey.setButtonText (TRANS ("Cancel"));
        cancelKey.setSize (120, 28);
        cancelKey.onClick = [this] { cancel(); };
        window.addCustomComponent (&cancelKey);
    }

    ~SortJob() override
    {
        // Reached only after the thread has ended (the timer deletes the job then).
        stopTimer();
        stopThread (-1);
    }

    void launch()
    {
        startThread (juce::Thread::Priority::normal);
        startTimer (kWindowTickMs);
        window.setMessage (currentMessage());
        window.enterModalState();
    }

private:
    void run() override
    {
        const auto shouldStop = [this] { return threadShouldExit(); };
        const auto typeOf = [this, shouldStop] (const juce::File& file)
        { return typeForSorting (*library, file, shouldStop); };
        // An exception must not leave a thread body (it would end the process); copies
        // already made are whole, and the job ends as stopped.
        try
        {
            counts = sortFilesIntoTypes (
                files, sortedFolder, typeOf, shouldStop,
                [this] (double fraction, const juce::String& text)
                {
                    progress = fraction;
                    const juce::ScopedLock lock (messageLock);
                    message = text;
                },
                stopped);
        }
        catch (const std::exception&)
        {
            stopped = true;
        }
    }

    void cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        signalThreadShouldExit();
        cancelKey.setEnabled (false);
        cancelKey.setButtonText ("Stopping...");
    }

    juce::String currentMessage()
    {
        const juce::ScopedLock lock (messageLock);
        return message;
    }

    void timerCallback() override
    {
        shownProgress = progress.load();
        window.setMessage (currentMessage());
        if (isThreadRunning())
            return;

        stopTimer();
        window.exitModalState (0);
        window.setVisible (false);
        if (auto* owner = browser.getComponent())
        {
            owner->statusText = sortStatusText (counts, stopped || cancelled);
            owner->buildPlaces();
            owner->openFolder (sortedFolder);
            owner->repaint();
        }
        delete this; // a timer may delete itself in its callback
    }

    const juce::StringArray files;
    const juce::File sortedFolder;
    const std::shared_ptr<quav::SampleLibrary> library;
    const juce::Component::SafePointer<QuavBrowser> browser;
    // Written by the job's thread; read by the window's timer once the thread has ended.
    SortCounts counts;
    bool stopped = false;
    std::atomic<double> progress { 0.0 };
    juce::CriticalSection messageLock;
    juce::String message;
    // Message thread only.
    bool cancelled = false;
    double shownProgress = 0.0;
    juce::AlertWindow window { "QUAV - Sort into types", {}, juce::MessageBoxIconType::NoIcon };
    // Built without a component name: the window writes a custom component's name above
    // it as a label, which would show "Cancel" a second time.
    juce::TextButton cancelKey;
};
} // namespace

void QuavBrowser::sortFolderIntoTypes()
{
    const auto sorted = quav::getUserLibraryFolder().getChildFile (kSortedFolderName);
    // Asked first: the walk leaves out everything below the Sorted folder, so inside it
    // nothing would be found.
    if (isSameOrInside (currentFolder, sorted))
    {
        statusText = "THIS IS ALREADY THE SORTED FOLDER";
        repaint();
        return;
    }
    const auto files = collectSortFiles (currentFolder, sorted, kMaxSortFiles);
    // The question counts only what will be copied; the job still gets every path, so that
    // its closing line can say how many were skipped.
    const int sortable = countSortable (files);
    if (sortable == 0)
    {
        statusText = "NO SAMPLES IN THIS FOLDER";
        repaint();
        return;
    }
    juce::Component::SafePointer<QuavBrowser> safe (this);
    confirmSort (sortQuestion (sortable, currentFolder, sorted),
                 [safe, files, sorted] (bool sort)
                 {
                     if (sort && safe != nullptr)
                         safe->startSortJob (files, sorted);
                 });
}

void QuavBrowser::confirmSort (const juce::String& message, std::function<void (bool)> onAnswer)
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Sort into types", message, "SORT", "CANCEL", this,
        juce::ModalCallbackFunction::create ([answer = std::move (onAnswer)] (int result) { answer (result != 0); }));
}

void QuavBrowser::startSortJob (const juce::StringArray& files, const juce::File& sortedFolder)
{
    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    // The job deletes itself when it has ended.
    auto* job = new SortJob (files, sortedFolder, library, juce::Component::SafePointer<QuavBrowser> (this));
    job->launch();
}
