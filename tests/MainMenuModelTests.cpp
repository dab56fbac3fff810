// Guards the main menu as built from the panel's state: items out of order or under the
// wrong id, the motion rows enabled without a lane to clear, the learn list miscounted or
// naming the wrong scope, factory projects sorted by letter case or uncapped, skin ids that
// collide with fixed ids, the UI size ticks and percentages rounded the wrong way, and the
// fit-to-screen zoom computed from the wrong area or host scale.
#include "editor/menus/MainMenuModel.h"
#include "editor/menus/UiSizeFit.h"
#include "look/AboutBox.h"
#include "look/Skins.h"
#include "processor/ParamTables.h"
#include "processor/QuavConstants.h"
#include "processor/host/ControllerMap.h"
#include "processor/host/MidiOutProfiles.h"
#include "templates/SongTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace quav;
using namespace quav::mainmenu;

namespace
{
// One menu row copied out of a juce::PopupMenu, so a test can compare rows by position. A default
// Row (an item with id 0, no text, disabled, unticked, no sub-menu) also stands for a row that was
// not found.
struct Row
{
    enum Kind
    {
        item,
        header,
        separator,
        subMenu
    } kind = item;
    int id = 0;
    juce::String text;
    bool enabled = false, ticked = false;
    std::shared_ptr<const juce::PopupMenu> sub; // a copy: rows outlive the menu they were read from
};

// Reads one level only: the iterator does not go into sub-menus, so a sub-menu counts as a single
// row here and its own rows are read later through Row::sub.
std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // called; an empty menu gives no rows.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        Row r;
        // The first matching test wins: header, then separator, then sub-menu. What is left is a
        // plain item, the kind that a click can choose.
        r.kind = i.isSectionHeader ? Row::header
                 : i.isSeparator   ? Row::separator
                 : i.subMenu       ? Row::subMenu
                                   : Row::item;
        r.id = i.itemID;
        r.text = i.text;
        r.enabled = i.isEnabled;
        r.ticked = i.isTicked;
        if (i.subMenu != nullptr)
            r.sub = std::make_shared<juce::PopupMenu> (*i.subMenu);
        rows.push_back (r);
    }
    return rows;
}

// Facts of a panel with nothing learned. The learn table is given its full size because the tests
// write to slots by index; a slot of 0 means no link. Every other field keeps its default, and the
// tests rely on some of those, such as FIND and LOCATE being off and a UI size of 100 %.
Facts baseFacts()
{
    Facts f;
    f.learnEntries.assign ((size_t)kLearnTableSize, 0);
    return f;
}

// Matches the start of the text because many captions end in a changing part, such as "MIDI LEARN
// (3 links)". The first match wins, so the start must be long enough to tell rows apart. The
// result refers into the given vector: with a temporary vector it may be used only within the same
// expression.
const Row& rowWithText (const std::vector<Row>& rows, const juce::String& start)
{
    for (const auto& r : rows)
        if (r.text.startsWith (start))
            return r;
    // Static, because the function returns a reference: the blank row has to live on after the
    // call. The failure is recorded without stopping the test, so the caller goes on with this
    // row.
    static const Row none;
    ADD_FAILURE() << "no row starting " << start;
    return none;
}

// Finds the row by the start of its text and reads the copied sub-menu. If the row is not found or
// has no sub-menu, the failure is noted and the result is empty, so callers assert the size before
// they index into it.
std::vector<Row> subRows (const std::vector<Row>& rows, const juce::String& start)
{
    const auto& r = rowWithText (rows, start);
    EXPECT_EQ (r.kind, Row::subMenu) << start;
    return r.sub != nullptr ? rowsOf (*r.sub) : std::vector<Row> {};
}

// An empty folder of its own for each test that writes files. The destructor also runs when an
// ASSERT leaves the test early, so nothing stays behind in the system's temporary folder.
struct TempFolder
{
    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quav-menu", "", false);
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }
};
} // namespace

