#pragma once

#include "processor/QuavConstants.h"
#include "processor/SettingsRecords.h"
#include "processor/StateRecords.h"
#include "processor/sequencer/XyRests.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class QUAVAudioProcessor;

// The element builders of the state XML. Each appends its element(s) to the parent it is
// given and reads the processor the way the state blob needs: atomics one load each, the
// TrackSample records and the pool under the sample lock (copied, then formatted outside).
// Callable from any thread but the audio thread.
namespace quav::state
{
using LfoTriple = std::array<LfoSettings, kLfosPerTrack>;

// FX: the master section and the global lanes.
void appendFxElement (juce::XmlElement& root, const QUAVAudioProcessor& processor);

// One TRACK element for track 0..15 (nothing for another index). The values XY pads hold
// off their rest are written as `rests` has them: what the track plays once they let go.
void appendTrackElement (juce::XmlElement& root, const QUAVAudioProcessor& processor, int track, const XyRests& rests);

// The three LFO children with their four SLOT children each, as TRACK and SCENE_TRACK
// carry them.
void appendLfoElements (juce::XmlElement& parent, const LfoTriple& lfos);

// Fills three records from the LFO children of a TRACK or SCENE_TRACK, or from the older
// MOD children when no LFO child was accepted. Records not named keep the default LFO.
// The values are not clamped here; setLfoSettings clamps them when they are stored.
void parseLfoElements (const juce::XmlElement& element, LfoTriple& lfos);

// One SCENE per used scene slot, slot order.
void appendSceneElements (juce::XmlElement& root, const QUAVAudioProcessor& processor);

// The same as one-line text (state::writeSceneText), each slot read through the scene
// hand-over.
void writeSceneElementsText (juce::OutputStream& out, const QUAVAudioProcessor& processor);

// The SCENE element of slot `index` holding a used scene.
std::unique_ptr<juce::XmlElement> createSceneElement (int index, const Scene& scene);

// SONG with its loop flag and one ENTRY per song entry.
void appendSongElement (juce::XmlElement& root, const QUAVAudioProcessor& processor);

// POOL with one SLOT (index 1..64, file) per occupied slot.
void appendPoolElement (juce::XmlElement& root, const QUAVAudioProcessor& processor);
} // namespace quav::state
