#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// The actions the browser's keys, rows and menus hand on, in their plain first form:
// hearing a file, starring, filling the pool, pinning a place. Audition shows only what
// the processor decoded; drops are not taken yet.

using namespace quav::browser;

void QuavBrowser::audition (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;
    previewAudio.setSize (0, 0);
    if (! processor.loadPreviewSample (file.getFullPathName(), &previewAudio, &previewSampleRate))
        return;
    previewFile = file;
    playKey.setButtonText ("STOP");
    repaint();
}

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

int QuavBrowser::addFilesToPool (const juce::Array<juce::File>& files, int firstSlot)
{
    juce::ignoreUnused (firstSlot);
    int added = 0;
    for (const auto& file : files)
        if (hasAudioExtension (file) && processor.getOrLoadPoolSlot (file.getFullPathName()) > 0)
            ++added;
    if (added > 0)
    {
        poolList.updateContent();
        poolList.repaint();
        repaint();
        if (onPoolChanged)
            onPoolChanged();
    }
    return added;
}

void QuavBrowser::pinFolder (const juce::File& folder)
{
    if (! folder.isDirectory() || ! loadBrowserFolders || ! saveBrowserFolders)
        return;
    auto stored = loadBrowserFolders();
    if (stored.contains (folder.getFullPathName()))
        return;
    stored.add (folder.getFullPathName());
    saveBrowserFolders (stored);
    buildPlaces();
    reselectPlaces();
}

void QuavBrowser::showTypeMenu()
{
}

void QuavBrowser::makeNewKit (const juce::String&)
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

bool QuavBrowser::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void QuavBrowser::filesDropped (const juce::StringArray&, int, int)
{
}

bool QuavBrowser::isInterestedInDragSource (const SourceDetails&)
{
    return false;
}

void QuavBrowser::itemDropped (const SourceDetails&)
{
}
