#include "editor/waveform/SmoothLengthMenu.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// SMOOTH's right-click menu: how long the fade at the window's edges lasts. Choosing a
// length also switches SMOOTH on, since a length is only heard with it on.

namespace quav::smoothing
{
juce::PopupMenu lengthMenu (int track, float current)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SMOOTH LENGTH  |  T" + juce::String (track + 1));
    int id = 1;
    for (const auto& length : kLengths)
        menu.addItem (id++, length.text, true, std::abs (length.ms - current) < 0.01f);
    return menu;
}
} // namespace quav::smoothing

void quav::editorparts::SmoothMenuListener::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        editor.showSmoothLengthMenu();
}

void quav::editorparts::SmoothMenuListener::mouseUp (const juce::MouseEvent&)
{
    editor.smoothClickConsumed = false;
}

void QUAVAudioProcessorEditor::showSmoothLengthMenu()
{
    // The release of this right-click reaches SMOOTH as a click; the key must not switch.
    smoothClickConsumed = true;
    const float current = trackSelected() ? audioProcessor.smoothMs[(size_t)selectedTrack].load() : 3.0f;
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    quav::smoothing::lengthMenu (selectedTrack, current)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safe] (int choice)
                        {
                            if (safe != nullptr)
                                safe->applySmoothLength (choice);
                        });
}

void QUAVAudioProcessorEditor::applySmoothLength (int choice)
{
    constexpr int count = (int)std::size (quav::smoothing::kLengths);
    if (choice < 1 || choice > count)
        return;
    const float ms = quav::smoothing::kLengths[(size_t)choice - 1].ms;
    if (trackSelected())
    {
        const auto t = (size_t)selectedTrack;
        audioProcessor.smoothMs[t].store (std::clamp (ms, 1.0f, 50.0f));
        audioProcessor.smooth[t].store (true);
    }
    smoothButton.setToggleState (true, juce::dontSendNotification);
    pushHistory();
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  SMOOTH " +
                    juce::String (juce::roundToInt (ms)) + " MS");
}
