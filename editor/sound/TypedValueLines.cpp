#include "editor/sound/TypedValueLines.h"

#include "editor/PluginEditor.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

namespace quav::typedline
{
namespace
{
juce::String named (const juce::String& owner, const juce::String& name, const juce::String& value)
{
    const auto field = name + " " + value;
    return owner.isEmpty() ? field : owner + "  |  " + field;
}

juce::String trackOwner (int track)
{
    return quav::validTrack (track) ? "TRACK " + juce::String (track + 1) : juce::String();
}
} // namespace

juce::String lineFor (QUAVAudioProcessorEditor& editor, juce::Slider& knob)
{
    const int selectedTrack = editor.selectedTrack;
    const auto value = knob.getTextFromValue (knob.getValue());
    for (const auto& target : editor.lockTargets)
        if (target.slider == &knob && target.param >= 0 && target.param < quav::kNumTrackParams)
            return named (trackOwner (target.track >= 0 ? target.track : selectedTrack),
                          quav::trackParamRanges[target.param].name, value);
    for (const auto& target : editor.globalKnobTargets)
        if (target.slider == &knob && target.param >= 0 && target.param < quav::kNumGlobalParams)
            return named ("MASTER", quav::globalParamRanges[target.param].name, value);
    for (size_t i = 0; i < editor.lfoStrips.size(); ++i)
    {
        const auto& strip = editor.lfoStrips[i];
        const std::pair<const juce::Slider*, const char*> knobs[] = {
            { &strip.lfoRateSlider, "RATE" }, { &strip.lfoStartSlider, "START" }, { &strip.lfoFadeSlider, "FADE" }
        };
        for (const auto& [lfoKnob, word] : knobs)
            if (lfoKnob == &knob)
                return named (trackOwner (selectedTrack), "LFO " + juce::String ((int)i + 1) + " " + word, value);
    }
    const auto name = knob.getName().toUpperCase();
    return named ({}, name.isNotEmpty() ? name : juce::String ("VALUE"), value);
}
} // namespace quav::typedline
