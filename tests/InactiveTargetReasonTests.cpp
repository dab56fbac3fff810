// Guards the reason the panel gives for a modulation or XY target that makes no sound: a
// rule checked in the wrong order (ENV AMOUNT 0 shown for a filter that is off), a slot
// read from the wrong effect, a level threshold off by one step, a track target answered
// for a track that does not exist, and a global target answered with a track's rule.
#include "editor/sound/InactiveTargetReason.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;

namespace
{
// Runs a table of cases against inactiveTargetReason: each row sets up a processor, names a target
// and a track, and gives the exact text expected back, where an empty string means no reason is
// shown. The set-up lambdas write processor state directly or through the setInsert and setSlices
// helpers, always on kTrack for track settings. The single test at the end walks the table with a
// new processor per row, so rows are independent and their order does not matter.
constexpr int kTrack = 3;
// Insert types as stored in the slots; 0 is an empty slot. The SPACE rule looks for kSpace, while
// kDrive serves wherever a slot just has to be occupied.
constexpr int kSpace = 13, kDrive = 1;

// Global targets share one int with track parameters by going negative: 0 becomes -1 and 1 becomes
// -2. The offset of one keeps global 0 apart from track parameter 0.
int global (int g)
{
    return -1 - g;
}

// Slots count from 0 here but from 1 in the panel's texts, so slot 1 is the one reported as FX 2.
void setInsert (QUAVAudioProcessor& p, int slot, int type, bool on)
{
    // The inserts of all tracks lie in one flat array, grouped by track.
    const auto at = (size_t)(kTrack * kInsertSlots + slot);
    p.insert[at].store (type);
    p.insertOn[at].store (on);
}

void setSlices (QUAVAudioProcessor& p, bool map, std::vector<float> starts)
{
    // The map flag and the starts change under one hold of the lock, so another holder cannot see
    // one without the other.
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[(size_t)kTrack];
    ts.sliceMap = map;
    ts.sliceStarts = std::move (starts);
}

struct Case
{
    const char* what;
    std::function<void (QUAVAudioProcessor&)> setUp;
    // Negative for a global target, see global().
    int target;
    // Rows with a global target pass 0; the values 16 and -1 check tracks that do not exist.
    int track;
    const char* expected;
};

const Case kCases[] = {
    { "cutoff, filter off", [] (QUAVAudioProcessor& p) { p.filterOn[kTrack].store (false); }, tpCutoff, kTrack,
      "FILTER OFF" },
    { "drive, filter off", [] (QUAVAudioProcessor& p) { p.filterOn[kTrack].store (false); }, tpDrive, kTrack,
      "FILTER OFF" },
    { "filter off comes before the envelope amount",
      [] (QUAVAudioProcessor& p)
      {
          // Both rules apply in this row, so the expected text shows which one is checked first.
          p.filterOn[kTrack].store (false);
          p.setTrackParam (kTrack, tpFilterEnvAmount, 0.0f);
      },
      tpFilterDecay, kTrack, "FILTER OFF" },
    { "decay with a tiny envelope amount",
      [] (QUAVAudioProcessor& p)
      {
          p.filterOn[kTrack].store (true);
          // Not exactly zero, yet close enough to be reported as 0.
          p.setTrackParam (kTrack, tpFilterEnvAmount, 0.005f);
      },
      tpFilterDecay, kTrack, "ENV AMOUNT 0" },
    { "decay with a negative envelope amount",
      [] (QUAVAudioProcessor& p)
      {
          p.filterOn[kTrack].store (true);
          // The size of the amount counts, not its sign: a plain "below the threshold" comparison
          // would wrongly report -0.5 as 0.
          p.setTrackParam (kTrack, tpFilterEnvAmount, -0.5f);
      },
      tpFilterDecay, kTrack, "" },
    { "cutoff with the filter on and no envelope",
      [] (QUAVAudioProcessor& p)
      {
          p.filterOn[kTrack].store (true);
          // An envelope amount of 0 silences the decay but not the cutoff, so no reason is due.
          p.setTrackParam (kTrack, tpFilterEnvAmount, 0.0f);
      },
      tpCutoff, kTrack, "" },
    { "grain size, grain off", [] (QUAVAudioProcessor& p) { p.grainOn[kTrack].store (false); }, tpGrainSize, kTrack,
      "GRAIN OFF" },
    { "grain stereo, grain off", [] (QUAVAudioProcessor& p) { p.grainOn[kTrack].store (false); }, tpGrainStereo, kTrack,
      "GRAIN OFF" },
    { "grain size, grain on", [] (QUAVAudioProcessor& p) { p.grainOn[kTrack].store (true); }, tpGrainSize, kTrack, "" },
    { "slice gap, map without slices", [] (QUAVAudioProcessor& p) { setSlices (p, true, {}); }, tpSliceGap, kTrack,
      "NO SLICES" },
    { "slice random, slicing off",
      [] (QUAVAudioProcessor& p) {
          // Starts alone are not enough: with the map flag off the track counts as unsliced.
          setSlices (p, false, { 0.0f, 0.5f });
      },
      tpSliceRandom, kTrack, "NO SLICES" },
    { "slice reverse, sliced",
      [] (QUAVAudioProcessor& p) {
          setSlices (p, true, { 0.0f, 0.5f });
      },
      tpSliceReverse, kTrack, "" },
    { "FX2 mix, slot 2 empty comes before off", [] (QUAVAudioProcessor& p) { setInsert (p, 1, 0, false); }, tpFx2Mix,
      kTrack, "FX 2 EMPTY" },
    { "FX2 mix, slot 2 off", [] (QUAVAudioProcessor& p) { setInsert (p, 1, kDrive, false); }, tpFx2Mix, kTrack,
      "FX 2 OFF" },
    { "FX1 A reads slot 1, not slot 2",
      [] (QUAVAudioProcessor& p)
      {
          setInsert (p, 0, kDrive, true);
          // Slot 2 is left empty so that a lookup in the wrong slot would return a reason instead
          // of the empty string.
          setInsert (p, 1, 0, false);
      },
      tpFx1A, kTrack, "" },
    { "space low, SPACE on in slot 2",
      [] (QUAVAudioProcessor& p)
      {
          setInsert (p, 0, 0, false);
          // SPACE in either slot is enough, even with the first one empty.
          setInsert (p, 1, kSpace, true);
      },
      tpSpaceLow, kTrack, "" },
    { "space low, SPACE switched off in slot 1",
      [] (QUAVAudioProcessor& p)
      {
          // A SPACE that is switched off counts as absent; slot 2 is emptied so that it cannot
          // supply one.
          setInsert (p, 0, kSpace, false);
          setInsert (p, 1, 0, false);
      },
      tpSpaceLow, kTrack, "NO SPACE FX" },
    { "send echo at the threshold", [] (QUAVAudioProcessor& p) { p.echoLevel.store (0.001f); }, tpSendEcho, kTrack,
      "ECHO LEVEL 0" },
    { "send echo just above it", [] (QUAVAudioProcessor& p) { p.echoLevel.store (0.002f); }, tpSendEcho, kTrack, "" },
    { "send space silent", [] (QUAVAudioProcessor& p) { p.spaceLevel.store (0.0f); }, tpSendSpace, kTrack,
      "SPACE LEVEL 0" },
    { "a track target of track 16", [] (QUAVAudioProcessor& p) { p.grainOn[kTrack].store (false); }, tpGrainSize, 16,
      "" },
    { "a track target of track -1", [] (QUAVAudioProcessor& p) { p.grainOn[kTrack].store (false); }, tpGrainSize, -1,
      "" },
    { "a row without a rule", [] (QUAVAudioProcessor& p) { p.filterOn[kTrack].store (false); }, tpVolume, kTrack, "" },
    { "echo wow names no level", [] (QUAVAudioProcessor& p) { p.echoLevel.store (0.0f); }, global (gpEchoWow), 0, "" },
    { "echo tone, echo silent", [] (QUAVAudioProcessor& p) { p.echoLevel.store (0.0f); }, global (gpEchoTone), 0,
      "ECHO LEVEL 0" },
    { "global space pre, space silent", [] (QUAVAudioProcessor& p) { p.spaceLevel.store (0.0f); }, global (gpSpacePre),
      0, "SPACE LEVEL 0" },
    { "global space level itself", [] (QUAVAudioProcessor& p) { p.spaceLevel.store (0.0f); }, global (gpSpaceLevel), 0,
      "" },
    { "master FX2 B, slot 2 empty",
      [] (QUAVAudioProcessor& p)
      {
          p.masterFxType[1].store (0);
          // Slot 1 is filled and on, so reading it by mistake would give no reason and fail the
          // row.
          p.masterFxType[0].store (kDrive);
          p.masterFxOn[0].store (true);
      },
      global (gpMasterFx2B), 0, "MASTER FX 2 EMPTY" },
    { "master FX1 mix, slot 1 off",
      [] (QUAVAudioProcessor& p)
      {
          // The slot must hold a type, or the answer could be EMPTY rather than OFF.
          p.masterFxType[0].store (kDrive);
          p.masterFxOn[0].store (false);
      },
      global (gpMasterFx1Mix), 0, "MASTER FX 1 OFF" },
    { "master FX1 A, slot 1 on",
      [] (QUAVAudioProcessor& p)
      {
          p.masterFxType[0].store (kDrive);
          p.masterFxOn[0].store (true);
      },
      global (gpMasterFx1A), 0, "" },
    { "a global target past the table", [] (QUAVAudioProcessor& p) { p.echoLevel.store (0.0f); }, -200, 0, "" },
};
} // namespace

TEST (InactiveTargetReason, TheFirstRuleThatAppliesGivesTheReason)
{
    for (const auto& c : kCases)
    {
        // Built anew for each row, so settings from an earlier row cannot leak in.
        QUAVAudioProcessor p;
        c.setUp (p);
        // EXPECT lets the remaining rows run after a mismatch, and the row's description
        // identifies which one failed.
        EXPECT_EQ (inactiveTargetReason (p, c.target, c.track), juce::String (c.expected)) << c.what;
    }
}
