#pragma once

// Reading what a song template left in a processor: scenes, steps and song list, with
// tracks and steps numbered from 1 as the templates' tables number them.

#include "processor/PluginProcessor.h"
#include "templates/SongTemplate.h"
#include "templates/SongTemplateWriter.h"

#include <map>
#include <memory>
#include <vector>

namespace quav::test
{
inline const SceneTrack& sceneTrack (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    return p.scenes[static_cast<size_t> (scene)].tracks[static_cast<size_t> (trackNumber - 1)];
}

inline const SceneStep& sceneStep (const QUAVAudioProcessor& p, int scene, int trackNumber, int stepNumber)
{
    return sceneTrack (p, scene, trackNumber).steps[static_cast<size_t> (stepNumber - 1)];
}

inline int lengthOf (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    return sceneTrack (p, scene, trackNumber).sequenceLength;
}

// The step numbers that are on, over the whole 64-step store.
inline std::vector<int> hitsOf (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    std::vector<int> hits;
    for (int s = 1; s <= kNumSteps; ++s)
        if (sceneStep (p, scene, trackNumber, s).on)
            hits.push_back (s);
    return hits;
}

// Step number → pitch lock, for every step whose pitch is not 0.
inline std::map<int, float> pitchesOf (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    std::map<int, float> pitches;
    for (int s = 1; s <= kNumSteps; ++s)
        if (const float pitch = sceneStep (p, scene, trackNumber, s).pitch; pitch != 0.0f)
            pitches[s] = pitch;
    return pitches;
}

// Step number → ratchet, for every step whose ratchet is not 1.
inline std::map<int, int> ratchetsOf (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    std::map<int, int> ratchets;
    for (int s = 1; s <= kNumSteps; ++s)
        if (const int r = sceneStep (p, scene, trackNumber, s).ratchet; r != 1)
            ratchets[s] = r;
    return ratchets;
}

// Step number → probability, for every step whose probability is not 1.
inline std::map<int, float> chancesOf (const QUAVAudioProcessor& p, int scene, int trackNumber)
{
    std::map<int, float> chances;
    for (int s = 1; s <= kNumSteps; ++s)
        if (const float c = sceneStep (p, scene, trackNumber, s).probability; c != 1.0f)
            chances[s] = c;
    return chances;
}

// A fresh processor with a catalogue template written into it.
inline std::unique_ptr<QUAVAudioProcessor> processorWithTemplate (int index, bool patternsOnly = false)
{
    auto p = std::make_unique<QUAVAudioProcessor>();
    writeSongTemplate (*p, getSongTemplates()[static_cast<size_t> (index)], patternsOnly);
    return p;
}

// A one-part template holding the given figures.
inline SongTemplate onePartTemplate (std::vector<SongTemplateTrack> figures)
{
    SongTemplate t;
    t.name = "TEST";
    t.bpm = 120.0;
    SongTemplatePart part;
    part.name = "ONLY";
    part.cycles = 1;
    part.tracks = std::move (figures);
    t.parts.push_back (std::move (part));
    return t;
}
} // namespace quav::test
