#include "browser/QuavBrowser.h"

// The browser's own keys. Only keys without Shift, Ctrl or Alt are taken; everything else
// goes on to the parent, so the panel's shortcuts keep working while the browser shows.

using namespace quav::browser;

bool QuavBrowser::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    if (code == juce::KeyPress::spaceKey)
    {
        clickPlayKey();
        return true;
    }
    const auto typed = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    if (typed == 'f' && mode == modeSamples)
    {
        toggleStarOfSelection();
        return true;
    }
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::leftKey)
    {
        clickUpKey();
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        if (const auto* row = firstSelectedRow(); row != nullptr && row->isFolder)
            openFolder (juce::File (row->file));
        return true;
    }
    return false;
}
