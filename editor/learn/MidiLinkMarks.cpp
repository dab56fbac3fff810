#include "editor/PluginEditor.h"

#include "editor/learn/MidiLearnLinks.h"
#include "processor/PluginProcessor.h"
#include "processor/host/ControllerMap.h"

#include <algorithm>

// The link marks the look-and-feel draws on knobs and faders ("quavMidiLink"), made again
// after a learn, a forget and every eighth refresh tick. A mark is only written (and the
// control repainted) when its text changes.

namespace
{
const juce::Identifier kMidiLinkId ("quavMidiLink");
} // namespace

void QUAVAudioProcessorEditor::markMidiLink (juce::Component& component, int scope, int id, int alsoId)
{
    auto link = quav::learn::findLink (audioProcessor, scope, id);
    if (! link && alsoId >= 0)
        link = quav::learn::findLink (audioProcessor, scope, alsoId);
    const juce::String text = link ? quav::learn::linkMarkText (*link) : juce::String();
    if (component.getProperties()[kMidiLinkId].toString() == text)
        return;
    component.getProperties().set (kMidiLinkId, text);
    component.repaint();
}

void QUAVAudioProcessorEditor::refreshMidiLinks()
{
    const int selected = juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    const auto isFader = [this] (const juce::Slider* s)
    {
        const auto inStrip = [s] (const auto& faders)
        { return std::any_of (faders.begin(), faders.end(), [s] (const auto& f) { return &f == s; }); };
        return inStrip (volumeSliders) || inStrip (panSliders);
    };
    for (const auto& target : lockTargets)
        if (target.slider != nullptr && ! isFader (target.slider))
            markMidiLink (*target.slider, target.track >= 0 ? target.track : selected, target.param);
    for (const auto& target : globalKnobTargets)
        if (target.slider != nullptr)
            markMidiLink (*target.slider, quav::learn::kGlobalScope, target.param);
    // A fader learns from its menu as its track's VOLUME or PAN row, while links stored with
    // older projects use the faders' own ids: either kind marks it.
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        markMidiLink (volumeSliders[(size_t)t], t, quav::kLearnTargetVolume, quav::tpVolume);
        markMidiLink (panSliders[(size_t)t], t, quav::kLearnTargetPan, quav::tpPan);
    }
}
