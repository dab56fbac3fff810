#include "editor/PluginEditor.h"
#include "editor/history/PanelWindow.h"
#include "editor/menus/MenuChoiceWait.h"
#include "editor/shell/PaintCaches.h"
#include "editor/shell/ValueBoxTyping.h"
#include "editor/views/ExportDialog.h"
#include "look/ColourRemap.h"

#include "processor/PluginProcessor.h"

// The editor's constructor as its ordered list of phases, and its teardown. The order is
// visible: it fixes the children's z-order and which refreshes see which controls already
// configured. Phases 1 and 2 are the bases and the members (declaration order).

QUAVAudioProcessorEditor::QUAVAudioProcessorEditor (QUAVAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    , projectName (p.project.name)
    , projectPath (p.project.path)
    , projectFolder (p.project.folder)
    , selectedScene (p.selectedScene)
{
    installLookAndFeel();
    fixPanelSize();
    setupHeaderLabels();
    setupTopBar();
    setupTrackRows();
    setupProjectKeys();
    setupStepKeys();
    setupStepMenu();
    listenToPadsAndStepKeys();
    setupSoundPages();
    setupSampleKeys();
    setupGenPage();
    setupEqPage();
    setupXyPage();
    firstRefresh();
    setupModPage();
    setupSlicerPage();
    registerLockTargets();
    setupFxPage();
    applyDoubleClickDefaults();
    setupHistoryKeys();
    readSettingsAtStart();
    setupBackPanel();
    setupOverlays();
    takeProcessorCounters();
    setupViewKeys();
    setupRandomMix();
    setupIdeaCard();
    setupBrowser();
    applyTooltips();
    wireMidiLearn();
    setComponentRoles();
    registerSwitchTargets();
}

QUAVAudioProcessorEditor::~QUAVAudioProcessorEditor()
{
    // The undo watcher goes first so that no gesture of the teardown asks for a snapshot;
    // then the look-and-feel is detached while every component that draws with it still
    // exists. The members then go in reverse order, the look-and-feel last.
    stopTimer();
    // An open export window draws with this editor's look-and-feel and colours.
    quav::closeExportWindowsOf (*this);
    // So do the HISTORY and RESET windows, the DRAW box and an open menu, and they answer
    // only to this editor: left open, a modal one would block the next view.
    quav::closePanelWindowsOf (*this);
    quav::closeCallOutHolding (lfoDesignerOpen.getComponent());
    juce::PopupMenu::dismissAllActiveMenus();
    // A menu choice still waiting for the panel's paint goes unrun: it belongs to this view.
    while (auto* waiting = findChildWithID (quav::mainmenu::kChoiceWaitId))
        delete waiting;
    // A knob still held lets go of the rows and host gestures its drag began.
    releaseKnobHolds();
    releaseMasterKnobHolds();
    letGoOfXyPadOnClose();
    removeMouseListener (&undoWatcher);
    quav::valueboxes::stopWatching (*this);
    removeLearnWatchers();
    setLookAndFeel (nullptr);
    quav::painting::paintCaches().clear();
}

void QUAVAudioProcessorEditor::installLookAndFeel()
{
    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);
}

void QUAVAudioProcessorEditor::fixPanelSize()
{
    setResizable (false, false);
    setOpaque (true);
    setSize (kWidth, kHeight);
}

void QUAVAudioProcessorEditor::setSkinnedColour (juce::Component& component, int colourId, juce::uint32 design)
{
    const bool onPanel = quav::look::colourSitsOnPanel (component, colourId);
    const auto applied = lookAndFeel.skinColour (juce::Colour (design), onPanel);
    component.setColour (colourId, applied);
    auto& stored = component.getProperties();
    stored.set ("quavCanonical" + juce::String (colourId), (int)design);
    stored.set ("quavApplied" + juce::String (colourId), (int)applied.getARGB());
}

void QUAVAudioProcessorEditor::setFixedColour (juce::Component& component, int colourId, juce::Colour colour)
{
    // Forget any design colour recorded for this slot, so a skin switch leaves it as it is.
    component.setColour (colourId, colour);
    auto& stored = component.getProperties();
    stored.remove ("quavCanonical" + juce::String (colourId));
    stored.remove ("quavApplied" + juce::String (colourId));
}
