/*
 * Runs the menu of the standalone window and moves the processor's state to and from files. A menu
 * choice either calls one of the window's actions or opens a file dialog, whose callback ends in
 * saveStateTo or loadStateFrom. Processor and panel are looked up through `instrument` at each use
 * and not stored, because a reset can replace them. The file used last is kept in the settings,
 * where the next dialog starts.
 */
#include "project/StandaloneOptions.h"

#include "platform/WholeFileReads.h"
#include "project/SafeFileWriter.h"
#include "project/StandaloneProject.h"

namespace quav::project
{
namespace
{
// Starts at 1 because PopupMenu answers 0 when it is dismissed without a choice; that 0 falls to
// the default case in showMenu.
enum MenuItem
{
    audioSettingsItem = 1,
    saveStateItem,
    loadStateItem,
    resetStateItem
};

// The window names the file of its last state save or load here; the panel names a loaded
// state after it.
const char* const kLastStateFileKey = "lastStateFile";
} // namespace

StandaloneOptions::StandaloneOptions (juce::Button& optionsKey, juce::PropertySet* s,
                                      std::function<juce::AudioProcessor*()> i, WindowActions a)
    : settings (s)
    , instrument (std::move (i))
    , actions (std::move (a))
    , self (std::make_shared<StandaloneOptions*> (this))
{
    optionsKey.setWantsKeyboardFocus (false);
    // getTopLevelComponent returns the key itself while it has no parent, so the key must already
    // sit in its window here; otherwise windowKeys stays null.
    if (auto* window = optionsKey.getTopLevelComponent(); window != &optionsKey)
        windowKeys = std::make_unique<platform::WindowKeysToPanel> (*window, [this] { return panel(); });
}

void StandaloneOptions::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (saveStateItem, TRANS ("Save current state..."));
    menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetStateItem, TRANS ("Reset to default state"));

    // The menu answers after this method has returned, so the callback holds a weak pointer to
    // `self` and not a bare `this`.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [alive = std::weak_ptr<StandaloneOptions*> (self)] (int result)
                        {
                            const auto owner = alive.lock();
                            if (owner == nullptr)
                                return;
                            auto& options = **owner;
                            switch (result)
                            {
                                case audioSettingsItem:
                                    // Calling an empty std::function throws, so an action the
                                    // window did not supply is skipped.
                                    if (options.actions.showAudioSettings)
                                        options.actions.showAudioSettings();
                                    break;
                                case saveStateItem: options.askToSaveState(); break;
                                case loadStateItem: options.askToLoadState(); break;
                                case resetStateItem:
                                    if (options.actions.resetToDefaultState)
                                        options.actions.resetToDefaultState();
                                    break;
                                default: break;
                            }
                        });
}

void StandaloneOptions::askToSaveState()
{
    // Held in a member so that the dialog outlives this call. Saving and loading share it: opening
    // either one destroys the dialog before it.
    dialog = std::make_unique<platform::FileDialog> (TRANS ("Save current state"), lastStateFile(), "",
                                                     juce::FileBrowserComponent::saveMode |
                                                         juce::FileBrowserComponent::canSelectFiles |
                                                         juce::FileBrowserComponent::warnAboutOverwriting);
    dialog->launch ([this] (const juce::File& file) { saveStateTo (file); }, panel());
}

void StandaloneOptions::askToLoadState()
{
    dialog = std::make_unique<platform::FileDialog> (TRANS ("Load a saved state"), lastStateFile(), "",
                                                     juce::FileBrowserComponent::openMode |
                                                         juce::FileBrowserComponent::canSelectFiles);
    dialog->launch ([this] (const juce::File& file) { loadStateFrom (file); }, panel());
}

juce::File StandaloneOptions::lastStateFile() const
{
    // Without settings, or when the stored path is refused and comes back as an empty File, the
    // dialog starts in the user's documents folder.
    const auto stored = settings != nullptr ? lastStateFileOf (*settings) : juce::File();
    return stored != juce::File() ? stored : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void StandaloneOptions::noteLastStateFile (const juce::File& file)
{
    // lastStateFileOf in StandaloneProject.cpp reads this key through its own constant, so the two
    // texts must stay the same.
    if (settings != nullptr)
        settings->setValue (kLastStateFileKey, file.getFullPathName());
}

// Null when there is no processor or its editor is not open, so callers must allow for having no
// panel.
juce::Component* StandaloneOptions::panel() const
{
    auto* processor = instrument ? instrument() : nullptr;
    return processor != nullptr ? processor->getActiveEditor() : nullptr;
}

void StandaloneOptions::saveStateTo (const juce::File& file)
{
    auto* processor = instrument ? instrument() : nullptr;
    if (file == juce::File() || processor == nullptr)
        return;
    // Noted before the write, so the next dialog starts at this file even when writing it fails.
    noteLastStateFile (file);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    if (files::writeFileContents (file, state) != files::WriteFailure::none)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst saving"),
                                                TRANS ("Couldn't write to the specified file!"));
}

void StandaloneOptions::loadStateFrom (const juce::File& file)
{
    auto* processor = instrument ? instrument() : nullptr;
    if (file == juce::File() || processor == nullptr)
        return;
    // Noted before the state is handed over: the panel names the load after this file.
    noteLastStateFile (file);
    juce::MemoryBlock state;
    // The processor is handed the bytes only after a complete read within the cap, so a refused
    // file leaves the instrument's state as it was. The size is cast to int for
    // setStateInformation, so the cap has to stay within int's range.
    if (platform::readWholeFile (file, platform::kProjectFileCap, state) == platform::ReadRefusal::none)
        processor->setStateInformation (state.getData(), (int)state.getSize());
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst loading"),
                                                TRANS ("Couldn't read from the specified file!"));
}
} // namespace quav::project
