// Guards the reading of one TRACK element: defaults of absent keys and clamps of present
// ones, the order of `params` against the separate keys, the playback window, the slice
// block, step lists and pair lists, older LFO children, samples kept, reloaded or marked
// missing, and non-finite numbers from a file reaching the sound.
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
// Each test gets a new fixture and so a new processor, but loads within one test build on each
// other. `temp` is declared before `p`, so the processor is destroyed before the folder that holds
// its samples.
struct TrackReader : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;

    // Puts a single TRACK into a state and loads it. The attribute text goes in as it is, so
    // values need single quotes and must not hold characters that XML reserves.
    void loadTrack (const juce::String& attrs, const juce::String& children = {})
    {
        load (p, *parse ("<QUAV_SAMPLER_STATE><TRACK " + attrs + ">" + children + "</TRACK></QUAV_SAMPLER_STATE>"));
    }

    int step (int t, int s) const { return stepIndex (t, s); }
};
} // namespace

TEST_F (TrackReader, ElementsWithoutAValidIndexChangeNothing)
{
    // 0.3 is neither the 0.9 in the elements nor the default of 1, so both a wrong write and a
    // reset of track 0 would show.
    p.volume[0].store (0.3f);
    const auto before = blobOf (p);
    for (const char* attrs : { "index='16' volume='0.9'", "index='-1' volume='0.9'", "volume='0.9'" })
    {
        load (p, *parse (juce::String ("<QUAV_SAMPLER_STATE><TRACK ") + attrs + "/></QUAV_SAMPLER_STATE>"));
        // All tracks are checked because an index clamped into range would land on the first or
        // last track, and not on the one named.
        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_FLOAT_EQ (p.volume[si (t)].load(), t == 0 ? 0.3f : 1.0f) << attrs;
    }
}

TEST_F (TrackReader, OnlyAnIndexGivesEveryDefaultButKeepsTheParamsFields)
{
    fillBusyState (p, temp);
    // These fields are carried by the `params` block, which the element below lacks. Their busy
    // values are noted first, so that the end of the test can show the load left them alone.
    const float reso = p.getTrackParam (2, tpReso);
    const float decay = p.getTrackParam (2, tpFilterDecay);
    const int kind = p.filterKind[2].load();
    const bool grain = p.grainOn[2].load();
    const bool sliceMap = p.trackSamples[2].sliceMap;

    loadTrack ("index='2'");
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.pan[2].load(), 0.0f);
    EXPECT_EQ (p.sequenceLength[2].load(), 64);
    EXPECT_FALSE (p.mute[2].load());
    EXPECT_EQ (p.choke[2].load(), 0);
    EXPECT_FLOAT_EQ (p.smoothMs[2].load(), 3.0f);
    EXPECT_FLOAT_EQ (p.lfoRate[2].load(), 0.25f);
    EXPECT_EQ (p.midiCh[2].load(), 0);
    EXPECT_EQ (p.midiNote[2].load(), -1);
    // The arrays are flat across tracks. Track 2 starts at 2 * 2 = 4 with two inserts per track,
    // so `insertOn[5]` is its second insert. With three modules per track it starts at 6, so
    // `moduleOn[7]` is its second module.
    EXPECT_EQ (p.insert[4].load(), 0);
    EXPECT_TRUE (p.insertOn[5].load());
    EXPECT_TRUE (p.moduleOn[7].load());
    EXPECT_FLOAT_EQ (p.fx[2 * kTrackFxValues + 2].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.eq[2 * kEqValues + 1].load(), 0.0f);
    EXPECT_EQ (p.getTrackRole (2), "");
    for (int s = 0; s < kNumSteps; ++s)
    {
        EXPECT_FALSE (p.pattern[si (step (2, s))].load());
        EXPECT_EQ (p.sliceAddresses[si (step (2, s))].load(), -1);
        EXPECT_FLOAT_EQ (p.probabilities[si (step (2, s))].load(), 1.0f);
        EXPECT_EQ (p.ratchets[si (step (2, s))].load(), 1);
        EXPECT_EQ (p.chords[si (step (2, s))].load(), 0);
        // A parameter of -1 marks an empty lock slot. The same value marks a lane without a
        // parameter below.
        EXPECT_EQ (p.getStepLockSlot (2, s, 0).param, -1);
    }
    for (int l = 0; l < kNumLanes; ++l)
        EXPECT_EQ (p.laneParam[si (2 * kNumLanes + l)].load(), -1);
    for (int l = 0; l < kLfosPerTrack; ++l)
        EXPECT_EQ (p.getLfoSettings (2, l), LfoSettings {});
    EXPECT_FALSE (p.hasTrackSample (2));
    EXPECT_EQ (p.getMissingSampleName (2), "");

    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpReso), reso);
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpFilterDecay), decay);
    EXPECT_EQ (p.filterKind[2].load(), kind);
    EXPECT_EQ (p.grainOn[2].load(), grain);
    EXPECT_EQ (p.trackSamples[2].sliceMap, sliceMap);
    // Other tracks keep what they had.
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.5f + 3.0f / 16.0f);
}

