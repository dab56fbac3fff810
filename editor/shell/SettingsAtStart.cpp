#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "look/Skins.h"
#include "platform/RefusedFiles.h"
#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"

// What the panel remembers between openings, applied while it is built. The file is read
// and let go; nothing is written back (the menus that change a choice store it).

void QUAVAudioProcessorEditor::readSettingsAtStart()
{
    const auto stored = quav::readUiSettings();

    // The registry is shared by every panel of the process: a second panel opened while the
    // first one lives must not register the same skins again.
    quav::registerUserSkinsIfNone (stored.userSkins);
    const int skin = quav::clampStoredSkin (stored.skin, quav::userSkinCount());

    // Motion recording starts smooth at every opening; the stored choice is not consulted.
    recordMotionAsTrace = true;
    audioProcessor.motionToTrace.store (true);

    // The map is rebuilt once for the template in force, so the taught layout takes effect
    // even when the stored template is the same, then for the stored template.
    audioProcessor.controllerLayout = quav::parseControllerLayout (stored.controllerLayout);
    audioProcessor.buildControllerMap (audioProcessor.controllerTemplate.load());
    audioProcessor.buildControllerMap (quav::clampStoredControllerTemplate (stored.controllerTemplate));

    // DARK is the look as built: switching to it would re-colour nothing.
    if (skin != quav::skinDark)
        applySkin (skin);

    setUiScale (quav::clampStoredUiScale (stored.uiScale));
    assistantInfo = stored.assistantInfo;
    assistantPopups = stored.assistantPopups;
    setAssistantPopups (false);

    // A settings file that was not read is named, so the user knows why nothing was kept
    // and where the file went (the refresh tick names files refused later).
    if (const auto notes = quav::platform::takeRefusedFileNotes(); ! notes.isEmpty())
        showStatusLine (notes.joinIntoString ("  |  "));
}

void QUAVAudioProcessorEditor::takeProcessorCounters()
{
    stateLoadSeen = audioProcessor.loadGeneration.load();
    sceneSwitchSeen = audioProcessor.sceneChangeCounter.load();
    // A program change made before this panel was built was shown (or not) by the one open
    // then: no line of it now.
    programChangeSeen = audioProcessor.sceneRecallCounter.load();
    seenSceneChangeCount = audioProcessor.stateChangeCounter.load();
    songTakeSeen = audioProcessor.songChangeCounter.load();
    // The map was rebuilt from the stored layout while the panel was built: not a change
    // the control surface made.
    controlSurfaceSeen = audioProcessor.controllerMapCounter.load();
    // A state a host set while no panel was open belongs to no project; nothing to say of
    // it now (it is the state the panel opens on), and no step to take back.
    quav::project::forgetProjectOfOutsideState (audioProcessor);
}
