#include "browser/SonicMap.h"
#include "browser/SonicMapNavigation.h"

#include "editor/shell/EditorClock.h"
#include "platform/CloudFiles.h"
#include "processor/PluginProcessor.h"

// The map's life and its analysis: construction, showing a folder, the thread that measures
// the files and publishes dots, the timer's re-typing pass and the shared reads of the dots.

using namespace quav::sonic;

QuavSonicMap::QuavSonicMap (QUAVAudioProcessor& p)
    : juce::Thread ("QUAV SONIC MAP")
    , processor (p)
    , library (quav::SampleLibrary::getInstance())
{
    setupKeys();
    setWantsKeyboardFocus (true);
    setOpaque (true);
}

QuavSonicMap::~QuavSonicMap()
{
    stopThread (kStopWaitMs);
    stopTimer();
    // Only the slot is let go here: the editor may be half gone, so no callback is called.
    if (mapRecTrack >= 0)
        processor.mapPoolSlot[static_cast<size_t> (mapRecTrack)].store (-1);
    for (size_t i = 0; i < keyHovers.size(); ++i)
    {
        juce::Button* keys[] = { &darkerKey, &brighterKey, &punchierKey, &softerKey };
        keys[i]->removeMouseListener (&keyHovers[i]);
    }
}

void QuavSonicMap::setFolder (const juce::File& folder)
{
    {
        const juce::ScopedLock lock (dotLock);
        const bool same = folder.getFullPathName() == mapFolder.getFullPathName() ||
                          folder.getFullPathName().equalsIgnoreCase (mapFolder.getFullPathName());
        if (same && ! dots.empty())
            return;
    }
    stopThread (kStopWaitMs);

    mapFolder = folder;
    {
        const juce::ScopedLock lock (dotLock);
        dots.clear();
    }
    hoveredDot = currentDot = pendingDot = -1;
    triedDots.clear();
    filesDone = 0;
    filesTotal = 0;
    analysisDone = false;
    if (folder.isDirectory() && ! isThreadRunning())
        startThread (juce::Thread::Priority::low);
    repaint();
}

void QuavSonicMap::publish (std::vector<MapDot> list)
{
    layoutByRank (list);
    const juce::ScopedLock lock (dotLock);
    std::swap (dots, list);
} // the previous list is freed outside the lock

void QuavSonicMap::run()
{
    const auto folder = mapFolder;
    bool stopped = false;
    const auto files = collectMapFiles (
        folder, kMaxMapFiles, [this] { return threadShouldExit(); }, stopped);
    if (stopped)
        return;
    filesTotal = files.size();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::vector<MapDot> found;
    for (const auto& file : files)
    {
        if (threadShouldExit())
            return;
        if (quav::platform::isCloudPlaceholder (file.getFullPathName()))
        {
            ++filesDone;
            continue;
        }
        if (auto dot = analyseMapFile (formats, file))
        {
            dot->type = static_cast<int> (library->getType (dot->path).type);
            found.push_back (std::move (*dot));
        }
        if (++filesDone % kPublishEvery == 0)
        {
            if (threadShouldExit())
                return;
            publish (found);
        }
    }
    if (threadShouldExit())
        return;
    publish (std::move (found));
    analysisDone = true;
}

void QuavSonicMap::timerCallback()
{
    retypeDots();
    surfPacing();
    if (needsRepaint())
        repaint();
}

void QuavSonicMap::retypeDots()
{
    const double now = quav::editorNowMs();
    if (now - lastRetypeMs <= kRetypeEveryMs || ! analysisDone)
        return;
    lastRetypeMs = now;
    bool changed = false;
    {
        const juce::ScopedLock lock (dotLock);
        for (auto& dot : dots)
            if (dot.type == 0)
                if (const int type = static_cast<int> (library->getType (dot.path).type); type != 0)
                {
                    dot.type = type;
                    changed = true;
                }
    }
    if (changed)
        repaint();
}

bool QuavSonicMap::needsRepaint() const
{
    const double now = quav::editorNowMs();
    const bool still = analysisDone && ! isThreadRunning() && now >= flashUntilMs && now >= mapMessageUntilMs + 100.0;
    return ! still;
}

std::vector<QuavSonicMap::MapDot> QuavSonicMap::copyDots() const
{
    const juce::ScopedLock lock (dotLock);
    return dots;
}

juce::String QuavSonicMap::dotPath (int dot) const
{
    const juce::ScopedLock lock (dotLock);
    return validDot (dots, dot) ? dots[static_cast<size_t> (dot)].path : juce::String();
}

int QuavSonicMap::targetTrack() const
{
    return getTargetTrack ? getTargetTrack() : 0;
}

juce::Colour QuavSonicMap::skin (juce::uint32 design) const
{
    return getSkinColour ? getSkinColour (design) : juce::Colour (design);
}

void QuavSonicMap::setMessage (const juce::String& text)
{
    mapMessage = text;
    mapMessageUntilMs = quav::editorNowMs() + kMessageMs;
    repaint();
}