TEST_F (TrackReader, PlainKeysClampAndNonFiniteRealsTakeTheirDefault)
{
    // Two rules meet here. A finite number out of range goes to the nearest limit, as volume 9
    // becomes 1.5, while `nan` and `inf` give the default, as lfoRate becomes 0.25.
    loadTrack ("index='1' volume='9' pitch='-99' swing='nan' sequenceLength='0' choke='9' smoothMs='0.2' "
               "lfoRate='inf' lfoDepth='-8' poolMode='7' quantize='-1' warp='5' warpBeats='5000' midiCh='-5' "
               "midiNote='300' insert1='40' insertOn2='0' moduleOn='01' eq0='1e300' fx6='-1' liveMode='9'");
    EXPECT_FLOAT_EQ (p.volume[1].load(), 1.5f);
    EXPECT_FLOAT_EQ (p.pitch[1].load(), -24.0f);
    EXPECT_FLOAT_EQ (p.swing[1].load(), 0.0f);
    EXPECT_EQ (p.sequenceLength[1].load(), 1);
    EXPECT_EQ (p.choke[1].load(), 4);
    EXPECT_FLOAT_EQ (p.smoothMs[1].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.lfoRate[1].load(), 0.25f);
    EXPECT_FLOAT_EQ (p.lfoDepth[1].load(), -5.0f);
    EXPECT_EQ (p.poolMode[1].load(), 2);
    EXPECT_FLOAT_EQ (p.trackQuantize[1].load(), 0.0f);
    EXPECT_EQ (p.warp[1].load(), 2);
    EXPECT_FLOAT_EQ (p.warpBeats[1].load(), 1024.0f);
    EXPECT_EQ (p.midiCh[1].load(), -1);
    EXPECT_EQ (p.midiNote[1].load(), 127);
    // Insert keys count from 1, so `insert1` of track 1 is slot 1 * 2 + 0 = 2 and `insertOn2` is
    // slot 3. The `eq` and `fx` keys count from 0.
    EXPECT_EQ (p.insert[2].load(), 15);
    EXPECT_FALSE (p.insertOn[3].load());
    // `moduleOn` has one character per module. "01" turns the first off and the second on, and the
    // third, past the end of the text, takes its default of on.
    EXPECT_FALSE (p.moduleOn[3].load());
    EXPECT_TRUE (p.moduleOn[4].load());
    EXPECT_TRUE (p.moduleOn[5].load());
    // 1e300 is beyond a float but finite as a double, so it is clamped to the top of the range and
    // not treated as a non-finite number.
    EXPECT_FLOAT_EQ (p.eq[kEqValues].load(), 500.0f);
    EXPECT_FLOAT_EQ (p.fx[kTrackFxValues + 6].load(), 0.0f);
    EXPECT_EQ (p.liveMode[1].load(), 2);
}

