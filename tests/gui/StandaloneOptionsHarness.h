#pragma once

// The standalone window with the key the framework's window has in its title bar, Options,
// and the menu QUAV gives it: what "Save current state..." and "Load a saved state..." do
// there, with the program's settings file (its last state file) in a temporary folder.
#include "project/StandaloneOptions.h"
#include "tests/gui/StandaloneWindowHarness.h"
#include "tests/gui/WindowFocus.h"
#include "tests/support/TestAudioFiles.h"

namespace quav::test
{
class StandaloneOptionsHarness : public StandaloneWindowHarness
{
protected:
    StandaloneOptionsHarness()
    {
        // As the framework's window makes and places its key.
        optionsKey.setTriggeredOnMouseDown (true);
        window->juce::Component::addAndMakeVisible (optionsKey);
        optionsKey.setBounds (8, 6, 60, window->getTitleBarHeight() - 8);
        options = std::make_unique<quav::project::StandaloneOptions> (
            optionsKey, &settings, [this] { return processor.get(); },
            quav::project::StandaloneOptions::WindowActions());
        optionsKey.onClick = [this] { options->showMenu(); };
        pump();
    }
    ~StandaloneOptionsHarness() override
    {
        options.reset();
        window->removeChildComponent (&optionsKey);
    }

    // A press on Options and a pick of the item, as a hand makes them.
    bool pickOption (const juce::String& item)
    {
        clickInWindow (optionsKey, optionsKey.getLocalBounds().getCentre(), 0);
        const bool picked = pickMenuItem ({ item });
        if (! picked)
            juce::PopupMenu::dismissAllActiveMenus();
        pump (30);
        return picked;
    }

    // Ctrl+Z through the window, wherever the window system and the program have put the
    // keyboard (no component the test chose).
    void pressUndoKey()
    {
        wantedFocus() = nullptr;
        sendKey (*window->getPeer(), juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0), 60);
    }

    TempFolder folder;
    juce::PropertiesFile settings { folder.file ("QUAV.settings"), juce::PropertiesFile::Options() };
    juce::TextButton optionsKey { "Options" };
    std::unique_ptr<quav::project::StandaloneOptions> options;
};
} // namespace quav::test
