// Guards the main menu's choices on a real panel: the MENU key that opens nothing, a choice
// that changes the instrument without its own undo step, a TRACE clear with nothing
// touched that wipes every lane, a factory project loaded by a position in a list read
// again (so a file removed meanwhile loads its neighbour) or saved over the project open
// before, fit to screen measured from the wrong area or host scale, the custom layout that
// keeps a taught one in the settings, and ids that reach the wrong feature.
#include "editor/menus/MainMenuModel.h"
#include "editor/shell/UiSettings.h"
#include "look/Skins.h"
#include "processor/ParamTables.h"
#include "state/Folders.h"
#include "templates/SongTemplate.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/ModalWindows.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// Builds a full lane of one value. The trace test counts which lanes exist, so what the cells hold
// does not matter there.
std::array<float, quav::kLaneCells> cells (float v)
{
    std::array<float, quav::kLaneCells> c;
    c.fill (v);
    return c;
}

// Looks through the open top-level windows, since an alert is a window of its own and not a child
// of the panel. The window's name is its title, so the text must match exactly; null means no such
// box is open, which callers assert on before they use it.
juce::AlertWindow* findAlert (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->getName() == title)
                return w;
    // Null also covers a box that has not opened yet, so callers pump the message loop before they
    // look.
    return nullptr;
}

// A project file made by a processor whose tempo marks it.
void writeProject (const juce::File& file, double bpm)
{
    // A separate processor makes the file, so the one under test has none of these values until it
    // loads them.
    QUAVAudioProcessor maker;
    maker.standaloneBpm.store (bpm);
    // Track 5 is saved so that the factory project test can see the selected track follow a load.
    maker.sequencerTrack.store (5);
    // A failed ASSERT here leaves only this helper. The calling test is marked as failed but goes
    // on running.
    ASSERT_TRUE (maker.saveProject (file));
}
} // namespace

TEST (MainMenuActions, TheMenuKeyOpensTheMenuAndItsChoiceArrives)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A screen that holds the panel at 125 %, whatever screen the test runs on.
    e.fitDisplayArea = [] { return std::optional<juce::Rectangle<int>> (juce::Rectangle<int> (0, 0, 2560, 1440)); };
    // The mouse position is given in the editor's coordinates, so the key's own bounds are
    // converted first.
    const auto centre = e.getLocalArea (&e.menuButton, e.menuButton.getLocalBounds()).getCentre();
    h.mouseDown (centre);
    h.mouseUp (centre);
    // The submenu title carries the current zoom, so this path is found only while the panel
    // stands at 100%.
    const bool picked = quav::test::pickMenuItem ({ "UI size  (100%)", "125%" });
    // When the pick fails the menu is still open. It is closed before the ASSERT below can end the
    // test, so it does not stay up for the tests that follow.
    if (! picked)
        juce::PopupMenu::dismissAllActiveMenus();
    h.pump (50);
    // The choice reaches the editor after the click, through the message loop. Reading the scale
    // before this wait could still give the old 100%.
    quav::test::waitForMenuChoice (h);
    ASSERT_TRUE (picked) << "MENU opens the main menu with its UI size items";
    EXPECT_FLOAT_EQ (e.uiScale, 1.25f);
    EXPECT_EQ (e.statusLabel.getText(), "UI SIZE  |  125%");
    EXPECT_DOUBLE_EQ (quav::readUiSettings().uiScale, 1.25);
}