TEST_F (TrackReader, ParamsComeBetweenPanAndTheSeparateKeys)
{
    // Values set beforehand show which fields the load overwrites, which it resets and which it
    // leaves alone.
    p.setTrackParam (0, tpCutoff, 500.0f);
    p.setTrackParam (0, 20 + 20, 5.0f); // EQ LOW GAIN, beyond a short list
    p.setTrackParam (0, tpSpaceHigh, 4.0f);
    p.setTrackParam (0, tpStart, 0.5f);
    // The ten entries reach cutoff (entry 5) and resonance (entry 6) but stop short of SPACE HIGH
    // and START. Pan is given in both places with different values, and so is volume, to show
    // which is applied last.
    loadTrack ("index='0' pan='-0.5' volume='0.4' params='0.9,0.7,3,4,0.5,1000,2,1,0.5,0.5'");
    EXPECT_FLOAT_EQ (p.pan[0].load(), 0.7f);       // params entry 1 wins over pan
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.4f);    // the separate key wins over params
    EXPECT_FLOAT_EQ (p.pitch[0].load(), 0.0f);     // absent separate key: power-on value
    EXPECT_FLOAT_EQ (p.filterCutoff[0].load(), 1000.0f);
    EXPECT_FLOAT_EQ (p.filterResonance[0].load(), 2.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpSpaceHigh), 4.0f); // past the list: kept
    EXPECT_FLOAT_EQ (p.sampleStart[0].load(), 0.0f);          // START reset by the block

    // A list of seventy is long enough to reach START. START ends at 0.25 here although the short
    // list left it at 0, so the block's reset has to come before its entries are applied. Cutoff
    // shows that entries are clamped too, from 0.25 up to 20.
    juce::StringArray seventy;
    for (int i = 0; i < 70; ++i)
        seventy.add ("0.25");
    loadTrack ("index='0' params='" + seventy.joinIntoString (",") + "'");
    EXPECT_FLOAT_EQ (p.sampleStart[0].load(), 0.25f);
    EXPECT_FLOAT_EQ (p.filterCutoff[0].load(), 20.0f);
}

TEST_F (TrackReader, FilterKindIsReadOnlyWithParams)
{
    p.filterKind[0].store (3);
    loadTrack ("index='0' filterKind='1'");
    EXPECT_EQ (p.filterKind[0].load(), 3);
    // An empty `params` is enough: its presence opens the block, not its content. Kind 9 is
    // clamped to 6, and "yes" counts as true.
    loadTrack ("index='0' params='' filterKind='9' filterOn='1' grainOn='yes'");
    EXPECT_EQ (p.filterKind[0].load(), 6);
    EXPECT_TRUE (p.filterOn[0].load());
    EXPECT_TRUE (p.grainOn[0].load());
    // Reading the block also asks for the track's filter to be cleared.
    EXPECT_TRUE (p.trackFilterClearRequest[0].load());
}

TEST_F (TrackReader, PlaybackWindowCases)
{
    // Reversed ends are swapped, and equal ends are pulled apart so that the window never has zero
    // length: 0.999 to 0.999 becomes 0.999 to 1. A `nan` start falls back to 0 without disturbing
    // the end. The last case follows a window of 0 to 0.5 on the same track, so it shows that
    // absent keys reset the window.
    const struct
    {
        const char* attrs;
        float start, end;
    } cases[] = { { "quavStart='0.7' quavEnd='0.3'", 0.3f, 0.7f },
                  { "quavStart='0.999' quavEnd='0.999'", 0.999f, 1.0f },
                  { "quavStart='-2' quavEnd='5'", 0.0f, 1.0f },
                  { "quavStart='nan' quavEnd='0.5'", 0.0f, 0.5f },
                  { "", 0.0f, 1.0f } };
    for (const auto& c : cases)
    {
        loadTrack (juce::String ("index='4' ") + c.attrs);
        EXPECT_FLOAT_EQ (p.getQuavStart (4), c.start) << c.attrs;
        EXPECT_FLOAT_EQ (p.getQuavEnd (4), c.end) << c.attrs;
    }
}

