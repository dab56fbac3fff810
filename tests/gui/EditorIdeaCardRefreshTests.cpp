// Guards what the panel shows after the idea card acts on a real panel: an action that
// changed a sound setting no host parameter carries (FINE, the envelope, the grain, the
// switches) left its knob, its key and the INFO box over it on the value from before, until
// the scene changed; and the card's UNDO the same way back.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/IdeaCardSupport.h"
#include "tests/gui/MouseHover.h"

#include "editor/sound/FxNames.h"
#include "editor/sound/KnobScale.h"
#include "processor/ParamTables.h"
#include "random/IdeaTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using quav::test::cardWithAction;
using quav::test::EditorHarness;
using quav::test::hover;
using quav::test::showCard;

namespace
{
using Editor = QUAVAudioProcessorEditor;
constexpr int kTrack = 0;

// The value a knob of track row `row` shows for what the processor holds, as far as the
// knob's travel reaches.
double shownValue (const juce::Slider& knob, int row, float stored)
{
    const double v = knobValueForParameter (row, stored, knob.getValue());
    return juce::jlimit (knob.getMinimum(), knob.getMaximum(), v);
}

void expectKnob (const juce::Slider& knob, int row, float stored, const juce::String& what)
{
    const double tolerance = std::max (knob.getInterval(), 1.0e-4);
    EXPECT_NEAR (knob.getValue(), shownValue (knob, row, stored), tolerance) << what;
}

// Every knob, key and step of the selected track (and the mixer's faders) shows what the
// processor holds.
void expectPanelShowsProcessor (Editor& e, const juce::String& when)
{
    auto& p = e.audioProcessor;
    const int t = e.selectedTrack;
    for (const auto& target : e.lockTargets)
    {
        const int track = target.track < 0 ? t : target.track;
        expectKnob (*target.slider, target.param, p.getTrackParam (track, target.param),
                    when + ": " + trackParamRanges[target.param].name + " of T" + juce::String (track + 1));
    }
    expectKnob (e.sendEchoKnob, tpSendEcho, p.getTrackParam (t, tpSendEcho), when + ": SEND ECHO");
    expectKnob (e.sendSpaceKnob, tpSendSpace, p.getTrackParam (t, tpSendSpace), when + ": SEND SPACE");
    const int insertRows[2][3] = { { tpFx1A, tpFx1B, tpFx1Mix }, { tpFx2A, tpFx2B, tpFx2Mix } };
    for (size_t slot = 0; slot < 2; ++slot)
    {
        const int type = p.insert[(size_t)t * kInsertSlots + slot].load();
        EXPECT_EQ (e.insertTypeButtons[slot].getButtonText(), fxnames::effectTypeName (type)) << when << ": insert";
        for (size_t k = 0; k < 3; ++k)
            expectKnob (e.insertKnobs[slot][k], insertRows[slot][k], p.getTrackParam (t, insertRows[slot][k]),
                        when + ": insert knob");
    }
    const auto i = (size_t)t;
    const std::pair<const juce::Button*, bool> keys[] = {
        { &e.muteButtons[i], p.mute[i].load() }, { &e.revButton, p.reverse[i].load() },
        { &e.loopButton, p.loop[i].load() },     { &e.bleedKey, p.bleed[i].load() },
        { &e.grainButton, p.grainOn[i].load() }, { &e.filterButton, p.filterOn[i].load() },
    };
    for (const auto& [key, on] : keys)
        EXPECT_EQ (key->getToggleState(), on) << when << ": key " << key->getButtonText();
    EXPECT_EQ ((int)e.lengthSlider.getValue(), p.sequenceLength[i].load()) << when << ": length";
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (e.stepKeys[(size_t)s].getToggleState(), p.pattern[(size_t)stepIndex (t, s)].load())
            << when << ": step " << s + 1;
}

// The knob of `row` that the INFO box describes once the mouse is over it.
void expectInfoBoxOn (EditorHarness& h, juce::Slider& knob, int row, const juce::String& when)
{
    auto& e = h.editor();
    for (int page = 0; page <= pageXy && ! knob.isShowing(); ++page)
    {
        e.currentPage = page;
        e.showPage();
    }
    ASSERT_TRUE (knob.isShowing()) << when;
    hover (h, knob);
    h.tick();
    const float stored = e.audioProcessor.getTrackParam (kTrack, row);
    EXPECT_EQ (e.infoPanel.value, knob.getTextFromValue (shownValue (knob, row, stored)))
        << when << ": " << e.infoPanel.title;
}
} // namespace

TEST (EditorIdeaCardRefresh, EveryControlShowsTheActionAndItsUndoAtTheNextRefresh)
{
    QUAVAudioProcessor p;
    // Steps 1, 3, 5 ... 15 of sixteen play, so every step action finds something to do.
    p.setSequenceLength (kTrack, 16);
    for (int s = 0; s < 16; s += 2)
        p.pattern[(size_t)stepIndex (kTrack, s)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_EQ (e.selectedTrack, kTrack);
    e.ideaRandom.setSeed (7);
    h.tick();
    expectPanelShowsProcessor (e, "before any idea");

    // The knobs the INFO box is checked on, each under the action that moves it.
    const struct
    {
        int action;
        juce::Slider Editor::*knob;
        int row;
    } hovered[] = {
        { 3, &Editor::pitchBarSlider, tpPitch },         { 4, &Editor::fineKnob, tpFine },
        { 6, &Editor::grainMixSlider, tpGrainMix },      { 7, &Editor::sendSpaceKnob, tpSendSpace },
        { 17, &Editor::ampDecaySlider, tpAmpDecay },     { 22, &Editor::swingSlider, tpSwing },
        { 23, &Editor::cutoffSlider, tpCutoff },         { 24, &Editor::resoSlider, tpReso },
        { 29, &Editor::ampReleaseSlider, tpAmpRelease },
    };
    for (int action = 1; action <= 36; ++action)
    {
        const auto text = juce::String (ideas::ideaTable[(size_t)cardWithAction (action)].text);
        SCOPED_TRACE (juce::String (action) + " " + text);
        showCard (e, cardWithAction (action));
        for (const bool undo : { false, true })
        {
            const juce::String when = undo ? "after UNDO" : "after APPLY";
            h.click (e.applyButton);
            ASSERT_EQ (e.applyButton.getButtonText(), undo ? "APPLY" : "UNDO") << when;
            h.tick();
            expectPanelShowsProcessor (e, when);
            for (const auto& k : hovered)
                if (k.action == action)
                    expectInfoBoxOn (h, e.*k.knob, k.row, when);
        }
    }
}
