#include "editor/PluginEditor.h"

#include "editor/menus/MainMenuModel.h"
#include "editor/menus/UiSizeFit.h"
#include "editor/shell/UiSettings.h"
#include "look/AboutBox.h"
#include "platform/WindowPlacement.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The main menu's own small changes: clearing recorded motion, forgetting MIDI learn, the
// control surface layout, MIDI OUT, the song-template mode, the UI size, the assistant and
// the About box. A change to the instrument is one undo step of its own, so the next UNDO
// never takes back this and an earlier edit together.

namespace
{
// Whether the window the panel is in, as it is now, fits in the area's size.
bool windowFitsIn (const juce::Component& panel, juce::Rectangle<int> area)
{
    const auto outer = quav::platform::outerWindowArea (*panel.getTopLevelComponent());
    return outer.getWidth() <= area.getWidth() && outer.getHeight() <= area.getHeight();
}
} // namespace

void QUAVAudioProcessorEditor::clearTraceFromMenu (int id)
{
    using namespace quav::mainmenu;
    const bool trackClear = id == idClearTrackTrace || id == idClearAllTrackTrace;
    if (trackClear)
    {
        // Row −1 would unbind every lane of the track: with no knob touched yet the single
        // clear must clear nothing.
        const int param = lastTouched.isGlobal ? -1 : lastTouched.target;
        if (id == idClearAllTrackTrace)
            audioProcessor.clearTrackLanes (selectedTrack, -1);
        else if (param >= 0 && param < quav::kNumTrackParams)
            audioProcessor.clearTrackLanes (selectedTrack, param);
        refreshInfoPanel();
        showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  TRACE CLEARED");
    }
    else
    {
        const int param = draggedGlobalKnob.track;
        if (id == idClearAllGlobalTrace)
            audioProcessor.clearGlobalLanes (-1);
        else if (param >= 0 && param < quav::kNumGlobalParams)
            audioProcessor.clearGlobalLanes (param);
        refreshFxInserts();
        refreshInfoPanel();
        showStatusLine ("ECHO / SPACE / MASTER  |  TRACE CLEARED");
    }
    pushHistory();
}

void QUAVAudioProcessorEditor::forgetAllMidiLearn()
{
    for (size_t i = 0; i < (size_t)quav::kLearnTableSize; ++i)
        audioProcessor.midiLearn[i].store (0);
    refreshMidiLinks();
    showStatusLine ("MIDI LEARN  |  ALL LINKS FORGOTTEN");
    pushHistory();
}

void QUAVAudioProcessorEditor::useCustomControllerLayout()
{
    setControllerLayout (quav::kDefaultControllerLayout);
    // The taught layout is dropped: the next start uses the custom mode layout too.
    quav::writeUiSetting (quav::uiKeys::controllerLayout, juce::String());
    showStatusLine ("LAUNCH CONTROL XL 3  |  QUAV CUSTOM MODE LAYOUT (CH 1, CC 5-52)");
    pushHistory();
}

void QUAVAudioProcessorEditor::selectMidiOutDevice (int device)
{
    const int chosen = juce::jlimit (0, quav::mainmenu::kMidiOutProfiles - 1, device);
    audioProcessor.midiOutDevice.store (chosen);
    showStatusLine (quav::mainmenu::midiOutStatus (chosen));
    pushHistory();
}

void QUAVAudioProcessorEditor::toggleTemplatePatternsOnly()
{
    templatePatternsOnly = ! templatePatternsOnly;
    showStatusLine (templatePatternsOnly ? "SONG TEMPLATES  |  PATTERNS ONLY (YOUR MIX STAYS)"
                                         : "SONG TEMPLATES  |  PATTERNS + A STARTING MIX");
}

void QUAVAudioProcessorEditor::applyUiSizeChoice (int id)
{
    // Measured before the zoom: the standalone's window moves into the screen as it grows.
    const auto area = displayAreaForFit();
    const auto frame = quav::mainmenu::panelWindowFrame (*this);
    setUiScale (quav::mainmenu::uiSizeZoomInWindow (id, area, hostScale, frame));
    // The framework puts the panel on whole pixels of its window, which can make the window a
    // pixel larger than counted: a fit that came out that pixel too large takes the step below.
    if (id == quav::mainmenu::idFitToScreen && area)
        while (uiScale > kMinUiScale && ! windowFitsIn (*this, *area))
            setUiScale ((float)(std::round (uiScale * 20.0f - 1.0f) / 20.0));
    if (quav::readUiSettings().uiScale != (double)uiScale)
        quav::writeUiSetting (quav::uiKeys::uiScale, (double)uiScale);
    showStatusLine (quav::mainmenu::uiSizeStatus (uiScale, hostScale, area, frame));
}

void QUAVAudioProcessorEditor::toggleAssistantChoice (int id)
{
    if (id == quav::mainmenu::idAssistantInfo)
        assistantInfo = ! assistantInfo;
    else
        assistantPopups = ! assistantPopups;
    setAssistantPopups (true);
    showStatusLine (juce::String ("ASSISTANT  |  INFO BOX ") + (assistantInfo ? "ON" : "OFF") + "  |  POPUP TIPS " +
                    (assistantPopups ? "ON" : "OFF"));
}

void QUAVAudioProcessorEditor::showAboutBox()
{
    quav::about::showAboutBox (this);
}