TEST_F (TrackReader, SliceModeTableOnlyWithSliceMap)
{
    // Mode 5 becomes 1, not 2: an unknown mode falls back to the default and is not clamped to the
    // highest one.
    const struct
    {
        const char* attrs;
        int mode;
    } cases[] = { { "sliceMap='1' sliceMode='5'", 1 }, { "sliceMap='1' sliceMode='2'", 2 },
                  { "sliceMap='1' sliceMode='0'", 0 }, { "sliceMap='1'", 1 } };
    for (const auto& c : cases)
    {
        loadTrack (juce::String ("index='0' ") + c.attrs);
        EXPECT_EQ (p.trackSamples[0].sliceMode, c.mode) << c.attrs;
    }
    {
        // Mode 0 differs from both the 2 in the next element and the default 1, so it stays only
        // if the key is ignored without `sliceMap`. The braces release the lock before the next
        // load.
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].sliceMode = 0;
    }
    loadTrack ("index='0' sliceMode='2'");
    EXPECT_EQ (p.trackSamples[0].sliceMode, 0);
}

TEST_F (TrackReader, SliceEditsReplaceStartsOnlyWhenTheCountMatchesAndAllAreNumbers)
{
    const auto wav = writeTestWav (temp, "loop.wav", 8000);
    // Four slices in mode 0 lie evenly, at 0, 0.25, 0.5 and 0.75. A second start of 0.25 below
    // therefore means that the edits were refused.
    const auto base = "index='0' sample='" + wav + "' sliceMap='1' sliceMode='0' sliceCount='4' ";

    // Edited starts are taken as they stand, even outside 0 to 1. In the pitch list a blank entry
    // keeps its place and reads as 0. In `sliceFree` the blank is dropped, 7 is clamped to 1 and
    // the rest is sorted, which gives 0.1, 0.9, 1.
    loadTrack (base + "sliceEdits='0.0,0.3,1.4,-0.2' slicePitch='30,-1,,x' sliceFree='0.9,,0.1,7'");
    auto starts = p.getSliceStarts (0);
    ASSERT_EQ (starts.size(), 4u);
    EXPECT_FLOAT_EQ (starts[2], 1.4f);
    EXPECT_FLOAT_EQ (starts[3], -0.2f);
    EXPECT_TRUE (p.hasEditedSlices (0));
    EXPECT_FLOAT_EQ (p.slicePitch[0].load(), 24.0f);
    EXPECT_FLOAT_EQ (p.slicePitch[1].load(), -1.0f);
    EXPECT_FLOAT_EQ (p.slicePitch[2].load(), 0.0f);
    EXPECT_EQ (p.trackSamples[0].sliceFree, (std::vector<float> { 0.1f, 0.9f, 1.0f }));

    // Three edits for four slices are refused as a whole: the second start is 0.25, not the 0.3 in
    // the list.
    loadTrack (base + "sliceEdits='0.0,0.3,0.6'");
    starts = p.getSliceStarts (0);
    ASSERT_EQ (starts.size(), 4u);
    EXPECT_FLOAT_EQ (starts[1], 0.25f);
    EXPECT_TRUE (p.trackSamples[0].sliceEdits.empty());

    // One entry that is not a number also discards the whole list, including its valid entries.
    loadTrack (base + "sliceEdits='0.0,nan,0.6,0.7'");
    EXPECT_FLOAT_EQ (p.getSliceStarts (0)[1], 0.25f);
    EXPECT_TRUE (p.trackSamples[0].sliceEdits.empty());
}

