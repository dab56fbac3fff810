#pragma once

#include "processor/PluginProcessor.h"
#include "processor/dsp/InsertFx.h"

namespace quav
{
// The audio thread's side of LiveTracksHold, around each of its writes of a scene onto the
// live tracks: it counts itself in before it looks for a hold, and a hold counts itself in
// before it looks for such a write, so one of the two always sees the other. Other threads
// write as they are: a hold's owner is one of them, and the others take no part.
class RenderSceneWrite
{
public:
    explicit RenderSceneWrite (QUAVAudioProcessor& processor) noexcept
        : p (processor), counted (onAudioThread())
    {
        if (counted)
            p.liveTracksRecalls.fetch_add (1);
        free = ! counted || p.liveTracksHolds.load() == 0;
    }
    ~RenderSceneWrite()
    {
        if (counted)
            p.liveTracksRecalls.fetch_sub (1);
    }
    RenderSceneWrite (const RenderSceneWrite&) = delete;
    RenderSceneWrite& operator= (const RenderSceneWrite&) = delete;

    // False while a hold lives: the live tracks are its owner's.
    bool mayWrite() const noexcept { return free; }
    // True on the audio thread (the write is counted).
    bool onRender() const noexcept { return counted; }

private:
    QUAVAudioProcessor& p;
    const bool counted;
    bool free = true;
};
} // namespace quav
