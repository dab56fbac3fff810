// Guards a value typed into a knob's box on a real panel, and a knob turned while the song
// plays: the box kept the keyboard after Return (Ctrl+Z and the other keys reached nothing
// until a click on the panel), the typed value became an undo step only with the next
// gesture (the UNDO key's count stayed behind, and with the song playing the part change
// swallowed the value without a step), and a knob turned just before the song moved on was
// folded into the step before it, so one UNDO took back both.
#include "editor/scenes/SceneStripGeometry.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/SongParts.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/TypingIntoKnob.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;
using quav::test::typingBoxIn;

namespace
{
using Editor = QUAVAudioProcessorEditor;
using Mods = juce::ModifierKeys;
constexpr int kW = Editor::kWidth, kH = Editor::kHeight;
constexpr int kSceneA = 0, kSceneB = 1;

// Ctrl+Z as the X11 peer delivers it: the letter as key code, a control character as text.
const juce::KeyPress undoKey ('z', Mods (Mods::commandModifier), 0x1a);

using quav::test::openAndType;
using quav::test::playIntoTheNextPart;

void pressReturn (EditorHarness& h)
{
    h.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    h.pump (20);
}

bool panelHasTheKeys (Editor& e)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &e || e.isParentOf (focused)) &&
           dynamic_cast<juce::TextEditor*> (focused) == nullptr;
}

juce::StringArray labelsOf (const std::vector<HistoryEntry>& steps)
{
    juce::StringArray labels;
    for (const auto& step : steps)
        labels.add (step.label);
    return labels;
}

// A click whose gesture the panel has recorded when it returns.
void clickAndSettle (EditorHarness& h, PanelPointer& mouse, juce::Point<int> at, Mods keys = {})
{
    mouse.click (at, keys);
    h.advance (1000);
    h.tick();
}
} // namespace

// However the box closes, the panel has the keys at once: Ctrl+Z reaches it from the focused
// component. A value taken from the box is a step as soon as the box closes, named as a
// turned knob's is; Escape takes nothing and leaves no step.
TEST (EditorTypedValueUndo, ATypedValueIsAStepAtOnceAndThePanelHasTheKeysBack)
{
    struct Knob
    {
        const char* what;
        std::function<juce::Slider&(Editor&)> knob;
        int row;
        const char* typed;
        float stored;
        const char* label;
    };
    const Knob knobs[] = {
        { "CUTOFF", [] (Editor& e) -> juce::Slider& { return e.cutoffSlider; }, tpCutoff, "3 kHz", 3000.0f,
          "T1: CUTOFF" },
        { "filter envelope DECAY", [] (Editor& e) -> juce::Slider& { return e.filterDecaySlider; }, tpFilterDecay,
          "350 ms", 0.35f, "T1: F.DECAY" },
    };
    struct Close
    {
        const char* what;
        std::function<void (EditorHarness&)> close;
        bool takesTheValue;
    };
    const Close closes[] = {
        { "Return", [] (EditorHarness& h) { pressReturn (h); }, true },
        { "a click elsewhere",
          [] (EditorHarness& h)
          {
              PanelPointer (h).click (centreOf (h.editor(), h.editor().ideaLabel));
              h.pump (20);
          },
          true },
        { "Escape",
          [] (EditorHarness& h)
          {
              h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
              h.pump (20);
          },
          false },
    };
    for (const auto& k : knobs)
        for (const auto& c : closes)
        {
            SCOPED_TRACE (juce::String (k.what) + ", closed by " + c.what);
            QUAVAudioProcessor p;
            EditorHarness h (p);
            auto& e = h.editor();
            h.click (e.pageTab (pageFilter));
            e.armHistory();
            const float before = p.getTrackParam (0, k.row);
            auto& knob = k.knob (e);

            openAndType (h, knob, k.typed);
            c.close (h);
            EXPECT_EQ (typingBoxIn (knob), nullptr) << "the box closed";
            EXPECT_TRUE (panelHasTheKeys (e)) << "the panel has the keys back";
            if (c.takesTheValue)
            {
                EXPECT_NEAR (p.getTrackParam (0, k.row), k.stored, k.stored * 1e-4f);
                EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 1") << "the UNDO key counts the value at once";
                EXPECT_EQ (e.undoButton.getTooltip(),
                           "Undo: " + juce::String (k.label) + "  (1 changes you can go back)");
            }
            else
            {
                EXPECT_EQ (p.getTrackParam (0, k.row), before);
                EXPECT_EQ (e.undoButton.getButtonText(), "UNDO");
            }
            // The click on the box asked for a snapshot as well: it finds nothing more.
            h.advance (1000);
            h.tick();
            EXPECT_EQ (e.undoButton.getButtonText(), c.takesTheValue ? "UNDO 1" : "UNDO");

            // Ctrl+Z goes wherever the keyboard is: no click on the panel first.
            EXPECT_TRUE (h.pressKey (undoKey)) << "Ctrl+Z reached the panel";
            EXPECT_EQ (p.getTrackParam (0, k.row), before);
            EXPECT_EQ (e.statusLabel.getText(), c.takesTheValue
                                                    ? "UNDO  |  " + juce::String (k.label).toUpperCase() + "  |  0 MORE"
                                                    : juce::String ("UNDO  |  NOTHING TO UNDO"));
        }
}

