#include "browser/QuavBrowser.h"

#include "browser/SortIntoTypes.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

// The TYPE menu's "sort this folder into types": collecting the samples, refusing what
// cannot be sorted, asking, and the job that copies behind a modal progress window.

using namespace quav::browser;

namespace
{
constexpr int kCancelWaitMs = 10000;

class SortJob final : public juce::ThreadWithProgressWindow
{
public:
    SortJob (juce::StringArray paths, juce::File sorted, std::shared_ptr<quav::SampleLibrary> lib,
             juce::Component::SafePointer<QuavBrowser> owner)
        : juce::ThreadWithProgressWindow ("QUAV - Sort into types", true, true, kCancelWaitMs)
        , files (std::move (paths))
        , sortedFolder (std::move (sorted))
        , library (std::move (lib))
        , browser (owner)
    {
    }

    void run() override
    {
        const auto shouldStop = [this] { return threadShouldExit(); };
        const auto typeOf = [this, shouldStop] (const juce::File& file)
        { return typeForSorting (*library, file, shouldStop); };
        counts = sortFilesIntoTypes (
            files, sortedFolder, typeOf, shouldStop,
            [this] (double fraction, const juce::String& text)
            {
                setProgress (fraction);
                setStatusMessage (text);
            },
            stopped);
    }

    void threadComplete (bool userPressedCancel) override
    {
        if (auto* owner = browser.getComponent())
        {
            owner->statusText = sortStatusText (counts, stopped || userPressedCancel);
            owner->buildPlaces();
            owner->openFolder (sortedFolder);
            owner->repaint();
        }
        delete this;
    }

private:
    const juce::StringArray files;
    const juce::File sortedFolder;
    const std::shared_ptr<quav::SampleLibrary> library;
    const juce::Component::SafePointer<QuavBrowser> browser;
    SortCounts counts;
    bool stopped = false;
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
    if (files.isEmpty())
    {
        statusText = "NO SAMPLES IN THIS FOLDER";
        repaint();
        return;
    }
    juce::Component::SafePointer<QuavBrowser> safe (this);
    confirmSort (sortQuestion (files.size(), currentFolder, sorted),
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
    processor.stopPreview();
    playKey.setButtonText ("PLAY");
    // The job deletes itself when it has ended.
    auto* job = new SortJob (files, sortedFolder, library, juce::Component::SafePointer<QuavBrowser> (this));
    job->launchThread (juce::Thread::Priority::normal);
}
