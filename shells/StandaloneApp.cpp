// The standalone program's application object: the framework's own, but its settings file
// is read once, through the gate of outside texts, and the window gets the values the gate
// judged. The framework's settings reader parses with no limit on nesting or entities and
// reads a FIFO for good, so a damaged or hostile ~/.config/QUAV.settings, or one put in its
// place after the gate read it, would end or hang the start.
#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP

#include "platform/FixedSizeWindow.h"
#include "processor/PluginProcessor.h"
#include "project/SettingsFiles.h"
#include "project/StandaloneOptions.h"
#include "project/StandaloneProject.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
using FrameworkWindow = quav::platform::FixedSizeWindow<juce::StandaloneFilterWindow>;

// The framework's window whose Options menu saves and loads states through QUAV's own file
// dialog and leaves the keyboard with the panel.
class QuavStandaloneWindow final : public FrameworkWindow
{
public:
    QuavStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings)
        : FrameworkWindow (title, background, settings, false)
        , options (optionsKey(), settings,
                   [this] { return pluginHolder != nullptr ? pluginHolder->processor.get() : nullptr; },
                   { [this] { pluginHolder->showAudioSettingsDialog(); }, [this] { resetToDefaultState(); } })
    {
    }

private:
    // The framework's window listens to its Options key itself, and opens its own menu.
    void buttonClicked (juce::Button*) override { options.showMenu(); }

    // The title bar's key the framework made, found by the name it gave it.
    juce::Button& optionsKey()
    {
        for (auto* child : getChildren())
            if (auto* key = dynamic_cast<juce::TextButton*> (child); key != nullptr && key->getName() == "Options")
                return *key;
        return fallbackKey;
    }

    juce::TextButton fallbackKey;
    quav::project::StandaloneOptions options;
};

class QuavStandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A refused file is moved aside (the panel names it once it opens); one that cannot
        // be moved, or that could not be read just now, is neither read nor written: the
        // window then keeps no settings.
        settings = quav::openStandaloneSettings();

        // The panel has one size per zoom: the window keeps it and tells the window manager so.
        mainWindow = std::make_unique<QuavStandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get());
        // The window restored the instrument's state before the panel opened; the project
        // that work belongs to comes back with it.
        if (auto* windowSet = windowSettings(); windowSet != nullptr && instrument() != nullptr)
        {
            quav::project::restoreStandaloneProject (*windowSet, *instrument());
            quav::project::nameLoadedStatesFrom (*windowSet, *instrument());
        }
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // Every way out (the window's close button, the menu, a signal) ends here with the
        // window still open: the state and the project it belongs to are kept together.
        if (auto* windowSet = windowSettings(); windowSet != nullptr && instrument() != nullptr)
            quav::project::saveStandaloneState (*windowSet, *instrument());
        mainWindow = nullptr;
        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    // The settings the window keeps the instrument's state in (none when the settings file
    // is not used), and the instrument.
    juce::PropertySet* windowSettings() const
    {
        return mainWindow != nullptr && mainWindow->pluginHolder != nullptr ? mainWindow->pluginHolder->settings.get()
                                                                            : nullptr;
    }
    QUAVAudioProcessor* instrument() const
    {
        return mainWindow != nullptr && mainWindow->pluginHolder != nullptr
                   ? dynamic_cast<QUAVAudioProcessor*> (mainWindow->pluginHolder->processor.get())
                   : nullptr;
    }

    std::unique_ptr<quav::GatedSettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new QuavStandaloneApp();
}

#endif
