#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "look/ColourRemap.h"
#include "look/Skins.h"

// Switching the skin of an open panel, and the assistant switches. Colours painters ask
// for pass through the skin on every paint; the colours components stored on themselves
// are mapped from the old skin to the new one here.

namespace
{
constexpr int kTooltipDelayMs = 900;
constexpr std::array<int, 4> kPopupColourIds {
    juce::PopupMenu::backgroundColourId,
    juce::PopupMenu::textColourId,
    juce::PopupMenu::highlightedBackgroundColourId,
    juce::PopupMenu::headerTextColourId,
};
} // namespace

void QUAVAudioProcessorEditor::applySkin (int skin)
{
    const quav::look::SkinLookup lookup = [this] (juce::Colour design, bool onPanel)
    { return lookAndFeel.skinColour (design, onPanel); };

    // The reverse maps belong to the skin being left: they must be made before it changes.
    const auto maps = quav::look::makeReverseColourMaps (lookup);
    lookAndFeel.skinIndex = juce::jlimit (0, quav::getSkinCount() - 1, skin);

    for (auto* child : getChildren())
        quav::look::remapComponentColours (*child, maps, lookup);
    for (const int id : kPopupColourIds)
        quav::look::remapLookAndFeelColour (lookAndFeel, id, maps, lookup);

    invalidatePanelCaches();
    refreshPadColours();
    showPage();
    refreshLfoPanel();
    // Keys coloured from their state by colours outside the design palette (step keys, QUANT)
    // would otherwise keep the skin they were last refreshed under.
    refreshStepKeys();
    refreshQuantButton();
    if (backPanelShown)
        applyBackPanelSkin();

    sendLookAndFeelChange();
    repaint();
}

void QUAVAudioProcessorEditor::setAssistantPopups (bool store)
{
    if (!assistantPopups)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, kTooltipDelayMs);

    if (!assistantInfo)
        infoPanel.setVisible (false);

    if (store)
    {
        juce::NamedValueSet values;
        values.set (quav::uiKeys::assistantInfo, assistantInfo);
        values.set (quav::uiKeys::assistantPopups, assistantPopups);
        quav::writeUiSettings (values);
    }
}