TEST (MainMenuModel, TopLevelRowsComeInOrderWithTheirIds)
{
    // The selected track counts from 0, so 3 must read as "TRACK 4". The project path is not
    // created on disk: the sub-menu follows from the list in the facts alone.
    auto f = baseFacts();
    f.selectedTrack = 3;
    f.factoryProjects.add (juce::File ("/tmp/x/Projects/a.quavproj"));
    const auto rows = rowsOf (buildMainMenu (f));

    struct Expected
    {
        Row::Kind kind;
        int id;
        const char* text;
    };
    // Only plain items carry an id of their own here; headers, separators and sub-menus have 0. A
    // new menu row has to be added at its place in this table, and it also shifts the fixed row
    // indexes used further down and in the motion test.
    const Expected expected[] = {
        { Row::header, 0, "PROJECT" },
        { Row::item, 8, "New Project  (empty QUAV; UNDO brings this one back)" },
        { Row::item, 1, "Load Project..." },
        { Row::item, 2, "Save Project" },
        { Row::item, 3, "Save Project As..." },
        { Row::item, 4, "Find Missing Samples..." },
        { Row::item, 5, "Locate Sample..." },
        { Row::item, 6, "Open an autosave (QUAV saves every 30 s)..." },
        { Row::subMenu, 0, "Factory projects  (songs made with the factory sounds)" },
        { Row::item, 7, "Export audio...  (the song or a loop to WAV, with stems)" },
        { Row::item, 9, "Sample in...  (record your input, or resample QUAV, onto a track)" },
        { Row::subMenu, 0, "Song template...  (hearth, motorik, automata, fjord)" },
        { Row::separator, 0, "" },
        { Row::header, 0, "TRACK 4" },
        { Row::item, 400, "Reset... (choose what: sound, automation, LFOs, locks, steps, slices, samples, MASTER)" },
        { Row::item, 402, "Random... (choose what and how much, on this track or all)" },
        { Row::separator, 0, "" },
        { Row::header, 0, "MOTION" },
        { Row::item, 302, "Clear TRACE: last touched control" },
        { Row::item, 303, "Clear all TRACE on Track 4" },
        { Row::item, 304, "Clear TRACE: last touched ECHO / SPACE / MASTER knob" },
        { Row::item, 305, "Clear all ECHO / SPACE / MASTER TRACE" },
        { Row::separator, 0, "" },
        { Row::header, 0, "CONTROLLER" },
        { Row::subMenu, 0, "Launch Control XL 3 template" },
        { Row::subMenu, 0, "MIDI OUT: external gear, or other instruments in the DAW" },
        { Row::subMenu, 0, "MIDI LEARN  (0 links)" },
        { Row::separator, 0, "" },
        { Row::header, 0, "INTERFACE" },
        { Row::subMenu, 0, "Skin" },
        { Row::subMenu, 0, "UI size  (100%)" },
        { Row::subMenu, 0, "Assistant  (INFO box)" },
        { Row::separator, 0, "" },
        { Row::item, 200, "About QUAV" },
        { Row::item, 201, "Thank you" },
    };
    // Stops the test when the counts differ, as the loop below indexes both lists with the same i.
    ASSERT_EQ (rows.size(), std::size (expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].kind, expected[i].kind) << "row " << i + 1;
        EXPECT_EQ (rows[i].id, expected[i].id) << "row " << i + 1;
        if (expected[i].kind != Row::separator)
        {
            EXPECT_EQ (rows[i].text, expected[i].text) << "row " << i + 1;
        }
    }
    EXPECT_FALSE (rows[5].enabled) << "FIND follows its key";
    EXPECT_FALSE (rows[6].enabled) << "LOCATE follows its key";

    // Without projects the factory row at index 8 goes and everything below moves up by one, so
    // Export (id 7) takes its place. Rows 5 and 6 lie above it and keep their indexes.
    f.factoryProjects.clear();
    f.findEnabled = f.locateEnabled = true;
    const auto without = rowsOf (buildMainMenu (f));
    ASSERT_EQ (without.size(), rows.size() - 1) << "no factory sub-menu without a project";
    EXPECT_EQ (without[8].id, 7);
    EXPECT_TRUE (without[5].enabled);
    EXPECT_TRUE (without[6].enabled);
}

