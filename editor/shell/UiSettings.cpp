#include "editor/shell/UiSettings.h"

#include "project/SettingsFiles.h"

#include <cmath>

namespace quav
{
namespace
{
// A row's first control plus its seven neighbours must stay a MIDI controller number.
constexpr int kMaxFirstControllerNumber = kMidiNumbers - kControlsPerRow;

// The file read once, through the settings gate, and what the gate judged handed over. An
// older generation's copy is brought over first, so that it passes the gate too. A file
// the gate refuses (a FIFO, device or folder in its place, a file over its cap, damaged or
// unsafe XML) is moved aside first, so the settings read as defaults and the next save
// starts a fresh file; when it cannot be moved, or could not be read for a reason of the
// moment (no file descriptor left, an I/O error), the settings read as defaults and are
// never saved: what lies there is left as it is. Once a read failed for a reason of the
// moment, the rest of the run keeps to the defaults: what the panels hold came from them
// (a template list, the user skins), and written back it would replace what the file holds.
std::unique_ptr<GatedSettingsFile> openUiSettings()
{
    // The explicit file: JUCE's own default location on Linux is ~/TRELK.
    const auto options = uiSettingsOptions();
    if (auto opened = openSettingsFile (settingsFileWithMigration ("UI.settings"), options, "SETTINGS"))
        return opened;
    return openSettingsFile ({}, options, "SETTINGS");
}
} // namespace

juce::File uiSettingsFile()
{
    return settingsFolder().getChildFile ("QUAV UI.settings");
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

void updateUiSettings (const std::function<void (juce::PropertySet&)>& change)
{
    const auto file = openUiSettings();
    if (change != nullptr)
        change (*file);
    file->saveIfNeeded();
}

void writeUiSetting (const juce::String& key, const juce::var& value)
{
    updateUiSettings ([&] (juce::PropertySet& file) { file.setValue (key, value); });
}

void writeUiSettings (const juce::NamedValueSet& values)
{
    updateUiSettings (
        [&] (juce::PropertySet& file)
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
