#include "editor/shell/UiSettings.h"

#include "platform/RefusedFiles.h"
#include "project/SettingsFiles.h"

#include <cmath>

namespace quav
{
namespace
{
// A row's first control plus its seven neighbours must stay a MIDI controller number.
constexpr int kMaxFirstControllerNumber = kMidiNumbers - kControlsPerRow;

// nullptr when the framework's read failed: the defaults hold, and nothing is written.
std::unique_ptr<juce::PropertiesFile> openUiSettings()
{
    // The explicit file: JUCE's own default location on Linux is ~/TRELK.
    return openSettingsFile (usableUiSettingsFile(), uiSettingsOptions(), "SETTINGS");
}
} // namespace

juce::File uiSettingsFile()
{
    return settingsFolder().getChildFile ("QUAV UI.settings");
}

juce::File usableUiSettingsFile()
{
    // The framework's settings file parses the whole file as it opens it, with no check of
    // its own: an older generation's copy is brought over first, so that it passes the
    // gate too.
    const auto file = settingsFileWithMigration ("UI.settings");
    // Once a read failed for a reason of the moment, the rest of the run keeps to the
    // defaults: what the panels hold came from them (a template list, the user skins), and
    // written back it would replace what the file holds.
    if (platform::wasNotReadNow (file))
        return {};
    return gateSettingsFile (file, "SETTINGS") ? file : juce::File();
}

juce::PropertiesFile::Options uiSettingsOptions()
{
    settingsFileWithMigration ("UI.settings");

    juce::PropertiesFile::Options options;
    options.applicationName = "QUAV UI";
    options.filenameSuffix = ".settings";
    options.folderName = "TRELK";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

UiSettingsValues readUiSettings()
{
    UiSettingsValues v;
    const auto opened = openUiSettings();
    if (opened == nullptr)
        return v;
    const auto& file = *opened;
    v.skin = file.getIntValue (uiKeys::skin, v.skin);
    v.userSkins = file.getValue (uiKeys::userSkins, v.userSkins);
    v.uiScale = file.getDoubleValue (uiKeys::uiScale, v.uiScale);
    v.assistantInfo = file.getBoolValue (uiKeys::assistantInfo, v.assistantInfo);
    v.assistantPopups = file.getBoolValue (uiKeys::assistantPopups, v.assistantPopups);
    v.stepFollow = file.getBoolValue (uiKeys::stepFollow, v.stepFollow);
    v.controllerLayout = file.getValue (uiKeys::controllerLayout, v.controllerLayout);
    v.controllerTemplate = file.getIntValue (uiKeys::controllerTemplate, v.controllerTemplate);
    v.browserColumns = file.getValue (uiKeys::browserColumns, v.browserColumns);
    v.browserFolders = file.getValue (uiKeys::browserFolders, v.browserFolders);
    v.randomDock = file.getValue (uiKeys::randomDock, v.randomDock);
    v.xyDrive = file.getValue (uiKeys::xyDrive, v.xyDrive);
    v.recMotion = file.getIntValue (uiKeys::recMotion, v.recMotion);
    v.fxUserTemplates = file.getValue (uiKeys::fxUserTemplates, v.fxUserTemplates);
    v.xyUserTemplates = file.getValue (uiKeys::xyUserTemplates, v.xyUserTemplates);
    return v;
}

void updateUiSettings (const std::function<void (juce::PropertiesFile&)>& change)
{
    const auto file = openUiSettings();
    if (file == nullptr)
        return;
    if (change != nullptr)
        change (*file);
    file->saveIfNeeded();
}

void writeUiSetting (const juce::String& key, const juce::var& value)
{
    updateUiSettings ([&] (juce::PropertiesFile& file) { file.setValue (key, value); });
}

void writeUiSettings (const juce::NamedValueSet& values)
{
    updateUiSettings (
        [&] (juce::PropertiesFile& file)
        {
            for (const auto& entry : values)
                file.setValue (entry.name.toString(), entry.value);
        });
}

int clampStoredSkin (int stored, int userSkinCount)
{
    return juce::jlimit (0, kBuiltInSkinCount - 1 + juce::jmax (0, userSkinCount), stored);
}

float clampStoredUiScale (double stored)
{
    if (!std::isfinite (stored))
        return 1.0f;
    return juce::jlimit (kMinUiScale, kMaxUiScale, (float)juce::jlimit (-1.0e6, 1.0e6, stored));
}

ControllerLayout parseControllerLayout (const juce::String& text)
{
    juce::StringArray entries;
    entries.addTokens (text, ",", "");
    if (entries.size() != kControllerRows)
        return kDefaultControllerLayout;

    ControllerLayout layout;
    for (int row = 0; row < kControllerRows; ++row)
    {
        const auto& entry = entries[row];
        const int colon = entry.indexOfChar (':');
        const auto channelText = colon < 0 ? entry : entry.substring (0, colon);
        const auto numberText = colon < 0 ? juce::String() : entry.substring (colon + 1);
        layout[(size_t)row].channel = juce::jlimit (1, kMidiChannels, channelText.getIntValue());
        layout[(size_t)row].firstNumber = juce::jlimit (0, kMaxFirstControllerNumber, numberText.getIntValue());
    }
    return layout;
}

juce::String controllerLayoutText (const ControllerLayout& layout)
{
    juce::StringArray tokens;
    for (const auto& row : layout)
        tokens.add (juce::String (row.channel) + ":" + juce::String (row.firstNumber));
    return tokens.joinIntoString (",");
}

int clampStoredControllerTemplate (int stored)
{
    return juce::jlimit (0, kControllerTemplates - 1, stored);
}
} // namespace quav
