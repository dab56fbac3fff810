// Guards typing a tempo into the tempo bar of the standalone program: the double-click
// that opens the box must leave its whole text selected, so the typed number replaces it
// (not "120 125", which keeps the old tempo); and however the box closes (Return, Escape,
// a click elsewhere) the panel's keys must work at once: the space bar starts and stops.
// Also guards the UNDO key lagging a typed tempo: the tempo became a step only when the
// next step was taken, so the key's count was one short until then.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>

using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

using quav::test::typingBoxIn;

namespace
{
const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');

void type (EditorHarness& h, const juce::String& text)
{
    for (auto c : text)
        h.pressKey (juce::KeyPress ((int)c, {}, c));
}
} // namespace

TEST (EditorTempoBox, ATypedTempoReplacesTheTextAndTheKeysWorkOnceTheBoxCloses)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorHarness&)> close;
        double tempoAfter;
    };
    const Case cases[] = {
        { "Return", [] (EditorHarness& h) { h.pressKey (juce::KeyPress (juce::KeyPress::returnKey)); }, 125.0 },
        { "Escape", [] (EditorHarness& h) { h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); }, 120.0 },
        { "a click elsewhere",
          [] (EditorHarness& h) { PanelPointer (h).click (centreOf (h.editor(), h.editor().ideaLabel)); }, 125.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto p = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
        p->standaloneBpm.store (120.0);
        EditorHarness h (*p);
        auto& e = h.editor();
        ASSERT_TRUE (e.bpmSlider.isEnabled());
        quav::test::giveKeyboardFocus (e);

        PanelPointer (h).doubleClick (centreOf (e, e.bpmSlider));
        h.pump (20);
        auto* box = typingBoxIn (e.bpmSlider);
        ASSERT_NE (box, nullptr) << "the double-click opened no box";
        EXPECT_EQ (box->getHighlightedText(), box->getText()) << "the whole text is selected";
        type (h, "125");
        k.close (h);
        h.pump (20);
        EXPECT_EQ (typingBoxIn (e.bpmSlider), nullptr) << "the box closed";
        EXPECT_DOUBLE_EQ (p->standaloneBpm.load(), k.tempoAfter);

        // The very next key reaches the panel: no click on it first.
        ASSERT_FALSE (p->playing.load());
        EXPECT_TRUE (h.pressKey (space));
        EXPECT_TRUE (p->playing.load()) << "the space bar starts";
        EXPECT_TRUE (h.pressKey (space));
        EXPECT_FALSE (p->playing.load()) << "and stops";
    }
}

TEST (EditorTempoBox, ATypedTempoIsAStepTheUndoKeyCountsAtOnce)
{
    auto p = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    p->standaloneBpm.store (120.0);
    EditorHarness h (*p);
    auto& e = h.editor();
    quav::test::giveKeyboardFocus (e);
    e.armHistory();
    h.click (e.stepKeys[3], juce::ModifierKeys());
    // The click's own release may leave its step to the deferred snapshot: let it come due.
    h.advance (1000);
    h.tick();
    ASSERT_EQ (e.undoButton.getButtonText(), "UNDO 1");

    PanelPointer mouse (h);
    mouse.doubleClick (centreOf (e, e.bpmSlider));
    h.pump (20);
    ASSERT_NE (typingBoxIn (e.bpmSlider), nullptr);
    type (h, "96");
    h.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_DOUBLE_EQ (p->standaloneBpm.load(), 96.0);
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 2") << "the key counts the tempo as soon as it is typed";
    EXPECT_EQ (e.undoButton.getTooltip(), "Undo: MASTER: tempo  (2 changes you can go back)");

    // The double-click's release asked for a snapshot as well: it finds nothing more.
    h.advance (1000);
    h.tick();
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 2");
    h.click (e.undoButton);
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  MASTER: TEMPO  |  1 MORE");
    EXPECT_DOUBLE_EQ (p->standaloneBpm.load(), 120.0);
}
