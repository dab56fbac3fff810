#include "editor/PluginEditor.h"

#include "editor/menus/MainMenuModel.h"
#include "look/SkinMenu.h"
#include "templates/SongTemplate.h"

// What a main menu choice does. Ranges first (factory projects, the assistant, the UI
// size, song templates), then the fixed ids, then the skins; any other id does nothing.
// Most items hand over to the feature that owns them; the small settings changes are in
// MainMenuSettingsActions.cpp and the factory project load in MainMenuProjectActions.cpp.

namespace
{
void runKeyAction (juce::Button& key)
{
    // The menu reaches a key whether or not it is enabled; a key without an action does
    // nothing.
    if (key.onClick)
        key.onClick();
}
} // namespace

void QUAVAudioProcessorEditor::handleConfigMenuResult (int id)
{
    using namespace quav::mainmenu;
    if (id <= 0)
        return;

    if (id >= idFirstFactoryProject && id < idFirstFactoryProject + kMaxFactoryProjects)
    {
        if (const auto file = factoryProjectFor (id, menuFactoryProjects))
            loadFactoryProject (*file);
        return;
    }
    if (id == idAssistantInfo || id == idAssistantPopups)
    {
        toggleAssistantChoice (id);
        return;
    }
    if ((id >= idFirstUiSize && id < idFirstUiSize + (int)std::size (kUiSizeSteps)) || id == idFitToScreen)
    {
        applyUiSizeChoice (id);
        return;
    }
    if (id >= idFirstSongTemplate && id < idFirstSongTemplate + (int)quav::getSongTemplates().size())
    {
        askToApplySongTemplate (id - idFirstSongTemplate);
        return;
    }

    switch (id)
    {
        case idLoadProject: runKeyAction (loadButton); return;
        case idSaveProject: runKeyAction (saveButton); return;
        case idSaveProjectAs: runKeyAction (saveAsButton); return;
        case idFindMissing: runKeyAction (findButton); return;
        case idLocateSample: runKeyAction (locateButton); return;
        case idOpenAutosave: openAutosave(); return;
        case idExportAudio: showExportPanel(); return;
        case idNewProject: askForNewProject(); return;
        case idSampleIn: showSampleIn (true); return;
        case idAbout: showAboutBox(); return;
        case idThanks: showThanksPage(); return;
        case idForgetLearn: forgetAllMidiLearn(); return;
        case idClearTrackTrace:
        case idClearAllTrackTrace:
        case idClearGlobalTrace:
        case idClearAllGlobalTrace: clearTraceFromMenu (id); return;
        case idResetPanel: showResetPanel (true); return;
        case idRandomPanel: showRandomPanel (true); return;
        case idTeachController: startControllerTeach(); return;
        case idCustomLayout: useCustomControllerLayout(); return;
        case idPatternsOnly: toggleTemplatePatternsOnly(); return;
        default: break;
    }
    if (id >= idFirstControllerTemplate && id < idFirstControllerTemplate + kControllerTemplates)
    {
        selectControllerTemplate (id - idFirstControllerTemplate);
        pushHistory();
        return;
    }
    if (id >= idFirstMidiOut && id < idFirstMidiOut + kMidiOutProfiles)
    {
        selectMidiOutDevice (id - idFirstMidiOut);
        return;
    }

    using quav::skinmenu::Action;
    const auto choice = quav::skinmenu::decode (id, quav::skinmenu::kMainMenuIds);
    switch (choice.action)
    {
        case Action::pick: pickSkin (choice.skin); break;
        case Action::newFromPhoto: createSkinFromPhoto(); break;
        case Action::deleteCurrent: deleteCurrentSkin(); break;
        case Action::none: break;
    }
}
