#pragma once

#include "StateElements.h"

#include "processor/StateRecords.h"

// Writes one SCENE_TRACK element from a stored scene track. Nothing here is clamped: a scene
// keeps what it stored.
namespace quav::state
{
void writeSceneTrackElement (juce::XmlElement& el, int index, const SceneTrack& st);
} // namespace quav::state