// With the song playing, what the musician changes during a part is a step of its own and
// stays one when the song moves on: a typed value at once, a turned knob even when the part
// changes before the history's usual delay after the release has passed. UNDO then takes
// back only that change and the part the song plays stays.
TEST (EditorTypedValueUndo, AChangeDuringASongPartIsAStepOfItsOwnAcrossThePartChange)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    {
        EditorHarness h (p);
        PanelPointer mouse (h);
        auto& e = h.editor();
        ASSERT_EQ (e.selectedTrack, 0);
        // Scene A keeps track 1 open at 20 kHz, scene B closes it to 800 Hz.
        p.setTrackParam (0, tpCutoff, 20000.0f);
        clickAndSettle (h, mouse, scenestrip::padBounds (kSceneA, kW).getCentre(), Mods (Mods::shiftModifier));
        p.setTrackParam (0, tpCutoff, 800.0f);
        clickAndSettle (h, mouse, scenestrip::padBounds (kSceneB, kW).getCentre(), Mods (Mods::shiftModifier));

        // Song A, B with LOOP, playing from A.
        p.setSongEntries ({ { kSceneA, 1, false }, { kSceneB, 1, false } });
        mouse.click (scenestrip::loopKeyBounds (kW, kH).getCentre());
        mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre());
        ASSERT_TRUE (e.songRunning) << e.statusLabel.getText();
        p.playing.store (true);
        h.click (e.pageTab (pageFilter));
        e.armHistory();
        ASSERT_EQ (p.getTrackParam (0, tpCutoff), 20000.0f) << "part A plays";

        // Typed during A: a step at once, kept when the song moves into B.
        openAndType (h, e.cutoffSlider, "3 kHz");
        pressReturn (h);
        ASSERT_EQ (p.getTrackParam (0, tpCutoff), 3000.0f);
        EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 1");
        playIntoTheNextPart (p);
        h.tick();
        EXPECT_EQ (e.selectedScene, kSceneB);
        EXPECT_EQ (labelsOf (e.undoHistory), juce::StringArray ("T1: CUTOFF")) << "the typed value kept its step";
        EXPECT_TRUE (h.pressKey (undoKey)) << "Ctrl+Z reached the panel";
        EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  T1: CUTOFF  |  0 MORE");
        EXPECT_EQ (p.getTrackParam (0, tpCutoff), 800.0f) << "part B stays";
        EXPECT_EQ (e.selectedScene, kSceneB);

        // During B: a step key, recorded, then the knob turned and the part changing before
        // the step's delay after the release has passed (one refresh tick in between).
        h.click (e.stepKeys[3], Mods());
        h.advance (1000);
        h.tick();
        ASSERT_EQ (labelsOf (e.undoHistory), juce::StringArray ("T1: steps"));
        const auto knob = centreOf (e, e.cutoffSlider);
        mouse.press (knob);
        mouse.drag (knob.translated (0, -40));
        mouse.drag (knob.translated (0, -80));
        mouse.release();
        ASSERT_NE (p.getTrackParam (0, tpCutoff), 800.0f) << "the knob turned";
        h.tick();
        playIntoTheNextPart (p);
        h.tick();
        EXPECT_EQ (e.selectedScene, kSceneA);
        EXPECT_EQ (labelsOf (e.undoHistory), juce::StringArray ({ "T1: steps", "T1: CUTOFF" }))
            << "the turn is a step of its own";
        // The step's delay passes: nothing more is recorded.
        h.advance (1000);
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), 2u);

        EXPECT_TRUE (h.pressKey (undoKey));
        EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  T1: CUTOFF  |  1 MORE") << "one UNDO takes back only the turn";
        EXPECT_EQ (labelsOf (e.undoHistory), juce::StringArray ("T1: steps"));
        EXPECT_EQ (p.getTrackParam (0, tpCutoff), 20000.0f) << "part A stays";
        EXPECT_TRUE (p.songListPlaying.load()) << "the song plays on";
        p.playing.store (false);
    }
    p.releaseResources();
}
