// Guards the kit card on a real panel: KITS entered again lit the row of the kit shown last
// and opened the card on it without reading it, so the card showed sixteen EMPTY pads under
// "SELECT A FILE TO HEAR IT" while LOAD KIT loaded the lit kit's samples. Seen after kit
// work, Esc, NEW PROJECT, Ctrl+Z and BROWSE > KITS, and after any way back into KITS. The
// card shows the kit whose row is lit, and LOAD KIT loads what it shows.
#include "browser/QuavBrowser.h"
#include "state/Folders.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav::test;

namespace
{
void clickRow (EditorHarness& h, juce::ListBox& list, int row)
{
    const auto centre = h.editor().getLocalArea (&list, list.getRowPosition (row, true)).getCentre();
    h.mouseDown (centre);
    h.mouseUp (centre);
    h.pump (5);
}

// The names the card shows on the pads, "-" for an empty pad.
juce::String cardNames (const QuavBrowser& b)
{
    juce::StringArray names;
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
    {
        juce::String name;
        for (const auto& ref : b.kitCard)
            if (ref.pad == pad)
            {
                name = ref.name;
                break;
            }
        names.add (name.isEmpty() ? "-" : name);
    }
    return names.joinIntoString (" ");
}

// The lit rows' files, by name.
juce::StringArray litFiles (const QuavBrowser& b)
{
    juce::StringArray lit;
    for (int row = 0; row < (int)b.rows.size(); ++row)
        if (b.fileList.isRowSelected (row))
            lit.add (b.rows[(size_t)row].file.getFileName());
    return lit;
}

int rowOf (const QuavBrowser& b, const juce::File& file)
{
    for (size_t row = 0; row < b.rows.size(); ++row)
        if (b.rows[row].file == file)
            return (int)row;
    return -1;
}
} // namespace