TEST_F (TrackReader, StepListsAndPairLists)
{
    // Step 20 lies past the two ratchets in the element, so this value has to give way to the
    // default of 1.
    p.ratchets[si (step (0, 20))].store (3);
    // Three formats are read here. `pattern` and `accents` have one character per step, and only
    // "1" turns a step on. Comma lists go by position from step 0. Lists such as `chords` hold
    // step:value pairs, so they can skip steps.
    loadTrack ("index='0' pattern='1x01' ratchets='0,9' sliceAddresses='-7,5000' pitchLocks='30,nan' "
               "probabilities='2' microtiming='-1' chords='3:5,3:7,70:2,x' holds='1:abc,2:70,4:nan,5:1.5' "
               "velocities='6:200' conditions='7:16' accents='0001'");
    // The field is a generic parameter because the step arrays hold different types: flags,
    // integers and floats.
    const auto at = [&] (auto& field, int s) { return field[si (step (0, s))].load(); };
    EXPECT_TRUE (at (p.pattern, 0));
    EXPECT_FALSE (at (p.pattern, 1));
    EXPECT_TRUE (at (p.pattern, 3));
    EXPECT_FALSE (at (p.pattern, 4));
    EXPECT_EQ (at (p.ratchets, 0), 1);
    EXPECT_EQ (at (p.ratchets, 1), 4);
    EXPECT_EQ (at (p.ratchets, 20), 1);
    EXPECT_EQ (at (p.sliceAddresses, 0), -1);
    EXPECT_EQ (at (p.sliceAddresses, 1), 5000);
    EXPECT_FLOAT_EQ (at (p.pitchLocks, 0), 24.0f);
    EXPECT_FLOAT_EQ (at (p.pitchLocks, 1), 0.0f);
    EXPECT_FLOAT_EQ (at (p.probabilities, 0), 1.0f);
    EXPECT_FLOAT_EQ (at (p.microtiming, 0), -0.2f);
    // Of two pairs for one step the later wins, so step 3 holds 7 and not 5.
    EXPECT_EQ (at (p.chords, 3), 7);
    // The stray "x" must be skipped. Read as a number it would be 0 and could write to step 0.
    EXPECT_EQ (at (p.chords, 0), 0);
    // A pair with a valid step but an unreadable value gives a hold of 0, as `nan` does at step 4,
    // while 70 at step 2 is clamped to 64.
    EXPECT_FLOAT_EQ (at (p.holds, 1), 0.0f);
    EXPECT_FLOAT_EQ (at (p.holds, 2), 64.0f);
    EXPECT_FLOAT_EQ (at (p.holds, 4), 0.0f);
    EXPECT_FLOAT_EQ (at (p.holds, 5), 1.5f);
    EXPECT_EQ (at (p.velocities, 6), 127);
    EXPECT_EQ (at (p.conditions, 7), 15);
    EXPECT_TRUE (at (p.accents, 3));
    EXPECT_FALSE (at (p.accents, 0));
}

TEST_F (TrackReader, LocksGoThroughTheLockSetter)
{
    // Each entry is step:parameter:value. The second entry for step 3 and parameter 5 overwrites
    // the first in the same slot, and parameter 63 is not taken, so slot 1 of that step stays
    // empty. A `nan` for parameter 0 ends as 1, and -9 for parameter 1 is clamped to -1.
    loadTrack ("index='0' locks='3:5:800;3:5:900;3:63:1;64:5:1;4:0:nan;x;5:1:-9'");
    EXPECT_EQ (p.getStepLockSlot (0, 3, 0).param, tpCutoff);
    EXPECT_FLOAT_EQ (p.getStepLockSlot (0, 3, 0).value, 900.0f);
    EXPECT_EQ (p.getStepLockSlot (0, 3, 1).param, -1);
    EXPECT_FLOAT_EQ (p.getStepLockSlot (0, 4, 0).value, 1.0f);
    EXPECT_FLOAT_EQ (p.getStepLockSlot (0, 5, 0).value, -1.0f);
}

