// Guards how a MIDI learn link is found and named: a link of another track or scope taken
// for the control's own, a later link shown before the first one in the table, the wrong
// channel or controller read from the index, and target names taken from the wrong table.
#include "editor/learn/MidiLearnLinks.h"
#include "processor/PluginProcessor.h"
#include "processor/host/ControllerMap.h"

#include <gtest/gtest.h>

using namespace quav;

TEST (MidiLearnNames, TargetsAreNamedFromTheirOwnTable)
{
    struct Case
    {
        int scope, id;
        juce::String name;
    };
    const Case cases[] = {
        { 3, tpCutoff, trackParamRanges[tpCutoff].name },
        { -1, tpCutoff, trackParamRanges[tpCutoff].name },
        { -2, 5, globalParamRanges[5].name },
        { -2, 99, globalParamRanges[kNumGlobalParams - 1].name },
        { 0, -4, trackParamRanges[0].name },
        { 7, 240, trackParamRanges[kNumTrackParams - 1].name },
        { -1, 250, "VOLUME" },
        { -2, 251, "PAN" },
        { 0, 200, "MUTE" },
        { -2, 227, "MASTER EQ ON" },
        { 4, 218, "SWITCH" },
        { -2, 228, "MASTER BUS ON" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (learn::controlDisplayName (c.scope, c.id), c.name) << c.scope << " " << c.id;
}

TEST (MidiLearnNames, TheFirstLinkOfTheScopeIsFoundAndNamedByItsIndex)
{
    QUAVAudioProcessor p;
    const auto put = [&p] (int channel, int number, int code)
    { p.midiLearn[(size_t)midiTableIndex (channel - 1, number)].store (code); };
    put (16, 127, learnCode (lsFixedTrack, 4, tpReso)); // track 3, last index
    put (3, 14, learnCode (lsSelectedTrack, 0, tpReso));
    put (2, 20, learnCode (lsFixedTrack, 3, tpReso)); // track 2, scanned first
    put (1, 1, learnCode (lsGlobal, 0, tpReso));

    struct Case
    {
        int scope;
        juce::String mark;
    };
    const Case cases[] = {
        { 2, "CC 20 / ch 2" },
        { 3, "CC 14 / ch 3 (follows the selected track)" },
        { 9, "CC 14 / ch 3 (follows the selected track)" },
        { -2, "CC 1 / ch 1" },
    };
    for (const auto& c : cases)
    {
        const auto link = learn::findLink (p, c.scope, tpReso);
        ASSERT_TRUE (link.has_value()) << c.scope;
        EXPECT_EQ (learn::linkMarkText (*link), c.mark) << c.scope;
    }
    EXPECT_FALSE (learn::findLink (p, 2, tpCutoff).has_value()) << "another id is no link";

    p.midiLearn[(size_t)midiTableIndex (2, 14)].store (0);
    const auto fixed = learn::findLink (p, 3, tpReso);
    ASSERT_TRUE (fixed.has_value());
    EXPECT_EQ (fixed->channel(), 16);
    EXPECT_EQ (fixed->controller(), 127);
    EXPECT_EQ (fixed->fixedTrack(), 3);
}
