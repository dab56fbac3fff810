// Guards the state reader: a save → load → save that does not give the same bytes (lost or
// altered data), defaults and clamps that differ from the tables, older forms not read, a
// refused blob that still changes something, non-finite numbers reaching the sound, samples
// reloaded when they should be reused (or the other way round), missing samples not
// written back, and the song, scenes and pool read against their rules.
#include "StateTestFixtures.h"

#include "state/StateReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
// Gives each test its own processor and folder. temp is declared before p, so it is destroyed
// after p and the sample files outlive the processor that loaded them.
struct StateReader : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;

    // A state root of the current form with the given children and root attributes.
    static std::unique_ptr<juce::XmlElement> root (const juce::String& inner = {}, const juce::String& attrs = {})
    {
        return parse ("<QUAV_SAMPLER_STATE " + attrs + ">" + inner + "</QUAV_SAMPLER_STATE>");
    }

    // root's result is dereferenced unchecked, so inner and attrs must form well-formed XML.
    // Single quotes around attribute values avoid escapes in the C++ strings.
    void loadText (const juce::String& inner, const juce::String& attrs = {}) { load (p, *root (inner, attrs)); }

    float param (int t, int row) const { return p.getTrackParam (t, row); }
};

} // namespace

//==============================================================================
TEST_F (StateReader, RoundTripGivesIdenticalBytes)
{
    fillBusyState (p, temp);
    const auto first = blobOf (p);

    QUAVAudioProcessor fresh;
    load (fresh, first);
    const auto second = blobOf (fresh);
    // Stops here on a size mismatch; otherwise the byte comparison follows, and its message is cut
    // to 2000 characters to keep a failure readable.
    ASSERT_EQ (first.getSize(), second.getSize());
    EXPECT_TRUE (first == second) << xmlOf (fresh)->toString().substring (0, 2000);

    // And a second generation stays identical as well.
    QUAVAudioProcessor third;
    load (third, second);
    EXPECT_TRUE (blobOf (third) == first);
}

TEST_F (StateReader, RoundTripRestoresTheFieldsThemselves)
{
    // Complements the byte comparison: a field that the writer leaves out and the reader ignores
    // would still give identical blobs, so values are checked one by one here.
    fillBusyState (p, temp);
    QUAVAudioProcessor fresh;
    load (fresh, blobOf (p));

    EXPECT_DOUBLE_EQ (fresh.standaloneBpm.load(), 133.5);
    EXPECT_EQ (fresh.midiLearn[130].load(), 0x0102);
    EXPECT_EQ (fresh.getFxSettings(), p.getFxSettings());
    EXPECT_EQ (fresh.globalLaneParam[3].load(), 13);
    EXPECT_EQ (fresh.globalLaneLength[3].load(), 24);
    // The mask has one bit per parameter, not per lane: lane 3 is bound to parameter 13, so bit 13
    // must be set.
    EXPECT_NE (fresh.globalLaneMask.load() & (uint64_t { 1 } << 13), 0u);
    // Compares the whole mask, so a stray bit for another parameter fails too.
    EXPECT_EQ (fresh.trackLaneMask[4].load(), uint64_t { 1 } << tpPan);
    EXPECT_EQ (fresh.getTrackSampleFrames (0), 4410);
    EXPECT_EQ (fresh.getTrackSampleFrames (1), 8820);
    EXPECT_EQ (fresh.getMissingSampleName (2), "missing.wav");
    // Hand-placed slices are stored with six decimals.
    const auto starts = fresh.getSliceStarts (1);
    const auto original = p.getSliceStarts (1);
    ASSERT_EQ (starts.size(), original.size());
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR (starts[i], original[i], 1.0e-6f);
    EXPECT_NEAR (starts[2], 0.55f, 1.0e-6f);
    EXPECT_NE (fresh.getPoolSample (7), nullptr);
    EXPECT_EQ (fresh.getPoolSample (2), nullptr);
    EXPECT_EQ (fresh.getTrackRole (9), "role 9");
    EXPECT_EQ (fresh.getLfoSettings (6, 1), p.getLfoSettings (6, 1));
    EXPECT_TRUE (fresh.scenes[1].used);
    EXPECT_FALSE (fresh.scenes[2].used);
    EXPECT_EQ (fresh.songEntryCount.load(), 3);
    {
        // The lock is held while warpBeatsSample is read; the entry must name the same path as the
        // sample that track 0 now holds.
        const juce::ScopedLock lock (fresh.warpLock);
        EXPECT_EQ (fresh.warpBeatsSample[0], fresh.getTrackSamplePath (0));
    }
}

