/*
 * Builds the main menu from a Facts snapshot and supplies the texts and lookups that go with it.
 * It reads the state it shows from Facts, not from the editor or the processor. Rows made from a
 * list get the first id of a range plus their index, and the code that handles the choice
 * subtracts that first id again, so list order and range length are shared rules. The learn table
 * is read the same way, with the position of an entry giving its channel and CC.
 */
#include "editor/menus/MainMenuModel.h"

#include "editor/learn/MidiLearnLinks.h"
#include "editor/menus/UiSizeFit.h"
#include "look/SkinMenu.h"
#include "processor/ParamTables.h"
#include "processor/QuavConstants.h"
#include "processor/host/ControllerMap.h"
#include "processor/host/MidiOutProfiles.h"
#include "templates/SongTemplate.h"

#include <algorithm>
#include <cmath>

namespace quav::mainmenu
{
namespace
{
// The position is the template number that the tick is compared with and that the choice hands on,
// so a reordered name would select a different template.
constexpr const char* kControllerTemplateNames[kControllerTemplates] = { "OFF", "MIX", "SOUND", "FX" };

juce::String laneCountText (int count)
{
    // Empty at zero, so a greyed row does not end in "(0)".
    return count != 0 ? " (" + juce::String (count) + ")" : juce::String();
}

bool hasBit (std::uint64_t mask, int bit)
{
    // The range is tested first because shifting a 64-bit value by a negative count or by 64 and
    // more is undefined. An index of -1, for nothing touched, simply gives false.
    return bit >= 0 && bit < 64 && ((mask >> bit) & 1u) != 0;
}

juce::String assistantState (const Facts& f)
{
    // Both together must be tested first, or the next test would answer with the INFO box alone.
    if (f.assistantInfo && f.assistantPopups)
        return "INFO + popups";
    if (f.assistantInfo)
        return "INFO box";
    if (f.assistantPopups)
        return "popups";
    return "off";
}

juce::PopupMenu factoryProjectsMenu (const juce::Array<juce::File>& files)
{
    juce::PopupMenu menu;
    // The index becomes the id offset that factoryProjectFor turns back into a file. Files past
    // the limit get no row, as their ids would run out of the range kept for projects.
    for (int i = 0; i < std::min (files.size(), kMaxFactoryProjects); ++i)
        menu.addItem (idFirstFactoryProject + i, files[i].getFileNameWithoutExtension());
    return menu;
}

juce::PopupMenu songTemplateMenu (bool patternsOnly)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("A WHOLE TRACK: SCENES + SONG LIST  (your samples stay)");
    const auto& templates = getSongTemplates();
    // The offset is the template's index in getSongTemplates(), which the choice handler passes on
    // after subtracting the first id.
    for (size_t i = 0; i < templates.size(); ++i)
        menu.addItem (idFirstSongTemplate + (int)i, templates[i].name + "   " + templates[i].description);
    menu.addSeparator();
    menu.addItem (idPatternsOnly, "Patterns only (keep my levels, pans, sends and swing)", true, patternsOnly);
    return menu;
}

juce::PopupMenu controllerMenu (int current)
{
    juce::PopupMenu menu;
    for (int i = 0; i < kControllerTemplates; ++i)
        menu.addItem (idFirstControllerTemplate + i, kControllerTemplateNames[i], true, i == current);
    menu.addSeparator();
    menu.addItem (idTeachController,
                  "Teach QUAV your Launch Control...  (move 6 controls, so the templates match your controller)");
    menu.addItem (idCustomLayout, "Use QUAV's own custom mode layout  (channel 1, CC 5-52)");
    return menu;
}

juce::String midiOutItemText (int i)
{
    auto text = getMidiOutProfileName (i);
    // Profile 0 gets no addition. Profiles 7 and 8 have their own wording because their tracks are
    // laid out differently: C1 to D#2 is 16 semitones, one note for each of the 16 tracks on a
    // single channel.
    if (i >= 1 && i <= 6)
        text << "  (tracks 1-" << getMidiOutProfileTrackCount (i) << ")";
    else if (i == 7)
        text << "  (all 16 tracks: notes C1-D#2 on channel 1 - one drum rack plays them)";
    else if (i == 8)
        text << "  (track N on channel N)";
    return text;
}

juce::PopupMenu midiOutMenu (int current)
{
    juce::PopupMenu menu;
    for (int i = 0; i < kNumMidiOutProfiles; ++i)
        menu.addItem (idFirstMidiOut + i, midiOutItemText (i), true, i == current);
    return menu;
}

juce::PopupMenu learnMenu (const std::vector<int>& entries)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Right-click any knob or fader > MIDI LEARN");
    // These rows only inform: they share one id and are disabled, so none can be chosen.
    for (const auto& line : learnLines (entries))
        menu.addItem (idInformOnly, line, false);
    menu.addSeparator();
    menu.addItem (idForgetLearn, "Forget all MIDI learn", countLearnLinks (entries) > 0);
    return menu;
}