TEST (MainMenuActions, FitToScreenUsesTheDisplayAreaAndTheHostScale)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The injected area fixes the result on every machine. The panel is 1400 px wide at 100% (2415
    // / 1.725, from the case further down), so 105% takes 1470 of the 1920 px and it is the height
    // that sets the limit.
    e.fitDisplayArea = [] { return std::optional<juce::Rectangle<int>> (juce::Rectangle<int> (0, 0, 1920, 1040)); };

    e.handleConfigMenuResult (920);
    EXPECT_FLOAT_EQ (e.uiScale, 1.05f);
    EXPECT_FLOAT_EQ (e.appliedScale(), 1.05f);
    EXPECT_EQ (e.statusLabel.getText(), "UI SIZE  |  105%");
    EXPECT_NEAR (quav::readUiSettings().uiScale, 1.05, 1.0e-6);

    // With the host scaling by 2 the stored zoom has to shrink. An exact split of 1.05 would be
    // 0.525, but the expected zoom is 0.5, so the applied scale comes to 2 * 0.5 = 1.0.
    e.setScaleFactor (2.0f);
    e.handleConfigMenuResult (920);
    EXPECT_FLOAT_EQ (e.uiScale, 0.5f);
    EXPECT_FLOAT_EQ (e.appliedScale(), 1.0f);
    EXPECT_EQ (e.statusLabel.getText(), "UI SIZE  |  50%");

    // A step keeps the host's scale out of the stored zoom.
    e.setScaleFactor (1.5f);
    e.handleConfigMenuResult (903);
    EXPECT_FLOAT_EQ (e.uiScale, 1.15f);
    // Host scale and zoom multiply: 1.5 * 1.15 = 1.725. The size choice is applied even though it
    // does not fit, and the status line carries the warning.
    EXPECT_FLOAT_EQ (e.appliedScale(), 1.5f * 1.15f);
    // At the host's scale the panel is 2415 px wide: more than the screen holds.
    EXPECT_EQ (e.statusLabel.getText(), "UI SIZE  |  115%  |  TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 70%");
    // The setting holds 1.15 and not 1.725. Storing the product would count the host's scale a
    // second time when the panel next opens.
    EXPECT_NEAR (quav::readUiSettings().uiScale, 1.15, 1.0e-6);
    // Back to a host scale of 1, which is the value the last expectation passes to uiSizeZoom.
    e.setScaleFactor (1.0f);

    // Without an injected area the display under the panel is measured, whatever its size.
    e.fitDisplayArea = nullptr;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (e.getScreenBounds());
    ASSERT_NE (display, nullptr);
    e.handleConfigMenuResult (920);
    // The real display differs between machines, so the expected zoom comes from the same function
    // the menu model offers. This checks which area and host scale reach it; the fixed numbers
    // above check the arithmetic.
    EXPECT_FLOAT_EQ (e.uiScale, quav::mainmenu::uiSizeZoom (920, display->userArea, 1.0f));
}

TEST (MainMenuActions, MidiOutChoicesSetTheDeviceWriteTheirLineAndAreOneUndoStepEach)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    // Each profile differs from the one before it, so each pass is a real change and must add one
    // step. The order ends 8, 1 so that the undo below has a known value to return to.
    for (int i : { 3, 0, 7, 8, 1 })
    {
        const auto steps = e.undoHistory.size();
        // Menu id 600 stands for profile 0, so 603 picks profile 3.
        e.handleConfigMenuResult (600 + i);
        EXPECT_EQ (p.midiOutDevice.load(), i);
        EXPECT_EQ (e.statusLabel.getText(), quav::mainmenu::midiOutStatus (i));
        EXPECT_EQ (e.undoHistory.size(), steps + 1) << "profile " << i;
    }
    // The loop compares with midiOutStatus itself and would not notice a wrong wording there. This
    // spells the line out once, for the last profile chosen.
    EXPECT_EQ (e.statusLabel.getText(), "MIDI OUT  |  " + quav::getMidiOutProfileName (1) + "  |  QUAV TRACKS 1-" +
                                            juce::String (quav::getMidiOutProfileTrackCount (1)) + " -> MIDI CH 1-" +
                                            juce::String (quav::getMidiOutProfileTrackCount (1)));
    e.undoStep();
    EXPECT_EQ (p.midiOutDevice.load(), 8) << "UNDO takes back only the last choice";
}

