#include "editor/PluginEditor.h"

#include "pages/LfoDesigner.h"
#include "processor/PluginProcessor.h"

// The DRAW key's designer in a call-out box on the desktop. The box lives outside the panel,
// so the panel's release watcher never sees a stroke: each one pushes its own undo step. The
// designer is bound to the track selected when it opened, so a track change while it is
// open never draws into another track's LFO.

namespace
{
constexpr juce::uint32 kBackground = 0xff1a1917, kLine = 0xff57564f, kBeat = 0xffe55c2b, kStep = 0xffc8db45,
                       kText = 0xffefeee9;
} // namespace

void QUAVAudioProcessorEditor::showLfoDesigner (int lfo)
{
    if (! trackSelected() || lfo < 0 || lfo >= quav::kLfosPerTrack)
        return;
    const auto skin = [this] (juce::uint32 design, bool panel)
    { return lookAndFeel.skinColour (juce::Colour (design), panel); };
    const quav::LfoDesignerComponent::Colours colours { skin (kBackground, true), skin (kLine, true),
                                                        skin (kBeat, false), skin (kStep, false), skin (kText, true) };
    const int track = selectedTrack;
    auto designer =
        std::make_unique<quav::LfoDesignerComponent> (colours, audioProcessor.getLfoSettings (track, lfo).design);

    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    designer->onChange = [safe, track, lfo] (const quav::LfoDesignerComponent::Points& points)
    {
        if (safe != nullptr)
            safe->storeLfoDesign (track, lfo, points);
    };
    designer->onStrokeEnd = [safe]
    {
        if (safe != nullptr)
            safe->endLfoDesignStroke();
    };
    designer->setSize (quav::LfoDesignerComponent::kWidth, quav::LfoDesignerComponent::kHeight);
    lfoDesignerOpen = designer.get();
    juce::CallOutBox::launchAsynchronously (std::move (designer), lfoStrips[(size_t)lfo].drawKey.getScreenBounds(),
                                            nullptr);
}

void QUAVAudioProcessorEditor::storeLfoDesign (int track, int lfo,
                                               const std::array<float, quav::kLfoDesignPoints>& points)
{
    if (track < 0 || track >= quav::kNumTracks || lfo < 0 || lfo >= quav::kLfosPerTrack)
        return;
    auto settings = audioProcessor.getLfoSettings (track, lfo);
    settings.design = points;
    audioProcessor.setLfoSettings (track, lfo, settings);
    if (track == selectedTrack)
        lfoEdit[(size_t)lfo] = audioProcessor.getLfoSettings (track, lfo);
}

void QUAVAudioProcessorEditor::endLfoDesignStroke()
{
    pushHistory();
}