TEST (MainMenuModel, MotionRowsOfferOnlyWhatHasALane)
{
    // row19 to row22 are named after the rows' places, counted from 1, in the full menu with the
    // factory sub-menu. These facts have no factory projects, so the same rows are found one place
    // higher, at indexes 17 to 20.
    struct Case
    {
        const char* what;
        int trackParam, globalParam, trackLanes, globalLanes;
        std::uint64_t trackMask, globalMask;
        const char* row19;
        bool on19;
        const char* row20;
        bool on20;
        const char* row21;
        bool on21;
        const char* row22;
        bool on22;
    };
    // These two strings must outlive the table: its entries hold bare pointers into them from
    // toRawUTF8().
    const auto tName = juce::String ("Clear TRACE: ") + trackParamRanges[tpCutoff].name;
    const auto gName = juce::String ("Clear TRACE: ") + globalParamRanges[gpEchoTime].name;
    // Two inputs decide the rows separately. A "last touched" row needs a touched parameter whose
    // own bit is set in the 64-bit mask; a "clear all" row needs only a lane count above 0, which
    // it then shows in brackets. With parameters 63 and 39 every mask bit is set, yet the rows
    // stay general and disabled, because those indexes lie past the parameter tables and have no
    // name to show.
    const Case cases[] = {
        { "nothing touched, no lanes", -1, -1, 0, 0, 0, 0, "Clear TRACE: last touched control", false,
          "Clear all TRACE on Track 4", false, "Clear TRACE: last touched ECHO / SPACE / MASTER knob", false,
          "Clear all ECHO / SPACE / MASTER TRACE", false },
        { "nothing touched, lanes elsewhere", -1, -1, 3, 2, 1u << 2, 1u << 3, "Clear TRACE: last touched control",
          false, "Clear all TRACE on Track 4 (3)", true, "Clear TRACE: last touched ECHO / SPACE / MASTER knob", false,
          "Clear all ECHO / SPACE / MASTER TRACE (2)", true },
        { "touched knobs without a lane", tpCutoff, gpEchoTime, 1, 1, 1u << 2, 1u << 3,
          "Clear TRACE: last touched control", false, "Clear all TRACE on Track 4 (1)", true,
          "Clear TRACE: last touched ECHO / SPACE / MASTER knob", false, "Clear all ECHO / SPACE / MASTER TRACE (1)",
          true },
        { "touched knobs with a lane", tpCutoff, gpEchoTime, 1, 1, 1ull << tpCutoff, 1ull << gpEchoTime,
          tName.toRawUTF8(), true, "Clear all TRACE on Track 4 (1)", true, gName.toRawUTF8(), true,
          "Clear all ECHO / SPACE / MASTER TRACE (1)", true },
        { "parameters out of range", 63, 39, 1, 1, ~0ull, ~0ull, "Clear TRACE: last touched control", false,
          "Clear all TRACE on Track 4 (1)", true, "Clear TRACE: last touched ECHO / SPACE / MASTER knob", false,
          "Clear all ECHO / SPACE / MASTER TRACE (1)", true },
    };
    for (const auto& c : cases)
    {
        auto f = baseFacts();
        f.selectedTrack = 3;
        f.lastTouchedTrackParam = c.trackParam;
        f.lastTouchedGlobalParam = c.globalParam;
        f.trackLaneCount = c.trackLanes;
        f.globalLaneCount = c.globalLanes;
        f.trackLaneMask = c.trackMask;
        f.globalLaneMask = c.globalMask;
        const auto rows = rowsOf (buildMainMenu (f));
        // Anchors the fixed indexes below: if a row is added or removed above MOTION, the test
        // stops here instead of comparing the wrong rows.
        ASSERT_EQ (rows[16].text, "MOTION") << "no factory sub-menu here";
        const std::pair<const char*, bool> want[] = {
            { c.row19, c.on19 }, { c.row20, c.on20 }, { c.row21, c.on21 }, { c.row22, c.on22 }
        };
        for (int r = 0; r < 4; ++r)
        {
            const auto& row = rows[(size_t)(17 + r)];
            EXPECT_EQ (row.id, 302 + r) << c.what;
            EXPECT_EQ (row.text, want[r].first) << c.what << ", row " << 19 + r;
            EXPECT_EQ (row.enabled, want[r].second) << c.what << ", row " << 19 + r;
        }
    }
}

TEST (MainMenuModel, LearnListCountsNamesAndScopesItsLinks)
{
    // The learn table holds 128 controllers for each channel in turn, with channels counted from
    // 1. Channel 2, CC 20 is slot 128 + 20 = 148, and channel 16, CC 127 is slot 2047.
    const auto at = [] (int channel, int controller) { return (size_t)((channel - 1) * 128 + controller); };

    auto f = baseFacts();
    auto none = subRows (rowsOf (buildMainMenu (f)), "MIDI LEARN");
    // The four rows are the hint, the line for an empty list, a separator and "Forget all". Rows
    // that only inform have id -1 and are disabled, so a click on them chooses nothing.
    ASSERT_EQ (none.size(), 4u);
    EXPECT_EQ (none[0].kind, Row::header);
    EXPECT_EQ (none[0].text, "Right-click any knob or fader > MIDI LEARN");
    EXPECT_EQ (none[1].text, "Nothing learned yet");
    EXPECT_EQ (none[1].id, -1);
    EXPECT_FALSE (none[1].enabled);
    EXPECT_EQ (none[2].kind, Row::separator);
    EXPECT_EQ (none[3].id, 270);
    EXPECT_EQ (none[3].text, "Forget all MIDI learn");
    EXPECT_FALSE (none[3].enabled);

    struct Case
    {
        int channel, controller, code;
        const char* line;
    };
    // The track in a fixed-track code counts from 1, so 5 reads as T5, unlike the selected track
    // of the facts. The selected-track case checks only the end of its line here; its full text is
    // compared after the loop.
    const Case cases[] = {
        { 1, 7, learnCode (lsGlobal, 0, 13), "CC 7  ch 1   >   MASTER VOLUME  (MASTER)" },
        { 2, 20, learnCode (lsSelectedTrack, 0, tpCutoff), "selected track)" },
        { 3, 0, learnCode (lsFixedTrack, 5, 201), "CC 0  ch 3   >   SOLO  (T5)" },
        { 16, 127, learnCode (lsFixedTrack, 16, 251), "CC 127  ch 16   >   PAN  (T16)" },
    };
    for (const auto& c : cases)
    {
        // Fresh facts for each case, so that exactly one link exists and the caption has to use
        // the singular.
        auto one = baseFacts();
        one.learnEntries[at (c.channel, c.controller)] = c.code;
        const auto top = rowsOf (buildMainMenu (one));
        EXPECT_EQ (rowWithText (top, "MIDI LEARN").text, "MIDI LEARN  (1 link)");
        const auto rows = subRows (top, "MIDI LEARN");
        ASSERT_EQ (rows.size(), 4u);
        EXPECT_TRUE (rows[1].text.endsWith (c.line)) << rows[1].text;
        EXPECT_FALSE (rows[1].enabled);
        EXPECT_EQ (rows[1].id, -1);
        EXPECT_TRUE (rows[3].enabled) << "forget is offered once a link exists";
    }
    // The name of the parameter comes from the range table and is put in capitals, so renaming the
    // parameter does not break this check.
    auto cut = baseFacts();
    cut.learnEntries[at (2, 20)] = learnCode (lsSelectedTrack, 0, tpCutoff);
    EXPECT_EQ (learnLines (cut.learnEntries)[0], "CC 20  ch 2   >   " +
                                                     juce::String (trackParamRanges[tpCutoff].name).toUpperCase() +
                                                     "  (selected track)");

    // 50 links spread 37 slots apart, the last at slot 1813, so they fall on many channels and
    // controllers. The modulo keeps each code on a global parameter that exists.
    auto many = baseFacts();
    for (int i = 0; i < 50; ++i)
        many.learnEntries[(size_t)(i * 37)] = learnCode (lsGlobal, 0, i % kNumGlobalParams);
    const auto top = rowsOf (buildMainMenu (many));
    EXPECT_EQ (rowWithText (top, "MIDI LEARN").text, "MIDI LEARN  (50 links)");
    const auto rows = subRows (top, "MIDI LEARN");
    // The hint, 48 listed links, the line for the rest, then the separator and "Forget all". The
    // list stops at 48 while the caption still counts all 50, which leaves "2 more".
    ASSERT_EQ (rows.size(), 1u + 48u + 1u + 2u);
    EXPECT_TRUE (rows[1].text.startsWith ("CC 0  ch 1   >   ")) << "scan order";
    // The 48th line comes from slot 47 * 37 = 1739, which is 13 * 128 + 75: CC 75 on channel 14.
    // The list therefore runs in slot order.
    EXPECT_TRUE (rows[48].text.startsWith ("CC " + juce::String ((47 * 37) % 128) + "  ch " +
                                           juce::String ((47 * 37) / 128 + 1) + "   >   "));
    EXPECT_EQ (rows[49].text, "... and 2 more");
    EXPECT_FALSE (rows[49].enabled);
}