juce::PopupMenu uiSizeMenu (float uiScale)
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)std::size (kUiSizeSteps); ++i)
    {
        const int step = kUiSizeSteps[i];
        auto text = juce::String (step) + "%";
        if (step == 100)
            text << "  (1400 x 900)";
        // Half a percent of tolerance, because a float scale seldom hits the step exactly: 1.1f
        // times 100 is about 110.000002. A fitted size between two steps, such as 87.3%, ticks
        // neither 87.5 nor 90 but a step only if it lies within that half percent.
        menu.addItem (idFirstUiSize + i, text, true, std::abs ((double)uiScale * 100.0 - step) < 0.5);
    }
    menu.addSeparator();
    menu.addItem (idFitToScreen, "Fit to this screen");
    return menu;
}

juce::PopupMenu assistantMenu (const Facts& f)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("HOW QUAV EXPLAINS ITS CONTROLS");
    menu.addItem (idAssistantInfo, "INFO box  -  the box on the right shows what you hover (steps aside after 3 s)",
                  true, f.assistantInfo);
    menu.addItem (idAssistantPopups, "Popup tips  -  a short note next to the mouse when you rest on a control", true,
                  f.assistantPopups);
    return menu;
}

// Adds the rows that clear recorded TRACE lanes. A row for a single control names it only when
// that control has a lane; otherwise it shows a general text and is greyed.
void addMotionRows (juce::PopupMenu& menu, const Facts& f)
{
    menu.addSectionHeader ("MOTION");
    // The parameter is -1 when the last touched control was a global one. The range tests come
    // before the lane bit and also protect the name lookup below, which indexes the table only
    // when this is true.
    const bool trackOk = f.lastTouchedTrackParam >= 0 && f.lastTouchedTrackParam < kNumTrackParams &&
                         f.selectedTrack >= 0 && f.selectedTrack < kNumTracks &&
                         hasBit (f.trackLaneMask, f.lastTouchedTrackParam);
    menu.addItem (idClearTrackTrace,
                  "Clear TRACE: " +
                      juce::String (trackOk ? trackParamRanges[f.lastTouchedTrackParam].name : "last touched control"),
                  trackOk);
    menu.addItem (idClearAllTrackTrace,
                  "Clear all TRACE on Track " + juce::String (f.selectedTrack + 1) + laneCountText (f.trackLaneCount),
                  f.trackLaneCount > 0);
    // Needs no track test, since global lanes belong to no track.
    const bool globalOk = f.lastTouchedGlobalParam >= 0 && f.lastTouchedGlobalParam < kNumGlobalParams &&
                          hasBit (f.globalLaneMask, f.lastTouchedGlobalParam);
    menu.addItem (idClearGlobalTrace,
                  "Clear TRACE: " + juce::String (globalOk ? globalParamRanges[f.lastTouchedGlobalParam].name
                                                           : "last touched ECHO / SPACE / MASTER knob"),
                  globalOk);
    menu.addItem (idClearAllGlobalTrace, "Clear all ECHO / SPACE / MASTER TRACE" + laneCountText (f.globalLaneCount),
                  f.globalLaneCount > 0);
}
} // namespace