TEST (MainMenuActions, TraceClearsTakeOnlyWhatTheyNameAndPushOneStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Tracks count from 0 in the code and from 1 on the panel, so track 2 appears as TRACK 3 in
    // the status line.
    e.selectTrack (2);
    const auto c = cells (0.3f);
    // Two track lanes and two global lanes, so that each single clear has a neighbour it must
    // leave alone.
    p.setTrackLane (2, 0, quav::tpCutoff, c.data());
    p.setTrackLane (2, 1, quav::tpPan, c.data());
    p.setGlobalLane (0, quav::gpEchoTime, 16, c.data());
    p.setGlobalLane (1, quav::gpSpaceSize, 16, c.data());
    e.armHistory();
    ASSERT_EQ (p.countTrackLanes (2), 2);
    ASSERT_EQ (p.countGlobalLanes(), 2);
    const auto steps = e.undoHistory.size();

    // Nothing touched yet: the single clears take nothing.
    e.handleConfigMenuResult (302);
    EXPECT_EQ (p.countTrackLanes (2), 2);
    // The line reads the same whether or not a lane was taken, so the lane counts and the history
    // size are what tell the cases apart.
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 3  |  TRACE CLEARED");
    e.handleConfigMenuResult (304);
    EXPECT_EQ (p.countGlobalLanes(), 2);
    EXPECT_EQ (e.statusLabel.getText(), "ECHO / SPACE / MASTER  |  TRACE CLEARED");
    EXPECT_EQ (e.undoHistory.size(), steps) << "nothing changed, nothing recorded";

    // A touched knob without a lane clears nothing either.
    e.lastTouched.target = quav::tpReso;
    e.handleConfigMenuResult (302);
    EXPECT_EQ (p.countTrackLanes (2), 2);

    e.lastTouched.target = quav::tpCutoff;
    e.handleConfigMenuResult (302);
    EXPECT_EQ (p.countTrackLanes (2), 1);
    // The mask has one bit per track parameter. Shifting by tpPan brings the pan lane's bit to the
    // lowest place.
    EXPECT_EQ ((p.trackLaneMask[2].load() >> quav::tpPan) & 1u, 1u) << "the other lane stays";
    EXPECT_EQ (e.undoHistory.size(), steps + 1);

    // For a global knob the track field holds the parameter's index, not a track number.
    e.draggedGlobalKnob.track = quav::gpEchoTime;
    e.handleConfigMenuResult (304);
    EXPECT_EQ (p.countGlobalLanes(), 1);
    EXPECT_EQ (e.undoHistory.size(), steps + 2);

    e.handleConfigMenuResult (303);
    EXPECT_EQ (p.countTrackLanes (2), 0);
    e.handleConfigMenuResult (305);
    EXPECT_EQ (p.countGlobalLanes(), 0);
    // Four clears took something (302, 304, 303, 305) and made one step each; the three that found
    // nothing made none.
    EXPECT_EQ (e.undoHistory.size(), steps + 4);

    // The last step was 305, which removed the one global lane left after 304. That lane returns,
    // while the track lanes cleared by 303 stay gone.
    e.undoStep();
    EXPECT_EQ (p.countGlobalLanes(), 1) << "UNDO brings back only the last clear";
    EXPECT_EQ (p.countTrackLanes (2), 0);
}

TEST (MainMenuActions, ForgettingMidiLearnEmptiesTheTableAsOneStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // One global link and one fixed to a track, in slots far apart, so a clear that covers one
    // kind or only the start of the table is caught.
    p.midiLearn[7].store (quav::learnCode (quav::lsGlobal, 0, quav::gpMasterVolume));
    p.midiLearn[300].store (quav::learnCode (quav::lsFixedTrack, 4, quav::tpCutoff));
    e.armHistory();
    const auto steps = e.undoHistory.size();
    e.handleConfigMenuResult (270);
    // Zero marks a free slot. The whole table is read, not just the two slots filled above.
    for (size_t i = 0; i < (size_t)quav::kLearnTableSize; ++i)
        ASSERT_EQ (p.midiLearn[i].load(), 0) << i;
    EXPECT_EQ (e.statusLabel.getText(), "MIDI LEARN  |  ALL LINKS FORGOTTEN");
    ASSERT_EQ (e.undoHistory.size(), steps + 1);
    EXPECT_TRUE (e.undoHistory.back().label.contains ("MIDI LEARN")) << e.undoHistory.back().label;
    e.undoStep();
    EXPECT_NE (p.midiLearn[7].load(), 0);
    EXPECT_NE (p.midiLearn[300].load(), 0);
}