TEST (MainMenuModel, FactoryProjectsSortIgnoringCaseAndStopAtAHundred)
{
    TempFolder t;
    const auto projects = t.root.getChildFile ("Projects");
    projects.createDirectory();
    // A root folder that does not exist gives an empty list, and with it a menu without the
    // sub-menu.
    EXPECT_TRUE (listFactoryProjects (t.root.getChildFile ("nowhere")).isEmpty());

    // Even numbers start with a capital and odd ones do not. A sort by letter case would put all
    // the even ones first; one that ignores case gives 000, 001, 002 and so on. The padding to
    // three digits keeps the order by text the same as the order by number.
    for (int i = 0; i < 150; ++i)
        projects.getChildFile ((i % 2 == 0 ? "Song " : "song ") + juce::String (i).paddedLeft ('0', 3) + ".quavproj")
            .replaceWithText ("x");
    projects.getChildFile ("Alpha.quavproj").replaceWithText ("x");
    projects.getChildFile ("beta.quavproj").replaceWithText ("x");
    projects.getChildFile ("notes.txt").replaceWithText ("x");
    projects.getChildFile ("folder.quavproj").createDirectory();
    projects.getChildFile ("deeper").createDirectory();
    projects.getChildFile ("deeper/inner.quavproj").replaceWithText ("x");

    const auto files = listFactoryProjects (t.root);
    // 150 songs plus Alpha and beta. The text file, the folder named like a project and the
    // project one folder deeper are left out. The listing itself has no limit; the hundred applies
    // to the menu.
    ASSERT_EQ (files.size(), 152);
    EXPECT_EQ (files[0].getFileName(), "Alpha.quavproj");
    EXPECT_EQ (files[1].getFileName(), "beta.quavproj");
    // Files 0 and 1 are Alpha and beta, so song i is at i + 2. Dropping the first five characters
    // ("Song " or "song ") leaves the number.
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ (files[i + 2].getFileNameWithoutExtension().substring (5), juce::String (i).paddedLeft ('0', 3));

    auto f = baseFacts();
    f.factoryProjects = files;
    const auto rows = subRows (rowsOf (buildMainMenu (f)), "Factory projects");
    ASSERT_EQ (rows.size(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ (rows[(size_t)i].id, 3000 + i);
        EXPECT_EQ (rows[(size_t)i].text, files[i].getFileNameWithoutExtension());
        EXPECT_TRUE (rows[(size_t)i].enabled);
    }

    // The item loads the file the menu showed, whatever the folder holds by then.
    EXPECT_EQ (factoryProjectFor (3001, files), files[1]);
    // The ids run from 3000 to 3099. 3100 gives nothing although the list holds 152 files, since
    // the menu had no such row, and 3001 gives nothing when the list has just one file.
    EXPECT_EQ (factoryProjectFor (3099, files), files[99]);
    EXPECT_FALSE (factoryProjectFor (3100, files).has_value());
    EXPECT_FALSE (factoryProjectFor (2999, files).has_value());
    EXPECT_FALSE (factoryProjectFor (3001, juce::Array<juce::File> { files[0] }).has_value());
}

TEST (MainMenuModel, SubMenusOfControllerMidiOutTemplatesAndAssistant)
{
    // Each choice differs from the others, so a tick taken from the wrong field would show up in
    // the wrong sub-menu.
    auto f = baseFacts();
    f.controllerTemplate = 2;
    f.midiOutDevice = 7;
    f.templatePatternsOnly = true;
    f.assistantInfo = false;
    f.assistantPopups = true;
    const auto top = rowsOf (buildMainMenu (f));

    const auto lc = subRows (top, "Launch Control XL 3 template");
    ASSERT_EQ (lc.size(), 7u);
    const char* names[] = { "OFF", "MIX", "SOUND", "FX" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lc[(size_t)i].id, 500 + i);
        EXPECT_EQ (lc[(size_t)i].text, names[i]);
        EXPECT_EQ (lc[(size_t)i].ticked, i == 2);
    }
    EXPECT_EQ (lc[5].id, 530);
    EXPECT_EQ (lc[5].text,
               "Teach QUAV your Launch Control...  (move 6 controls, so the templates match your controller)");
    EXPECT_EQ (lc[6].id, 531);
    EXPECT_EQ (lc[6].text, "Use QUAV's own custom mode layout  (channel 1, CC 5-52)");

    const auto out = subRows (top, "MIDI OUT");
    ASSERT_EQ (out.size(), 9u);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (out[(size_t)i].id, 600 + i);
        EXPECT_EQ (out[(size_t)i].ticked, i == 7);
        EXPECT_TRUE (out[(size_t)i].text.startsWith (getMidiOutProfileName (i)));
    }
    // Profile 0 shows its bare name, and profile 2 adds the tracks it covers. Profiles 7 and 8
    // have wording of their own: C1 to D#2 is 16 notes, one for each track.
    EXPECT_EQ (out[0].text, getMidiOutProfileName (0));
    EXPECT_EQ (out[2].text,
               getMidiOutProfileName (2) + "  (tracks 1-" + juce::String (getMidiOutProfileTrackCount (2)) + ")");
    EXPECT_TRUE (out[7].text.endsWith ("  (all 16 tracks: notes C1-D#2 on channel 1 - one drum rack plays them)"));
    EXPECT_TRUE (out[8].text.endsWith ("  (track N on channel N)"));

    const auto songs = subRows (top, "Song template");
    const auto& templates = getSongTemplates();
    // The heading, the templates, one row not checked here and the patterns-only switch. The
    // switch has id 720 and the templates count up from 700, so a twenty-first template would get
    // the same id as the switch.
    ASSERT_EQ (songs.size(), templates.size() + 3);
    EXPECT_EQ (songs[0].text, "A WHOLE TRACK: SCENES + SONG LIST  (your samples stay)");
    for (size_t i = 0; i < templates.size(); ++i)
    {
        EXPECT_EQ (songs[i + 1].id, 700 + (int)i);
        EXPECT_EQ (songs[i + 1].text, templates[i].name + "   " + templates[i].description);
    }
    EXPECT_EQ (songs.back().id, 720);
    EXPECT_TRUE (songs.back().ticked);

    EXPECT_EQ (rowWithText (top, "Assistant").text, "Assistant  (popups)");
    const auto help = subRows (top, "Assistant");
    ASSERT_EQ (help.size(), 3u);
    EXPECT_EQ (help[0].text, "HOW QUAV EXPLAINS ITS CONTROLS");
    EXPECT_EQ (help[1].id, 930);
    EXPECT_FALSE (help[1].ticked);
    EXPECT_EQ (help[2].id, 931);
    EXPECT_TRUE (help[2].ticked);

    // The other three pairs of the two flags; popups without the INFO box is checked above. The
    // menu is built anew for each, as the caption is fixed when it is built.
    const std::tuple<bool, bool, const char*> states[] = { { true, true, "Assistant  (INFO + popups)" },
                                                           { true, false, "Assistant  (INFO box)" },
                                                           { false, false, "Assistant  (off)" } };
    for (const auto& [info, popups, caption] : states)
    {
        f.assistantInfo = info;
        f.assistantPopups = popups;
        EXPECT_EQ (rowWithText (rowsOf (buildMainMenu (f)), "Assistant").text, caption);
    }
}

