#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// Starring the selection, the library's news of new types, and the timer of the cloud
// wait. Hearing, the pool, kits, drops and pins have files of their own.

using namespace quav::browser;

void QuavBrowser::toggleStarOfSelection()
{
    if (mode != modeSamples)
        return;
    juce::Array<juce::File> files;
    bool allStarred = true;
    for (int i = 0; i < fileList.getNumSelectedRows(); ++i)
    {
        const int index = fileList.getSelectedRow (i);
        if (index < 0 || index >= getNumRows() || rows[(size_t)index].isFolder)
            continue;
        files.add (rows[(size_t)index].file);
        allStarred = allStarred && library->getType (files.getLast().getFullPathName()).favourite;
    }
    for (const auto& file : files)
        library->setFavourite (file.getFullPathName(), ! allStarred);
    fileList.repaint();
}

void QuavBrowser::showTypeMenu()
{
}

void QuavBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    fileList.repaint();
    if (! typedViewShown() || typeRefreshPending)
        return;
    // New types arrive one file at a time; the typed view is rebuilt at most twice a second.
    typeRefreshPending = true;
    juce::Component::SafePointer<QuavBrowser> safe (this);
    juce::Timer::callAfterDelay (500,
                                 [safe]
                                 {
                                     if (safe == nullptr)
                                         return;
                                     safe->typeRefreshPending = false;
                                     if (safe->typedViewShown())
                                         safe->rebuildList();
                                 });
}

QuavBrowser::CloudWait::~CloudWait()
{
    onTick = nullptr;
    stopTimer();
}

void QuavBrowser::CloudWait::timerCallback()
{
    if (onTick)
        onTick();
}