TEST (EditorKitCard, TheCardShowsTheLitKitWhicheverWayKitsIsEnteredAgain)
{
    struct Way
    {
        const char* what;
        std::function<void (EditorHarness&)> steps;
    };
    const auto browseKits = [] (EditorHarness& h)
    {
        h.click (h.editor().browseButton);
        h.click (h.editor().browser->kitsKey);
    };
    const Way ways[] = {
        { "SAMPLES, then KITS",
          [&] (EditorHarness& h)
          {
              h.click (h.editor().browser->samplesKey);
              h.click (h.editor().browser->kitsKey);
          } },
        { "Esc, NEW PROJECT, Ctrl+Z, BROWSE > KITS",
          [&] (EditorHarness& h)
          {
              auto& e = h.editor();
              h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
              ASSERT_FALSE (e.browser->isVisible()) << "Esc leaves the browser";
              e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done)
              { done (1, {}); };
              ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "New Project  (empty QUAV; UNDO brings this one back)"));
              ASSERT_TRUE (h.pressKey (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
              h.pump (20);
              ASSERT_TRUE (e.statusLabel.getText().startsWith ("UNDO  |  ")) << e.statusLabel.getText();
              browseKits (h);
          } },
        { "Esc, BROWSE (the page opens on KITS)",
          [&] (EditorHarness& h)
          {
              h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
              ASSERT_FALSE (h.editor().browser->isVisible()) << "Esc leaves the browser";
              h.click (h.editor().browseButton);
          } },
        { "SAVE MY 16 TRACKS AS A KIT..., a new name",
          [&] (EditorHarness& h)
          {
              auto& e = h.editor();
              e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done)
              { done (1, "Beat Kit Two"); };
              h.click (e.browser->saveKey);
              ASSERT_EQ (e.statusLabel.getText(), "KIT SAVED  |  BEAT KIT TWO  |  KITS");
              const auto saved =
                  quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Beat Kit Two.quavkit");
              ASSERT_GE (rowOf (*e.browser, saved), 0) << "the list gains the kit";
          } },
    };

    TempFolder folder;
    const char* sampleNames[] = { "kick", "snare", "", "", "hat" };
    juce::XmlElement kit ("QUAV_KIT");
    juce::StringArray padNames;
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
    {
        const juce::String name = pad < (int)std::size (sampleNames) ? sampleNames[pad] : "";
        juce::String path;
        if (name.isNotEmpty())
        {
            const auto file = folder.file (name + ".wav");
            ASSERT_TRUE (writeAudioFile (file, 1, 44100.0, 4410, sine (100.0 + 60.0 * pad, 44100.0)));
            path = file.getFullPathName();
        }
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", path);
        padNames.add (name);
    }
    juce::String expected;
    for (const auto& name : padNames)
        expected << (expected.isEmpty() ? "" : " ") << (name.isEmpty() ? "-" : name);

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        auto& b = *e.browser;
        e.armHistory();
        const auto kitFile = quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Dusty.quavkit");
        ASSERT_TRUE (kitFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (kit.writeTo (kitFile));

        // The kit heard from its row: the card reads it.
        browseKits (h);
        ASSERT_EQ (b.mode, quav::browser::modeKits);
        const int row = rowOf (b, kitFile);
        ASSERT_GE (row, 0);
        clickRow (h, b.fileList, row);
        ASSERT_EQ (b.kitCardFile.getFullPathName(), kitFile.getFullPathName());
        ASSERT_EQ (cardNames (b), expected);

        way.steps (h);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE (b.isVisible());
        ASSERT_EQ (b.mode, quav::browser::modeKits);
        const auto lit = litFiles (b);
        if (lit.isEmpty())
        {
            EXPECT_EQ (b.kitCardFile.getFullPathName(), "") << "a card open with no kit lit";
            continue;
        }
        ASSERT_EQ (lit, juce::StringArray (kitFile.getFileName()));
        EXPECT_EQ (b.kitCardFile.getFullPathName(), kitFile.getFullPathName());
        EXPECT_EQ (b.previewFile.getFullPathName(), kitFile.getFullPathName())
            << "the card is headed SELECT A FILE TO HEAR IT";
        EXPECT_EQ (cardNames (b), expected) << "the card shows other pads than the lit kit's";

        // LOAD KIT loads what the card shows.
        h.click (b.loadKey);
        for (int t = 0; t < quav::kNumTracks; ++t)
            EXPECT_EQ (juce::File (p.getTrackSamplePath (t)).getFileNameWithoutExtension(), padNames[t])
                << "T" << t + 1;
    }
}

TEST (EditorKitCard, LoadKitWithNoKitLitSaysSoAndLoadsNothing)
{
    TempFolder folder;
    const auto sample = folder.file ("kick.wav");
    ASSERT_TRUE (writeAudioFile (sample, 1, 44100.0, 4410, sine (100.0, 44100.0)));
    juce::XmlElement kit ("QUAV_KIT");
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", sample.getFullPathName());

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& b = *e.browser;
    const auto kitFile = quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Dusty.quavkit");
    ASSERT_TRUE (kitFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (kit.writeTo (kitFile));
    h.click (e.browseButton);
    h.click (b.kitsKey);
    ASSERT_GE (rowOf (b, kitFile), 0);
    ASSERT_TRUE (litFiles (b).isEmpty());
    e.statusLabel.setText ("KIT SAVED  |  BEAT KIT TWO  |  KITS", juce::dontSendNotification);

    h.click (b.loadKey);
    const juce::String said { "KIT  |  NO KIT SELECTED  |  CLICK ONE IN THE LIST, THEN LOAD KIT" };
    EXPECT_EQ (e.statusLabel.getText(), said);
    EXPECT_EQ (b.statusText, said);
    for (int t = 0; t < quav::kNumTracks; ++t)
        EXPECT_EQ (p.getTrackSamplePath (t), juce::String()) << "T" << t + 1;
}