TEST (MainMenuActions, CustomLayoutReplacesATaughtOneAndEmptiesTheStoredLayout)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Each row is a channel and the first controller number of that row. None of these values
    // matches the custom layout, so every row has to be replaced.
    quav::ControllerLayout taught { { { 3, 10 }, { 3, 20 }, { 4, 30 }, { 4, 40 }, { 5, 50 }, { 5, 60 } } };
    e.setControllerLayout (taught);
    // The taught layout is put in the settings as well as in the editor, because the choice must
    // replace the live one and empty the stored one.
    quav::writeUiSetting (quav::uiKeys::controllerLayout, quav::controllerLayoutText (taught));
    ASSERT_FALSE (quav::readUiSettings().controllerLayout.isEmpty());

    e.handleConfigMenuResult (531);
    for (size_t row = 0; row < taught.size(); ++row)
    {
        EXPECT_EQ (p.controllerLayout[row].channel, 1) << row;
        // Six rows of eight controls from CC 5: the rows start at 5, 13, 21, 29, 37 and 45, and
        // the last ends at 52, as the status line says.
        EXPECT_EQ (p.controllerLayout[row].firstNumber, 5 + 8 * (int)row) << row;
    }
    EXPECT_TRUE (quav::readUiSettings().controllerLayout.isEmpty());
    EXPECT_EQ (e.statusLabel.getText(), "LAUNCH CONTROL XL 3  |  QUAV CUSTOM MODE LAYOUT (CH 1, CC 5-52)");

    // Ids from 500 pick the controller template by number: 503 gives 3, and 500 sets it back to 0.
    e.handleConfigMenuResult (503);
    EXPECT_EQ (p.controllerTemplate.load(), 3);
    e.handleConfigMenuResult (500);
    EXPECT_EQ (p.controllerTemplate.load(), 0);
    e.handleConfigMenuResult (530);
    EXPECT_EQ (e.teachStep, 0) << "teach starts at its first row";
    // Ends the teach that 530 started, so it is not left running when the panel goes away.
    e.finishTeach (false);
}

TEST (MainMenuActions, PatternsOnlyTwiceComesBackWithBothLines)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The same id switches both ways, and a fresh editor is expected to start with patterns only
    // off.
    e.handleConfigMenuResult (720);
    EXPECT_TRUE (e.templatePatternsOnly);
    EXPECT_EQ (e.statusLabel.getText(), "SONG TEMPLATES  |  PATTERNS ONLY (YOUR MIX STAYS)");
    e.handleConfigMenuResult (720);
    EXPECT_FALSE (e.templatePatternsOnly);
    EXPECT_EQ (e.statusLabel.getText(), "SONG TEMPLATES  |  PATTERNS + A STARTING MIX");
}

TEST (MainMenuActions, AssistantTogglesWriteBothFlags)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The starting values are read and not assumed, so the test holds whichever way the flags
    // stand at first.
    const bool info = e.assistantInfo, popups = e.assistantPopups;
    e.handleConfigMenuResult (930);
    EXPECT_EQ (e.assistantInfo, ! info);
    e.handleConfigMenuResult (931);
    EXPECT_EQ (e.assistantPopups, ! popups);
    EXPECT_EQ (e.statusLabel.getText(), juce::String ("ASSISTANT  |  INFO BOX ") + (! info ? "ON" : "OFF") +
                                            "  |  POPUP TIPS " + (! popups ? "ON" : "OFF"));
    const auto stored = quav::readUiSettings();
    EXPECT_EQ (stored.assistantInfo, ! info);
    EXPECT_EQ (stored.assistantPopups, ! popups);
    // The tooltip window exists only while popup tips are on, so the flag and the window have to
    // change together.
    EXPECT_EQ (e.tooltipWindow != nullptr, ! popups);
}

TEST (MainMenuActions, SkinIdsOfTheMainMenuPickSkinsAndStoreThem)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Skin ids are 10000 plus the skin's index. The first id past the end, 10000 plus the skin
    // count, must leave the choice alone.
    e.handleConfigMenuResult (10003);
    EXPECT_EQ (e.lookAndFeel.skinIndex, 3);
    EXPECT_EQ (quav::readUiSettings().skin, 3);
    e.handleConfigMenuResult (103);
    e.handleConfigMenuResult (10000 + quav::getSkinCount());
    EXPECT_EQ (e.lookAndFeel.skinIndex, 3) << "old-range and past-the-end ids pick nothing";
    e.handleConfigMenuResult (191);
    EXPECT_EQ (e.lookAndFeel.skinIndex, 3) << "a built-in skin is never deleted";
    e.handleConfigMenuResult (10000 + quav::kDefaultSkinId);
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::kDefaultSkinId);
}