TEST_F (TrackReader, OlderModChildIsReadOnlyWithoutAnLfoChild)
{
    // The older child is converted, not copied: shape 6 becomes wave 5, destination 2 becomes the
    // resonance parameter and depth 0.5 becomes 0.2.
    loadTrack ("index='0'", "<MOD index='0' shape='6' destination='2' depth='0.5'/>");
    auto lfo = p.getLfoSettings (0, 0);
    EXPECT_EQ (lfo.wave, 5);
    EXPECT_EQ (lfo.trig, 3);
    EXPECT_EQ (lfo.param[0], tpReso);
    EXPECT_FLOAT_EQ (lfo.depth[0], 0.2f);

    // With an LFO child present the MOD child is ignored altogether. The parameter is -1 because
    // the LFO names none, which shows that the two are not merged.
    loadTrack ("index='0'", "<MOD index='0' shape='6' destination='2' depth='0.5'/><LFO index='0' wave='2'/>");
    lfo = p.getLfoSettings (0, 0);
    EXPECT_EQ (lfo.wave, 2);
    EXPECT_EQ (lfo.param[0], -1);
}

TEST_F (TrackReader, MissingSampleIsKeptAndWrittenBackUnchanged)
{
    // The path must survive as text, character for character. A project saved on a machine without
    // the file then still points to it when it is opened where the file exists.
    const juce::String stored = "C:\\Users\\someone\\Samples\\Kick 01.wav";
    loadTrack ("index='6' sample='" + stored + "'");
    EXPECT_FALSE (p.hasTrackSample (6));
    EXPECT_EQ (p.missingSamplePath[6], stored);
    const auto xml = xmlOf (p);
    const juce::XmlElement* track = nullptr;
    for (const auto* c : xml->getChildIterator())
        if (c->getStringAttribute ("index") == "6")
            track = c;
    ASSERT_NE (track, nullptr);
    EXPECT_EQ (track->getStringAttribute ("sample"), stored);

    // A later load that finds the sample clears the mark.
    const auto wav = writeTestWav (temp, "found.wav");
    loadTrack ("index='6' sample='" + wav + "'");
    EXPECT_TRUE (p.hasTrackSample (6));
    EXPECT_TRUE (p.missingSamplePath[6].isEmpty());
}

TEST_F (TrackReader, ReuseLoadedSamplesKeepsAudioWithoutTouchingTheFile)
{
    const auto wav = writeTestWav (temp, "Kick.wav", 3000);
    loadTrack ("index='0' sample='" + wav + "'");
    ASSERT_EQ (p.getTrackSampleFrames (0), 3000);
    const uint64_t generation = p.trackSamples[0].audioGeneration;
    // With the file gone, the next load can find its 3000 frames only in memory.
    ASSERT_TRUE (juce::File (wav).deleteFile());

    p.reuseLoadedSamples.store (true);
    loadTrack ("index='0' sample='" + wav + "'");
    EXPECT_EQ (p.getTrackSampleFrames (0), 3000);
    // An unchanged generation shows that the audio was kept and not loaded anew with the same
    // length.
    EXPECT_EQ (p.trackSamples[0].audioGeneration, generation);

    // Another letter case is another path: the track lets go and looks for the file.
    const auto other = juce::File (wav).getSiblingFile ("KICK.wav").getFullPathName();
    loadTrack ("index='0' sample='" + other + "'");
    EXPECT_EQ (p.getTrackSampleFrames (0), 0);
    EXPECT_EQ (p.missingSamplePath[0], other);

    // Without the flag the same path is loaded again.
    p.reuseLoadedSamples.store (false);
    // The new file is 1000 frames long, so its length tells it apart from the 3000 frames held
    // earlier.
    writeTestWav (temp, "Kick.wav", 1000);
    loadTrack ("index='0' sample='" + wav + "'");
    EXPECT_EQ (p.getTrackSampleFrames (0), 1000);
}

TEST_F (TrackReader, LiveModeIsSwitchedOnAfterTheSampleLoads)
{
    const auto wav = writeTestWav (temp, "pad.wav", 2500);
    // `liveMode` stands before `sample` in the element, yet the kept audio must cover all 2500
    // frames. Switched on in the order of the text, the mode would find no audio to keep.
    loadTrack ("index='3' liveMode='2' sample='" + wav + "'");
    EXPECT_EQ (p.liveMode[3].load(), 2);
    // `trackSamples` is read under its lock, which is taken only once the load has returned.
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.trackSamples[3].keptAudio.getNumSamples(), 2500);
}
