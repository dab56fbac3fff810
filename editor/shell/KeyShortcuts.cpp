#include "editor/PluginEditor.h"

#include "editor/refresh/StatusTexts.h"
#include "processor/PluginProcessor.h"

// The computer keyboard: undo and redo, the space bar in the standalone program (in the
// plug-in it belongs to the host), Esc to close the RANDOM dock or go back to the main
// view, K for the play view, and copying and pasting the selected scene. The command
// modifier is Ctrl here. Keys not listed go on to the host or the window.

namespace
{
bool isLetter (const juce::KeyPress& key, juce::juce_wchar upper)
{
    const auto lower = juce::CharacterFunctions::toLowerCase (upper);
    const auto text = key.getTextCharacter();
    const auto code = key.getKeyCode();
    return text == upper || text == lower || code == (int)upper || code == (int)lower;
}

} // namespace

bool QUAVAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (closeLockViewByKey (key))
        return true;
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() && isLetter (key, 'Z'))
    {
        if (mods.isShiftDown())
            redoStep();
        else
            undoStep();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isAnyModifierKeyDown() &&
        audioProcessor.isStandaloneShell())
    {
        togglePlay();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
    {
        // Esc reaches here from whatever holds the focus (a pad, a step key, the panel): it
        // closes the topmost thing first, the RANDOM dock over the side views.
        if (randomDockPanel != nullptr && randomDockPanel->isVisible())
        {
            closeRandomPanel();
            return true;
        }
        if (sidePanelOpen())
        {
            closeOverlay();
            return true;
        }
    }
    if (! mods.isAnyModifierKeyDown() && isLetter (key, 'K'))
    {
        showPlayView (playView == nullptr || ! playView->isVisible());
        return true;
    }
    if (mods.isCommandDown() && isLetter (key, 'V'))
    {
        pasteCopiedScene();
        return true;
    }
    if (mods.isCommandDown() && isLetter (key, 'C'))
    {
        copySelectedScene();
        return true;
    }
    return false;
}

void QUAVAudioProcessorEditor::copySelectedScene()
{
    const int lit = storeLitScene();
    if (lit < 0)
    {
        showStatusLine ("SCENE COPY | SELECT A SCENE");
        return;
    }
    copiedScene = lit;
    // Storing overwrites the scene: one undo step gives the old one back.
    pushHistory();
    showStatusLine ("SCENE " + quav::status::sceneLetter (lit) + " | COPIED");
    repaint();
}

void QUAVAudioProcessorEditor::pasteCopiedScene()
{
    // Onto the lit pad, as a Ctrl+click on it pastes.
    const auto inRange = [] (int scene) { return scene >= 0 && scene < quav::kNumScenes; };
    if (inRange (copiedScene) && ! inRange (selectedScene))
    {
        showStatusLine ("SCENE PASTE | SELECT DESTINATION");
        return;
    }
    // The paste replaces a scene and the live tracks at once: one undo step takes both back.
    if (pasteSceneOntoPad (selectedScene))
        pushHistory();
}