// Puts the sections together in display order. Submenus are built from the same snapshot, so their
// ticks, counts and greyed rows agree with each other even if the state changes while the menu is
// open.
juce::PopupMenu buildMainMenu (const Facts& f)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("PROJECT");
    menu.addItem (idNewProject, "New Project  (empty QUAV; UNDO brings this one back)");
    menu.addItem (idLoadProject, "Load Project...");
    menu.addItem (idSaveProject, "Save Project");
    menu.addItem (idSaveProjectAs, "Save Project As...");
    // The choice runs the key's action without asking whether the key is enabled, so greying the
    // row here is what holds it back.
    menu.addItem (idFindMissing, "Find Missing Samples...", f.findEnabled);
    menu.addItem (idLocateSample, "Locate Sample...", f.locateEnabled);
    menu.addItem (idOpenAutosave, "Open an autosave (QUAV saves every 30 s)...");
    // A missing or empty projects folder leaves the submenu out instead of showing an empty one.
    if (! f.factoryProjects.isEmpty())
        menu.addSubMenu ("Factory projects  (songs made with the factory sounds)",
                         factoryProjectsMenu (f.factoryProjects));
    menu.addItem (idExportAudio, "Export audio...  (the song or a loop to WAV, with stems)");
    menu.addItem (idSampleIn, "Sample in...  (record your input, or resample QUAV, onto a track)");
    menu.addSubMenu ("Song template...  (hearth, motorik, automata, fjord)", songTemplateMenu (f.templatePatternsOnly));
    menu.addSeparator();

    menu.addSectionHeader ("TRACK " + juce::String (f.selectedTrack + 1));
    menu.addItem (idResetPanel,
                  "Reset... (choose what: sound, automation, LFOs, locks, steps, slices, samples, MASTER)");
    menu.addItem (idRandomPanel, "Random... (choose what and how much, on this track or all)");
    menu.addSeparator();

    addMotionRows (menu, f);
    menu.addSeparator();

    menu.addSectionHeader ("CONTROLLER");
    menu.addSubMenu ("Launch Control XL 3 template", controllerMenu (f.controllerTemplate));
    menu.addSubMenu ("MIDI OUT: external gear, or other instruments in the DAW", midiOutMenu (f.midiOutDevice));
    const int links = countLearnLinks (f.learnEntries);
    menu.addSubMenu ("MIDI LEARN  (" + juce::String (links) + (links == 1 ? " link)" : " links)"),
                     learnMenu (f.learnEntries));
    menu.addSeparator();

    menu.addSectionHeader ("INTERFACE");
    juce::PopupMenu skins;
    // handleConfigMenuResult decodes skin choices with the same kMainMenuIds; a different id set
    // here would make them pick the wrong action or none.
    skinmenu::addSkinItems (skins, skinmenu::kMainMenuIds, f.skinIndex);
    menu.addSubMenu ("Skin", skins);
    menu.addSubMenu ("UI size  (" + juce::String (zoomPercent (f.uiScale)) + "%)", uiSizeMenu (f.uiScale));
    menu.addSubMenu ("Assistant  (" + assistantState (f) + ")", assistantMenu (f));
    menu.addSeparator();

    menu.addItem (idAbout, "About QUAV");
    menu.addItem (idThanks, "Thank you");
    return menu;
}

