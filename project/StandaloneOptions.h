#pragma once

#include "platform/FileDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The standalone window's Options key in its title bar and the menu it opens ("Audio/MIDI
// Settings...", "Save current state...", "Load a saved state...", "Reset to default state").
// The two state files go through QUAV's own file dialog, so a name typed into it is the file
// saved or loaded, and the panel has the keyboard back when it closes. Neither the key nor the
// window itself keeps the keyboard from the panel: the window system gives the focus back to
// whatever held it last, and a key of the title bar (or the window) would swallow the
// panel's shortcuts until the panel was clicked. Message thread.
namespace quav::project
{
class StandaloneOptions
{
public:
    // What the window itself does for the other two items.
    struct WindowActions
    {
        std::function<void()> showAudioSettings, resetToDefaultState;
    };

    // `optionsKey` sits in the window's title bar; `settings` keeps "lastStateFile" (may be
    // null); `instrument` gives the processor the window holds now (a reset makes a new
    // one), whose editor is the panel.
    StandaloneOptions (juce::Button& optionsKey, juce::PropertySet* settings,
                       std::function<juce::AudioProcessor*()> instrument, WindowActions actions);
    StandaloneOptions (const StandaloneOptions&) = delete;
    StandaloneOptions& operator= (const StandaloneOptions&) = delete;

    // The menu, as a click on the Options key opens it.
    void showMenu();
    void askToSaveState();
    void askToLoadState();

private:
    juce::File lastStateFile() const;
    void noteLastStateFile (const juce::File& file);
    juce::Component* panel() const;
    void saveStateTo (const juce::File& file);
    void loadStateFrom (const juce::File& file);

    juce::PropertySet* settings = nullptr;
    std::function<juce::AudioProcessor*()> instrument;
    WindowActions actions;
    std::unique_ptr<platform::FileDialog> dialog;
    std::unique_ptr<platform::WindowKeysToPanel> windowKeys;
    // Ends with this object: a menu answer that arrives later finds it gone.
    std::shared_ptr<StandaloneOptions*> self;
};
} // namespace quav::project