TEST (MainMenuModel, SkinItemsUseTheirOwnIdRange)
{
    auto f = baseFacts();
    f.skinIndex = 4;
    auto rows = subRows (rowsOf (buildMainMenu (f)), "Skin");
    ASSERT_EQ (rows.size(), 17u) << "14 skins, separator, new, delete";
    for (int i = 0; i < kBuiltInSkinCount; ++i)
    {
        EXPECT_EQ (rows[(size_t)i].id, 10000 + i);
        EXPECT_EQ (rows[(size_t)i].ticked, i == 4);
    }
    EXPECT_EQ (rows[15].id, 190);
    EXPECT_EQ (rows[16].id, 191);
    EXPECT_FALSE (rows[16].enabled);

    SkinDescriptor mine;
    // Adds to the skin list shared by the whole process, not to these facts, so the test has to
    // take the skin out again.
    mine.name = "MINE";
    addUserSkin (mine);
    f.skinIndex = kFirstUserSkinId;
    rows = subRows (rowsOf (buildMainMenu (f)), "Skin");
    // Removed before the next ASSERT: a failed ASSERT leaves the test at once, and the skin would
    // stay in the list for later tests. The rows are copies and are still good after this.
    removeUserSkin (kFirstUserSkinId);
    ASSERT_EQ (rows.size(), 19u);
    EXPECT_EQ (rows[14].text, "YOUR SKINS");
    // The user's skin takes the id right after the last built-in one, 10013. A built-in skin added
    // later moves this id and the row indexes here.
    EXPECT_EQ (rows[15].id, 10014);
    EXPECT_TRUE (rows[15].ticked);
    EXPECT_TRUE (rows[18].enabled) << "delete offered on a user skin";
}