// Lists the project files directly inside the Projects folder, without its subfolders. A missing
// folder gives an empty list.
juce::Array<juce::File> listFactoryProjects (const juce::File& factoryFolder)
{
    const auto folder = factoryFolder.getChildFile ("Projects");
    if (! folder.isDirectory())
        return {};
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.quavproj");
    // The order in which a file system returns files is not fixed, so they are sorted by path,
    // ignoring case. All share one folder, which makes this the order of their names.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

// Turns a chosen id back into its file. The list must be the one the menu was built from, since a
// fresh scan could put another file at the same index.
std::optional<juce::File> factoryProjectFor (int id, const juce::Array<juce::File>& shownList)
{
    const int k = id - idFirstFactoryProject;
    // The same limit as in the menu. With three files, offsets 0 to 2 give a file and offset 3
    // gives nothing.
    if (k < 0 || k >= std::min (shownList.size(), kMaxFactoryProjects))
        return std::nullopt;
    return shownList[k];
}

int zoomPercent (float zoom)
{
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return (int)std::nearbyint ((double)zoom * 100.0);
}

float uiSizeZoom (int id, std::optional<juce::Rectangle<int>> usable, float hostScale)
{
    // For callers that have no measured window frame; the calculation itself is in
    // uiSizeZoomInWindow.
    return uiSizeZoomInWindow (id, usable, hostScale, kUnmeasuredWindowFrame);
}

juce::String midiOutStatus (int device)
{
    // A device number out of range is pulled to the nearest profile, so -1 reads as OFF.
    const int i = juce::jlimit (0, kNumMidiOutProfiles - 1, device);
    if (i == 0)
        return "MIDI OUT  |  OFF";
    if (i == 7)
        return "MIDI OUT  |  DAW: DRUM RACK  |  T1-T16 = NOTES C1-D#2, CH 1  |  LIVE: USE THE VST3 (AU HAS NO MIDI "
               "OUT) - NEW MIDI TRACK, MIDI FROM = THE QUAV TRACK > QUAV, MONITOR IN, A DRUM RACK ON IT";
    if (i == 8)
        return "MIDI OUT  |  DAW: CHANNEL PER TRACK  |  TRACK N = MIDI CH N  |  LIVE MERGES CHANNELS: SET THE OTHER "
               "TRACKS' MIDI CHANNEL TO OFF ON THE BACK PANEL, OR USE DRUM RACK";
    // One count serves both ranges, as track and channel numbers run together here: with 8 tracks
    // the text ends "TRACKS 1-8 -> MIDI CH 1-8".
    const auto n = juce::String (getMidiOutProfileTrackCount (i));
    return "MIDI OUT  |  " + getMidiOutProfileName (i) + "  |  QUAV TRACKS 1-" + n + " -> MIDI CH 1-" + n;
}

int countLearnLinks (const std::vector<int>& learnEntries)
{
    // A code of 0 marks a table slot without a link.
    return (int)std::count_if (learnEntries.begin(), learnEntries.end(), [] (int code) { return code != 0; });
}

// Describes the learned links in table order, which means by channel and then by CC, up to
// kLearnLinesShown lines.
juce::StringArray learnLines (const std::vector<int>& learnEntries)
{
    juce::StringArray lines;
    int links = 0;
    for (size_t index = 0; index < learnEntries.size(); ++index)
    {
        const int code = learnEntries[index];
        if (code == 0)
            continue;
        // Links past the limit are still counted, as the closing line needs the total: three links
        // over the limit give "... and 3 more".
        if (++links > kLearnLinesShown)
            continue;
        const int kind = learnCodeKind (code);
        // The code stores a track one higher than its index, so a track byte of 3 becomes scope 2
        // and is shown as T3. The other two kinds take a named scope and leave that byte unread.
        const int scope = kind == lsSelectedTrack ? learn::kFollowScope
                          : kind == lsGlobal      ? learn::kGlobalScope
                                                  : learnCodeTrackByte (code) - 1;
        const juce::String where = scope == learn::kFollowScope   ? juce::String ("selected track")
                                   : scope == learn::kGlobalScope ? juce::String ("MASTER")
                                                                  : "T" + juce::String (scope + 1);
        // Each channel has 128 slots in the table, one for each CC. Index 300 is CC 44 (300 % 128)
        // on channel 3 (300 / 128 is 2, plus 1).
        lines.add ("CC " + juce::String ((int)index % 128) + "  ch " + juce::String ((int)index / 128 + 1) + "   >   " +
                   learn::controlDisplayName (scope, learnCodeTarget (code)).toUpperCase() + "  (" + where + ")");
    }
    if (links > kLearnLinesShown)
        lines.add ("... and " + juce::String (links - kLearnLinesShown) + " more");
    // Keeps the menu section from standing empty when no slot is in use.
    if (links == 0)
        lines.add ("Nothing learned yet");
    return lines;
}
} // namespace quav::mainmenu