//==============================================================================
TEST_F (StateReader, RefusedBlobChangesNothingNotEvenTheSongTake)
{
    fillBusyState (p, temp);
    {
        // The take and the recording flag are set together under songRecordLock, so that the
        // refused loads below have something to lose.
        const juce::ScopedLock lock (p.songRecordLock);
        p.songTake.push_back ({ 2, 16.0 });
        p.songRecording.store (true);
    }
    p.xyPads[3].engaged = true;
    // Taken after the setup above, so it is the exact state that each refused load must leave
    // behind.
    const auto before = blobOf (p);
    const int generation = p.loadGeneration.load();

    // The sizes count the characters without the closing null. The three blocks cover different
    // refusals: plain text, the right root name as bare XML text, and a blob made by blobOf around
    // the wrong root name.
    const juce::MemoryBlock junk ("not a state", 11);
    const juce::MemoryBlock plainXml ("<QUAV_SAMPLER_STATE/>", 21);
    const auto otherRoot = blobOf (*parse ("<OTHER_STATE><TRACK index=\"0\"/></OTHER_STATE>"));
    for (const auto* block : { &junk, &plainXml, &otherRoot })
    {
        load (p, *block);
        EXPECT_TRUE (blobOf (p) == before);
    }
    p.setStateInformation (nullptr, 0);
    // The first three bytes of a valid blob stand for a cut-off one.
    p.setStateInformation (before.getData(), 3);

    EXPECT_TRUE (blobOf (p) == before);
    // The counter, recording flag, take and pad are checked directly, so a change that the blob
    // does not show is still caught.
    EXPECT_EQ (p.loadGeneration.load(), generation);
    EXPECT_TRUE (p.songRecording.load());
    EXPECT_EQ (p.songTake.size(), 1u);
    EXPECT_TRUE (p.xyPads[3].engaged);
}

TEST_F (StateReader, AcceptedLoadEndsSongRecAndReleasesPadsAndCounts)
{
    {
        const juce::ScopedLock lock (p.songRecordLock);
        p.songTake.push_back ({ 2, 16.0 });
        p.songRecording.store (true);
    }
    p.xyPads[3].engaged = true;
    const int generation = p.loadGeneration.load();
    const int changes = p.stateChangeCounter.load();

    // The lower-case child name is accepted as well, and this small state is enough to count as a
    // full load: both counters below rise by exactly one.
    loadText ("<track index='0'/>", {});
    EXPECT_FALSE (p.songRecording.load());
    EXPECT_TRUE (p.songTake.empty());
    EXPECT_EQ (p.songEntryCount.load(), 0);
    EXPECT_FALSE (p.xyPads[3].engaged);
    EXPECT_EQ (p.loadGeneration.load(), generation + 1);
    EXPECT_EQ (p.stateChangeCounter.load(), changes + 1);
}

TEST_F (StateReader, LowerCaseRootIsRead)
{
    load (p, *parse ("<quav_sampler_state sequencerTrack='7'><TRACK index='0'/></quav_sampler_state>"));
    EXPECT_EQ (p.sequencerTrack.load(), 7);
}

