// Guards applying a song template from a real panel: the confirmation box's title, text and
// buttons; a box answered with WRITE THE SONG that writes nothing, more than one undo step
// or an undo that does not give back the exact bytes; a kept ORIGINAL that survives the
// template; CANCEL, or an answer after the panel closed, that still writes.
#include "random/RandomMixSnapshot.h"
#include "templates/SongTemplateTexts.h"
#include "tests/gui/EditorHarness.h"
#include "tests/StateTestFixtures.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::blobOf;
using quav::test::EditorHarness;

namespace
{
// Runs the message loop for a fixed time, so messages already posted, such as those that show a
// box, are handled before the test looks.
void pump (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Searches the desktop and not the editor, so a box can still be found after the editor that
// opened it is gone. It returns the first alert window it meets, so the tests rely on one box at a
// time; null means none is open.
juce::AlertWindow* openBox()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return box;
    return nullptr;
}

// Captions come in child order, so comparing them with a list pins the order of the buttons as
// well as their words.
juce::StringArray buttonTexts (juce::AlertWindow& box)
{
    juce::StringArray texts;
    for (auto* child : box.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            texts.add (b->getButtonText());
    return texts;
}

// A click on the box's button as the window system delivers it, through the box's peer.
void clickButton (juce::AlertWindow& box, const juce::String& text)
{
    juce::TextButton* button = nullptr;
    for (auto* child : box.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            button = b;
    // A failed ASSERT leaves only this helper; the calling test runs on after it.
    ASSERT_NE (button, nullptr) << text;
    auto* peer = box.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer expects positions relative to the box, so the button's centre is converted from the
    // button's own space.
    const auto centre = box.getLocalArea (button, button->getLocalBounds()).getCentre().toFloat();
    const auto send = [&] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    // The button counts as clicked only once both events have arrived: left button down, then no
    // button at the same spot.
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (juce::ModifierKeys());
    // The box may be deleted while this waits, so callers must not use their pointer to it
    // afterwards.
    EXPECT_TRUE (quav::test::waitUntil ("the box to close", [] { return openBox() == nullptr; }));
}

// A project of its own before the template comes: a step, a role and a song list.
void dressProject (QUAVAudioProcessor& p)
{
    p.pattern[(size_t)stepIndex (5, 3)].store (true);
    // Role and level differ from what the templates write (SHAKER and 0.5, or GRAIN), so both an
    // overwrite and a faulty undo would show.
    p.setTrackRole (5, "MY PERC");
    p.setTrackParam (5, tpVolume, 0.4f);
    // Stored after the edits above, so the scene is taken from the dressed project.
    p.storeScene (0);
    p.setSongEntries ({ { 0, 3, false } });
}
} // namespace

TEST (SongTemplateEditor, WriteTheSongAppliesTheTemplateAsOneUndoStep)
{
    QUAVAudioProcessor p;
    dressProject (p);
    EditorHarness h (p);
    auto& e = h.editor();
    // The history is armed once the project is dressed, because the single undo step counted below
    // must be the template's own.
    e.armHistory();
    // Only the presence of this snapshot matters here; applying the template has to clear the
    // slot.
    e.randomMixSnapshots[0] = std::make_unique<RandomMixSnapshot>();
    const auto before = blobOf (p);

    e.askToApplySongTemplate (2);
    pump();
    auto* box = openBox();
    ASSERT_NE (box, nullptr) << "the box shows without waiting";
    const auto& automata = getSongTemplates()[2];
    EXPECT_EQ (box->getName(), "SONG TEMPLATE: AUTOMATA");
    EXPECT_EQ (box->getDescription(), "SONG TEMPLATE: AUTOMATA. " + songTemplateBoxText (automata, false));
    EXPECT_TRUE (box->getDescription().contains ("Scenes A-H (8 parts) and the song list (6:20 at 96 BPM)"));
    EXPECT_EQ (buttonTexts (*box), juce::StringArray ({ "WRITE THE SONG", "CANCEL" }));
    EXPECT_TRUE (blobOf (p) == before) << "nothing is written before the answer";

    clickButton (*box, "WRITE THE SONG");
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_EQ (p.getSongEntries().size(), 8u);
    EXPECT_EQ (p.getTrackRole (5), "SHAKER");
    EXPECT_FLOAT_EQ (p.getTrackParam (5, tpVolume), 0.5f);
    // Looks at the live pattern length, which storing the scenes without recalling the first one
    // would leave unchanged.
    EXPECT_EQ (p.sequenceLength[4].load(), 7) << "scene A is live";
    EXPECT_EQ (e.randomMixSnapshots[0], nullptr) << "the ORIGINAL belongs to the project before the template";
    EXPECT_EQ (e.statusLabel.getText(),
               "SONG TEMPLATE AUTOMATA  |  8 SCENES + SONG LIST  |  96 BPM  |  PRESS SONG TO PLAY IT");
    EXPECT_EQ (e.undoHistory.size(), 1u) << "the whole template is one undo step";

    h.click (e.undoButton);
    EXPECT_TRUE (blobOf (p) == before) << "one UNDO gives back the project byte for byte";
    EXPECT_EQ (p.getTrackRole (5), "MY PERC");
}

TEST (SongTemplateEditor, CancelWritesNothingAndTheBoxTellsWhenTheMixStays)
{
    QUAVAudioProcessor p;
    dressProject (p);
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    // Set before the question is asked, since the box then has to say that the mix stays.
    e.templatePatternsOnly = true;
    const auto before = blobOf (p);

    e.askToApplySongTemplate (0);
    pump();
    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "SONG TEMPLATE: HEARTH");
    EXPECT_TRUE (box->getDescription().contains ("\nYour samples and sounds stay. Your mix stays too.\n"));

    clickButton (*box, "CANCEL");
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_TRUE (blobOf (p) == before);
    // One tick passes before the history is checked, so an undo step added on the tick would be
    // caught too.
    h.tick();
    EXPECT_TRUE (e.undoHistory.empty());
}

TEST (SongTemplateEditor, PatternsOnlyFromThePanelKeepsTheLevels)
{
    QUAVAudioProcessor p;
    dressProject (p);
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.templatePatternsOnly = true;

    // Applies the template directly, without the box. The level must stay at 0.4 while the role
    // and the song list are replaced.
    e.applySongTemplate (3);
    EXPECT_FLOAT_EQ (p.getTrackParam (5, tpVolume), 0.4f);
    EXPECT_EQ (p.getTrackRole (5), "GRAIN");
    EXPECT_EQ (p.getSongEntries().size(), 7u);
    EXPECT_EQ (e.undoHistory.size(), 1u);
}

TEST (SongTemplateEditor, AnAnswerAfterThePanelClosedWritesNothing)
{
    QUAVAudioProcessor p;
    dressProject (p);
    {
        // This scope destroys the editor while its box is still open; the processor lives on
        // outside it.
        EditorHarness h (p);
        h.editor().askToApplySongTemplate (1);
        pump();
        ASSERT_NE (openBox(), nullptr);
    }
    // Taken after the editor has gone, so that a change made by closing it is not blamed on the
    // answer.
    const auto before = blobOf (p);
    auto* box = openBox();
    ASSERT_NE (box, nullptr) << "the box outlives the panel";
    clickButton (*box, "WRITE THE SONG");
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_TRUE (blobOf (p) == before);
}
