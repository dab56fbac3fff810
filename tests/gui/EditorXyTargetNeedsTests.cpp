// Guards what the XY page switches on for its targets: a target left silent, a switch made
// twice, an undo step for nothing (or none for a new target), and a put-back that undoes
// what the user changed since (another effect in the slot, a level moved by hand).
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/dsp/InsertFx.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
void bareTrack (QUAVAudioProcessor& p, int t)
{
    p.filterOn[(size_t)t].store (false);
    p.grainOn[(size_t)t].store (false);
    for (size_t s = 0; s < 2; ++s)
    {
        p.insert[(size_t)t * 2 + s].store (itOff);
        p.insertOn[(size_t)t * 2 + s].store (false);
    }
}
} // namespace

TEST (EditorXyTargetNeeds, NewTargetsSwitchOnWhatTheyNeedOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    bareTrack (p, 0);
    EXPECT_EQ (e.makeTargetsHeard ({ tpCutoff, tpFx1Mix }, 0), "  |  ADDED FILTER ON, FX 1 FILTER, FX 1 ON");
    EXPECT_TRUE (p.filterOn[0].load());
    EXPECT_EQ (p.insert[0].load(), (int)itFilter);
    EXPECT_TRUE (p.insertOn[0].load());
    EXPECT_EQ (e.makeTargetsHeard ({ tpReso, tpFx1A }, 0), "") << "needs already met add nothing";

    auto fx = p.getFxSettings();
    fx.echoLevel = 0.0f;
    p.setFxSettings (fx);
    p.masterFxType[0].store (itOff);
    p.masterFxOn[0].store (false);
    EXPECT_EQ (e.makeTargetsHeard ({ -1 - gpMasterFx1Mix, -1 - gpEchoTone }, 0),
               "  |  ADDED MASTER FX 1 DJ FILTER, MASTER FX 1 ON, ECHO LEVEL UP");
    EXPECT_FLOAT_EQ (p.getFxSettings().echoLevel, 0.8f);

    EXPECT_EQ (e.makeTargetsHeard ({ tpSliceRandom }, 0), "") << "no sample: nothing to slice";
}

TEST (EditorXyTargetNeeds, PutBackSparesWhatTheUserChangedSince)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    bareTrack (p, 0);
    auto fx = p.getFxSettings();
    fx.echoLevel = 0.0f;
    p.setFxSettings (fx);

    e.xyEditPad.axisTargets = { tpCutoff, tpFx1Mix, tpSendEcho, tpGrainMix };
    const auto history = e.undoHistory.size();
    EXPECT_EQ (e.prepareXyTargets(), "  |  ADDED FILTER ON, GRAIN ON, FX 1 FILTER, FX 1 ON, ECHO LEVEL UP");
    EXPECT_EQ (e.undoHistory.size(), history + 1);

    // The user picks DRIVE for FX 1 and moves the echo level by hand.
    p.ensureFxEngine (0, itDrive);
    p.insert[0].store (itDrive);
    fx = p.getFxSettings();
    fx.echoLevel = 0.5f;
    p.setFxSettings (fx);

    EXPECT_EQ (e.restoreXyFx(), 2) << "the filter and grain go back; FX 1 and the echo level stay";
    EXPECT_FALSE (p.filterOn[0].load());
    EXPECT_FALSE (p.grainOn[0].load());
    EXPECT_EQ (p.insert[0].load(), (int)itDrive);
    EXPECT_TRUE (p.insertOn[0].load());
    EXPECT_FLOAT_EQ (p.getFxSettings().echoLevel, 0.5f);
    EXPECT_TRUE (e.xyEditList.empty());
    EXPECT_EQ (e.restoreXyFx(), 0);
}

TEST (EditorXyTargetNeeds, ATargetWhoseNeedsAreMetChangesTheSlotSilently)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.filterOn[0].store (true);
    e.armHistory();
    e.statusLabel.setText ("EARLIER", juce::dontSendNotification);
    const auto history = e.undoHistory.size();
    e.applyXyTargetChoice (1, xy::menuIdOfTarget (tpDrive));
    EXPECT_EQ (e.xyEditPad.axisTargets[1], tpDrive);
    EXPECT_EQ (e.statusLabel.getText(), "EARLIER");
    // Silent, but a change of the pad all the same: one undo step of its own.
    ASSERT_EQ (e.undoHistory.size(), history + 1);
    EXPECT_EQ (e.undoHistory.back().label, "T1: XY pad");
    EXPECT_EQ (juce::StringArray::fromLines (p.getXyPadsText())[0], "0|0|1|5,57,30,29|29,30,19,25|0000|0,2,0.70");

    p.grainOn[0].store (false);
    e.applyXyTargetChoice (2, xy::menuIdOfTarget (tpGrainPos));
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  GRAIN POS  |  ADDED GRAIN ON");
    EXPECT_TRUE (p.grainOn[0].load());
}
