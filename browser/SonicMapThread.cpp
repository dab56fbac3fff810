#include "browser/SonicMap.h"
#include "browser/SonicMapNavigation.h"

#include "editor/shell/EditorClock.h"
#include "platform/CloudFiles.h"
#include "platform/ThreadStops.h"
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
    // Every step of the analysis is bounded (regular files of a plausible size, reads of a
    // few thousand frames with a check in between), so the wait is short; with no time-out
    // the thread is never killed, which on Linux would end the whole program.
    quav::platform::stopWithoutKill (*this);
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

        // A new request is what tells a running analysis to give up; under the same lock as
        // the dots, so it can publish nothing from now on.
        mapFolder = folder;
        requestedFolder = folder;
        ++requestedGeneration;
        dots.clear();
        filesDone = 0;
        filesTotal = 0;
        filesSkipped = 0;
        filesNotMapped = 0;
        analysisDone = false;
    }
    hoveredDot = currentDot = pendingDot = -1;
    triedDots.clear();
    if (folder.isDirectory())
    {
        if (isThreadRunning())
            notify();
        else
            startThread (juce::Thread::Priority::low);
    }
    repaint();
}

bool QuavSonicMap::isCurrent (int generation) const
{
    const juce::ScopedLock lock (dotLock);
    return generation == requestedGeneration;
}

void QuavSonicMap::publish (std::vector<MapDot> list, int generation)
{
    layoutByRank (list);
    const juce::ScopedLock lock (dotLock);
    if (generation == requestedGeneration)
        std::swap (dots, list);
} // the previous list is freed outside the lock

void QuavSonicMap::run()
{
    while (! threadShouldExit())
    {
        juce::File folder;
        int generation = 0;
        {
            const juce::ScopedLock lock (dotLock);
            folder = requestedFolder;
            generation = requestedGeneration;
        }
        if (generation == handledGeneration)
        {
            // Idle until the next folder or the end; notify() is not lost if it came first.
            wait (-1);
            continue;
        }
        handledGeneration = generation;
        if (! folder.isDirectory())
            continue;
        analysing = true;
        // An exception must not leave a thread body (it would end the process); a folder
        // whose analysis failed keeps the dots it has.
        try
        {
            analyseFolder (folder, generation);
        }
        catch (const std::exception&)
        {
        }
        analysing = false;
    }
}

void QuavSonicMap::analyseFolder (const juce::File& folder, int generation)
{
    const auto shouldStop = [this, generation] { return threadShouldExit() || ! isCurrent (generation); };
    // Progress counters belong to the folder being shown; a run that lost its folder
    // writes none of them.
    const auto whileCurrent = [this, generation] (auto&& write)
    {
        const juce::ScopedLock lock (dotLock);
        if (generation == requestedGeneration)
            write();
    };

    bool stopped = false;
    int skipped = 0;
    const auto files = collectMapFiles (folder, kMaxMapFiles, shouldStop, stopped, skipped);
    if (stopped)
        return;
    whileCurrent (
        [&]
        {
            filesTotal = files.size();
            filesSkipped = skipped;
        });

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::vector<MapDot> found;
    int done = 0, notMapped = 0;
    for (const auto& file : files)
    {
        if (shouldStop())
            return;
        std::optional<MapDot> dot;
        if (! quav::platform::isCloudPlaceholder (file.getFullPathName()))
            dot = analyseMapFile (formats, file, shouldStop);
        if (shouldStop())
            return;
        if (dot.has_value())
        {
            dot->type = static_cast<int> (library->getType (dot->path).type);
            found.push_back (std::move (*dot));
        }
        else
        {
            ++notMapped;
        }
        ++done;
        whileCurrent (
            [&]
            {
                filesDone = done;
                filesNotMapped = notMapped;
            });
        if (done % kPublishEvery == 0)
        {
            if (shouldStop())
                return;
            publish (found, generation);
        }
    }
    if (shouldStop())
        return;
    publish (std::move (found), generation);
    whileCurrent ([&] { analysisDone = true; });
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
    const bool still = analysisDone && ! analysing && now >= flashUntilMs && now >= mapMessageUntilMs + 100.0;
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