TEST (MainMenuModel, UiSizeTicksAndPercentagesRoundHalvesToEven)
{
    struct Case
    {
        float scale;
        const char* caption;
        int ticked; // index of the ticked step, -1 none
    };
    // 1.125 is exactly 112.5 % and goes down to 112, while 1.375 is exactly 137.5 % and goes up to
    // 138: a half goes to the even number. A size between the steps ticks none of them, as 112 %
    // shows, but 1.505 reads as 150 % and ticks that step.
    const Case cases[] = {
        { 1.0f, "UI size  (100%)", 2 },    { 0.5f, "UI size  (50%)", -1 },    { 0.75f, "UI size  (75%)", 0 },
        { 1.125f, "UI size  (112%)", -1 }, { 1.375f, "UI size  (138%)", -1 }, { 1.505f, "UI size  (150%)", 5 },
        { 2.0f, "UI size  (200%)", 7 },
    };
    for (const auto& c : cases)
    {
        auto f = baseFacts();
        f.uiScale = c.scale;
        const auto top = rowsOf (buildMainMenu (f));
        EXPECT_EQ (rowWithText (top, "UI size").text, c.caption);
        const auto rows = subRows (top, "UI size");
        ASSERT_EQ (rows.size(), 10u);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (rows[(size_t)i].id, 900 + i);
            EXPECT_EQ (rows[(size_t)i].ticked, i == c.ticked) << c.scale << " step " << i;
        }
        EXPECT_EQ (rows[2].text, "100%  (1400 x 900)");
        EXPECT_EQ (rows[0].text, "75%");
        EXPECT_EQ (rows[9].id, 920);
        EXPECT_EQ (rows[9].text, "Fit to this screen");
    }
    EXPECT_EQ (zoomPercent (0.125f), 12);
    EXPECT_EQ (zoomPercent (0.375f), 38);
    EXPECT_EQ (zoomPercent (1.05f), 105);
}

