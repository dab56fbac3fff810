#include "editor/PluginEditor.h"

#include "editor/menus/MainMenuModel.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

// The MENU key's menu: what the panel and the processor hold at the click, turned into the
// menu model and shown at the key. The factory projects listed here are kept with the
// menu, so a choice loads the very file its item named even when the folder changes while
// the menu is open.

namespace
{
void paintOverClosedMenu (juce::Component& panel)
{
    // The menu's window is gone when its choice arrives, but the panel has not yet painted
    // where it was: the window system asks for that later. A file dialog or question box
    // that the choice opens would stand in front of the menu's picture until it closes, so
    // the panel paints itself now, before the choice runs.
    panel.repaint();
    if (auto* peer = panel.getPeer())
        peer->performAnyPendingRepaintsNow();
}
} // namespace

quav::mainmenu::Facts QUAVAudioProcessorEditor::mainMenuFacts() const
{
    quav::mainmenu::Facts f;
    f.selectedTrack = selectedTrack;
    f.skinIndex = lookAndFeel.skinIndex;
    f.uiScale = uiScale;
    f.assistantInfo = assistantInfo;
    f.assistantPopups = assistantPopups;
    f.templatePatternsOnly = templatePatternsOnly;
    f.lastTouchedTrackParam = lastTouched.isGlobal ? -1 : lastTouched.target;
    f.lastTouchedGlobalParam = draggedGlobalKnob.track;
    f.findEnabled = findButton.isEnabled();
    f.locateEnabled = locateButton.isEnabled();
    f.controllerTemplate = audioProcessor.controllerTemplate.load();
    f.midiOutDevice = audioProcessor.midiOutDevice.load();
    if (trackSelected())
    {
        f.trackLaneCount = audioProcessor.countTrackLanes (selectedTrack);
        f.trackLaneMask = audioProcessor.trackLaneMask[(size_t)selectedTrack].load();
    }
    f.globalLaneCount = audioProcessor.countGlobalLanes();
    f.globalLaneMask = audioProcessor.globalLaneMask.load();
    f.learnEntries.resize ((size_t)quav::kLearnTableSize);
    for (size_t i = 0; i < f.learnEntries.size(); ++i)
        f.learnEntries[i] = audioProcessor.midiLearn[i].load();
    f.factoryProjects = quav::mainmenu::listFactoryProjects (quav::getFactoryFolder());
    return f;
}

juce::PopupMenu QUAVAudioProcessorEditor::mainMenu()
{
    const auto facts = mainMenuFacts();
    menuFactoryProjects = facts.factoryProjects;
    return quav::mainmenu::buildMainMenu (facts);
}

void QUAVAudioProcessorEditor::showConfigMenu()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    mainMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                              [safe] (int result)
                              {
                                  if (safe == nullptr || result <= 0)
                                      return;
                                  paintOverClosedMenu (*safe);
                                  safe->handleConfigMenuResult (result);
                              });
}

std::optional<juce::Rectangle<int>> QUAVAudioProcessorEditor::displayAreaForFit() const
{
    if (fitDisplayArea)
        return fitDisplayArea();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForRect (getScreenBounds()))
        return display->userArea;
    return std::nullopt;
}