TEST (MainMenuActions, AFactoryProjectLoadsByItsPathAsOneStepAndSaveDoesNotOverwrite)
{
    TempFolder folder;
    const auto factory = folder.file ("factory");
    const auto projects = factory.getChildFile ("Projects");
    ASSERT_TRUE (projects.createDirectory());
    writeProject (projects.getChildFile ("Alpha.quavproj"), 91.0);
    writeProject (projects.getChildFile ("beta.quavproj"), 133.0);
    // This file is listed by its name like the others; its content fails only when it is opened.
    projects.getChildFile ("Broken.quavproj").replaceWithText ("not a project");
    // Points the factory folder at the temporary one. It has to be set before the menu is built,
    // because that is when the projects are listed.
    ScopedEnvironmentVariable factoryDir (quav::kFactoryDirVariable, factory.getFullPathName().toStdString());

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A project of the user's own is open.
    const auto mine = folder.file ("mine.quavproj");
    p.standaloneBpm.store (100.0);
    ASSERT_TRUE (p.saveProject (mine));
    e.finishProjectLoad (mine);
    ASSERT_EQ (e.projectPath, mine.getFullPathName());
    juce::MemoryBlock mineBytes;
    // The bytes of the user's file are kept so that the check after SAVE can prove the file was
    // not written.
    ASSERT_TRUE (mine.loadFileAsData (mineBytes));
    e.armHistory();
    const auto steps = e.undoHistory.size();
    const auto before = quav::test::blobOf (p);

    (void)e.mainMenu();
    ASSERT_EQ (e.menuFactoryProjects.size(), 3);
    // The order ignores upper and lower case: Alpha, beta, Broken. Sorting by character code would
    // put Broken before beta.
    EXPECT_EQ (e.menuFactoryProjects[1].getFileName(), "beta.quavproj");
    // A file in front of it goes while the menu is open: the item still loads its own file.
    ASSERT_TRUE (projects.getChildFile ("Alpha.quavproj").deleteFile());
    e.handleConfigMenuResult (3001);
    EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), 133.0);
    EXPECT_EQ (e.selectedTrack, 5);
    EXPECT_EQ (e.statusLabel.getText(),
               "FACTORY PROJECT  |  BETA  |  PRESS PLAY, THEN SONG  |  SAVE AS to keep your version");
    ASSERT_EQ (e.undoHistory.size(), steps + 1) << "the load is one undo step";
    // With the path empty, SAVE has no file to write to, neither the factory project nor the one
    // open before.
    EXPECT_TRUE (e.projectPath.isEmpty());

    // SAVE now asks where; the project open before stays as it was.
    std::vector<quav::project::FileDialogRequest> asked;
    // The hook stands in for the file dialog. It records the request and never answers, so nothing
    // is saved.
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    e.handleConfigMenuResult (2);
    ASSERT_TRUE (WAIT_UNTIL (! asked.empty()));
    // Runs what is still queued, so a second dialog request would show up in the count below.
    ASSERT_TRUE (quav::test::postedMessagesRan());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_TRUE (asked[0].saving);
    EXPECT_EQ (asked[0].start.getFileName(), "beta.quavproj");
    juce::MemoryBlock mineNow;
    ASSERT_TRUE (mine.loadFileAsData (mineNow));
    EXPECT_EQ (mineNow, mineBytes);

    // The removed file and the broken one cannot be opened: the line says so, nothing changes.
    const auto loaded = quav::test::blobOf (p);
    e.handleConfigMenuResult (3000);
    EXPECT_EQ (e.statusLabel.getText(), "FACTORY PROJECT  |  COULD NOT OPEN IT");
    EXPECT_EQ (quav::test::blobOf (p), loaded);
    // Both failures write the same text, so the line is emptied to prove that the second one wrote
    // it again.
    e.statusLabel.setText ({}, juce::dontSendNotification);
    e.handleConfigMenuResult (3002);
    EXPECT_EQ (e.statusLabel.getText(), "FACTORY PROJECT  |  COULD NOT OPEN IT");
    EXPECT_EQ (quav::test::blobOf (p), loaded);
    e.handleConfigMenuResult (3003);
    EXPECT_EQ (quav::test::blobOf (p), loaded) << "past the listed files";

    // A single undo is enough only if the failed loads added no steps of their own.
    e.undoStep();
    EXPECT_EQ (quav::test::blobOf (p), before) << "UNDO returns to the project open before";
}