TEST (MainMenuModel, UiSizeZoomOfStepsAndFitToScreen)
{
    struct Case
    {
        int id;
        std::optional<juce::Rectangle<int>> area;
        float hostScale;
        float zoom;
    };
    // Ids from 900 give a fixed step whatever the screen, and 920 looks for the largest size that
    // fits. 1920 x 1040 gives 105 %, 945 px high, although 115 % (1035 px) would fit a bare panel:
    // some height is kept for the window. On 800 x 600 the width decides, as 800 / 1400 is 0.57,
    // which goes down to 0.55. With no screen known the answer is 90 %.
    const Case cases[] = {
        { 900, std::nullopt, 1.0f, 0.75f },
        { 904, std::nullopt, 1.5f, 1.25f }, // the host's scale stays out of the stored zoom
        { 907, std::nullopt, 1.0f, 2.0f },
        { 920, juce::Rectangle<int> (0, 0, 1920, 1040), 1.0f, 1.05f },
        { 920, juce::Rectangle<int> (0, 0, 1920, 1040), 2.0f, 0.5f },
        { 920, juce::Rectangle<int> (0, 0, 1920, 1040), 0.0f, 1.05f }, // no host scale counts as 1
        { 920, juce::Rectangle<int> (0, 0, 1400, 960), 1.0f, 1.0f },   // an exact fit stays on its step
        { 920, juce::Rectangle<int> (0, 0, 3840, 2160), 1.0f, 2.0f },
        { 920, juce::Rectangle<int> (0, 0, 800, 600), 1.0f, 0.55f },
        { 920, juce::Rectangle<int> (0, 0, 600, 500), 1.0f, 0.5f }, // never below half size
        { 920, std::nullopt, 1.0f, 0.9f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (uiSizeZoom (c.id, c.area, c.hostScale), c.zoom) << c.id << " at " << c.hostScale;
}

// The standalone's window is measured: its title bar, its muted-input strip and its borders
// take what they take, no more and no less. A 1920 x 1080 screen holds 110 % in a window that
// adds 59 px in height and 2 in width (1049 px high), not 115 % (1094 px).
TEST (MainMenuModel, FitToScreenLeavesRoomForTheMeasuredWindowAndATooLargeSizeSaysSo)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    // The order is top, left, bottom, right: 57 + 2 is the 59 px of height and 1 + 1 the 2 px of
    // width.
    const juce::BorderSize<int> standalone (57, 1, 2, 1);
    // The height decides: 1080 - 59 leaves 1021 px, and 1021 / 900 is 1.13, which goes down to the
    // 5 % step of 110.
    EXPECT_FLOAT_EQ (uiSizeZoomInWindow (idFitToScreen, screen, 1.0f, standalone), 1.1f);
    EXPECT_TRUE (uiSizeFits (1.1f, screen, standalone));
    EXPECT_FALSE (uiSizeFits (1.15f, screen, standalone));
    // A window that adds nothing fits a little more: 120 % makes the panel exactly 1080 high.
    EXPECT_FLOAT_EQ (uiSizeZoomInWindow (idFitToScreen, screen, 1.0f, juce::BorderSize<int>()), 1.2f);
    // A size that fills the screen exactly still fits. As a float, 1.2 is stored slightly too
    // high, so 900 times it comes out a hair above 1080 in double; a strict comparison without any
    // tolerance would turn it down.
    EXPECT_TRUE (uiSizeFits (1.2f, screen, juce::BorderSize<int>()));

    struct Case
    {
        float zoom, hostScale;
        std::optional<juce::Rectangle<int>> area;
        const char* status;
    };
    // The host's scale enlarges the panel but is left out of the percentage shown: at 1.5 the 100
    // % panel is 1350 px high, and 1021 / 1350 is 0.756, so 75 % is offered. On 640 x 480 even 50
    // % needs 450 + 59 = 509 px.
    const Case cases[] = {
        { 1.1f, 1.0f, screen, "UI SIZE  |  110%" },
        { 2.0f, 1.0f, screen, "UI SIZE  |  200%  |  TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 110%" },
        { 1.15f, 1.0f, screen, "UI SIZE  |  115%  |  TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 110%" },
        { 1.0f, 1.5f, screen, "UI SIZE  |  100%  |  TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 75%" },
        { 2.0f, 1.0f, std::nullopt, "UI SIZE  |  200%" }, // no display known: nothing to say
        // Even the smallest size is too large: nothing smaller to offer.
        { 0.5f, 1.0f, juce::Rectangle<int> (0, 0, 640, 480), "UI SIZE  |  50%  |  TOO LARGE FOR THIS SCREEN" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (uiSizeStatus (c.zoom, c.hostScale, c.area, standalone), c.status) << c.zoom << " at " << c.hostScale;
}

// A host's scale or a display area far outside what a screen gives (a scale of 1e-9, a huge
// or negative area, a frame wider than any window) still gives a zoom of 0.5..2 and a plain
// answer: sizes are counted in double, where no such value overflows (UBSan watches this),
// and the host's scale is held to the range of real displays' scales.
TEST (MainMenuModel, FitToScreenStaysWithinTheZoomsForAnyHostScaleAreaOrFrame)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::BorderSize<int> standalone (57, 1, 2, 1);
    constexpr int most = std::numeric_limits<int>::max();
    const juce::Rectangle<int> huge (0, 0, most, most);
    // Two opposite borders of this size add up to more than an int can hold. Counted in double,
    // the sum is about twice the huge area, so nothing fits and the smallest zoom is the answer.
    const juce::BorderSize<int> hugeFrame (most, most, most, most);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        float hostScale;
        juce::BorderSize<int> frame;
        float zoom;
    };
    // Zero, negative and not-a-number scales count as 1, but an endless one counts as very large
    // and gives the smallest zoom. A not-a-number value is false in every ordered comparison, so a
    // plain test for "0 or less" does not catch it.
    const Case cases[] = {
        { "a host scale of 1e-9: the panel is tiny, any zoom fits", screen, 1.0e-9f, standalone, 2.0f },
        { "a host scale of 1e30: nothing fits", screen, 1.0e30f, standalone, 0.5f },
        { "an endless host scale", screen, std::numeric_limits<float>::infinity(), standalone, 0.5f },
        { "a host scale that is not a number counts as 1", screen, std::nanf (""), standalone, 1.1f },
        { "a negative host scale counts as 1", screen, -2.0f, standalone, 1.1f },
        { "a huge area", huge, 1.0f, standalone, 2.0f },
        { "a huge area at a host scale of 1e-9", huge, 1.0e-9f, standalone, 2.0f },
        { "a negative area", juce::Rectangle<int> (0, 0, -1920, -1080), 1.0f, standalone, 0.5f },
        { "the most negative area", juce::Rectangle<int> (0, 0, -most - 1, -most - 1), 1.0f, standalone, 0.5f },
        { "a frame wider than the screen", screen, 1.0f, hugeFrame, 0.5f },
        { "a huge frame on a huge area", huge, 1.0f, hugeFrame, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FLOAT_EQ (uiSizeZoomInWindow (idFitToScreen, c.area, c.hostScale, c.frame), c.zoom);
        // The status line's test of the chosen size is counted the same way.
        const auto status = uiSizeStatus (2.0f, c.hostScale, c.area, c.frame);
        // The line names the chosen 200 % whether or not it fits. Only the start is compared,
        // because the rest differs from case to case.
        EXPECT_TRUE (status.startsWith ("UI SIZE  |  200%")) << status;
    }
    EXPECT_FALSE (uiSizeFits (1.0e30f, screen, standalone));
    EXPECT_FALSE (uiSizeFits (std::numeric_limits<float>::infinity(), huge, standalone));
    EXPECT_FALSE (uiSizeFits (1.0f, screen, hugeFrame));
    EXPECT_TRUE (uiSizeFits (2.0f, huge, standalone));
}

// The UI size items say what the status line says of a size the screen cannot hold, right
// above "Fit to this screen"; nothing when it fits.
TEST (MainMenuModel, UiSizeItemsSayATooLargeSize)
{
    auto f = baseFacts();
    f.uiScale = 2.0f;
    // The text is handed over as it is, not worked out from the facts, so its 105 % need not agree
    // with any screen.
    const juce::String tooLarge ("TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 105%");
    auto menu = buildMainMenu (f);
    // Changes the menu in place: the text is split at its bar into one row for each part, put
    // between the separator and "Fit to this screen". The sub-menu grows from 10 rows to 12, and
    // the fit item moves from index 9 to 11.
    sayInUiSizeItems (menu, tooLarge);
    auto rows = subRows (rowsOf (menu), "UI size");
    ASSERT_EQ (rows.size(), 12u);
    EXPECT_EQ (rows[8].kind, Row::separator);
    const char* said[] = { "TOO LARGE FOR THIS SCREEN", "FIT TO THIS SCREEN GIVES 105%" };
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (rows[9 + i].id, idInformOnly);
        EXPECT_FALSE (rows[9 + i].enabled);
        EXPECT_EQ (rows[9 + i].text, said[i]);
    }
    EXPECT_EQ (rows[11].id, idFitToScreen);
    EXPECT_EQ (rows[11].text, "Fit to this screen");
    EXPECT_TRUE (rows[7].ticked) << "the items keep their ticks";
    // Every other row of the menu is as it was.
    EXPECT_EQ (rowsOf (menu).size(), rowsOf (buildMainMenu (f)).size());

    menu = buildMainMenu (f);
    // An empty text adds no rows, so a caller can pass on what uiSizeTooLarge gives without asking
    // first whether the size fits.
    sayInUiSizeItems (menu, {});
    rows = subRows (rowsOf (menu), "UI size");
    ASSERT_EQ (rows.size(), 10u);
    EXPECT_EQ (rows[9].id, idFitToScreen);

    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::BorderSize<int> standalone (57, 1, 2, 1);
    // The same words that uiSizeStatus puts after the percentage. The text is empty both when the
    // size fits and when no screen is known.
    EXPECT_EQ (uiSizeTooLarge (2.0f, 1.0f, screen, standalone),
               "TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES 110%");
    EXPECT_EQ (uiSizeTooLarge (1.1f, 1.0f, screen, standalone), "");
    EXPECT_EQ (uiSizeTooLarge (2.0f, 1.0f, std::nullopt, standalone), "");
}

TEST (MainMenuModel, MidiOutStatusLines)
{
    EXPECT_EQ (midiOutStatus (0), "MIDI OUT  |  OFF");
    // The track count is read from the profile table, so the line has to follow the table and not
    // a fixed number.
    const auto n = juce::String (getMidiOutProfileTrackCount (1));
    EXPECT_EQ (midiOutStatus (1),
               "MIDI OUT  |  " + getMidiOutProfileName (1) + "  |  QUAV TRACKS 1-" + n + " -> MIDI CH 1-" + n);
    EXPECT_EQ (midiOutStatus (7),
               "MIDI OUT  |  DAW: DRUM RACK  |  T1-T16 = NOTES C1-D#2, CH 1  |  LIVE: USE THE VST3 (AU HAS NO MIDI "
               "OUT) - NEW MIDI TRACK, MIDI FROM = THE QUAV TRACK > QUAV, MONITOR IN, A DRUM RACK ON IT");
    EXPECT_EQ (midiOutStatus (8), "MIDI OUT  |  DAW: CHANNEL PER TRACK  |  TRACK N = MIDI CH N  |  LIVE MERGES "
                                  "CHANNELS: SET THE OTHER TRACKS' MIDI CHANNEL TO OFF ON THE BACK PANEL, OR USE "
                                  "DRUM RACK");
    // A number past the last profile gives the line of profile 8.
    EXPECT_EQ (midiOutStatus (99), midiOutStatus (8));
}

TEST (AboutBox, ShowsTheBuildsOwnCommit)
{
    const auto id = about::buildId();
    EXPECT_TRUE (id == "unknown" || id.containsOnly ("0123456789abcdef")) << id;
    // Needed beside the check above, because containsOnly is also true for an empty text.
    EXPECT_GE (id.length(), 4);
    // Version and build are passed in, so the expected text stays the same for whichever commit
    // the tests are built from.
    EXPECT_EQ (about::aboutText ("0.0.252", "abc1234"),
               "TRELK\n\nSample instrument / 16 channel\nVersion 0.0.252  (build abc1234)");
}
