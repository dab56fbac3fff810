#include "editor/PluginEditor.h"

#include "editor/menus/MainMenuModel.h"
#include "editor/menus/MenuChoiceWait.h"
#include "editor/menus/UiSizeFit.h"
#include "platform/DesktopWorkArea.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

// The MENU key's menu: what the panel and the processor hold at the click, turned into the
// menu model and shown at the key. The factory projects listed here are kept with the
// menu, so a choice loads the very file its item named even when the folder changes while
// the menu is open.

namespace
{
// How long a choice waits for a panel that does not paint (its window hidden).
constexpr int kLongestPaintWaitMs = 250;

// Runs a menu choice once the panel has painted itself after the menu closed. The menu's
// window is gone when its choice arrives, but the panel has not yet painted where it was:
// the window system asks for that later, and on some systems only after a paint still on
// its way. A file dialog or question box that the choice opens would stand in front of the
// menu's picture until it closes. A see-through child over the whole panel sees the
// panel's next paint, which covers the menu's place; the choice runs on the turn after,
// with the child gone. Deletes itself.
class ChoiceAfterPaint : public juce::Component, private juce::Timer
{
public:
    ChoiceAfterPaint (juce::Component& panel, std::function<void()> choice)
        : run (std::move (choice))
    {
        setComponentID (quav::mainmenu::kChoiceWaitId);
        setInterceptsMouseClicks (false, false);
        setBounds (panel.getLocalBounds());
        panel.addAndMakeVisible (this);
        startTimer (kLongestPaintWaitMs);
        panel.repaint();
        if (auto* peer = panel.getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    void paint (juce::Graphics&) override { finishSoon(); }

private:
    void timerCallback() override { finishSoon(); }

    void finishSoon()
    {
        stopTimer();
        if (posted)
            return;
        posted = true;
        juce::Component::SafePointer<ChoiceAfterPaint> self (this);
        juce::MessageManager::callAsync (
            [self]
            {
                if (self == nullptr)
                    return;
                auto choice = std::move (self->run);
                delete self.getComponent();
                if (choice)
                    choice();
            });
    }

    std::function<void()> run;
    bool posted = false;
};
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
    auto menu = quav::mainmenu::buildMainMenu (facts);
    using namespace quav::mainmenu;
    sayInUiSizeItems (menu, uiSizeTooLarge (uiScale, hostScale, displayAreaForFit(), panelWindowFrame (*this)));
    return menu;
}

void QUAVAudioProcessorEditor::showConfigMenu()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    mainMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                              [safe] (int result)
                              {
                                  if (safe == nullptr || result <= 0)
                                      return;
                                  new ChoiceAfterPaint (*safe,
                                                        [safe, result]
                                                        {
                                                            if (safe != nullptr)
                                                                safe->handleConfigMenuResult (result);
                                                        });
                              });
}

std::optional<juce::Rectangle<int>> QUAVAudioProcessorEditor::displayAreaForFit() const
{
    if (fitDisplayArea)
        return fitDisplayArea();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForRect (getScreenBounds()))
        return quav::platform::usableArea (*display);
    return std::nullopt;
}
