#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

// The MENU key's main menu as a plain model: every row is built from one record of what
// the panel and the processor hold at the click, so the menu can be read item by item
// without a window. The record is taken fresh on each click; nothing here keeps state.
// Message thread (the skin items read the skin registry).
namespace quav::mainmenu
{
// Fixed item ids; the result handler dispatches on them.
enum ItemId
{
    idLoadProject = 1,
    idSaveProject = 2,
    idSaveProjectAs = 3,
    idFindMissing = 4,
    idLocateSample = 5,
    idOpenAutosave = 6,
    idExportAudio = 7,
    idNewProject = 8,
    idSampleIn = 9,
    idAbout = 200,
    idThanks = 201,
    idForgetLearn = 270,
    idClearTrackTrace = 302,
    idClearAllTrackTrace = 303,
    idClearGlobalTrace = 304,
    idClearAllGlobalTrace = 305,
    idResetPanel = 400,
    idRandomPanel = 402,
    idFirstControllerTemplate = 500, // + 0 OFF, 1 MIX, 2 SOUND, 3 FX
    idTeachController = 530,
    idCustomLayout = 531,
    idFirstMidiOut = 600, // + profile 0..8
    idFirstSongTemplate = 700,
    idPatternsOnly = 720,
    idFirstUiSize = 900, // + step 0..7
    idFitToScreen = 920,
    idAssistantInfo = 930,
    idAssistantPopups = 931,
    idFirstFactoryProject = 3000, // + position 0..99
    idInformOnly = -1
};

inline constexpr int kControllerTemplates = 4;
inline constexpr int kMidiOutProfiles = 9;
inline constexpr int kMaxFactoryProjects = 100;
inline constexpr int kLearnLinesShown = 48;
inline constexpr int kUiSizeSteps[] = { 75, 85, 100, 115, 125, 150, 175, 200 };

// What the menu shows, read at the click.
struct Facts
{
    int selectedTrack = 0;
    int skinIndex = 9;
    float uiScale = 1.0f;
    bool assistantInfo = true, assistantPopups = false;
    bool templatePatternsOnly = false;
    int lastTouchedTrackParam = -1;  // TrackParam, −1 none
    int lastTouchedGlobalParam = -1; // GlobalParam, −1 none
    bool findEnabled = false, locateEnabled = false;
    int controllerTemplate = 0;
    int midiOutDevice = 0;
    int trackLaneCount = 0; // bound lanes of the selected track
    int globalLaneCount = 0;
    std::uint64_t trackLaneMask = 0, globalLaneMask = 0; // bit = parameter with a bound lane
    std::vector<int> learnEntries;                       // the learn table, index order
    juce::Array<juce::File> factoryProjects;             // listFactoryProjects, uncapped
};

// The whole main menu, in its fixed order.
juce::PopupMenu buildMainMenu (const Facts& facts);

// The factory folder's "Projects" files "*.quavproj" (not folders, not recursive), sorted by
// full path ignoring case; a missing folder gives none.
juce::Array<juce::File> listFactoryProjects (const juce::File& factoryFolder);

// The file a factory item chose, from the list the menu was built with; nullopt for an id
// outside the list.
std::optional<juce::File> factoryProjectFor (int id, const juce::Array<juce::File>& shownList);

// A percentage of the zoom: zoom × 100 to the nearest integer, halves to even.
int zoomPercent (float zoom);

// The zoom of step item 900 + i, or of "Fit to this screen" on a display whose usable area
// is `usable` (none: a 1400 x 900 panel's room), at the host's scale; clamped to 0.5..2.
float uiSizeZoom (int id, std::optional<juce::Rectangle<int>> usable, float hostScale);

// The status line a MIDI OUT choice of profile 0..8 writes.
juce::String midiOutStatus (int device);

// The lines of the MIDI LEARN sub-menu's list, as it shows them (48 at most, then the rest
// counted; "Nothing learned yet" when empty).
juce::StringArray learnLines (const std::vector<int>& learnEntries);
int countLearnLinks (const std::vector<int>& learnEntries);
} // namespace quav::mainmenu
