#pragma once

#include "processor/StateRecords.h"

#include <juce_core/juce_core.h>

// Reads one SCENE_TRACK element into a stored scene track. Every key is optional with the
// empty slot's value; only the step fields named by the format are clamped here (recall
// clamps the rest), and numbers that are not finite take the default.
namespace quav::state
{
void readSceneTrackElement (Scene& scene, SceneTrack& sceneTrack, const juce::XmlElement& element);
} // namespace quav::state
