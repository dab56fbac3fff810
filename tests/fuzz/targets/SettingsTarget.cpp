#include "fuzz/targets/FuzzTargets.h"

#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/SettingsFiles.h"
#include "state/OwnXmlFiles.h"

namespace quav::fuzz
{
namespace
{
constexpr const char* kWhat = "SETTINGS";

// The settings the window and the panel keep: the window's own layout (no delayed save:
// a target saves at once, or never).
juce::PropertiesFile::Options settingsOptions()
{
    auto options = standaloneSettingsOptions();
    options.millisecondsBeforeSaving = -1;
    return options;
}

void writeContent (const juce::File& file, const std::uint8_t* data, size_t size)
{
    juce::FileOutputStream out (file);
    if (out.openedOk())
        out.write (data, size);
}
} // namespace

Outcome readSettingsFile (const std::uint8_t* data, size_t size)
{
    const auto file = freshScratchFolder().getChildFile ("QUAV.settings");

    // The gate's own read, whose tree the settings are taken from.
    writeContent (file, data, size);
    bool read = false;
    {
        const auto judged = state::readOwnXmlFile (file, platform::kSettingsFileCap, kWhat);
        requireBoundedNesting (judged.root.get(), "the tree of a settings file");
        read = judged.root != nullptr;
    }

    // The same bytes as the program opens them at start (the gate may have set the file
    // aside): the audio setup the window parses must be bounded as well, and the values
    // must save as the program saves them.
    file.deleteFile();
    writeContent (file, data, size);
    if (auto settings = openSettingsFile (file, settingsOptions(), kWhat))
    {
        const auto audioSetup = settings->getXmlValue ("audioSetup");
        requireBoundedNesting (audioSetup.get(), "the audio setup of a settings file");
        settings->save();
    }
    // Each refusal notes a status line for the panel; no panel takes them here.
    platform::takeRefusedFileNotes();
    return read ? Outcome::read : Outcome::refused;
}

void writeSettingsSeeds (const juce::File& folder)
{
    const auto save = [&folder] (const juce::String& name, const juce::StringPairArray& values)
    {
        const auto file = folder.getChildFile (name);
        GatedSettingsFile settings (file, settingsOptions(), nullptr);
        for (const auto& key : values.getAllKeys())
            settings.setValue (key, values[key]);
        settings.save();
    };

    // As the standalone window keeps them: its audio setup as XML of its own, the last state
    // file, a window position.
    juce::StringPairArray window;
    window.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" "
                              "audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\"/>");
    window.set ("shouldMuteInput", "1");
    window.set ("lastStateFile", "/home/someone/song.quavproj");
    window.set ("windowX", "120");
    window.set ("windowY", "64");
    save ("window.settings", window);

    // As the panel keeps them: numbers, flags and the musician's own texts in line formats.
    juce::StringPairArray panel;
    panel.set ("skin", "15");
    panel.set ("uiScale", "1.25");
    panel.set ("assistantInfo", "1");
    panel.set ("userSkins", "MY SKIN|ff101010|ff202020|ff303030|ff404040|ff505050|ff606060|ff707070|"
                            "ff808080|ff909090|ffa0a0a0|ffb0b0b0|/home/someone/photo.jpg");
    panel.set ("controllerLayout", "2:10,3:20,4:30,5:40,6:50,7:60");
    panel.set ("fxUserTemplates", "<3 DUB|3,4|0.5,0.25\nwide & dark|1,2|0.1");
    panel.set ("randomDock", "1|0.5|1 4 7");
    panel.set ("browserFolders", "/home/someone/Samples\n/media/drums");
    save ("panel.settings", panel);
}
} // namespace quav::fuzz
