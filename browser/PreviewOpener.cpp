#include "browser/PreviewOpener.h"

#include "platform/ThreadStops.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/PreviewDecoding.h"

#include <new>

namespace quav
{
PreviewOpener::PreviewOpener (QUAVAudioProcessor& p)
    : juce::Thread ("QUAV PREVIEW OPENER")
    , processor (p)
{
}

PreviewOpener::~PreviewOpener()
{
    {
        const juce::ScopedLock sl (lock);
        ++request.generation; // the open in flight stops at its next check
    }
    cancelPendingUpdate();
    // Every step of an open asks its stop check (the chunk walk, each block of reading), so
    // this returns promptly whatever file is being opened; never killed.
    platform::stopWithoutKill (*this);
}

void PreviewOpener::open (const juce::File& file, bool wantCopy, Delivery onDone)
{
    {
        const juce::ScopedLock sl (lock);
        request.file = file;
        request.wantCopy = wantCopy;
        ++request.generation;
        taken = false;
        finished.reset();
        finishedRecord.reset();
    }
    delivery = std::move (onDone);
    inFlight = true;
    if (isThreadRunning())
        notify();
    else
        startThread (juce::Thread::Priority::normal);
}

void PreviewOpener::cancel()
{
    std::unique_ptr<PreviewRecord> dropped;
    {
        const juce::ScopedLock sl (lock);
        ++request.generation;
        taken = true;
        std::swap (dropped, finishedRecord);
        finished.reset();
    }
    delivery = nullptr;
    inFlight = false;
}

bool PreviewOpener::isCurrent (int generation) const
{
    const juce::ScopedLock sl (lock);
    return generation == request.generation;
}

void PreviewOpener::run()
{
    while (! threadShouldExit())
    {
        Request job;
        {
            const juce::ScopedLock sl (lock);
            if (! taken)
            {
                job = request;
                taken = true;
            }
        }
        if (job.generation == 0)
        {
            // Idle until the next request or the end; a notify() that came first is not lost.
            wait (-1);
            continue;
        }

        const auto shouldStop = [this, generation = job.generation]
        { return threadShouldExit() || ! isCurrent (generation); };
        auto opened = std::make_unique<Opened>();
        opened->file = job.file;
        std::unique_ptr<PreviewRecord> record;
        // An exception must not leave a thread body (it would end the process).
        try
        {
            double rate = 0.0;
            record = decodePreviewRecord (processor, job.file.getFullPathName(), rate, shouldStop);
            if (record != nullptr && job.wantCopy)
                opened->audio.makeCopyOf (record->audio);
            opened->decoded = record != nullptr;
            opened->sampleRate = rate;
        }
        catch (const std::exception&)
        {
            record.reset();
            opened->audio.setSize (0, 0);
            opened->decoded = false;
        }
        if (shouldStop())
            continue;

        {
            const juce::ScopedLock sl (lock);
            if (job.generation != request.generation)
                continue;
            finishedRequest = job;
            std::swap (finishedRecord, record);
            finished = std::move (opened);
        }
        triggerAsyncUpdate();
    } // a dropped record is freed here, on this thread
}

void PreviewOpener::handleAsyncUpdate()
{
    std::unique_ptr<PreviewRecord> record;
    std::unique_ptr<Opened> opened;
    {
        const juce::ScopedLock sl (lock);
        if (finished == nullptr || finishedRequest.generation != request.generation)
            return;
        std::swap (record, finishedRecord);
        std::swap (opened, finished);
    }
    inFlight = false;
    auto onDone = std::move (delivery);
    delivery = nullptr;
    if (record != nullptr)
        armPreview (processor, std::move (record));
    if (onDone)
        onDone (*opened);
}
} // namespace quav
