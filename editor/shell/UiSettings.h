#pragma once

#include "look/Skins.h"
#include "processor/host/ControllerMap.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// The UI settings file "QUAV UI.settings": the user's interface preferences, user skins and
// user templates, shared by every editor on the machine (standalone and plug-in alike).
// Nothing keeps it open: every reader and writer opens it, reads or sets its keys, saves at
// once and lets it go, so a change made by another process in between survives. Message
// thread only.
namespace quav
{
namespace uiKeys
{
inline constexpr const char* skin = "skin";
inline constexpr const char* userSkins = "userSkins";
inline constexpr const char* uiScale = "uiScale";
inline constexpr const char* assistantInfo = "assistantInfo";
inline constexpr const char* assistantPopups = "assistantPopups";
inline constexpr const char* stepFollow = "stepFollow";
inline constexpr const char* controllerLayout = "controllerLayout";
inline constexpr const char* controllerTemplate = "controllerTemplate";
inline constexpr const char* browserColumns = "browserColumns";
inline constexpr const char* browserFolders = "browserFolders";
inline constexpr const char* randomDock = "randomDock";
inline constexpr const char* xyDrive = "xyDrive";
inline constexpr const char* recMotion = "recMotion";
inline constexpr const char* fxUserTemplates = "fxUserTemplates";
inline constexpr const char* xyUserTemplates = "xyUserTemplates";
} // namespace uiKeys

inline constexpr float kMinUiScale = 0.5f;
inline constexpr float kMaxUiScale = 2.0f;

// Every key as stored, or its default when absent. Numbers are as read (not yet clamped);
// the list texts are opaque here and parsed by their owners.
struct UiSettingsValues
{
    int skin = kDefaultSkinId;
    juce::String userSkins;
    double uiScale = 1.0;
    bool assistantInfo = true;
    bool assistantPopups = false;
    bool stepFollow = true;
    juce::String controllerLayout;
    int controllerTemplate = 1;
    juce::String browserColumns;
    juce::String browserFolders;
    juce::String randomDock;
    juce::String xyDrive = "0 2 0.7";
    int recMotion = -1; // -1: never written
    juce::String fxUserTemplates;
    juce::String xyUserTemplates;

    bool operator== (const UiSettingsValues&) const = default;
};

// The one explicit file: settingsFolder() / "QUAV UI.settings" (JUCE's own default would be
// ~/TRELK on Linux).
juce::File uiSettingsFile();

// The storage options of the file. Each call first lets an older "QUAV 2 UI.settings" be
// copied over while the new file does not exist.
juce::PropertiesFile::Options uiSettingsOptions();

// Every key; a missing or unreadable file gives all defaults.
UiSettingsValues readUiSettings();

// Sets one key (or several) and saves at once. A failed save is not reported.
void writeUiSetting (const juce::String& key, const juce::var& value);
void writeUiSettings (const juce::NamedValueSet& values);

// Opens the file, lets change set keys on it (for instance writeUserSkins), saves at once.
void updateUiSettings (const std::function<void (juce::PropertySet&)>& change);

// ---- The start-up rules for reading the stored values (pure) ----

// Clamped to 0..13 + userSkinCount; negative gives DARK.
int clampStoredSkin (int stored, int userSkinCount);

// Single precision, clamped to 0.5..2.0; a value that is not finite gives 1.
float clampStoredUiScale (double stored);

// Six comma-separated "channel:controller" entries: channel (the text before the first
// colon, or the whole entry) clamped to 1..16, controller (after the first colon) to
// 0..120. Any other number of entries gives the default layout.
ControllerLayout parseControllerLayout (const juce::String& text);

// The stored form: six "channel:controller" tokens joined by commas, no spaces.
juce::String controllerLayoutText (const ControllerLayout& layout);

// Clamped to the four control-surface templates.
int clampStoredControllerTemplate (int stored);
} // namespace quav