TEST_F (StateReader, HostParametersReportTheLoadedValues)
{
    fillBusyState (p, temp);
    QUAVAudioProcessor fresh;
    // Set beforehand so that the check below proves the load clears pending, rather than finding
    // it false from the start.
    fresh.hostParameters[0]->pending.store (true);
    load (fresh, blobOf (p));
    for (auto* hp : fresh.hostParameters)
    {
        // The expected value comes from the loaded processor itself, by track and row or by row
        // alone, and is then normalised as the host sees it.
        const float v = hp->isTrackParameter() ? fresh.getTrackParam (hp->track, hp->row) : fresh.getGlobalParam (hp->row);
        EXPECT_NEAR (hp->value.load(), normaliseParameterValue (*hp, v), 1.0e-6f) << hp->paramID;
        EXPECT_FALSE (hp->pending.load());
    }
}

//==============================================================================
TEST_F (StateReader, OldestFormLoadsOnlyItsSamples)
{
    const auto kick = writeTestWav (temp, "kick.wav");
    const auto snare = writeTestWav (temp, "snare.wav", 2000);
    // These settings are absent from the old form. The learn entry, scene and global lane must
    // survive the load, while track 6's live mode must go back to 0.
    p.midiLearn[5].store (9);
    p.scenes[4].used = true;
    p.globalLaneParam[1].store (2);
    p.setTrackLiveMode (6, 1);
    const int generation = p.loadGeneration.load();

    // There are no child elements, only sample attributes whose number is the track. The path for
    // track 5 does not exist, and the other two must load all the same.
    auto xml = root ({}, "sample0=\"" + kick + "\" sample3=\"" + snare + "\" sample5=\"/no/such.wav\"");
    load (p, *xml);
    EXPECT_EQ (p.getTrackSampleFrames (0), 4410);
    EXPECT_EQ (p.getTrackSampleFrames (3), 2000);
    EXPECT_EQ (p.midiLearn[5].load(), 9);
    EXPECT_TRUE (p.scenes[4].used);
    EXPECT_EQ (p.globalLaneParam[1].load(), 2);
    EXPECT_EQ (p.liveMode[6].load(), 0);
    // Unlike a load with track elements, this form leaves the generation counter as it was.
    EXPECT_EQ (p.loadGeneration.load(), generation);
}

TEST_F (StateReader, StandaloneTempoDefaultsAndClamps)
{
    // Numbers are clamped to the limits, so 500 gives 300, and text without a number ends at the
    // lower limit of 30. A missing, NaN or infinite value takes the default 120 instead of a
    // limit.
    const struct
    {
        const char* attrs;
        double expected;
    } cases[] = { { "standaloneBpm='500'", 300.0 }, { "standaloneBpm='x'", 30.0 },   { "", 120.0 },
                  { "standaloneBpm='95.5'", 95.5 },  { "standaloneBpm='nan'", 120.0 }, { "standaloneBpm='-inf'", 120.0 } };
    for (const auto& c : cases)
    {
        // 77 is none of the expected results, so a load that leaves the tempo untouched fails in
        // each case.
        p.standaloneBpm.store (77.0);
        loadText ("<TRACK index='0'/>", c.attrs);
        EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), c.expected) << c.attrs;
    }
}

TEST_F (StateReader, RootKeysClampAndMidiLearnKeepsOnlyValidEntries)
{
    p.midiLearn[99].store (4);
    // 12 is clamped to 8, -3 to 0 and 2 to 1. Of the learn entries only 5:12 stays; the others
    // leave zeros, and so does the old entry at 99, because the table is replaced and not merged.
    loadText ("<TRACK index='0'/>",
              "midiOutDevice='12' sequencerTrack='-3' quantize='2' midiLearn='5:12;2048:3;7:0;x;;'");
    EXPECT_EQ (p.midiOutDevice.load(), 8);
    EXPECT_EQ (p.sequencerTrack.load(), 0);
    EXPECT_FLOAT_EQ (p.quantize.load(), 1.0f);
    for (int i = 0; i < kLearnTableSize; ++i)
        EXPECT_EQ (p.midiLearn[si (i)].load(), i == 5 ? 12 : 0) << i;
}

