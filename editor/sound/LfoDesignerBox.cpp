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

// The framework's own launcher closes a box at any check (every 200 ms) that finds the
// program out of front. Focus passes from the panel to the box in two window events, out of
// one and into the other, and on a loaded machine a check can fall between them: the
// designer vanished as it opened. This one closes the box only when the program stayed out of
// front for two checks in a row. The modal manager owns it and deletes it when the box closes.
class DesignerCallout final : public juce::ModalComponentManager::Callback, private juce::Timer
{
public:
    DesignerCallout (std::unique_ptr<juce::Component> c, juce::Rectangle<int> screenArea)
        : content (std::move (c))
        , callout (*content, screenArea, nullptr)
    {
        callout.setVisible (true);
        callout.enterModalState (true, this);
        startTimer (200);
    }

    void modalStateFinished (int) override {}

private:
    void timerCallback() override
    {
        const bool inFront = juce::Process::isForegroundProcess();
        if (! inFront && ! wasInFront)
            callout.dismiss();
        wasInFront = inFront;
    }

    // The window system also asks a temporary box to go when the panel's window is
    // reconfigured, taking it for a drag of the title bar; a late configure of the window's
    // own (a loaded machine delivers one after the box opened) closed the designer at once.
    // A real dismissal comes with a mouse button down: a click outside the box, a drop, the
    // title bar dragged.
    struct Box final : juce::CallOutBox
    {
        using juce::CallOutBox::CallOutBox;

        void inputAttemptWhenModal() override
        {
            if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0 ||
                juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
                juce::CallOutBox::inputAttemptWhenModal();
        }
    };

    std::unique_ptr<juce::Component> content;
    Box callout;
    bool wasInFront = true;
};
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
    new DesignerCallout (std::move (designer), lfoStrips[(size_t)lfo].drawKey.getScreenBounds());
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