TEST (MainMenuActions, ProjectItemsRunTheirKeysActionsAndNewProjectForgetsTheOriginal)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    std::vector<quav::project::FileDialogRequest> asked;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    std::vector<quav::project::QuestionBox> questions;
    std::function<void (int, const juce::String&)> answer;
    // The question's callback is kept so that the test can answer it later, after checking which
    // box was asked.
    e.questionHook = [&] (const quav::project::QuestionBox& box, quav::project::QuestionDone done)
    {
        questions.push_back (box);
        answer = std::move (done);
    };

    e.handleConfigMenuResult (1);
    e.handleConfigMenuResult (3);
    e.handleConfigMenuResult (6);
    h.pump (20);
    ASSERT_EQ (asked.size(), 3u);
    EXPECT_EQ (asked[0].title, "Load QUAV Project (.quavproj)");
    EXPECT_FALSE (asked[0].saving);
    EXPECT_EQ (asked[1].title, "Save QUAV Project (.quavproj)");
    EXPECT_TRUE (asked[1].saving);
    EXPECT_TRUE (asked[2].title.startsWith ("Open a QUAV autosave"));

    // LOCATE and FIND run even while their keys are disabled (nothing is missing).
    ASSERT_FALSE (e.locateButton.isEnabled());
    int located = 0;
    // The keys' handlers are replaced by a counter before the choices are made. The menu calls the
    // handler directly, so a disabled key does not block it, and the real actions do not run.
    e.locateButton.onClick = [&] { ++located; };
    e.findButton.onClick = [&] { ++located; };
    e.handleConfigMenuResult (5);
    e.handleConfigMenuResult (4);
    EXPECT_EQ (located, 2);

    const auto before = quav::test::blobOf (p);
    // Ids from 700 are the song templates by index, so 701 is template 1 and its name appears in
    // the box title.
    e.handleConfigMenuResult (701);
    h.pump (50);
    auto* box = findAlert ("SONG TEMPLATE: " + quav::getSongTemplates()[1].name);
    ASSERT_NE (box, nullptr) << "a song template asks first";
    // Closing the box with 0 declines the template, and the project must stay byte for byte the
    // same.
    box->exitModalState (0);
    h.pump (50);
    EXPECT_EQ (quav::test::blobOf (p), before);

    // An empty snapshot is enough here: the test only checks whether the slot is cleared.
    e.randomMixSnapshots[0] = std::make_unique<RandomMixSnapshot>();
    e.handleConfigMenuResult (8);
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, "NEW PROJECT");
    // The callback exists only once a question was asked, which the ASSERT on the count makes sure
    // of. Calling an empty std::function would throw.
    answer (1, {});
    EXPECT_EQ (e.randomMixSnapshots[0], nullptr) << "a new project forgets the ORIGINAL";
}

TEST (MainMenuActions, PanelItemsOpenTheirPanelsAndOtherIdsDoNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto steps = e.undoHistory.size();
    const auto before = quav::test::blobOf (p);
    const auto line = e.statusLabel.getText();
    // These ids lie just outside or between the ones in use, such as 719 and 721 around 720 or
    // 2999 before the first factory project. Zero is also what a popup menu returns when it is
    // dismissed without a choice.
    for (int id : { 0,   -1,  10,  99,  100, 110, 189, 202, 271, 301,  306, 401,
                    504, 532, 609, 719, 721, 908, 919, 921, 932, 2999, 9999 })
        e.handleConfigMenuResult (id);
    EXPECT_EQ (quav::test::blobOf (p), before);
    EXPECT_EQ (e.statusLabel.getText(), line);
    EXPECT_EQ (e.undoHistory.size(), steps);
    EXPECT_FLOAT_EQ (e.uiScale, 1.0f);

    e.handleConfigMenuResult (402);
    ASSERT_NE (e.randomDockPanel, nullptr);
    EXPECT_TRUE (e.randomDockPanel->isVisible());
    e.handleConfigMenuResult (402);
    EXPECT_TRUE (e.randomDockPanel->isVisible()) << "the menu opens the dock, never toggles it";
    // The dock is closed again so that the following items start from the plain panel.
    e.closeRandomPanel();

    e.handleConfigMenuResult (201);
    EXPECT_TRUE (e.thanksPage.isVisible());
    e.thanksPage.setVisible (false);

    // The export window and the sample input panel come with their own features; the items
    // reach them without harm meanwhile.
    e.handleConfigMenuResult (7);
    e.handleConfigMenuResult (9);

    e.handleConfigMenuResult (400);
    h.pump (50);
    EXPECT_NE (quav::test::findDialog ("QUAV - Reset"), nullptr);
    // The dialog is a window of its own and could outlive this test, so it is closed here.
    quav::test::closeDialog ("QUAV - Reset");

    e.handleConfigMenuResult (200);
    h.pump (50);
    auto* about = findAlert ("QUAV");
    ASSERT_NE (about, nullptr) << "About opens its box";
    about->exitModalState (0);
    // Lets the box finish closing while the editor still exists.
    h.pump (50);
}