TEST_F (StateReader, MasterSectionAndGlobalLanes)
{
    // Builds one entry as lane:param:length:blob; with 0.5 in the first cell and zeros in the
    // rest, without checking ranges, so bad entries can be made too.
    const auto lane = [] (int l, int param, int length)
    {
        state::LaneCells cells {};
        cells[0] = 0.5f;
        return juce::String (l) + ":" + juce::String (param) + ":" + juce::String (length) + ":"
               + state::encodeLaneBlob (cells) + ";";
    };

    // Without FX: the record's defaults, and global lanes of the previous project go.
    p.globalLaneParam[1].store (2);
    p.echoLevel.store (0.1f);
    loadText ("<TRACK index='0'/>");
    EXPECT_EQ (p.getFxSettings(), FxSettings {});
    EXPECT_EQ (p.globalLaneParam[1].load(), -1);

    // Bad entries are skipped, good ones applied with their length clamped.
    const auto trace = lane (2, 5, 99) + "1:4:16;" + lane (16, 1, 8) + lane (3, 39, 8) + lane (-1, 2, 8)
                       + lane (4, 38, 0);
    // moduleOn has only two characters, so the third module keeps its default, on. The NaN in
    // masterEq2 gives way to 400.
    loadText ("<FX echoLevel='0.3' moduleOn='10' masterEq2='nan' globalTrace='" + trace + "'/><TRACK index='0'/>");
    EXPECT_FLOAT_EQ (p.echoLevel.load(), 0.3f);
    EXPECT_TRUE (p.masterModuleOn[0].load());
    EXPECT_FALSE (p.masterModuleOn[1].load());
    EXPECT_TRUE (p.masterModuleOn[2].load());
    EXPECT_FLOAT_EQ (p.masterEq[2].load(), 400.0f);
    for (int l = 0; l < kNumLanes; ++l)
    {
        const int expected = l == 2 ? 5 : (l == 4 ? 38 : -1);
        EXPECT_EQ (p.globalLaneParam[si (l)].load(), expected) << l;
    }
    EXPECT_EQ (p.globalLaneLength[2].load(), 64);
    EXPECT_EQ (p.globalLaneLength[4].load(), 1);
    // Values lie in one flat array, lane after lane, so 2 * kLaneCells is the first cell of lane
    // 2.
    EXPECT_FLOAT_EQ (p.globalLaneValues[si (2 * kLaneCells)].load(), 0.5f);

    // An empty FX element unbinds every lane.
    loadText ("<FX/><TRACK index='0'/>");
    for (int l = 0; l < kNumLanes; ++l)
        EXPECT_EQ (p.globalLaneParam[si (l)].load(), -1);
    EXPECT_EQ (p.globalLaneMask.load(), 0u);
}

TEST_F (StateReader, NonFiniteLaneCellsTakeTheRowDefault)
{
    // Two non-finite cells stand beside a finite one, to show that the replacement works per cell
    // and does not drop the lane.
    state::LaneCells cells {};
    cells[0] = std::numeric_limits<float>::quiet_NaN();
    cells[1] = std::numeric_limits<float>::infinity();
    cells[2] = 0.25f;
    const auto blob = state::encodeLaneBlob (cells);
    loadText ("<FX globalTrace='0:13:16:" + blob + ";'/><TRACK index='1' trace='0:0:" + blob + ";'/>");
    // Track values are ordered by track, lane and cell, so this index is track 1, lane 0, cell 0.
    // The default of row 0 is 1.
    EXPECT_FLOAT_EQ (p.laneValues[si (1 * kNumLanes * kLaneCells)].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.laneValues[si (1 * kNumLanes * kLaneCells + 1)].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.laneValues[si (1 * kNumLanes * kLaneCells + 2)].load(), 0.25f);
    EXPECT_FLOAT_EQ (p.globalLaneValues[0].load(), globalParamRanges[13].powerOn);
    EXPECT_FLOAT_EQ (p.globalLaneValues[1].load(), globalParamRanges[13].powerOn);
    // The lane stays bound despite its bad cells: parameter 0 is bit 0, which makes the mask 1.
    EXPECT_EQ (p.trackLaneMask[1].load(), 1u);
}
