// Guards the XY page's target keys: a silent target shown without its reason or in the
// normal colour, a filter target marked silent although touching the pad switches the
// filter on, and master names that keep their "MASTER " inside the "MASTER  " caption.
#include "processor/ParamTables.h"
#include "processor/dsp/InsertFx.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

TEST (EditorXyTargetKeys, SilentTargetsShowTheirReasonInOrange)
{
    // Master targets are written as -1 minus the global parameter. The master EQ parameters start
    // at gpMasterEqFirst in the order of the track's, so LOW CUT is found by its distance from
    // tpEqLowFreq.
    const struct
    {
        int pad, target;
        std::function<void (QUAVAudioProcessor&)> setUp;
        const char* caption;
        bool silent;
    } cases[] = {
        { 0, tpGrainSize, [] (auto& p) { p.grainOn[0].store (false); }, "TRACK  GRAIN SIZE  -  GRAIN OFF", true },
        { 0, tpCutoff, [] (auto& p) { p.filterOn[0].store (false); }, "TRACK  CUTOFF", false },
        { 0, tpReso, [] (auto& p) { p.filterOn[0].store (false); }, "TRACK  RESO", false },
        { 0, tpFilterEnvAmount, [] (auto& p) { p.filterOn[0].store (false); }, "TRACK  F.ENV AMT", false },
        { 0, tpDrive, [] (auto& p) { p.filterOn[0].store (false); }, "TRACK  DRIVE", false },
        { 0, tpFilterDecay, [] (auto& p) { p.filterOn[0].store (false); }, "TRACK  F.DECAY  -  FILTER OFF", true },
        { 0, tpFx2Mix, [] (auto& p) { p.insert[1].store (itOff); }, "TRACK  FX2 MIX  -  FX 2 EMPTY", true },
        { 0, tpSendEcho, [] (auto& p) { p.setGlobalParam (gpEchoLevel, 0.0f); }, "TRACK  SEND ECHO  -  ECHO LEVEL 0",
          true },
        { 16, -1 - gpMasterFx2B, [] (auto& p) { p.masterFxType[1].store (itOff); },
          "MASTER  FX2 B  -  MASTER FX 2 EMPTY", true },
        { 16, -1 - gpMasterGlue, [] (auto&) {}, "MASTER  GLUE", false },
        { 16, -1 - (gpMasterEqFirst + (tpEqLowCut - tpEqLowFreq)), [] (auto&) {}, "MASTER  EQ LOW CUT", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        // Each row gets a new processor and panel, so a part switched off by one row cannot
        // silence the target of the next.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.xyTab);
        if (c.pad == 16)
            h.click (e.masterPadKey);
        e.xyEditPad.axisTargets[2] = c.target;
        // The setup runs with the panel already open, so the caption has to follow a later change
        // and not just the state at opening.
        c.setUp (p);
        h.tick (8); // the target keys follow the processor every eighth tick

        auto& key = e.xyPageKeys[2];
        EXPECT_EQ (key.getButtonText(), c.caption);
        // The expected colour passes through the same skin mapping as the key's, so the check does
        // not depend on the skin in use.
        const auto expected = c.silent ? e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), true)
                                       : e.lookAndFeel.skinColour (juce::Colour (0xffe6e4dd), false);
        EXPECT_EQ (key.findColour (juce::TextButton::textColourOffId), expected);
    }
}

TEST (EditorXyTargetKeys, TheUnheardNoteNamesTheFirstSilentTarget)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.filterOn[0].store (false);
    p.grainOn[0].store (false);
    // The list is searched in order: PAN needs nothing switched on, GRAIN MIX is the first silent
    // target and is named, and CUTOFF, silent too, is not mentioned.
    EXPECT_EQ (e.unheardTargetNote ({ tpPan, tpGrainMix, tpCutoff }, 0), "  |  GRAIN OFF: GRAIN MIX is not heard yet");
    // Here CUTOFF counts as silent with the filter off, although its key keeps the plain caption
    // in that state. The note and the key follow different rules for filter targets.
    EXPECT_EQ (e.unheardTargetNote ({ tpCutoff }, 0), "  |  FILTER OFF: CUTOFF is not heard yet");
    EXPECT_EQ (e.unheardTargetNote ({ tpPan, -1 - gpMasterGlue }, 0), "");
}
