// Guards the control-surface map and the MIDI learn table: each template must put every
// fader, knob and button of the taught layout on its action, controls outside 0..127 must
// be left out rather than wrap onto other controllers, and forgetting or relearning a link
// must remove exactly the links of that target and scope.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Channels are given as 1 to 16 here, while the table index counts them from 0. The result is the
// packed action code, with 0 for a controller that has no action.
int entry (const QUAVAudioProcessor& p, int channel, int number)
{
    return p.controllerMap[static_cast<size_t> (midiTableIndex (channel - 1, number))].load();
}

// The count covers the whole table, all channels included, so a control that landed in a wrong
// place still changes the total even when no test looks at that place.
int usedEntries (const QUAVAudioProcessor& p)
{
    int n = 0;
    for (const auto& e : p.controllerMap)
        n += e.load() != 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (ControllerMap, PowerOnIsTheMixTemplateOnTheSurfaceLayout)
{
    QUAVAudioProcessor p;
    // No template has been built by the test yet, so this and the checks below see what the
    // constructor leaves.
    EXPECT_EQ (p.controllerTemplate.load(), 1);
    struct Case
    {
        int number;
        int code;
    };
    // The cases take ends of the rows: faders from 5 to 12, knobs from 13 to 36, buttons from 37
    // to 52, then four single buttons. Tracks in the codes count from 1. Numbers 4 and 57 lie just
    // outside the layout and must stay empty.
    const Case cases[] = {
        { 5, controllerCode (caTrackParam, 1, tpVolume) },  { 12, controllerCode (caTrackParam, 8, tpVolume) },
        { 13, controllerCode (caTrackParam, 1, tpPan) },    { 21, controllerCode (caTrackParam, 1, tpSendEcho) },
        { 36, controllerCode (caTrackParam, 8, tpSendSpace) }, { 37, controllerCode (caSolo, 1, 0) },
        { 45, controllerCode (caMute, 1, 0) },              { 52, controllerCode (caMute, 8, 0) },
        { 53, controllerCode (caBank, 1, 0) },              { 54, controllerCode (caTransport, 1, 0) },
        { 55, controllerCode (caRec, 1, 0) },               { 56, controllerCode (caNextTemplate, 1, 0) },
        { 4, 0 },                                           { 57, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (entry (p, 1, c.number), c.code) << "CC " << c.number;
    // Numbers 5 to 56 are 52 controllers: 8 faders, 24 knobs, 16 row buttons and 4 single buttons.
    // An extra entry on another channel would raise the total.
    EXPECT_EQ (usedEntries (p), 52);
    EXPECT_EQ (entry (p, 2, 5), 0);
}

TEST (ControllerMap, SoundAndFxTemplatesActOnTheSelectedTrackAndTheMaster)
{
    QUAVAudioProcessor p;
    // The counter is read first because the constructor may already have raised it. What matters
    // is that one build adds exactly one.
    const int before = p.controllerMapCounter.load();
    p.buildControllerMap (2);
    EXPECT_EQ (p.controllerMapCounter.load(), before + 1);
    EXPECT_EQ (p.controllerTemplate.load(), 2);
    EXPECT_EQ (entry (p, 1, 37), controllerCode (caSelectTrack, 1, 0));
    // Track 0 in a code stands for the selected track, while 1 to 8 name fixed tracks. The faders
    // keep their fixed tracks in this template, as the check of number 5 shows.
    EXPECT_EQ (entry (p, 1, 13), controllerCode (caTrackParam, 0, tpPitch));
    EXPECT_EQ (entry (p, 1, 20), controllerCode (caTrackParam, 0, tpAmpRelease));
    EXPECT_EQ (entry (p, 1, 28), controllerCode (caTrackParam, 0, tpSampleGain));
    EXPECT_EQ (entry (p, 1, 29), controllerCode (caTrackParam, 0, tpFx1A));
    EXPECT_EQ (entry (p, 1, 5), controllerCode (caTrackParam, 1, tpVolume));

    // A number above the last template is held to 3, so 7 builds the effects template. Below zero
    // the same rule gives 0, checked at the end with -4.
    p.buildControllerMap (7);
    EXPECT_EQ (p.controllerTemplate.load(), 3);
    EXPECT_EQ (entry (p, 1, 13), controllerCode (caGlobalParam, 0, gpEchoTime));
    EXPECT_EQ (entry (p, 1, 20), controllerCode (caGlobalParam, 0, gpSpaceDamp));
    EXPECT_EQ (entry (p, 1, 26), controllerCode (caGlobalParam, 0, gpMasterVolume));
    // From here the samples switch from global parameters to the selected track, so 26 and 27 pin
    // both sides of that border.
    EXPECT_EQ (entry (p, 1, 27), controllerCode (caTrackParam, 0, tpSendEcho));
    EXPECT_EQ (entry (p, 1, 35), controllerCode (caTrackParam, 0, tpPan));
    EXPECT_EQ (entry (p, 1, 36), controllerCode (caTrackParam, 0, tpSampleGain));
    EXPECT_EQ (entry (p, 1, 37), controllerCode (caSelectTrack, 1, 0));

    // Template 0 must also remove what template 3 put in the table, so a build has to clear old
    // entries and not just write new ones.
    p.buildControllerMap (0);
    EXPECT_EQ (usedEntries (p), 0);
    EXPECT_EQ (p.controllerTemplate.load(), 0);
    p.buildControllerMap (-4);
    EXPECT_EQ (usedEntries (p), 0);
    EXPECT_EQ (p.controllerTemplate.load(), 0);
}

TEST (ControllerMap, ControlsOutsideTheControllerRangeAreLeftOut)
{
    QUAVAudioProcessor p;
    // A layout entry holds the row's channel and its first number, so the faders now cover 100 to
    // 107.
    p.controllerLayout[crFaders] = { 1, 100 };
    p.buildControllerMap (1);
    EXPECT_EQ (entry (p, 1, 100), controllerCode (caTrackParam, 1, tpVolume));
    EXPECT_EQ (entry (p, 1, 107), controllerCode (caTrackParam, 8, tpVolume));
    // The single buttons move with the fader row: by default caBank sits at 53, which is 48 above
    // the first fader at 5. From 100 that gives 148 to 151, past the last number, so none of the
    // four actions may turn up anywhere on this channel.
    for (int n = 0; n < kMidiNumbers; ++n)
    {
        const int action = controllerAction (entry (p, 1, n));
        EXPECT_TRUE (action != caBank && action != caTransport && action != caRec && action != caNextTemplate) << n;
    }

    p.controllerLayout[crFaders] = { 1, 124 }; // faders 124..127 fit, 128..131 do not
    p.buildControllerMap (1);
    EXPECT_EQ (entry (p, 1, 127), controllerCode (caTrackParam, 4, tpVolume));
    EXPECT_EQ (entry (p, 1, 124), controllerCode (caTrackParam, 1, tpVolume));
    // The fifth fader would be number 128, which becomes 0 if it wraps, so an entry here would
    // mean a lost range check.
    EXPECT_EQ (entry (p, 1, 0), 0);
}

TEST (ControllerMap, RowChannelsAreHeldToOneToSixteen)
{
    QUAVAudioProcessor p;
    // Channels are held to the nearest end, 0 to 1 and 20 to 16. Wrapping would have put 20 on
    // channel 4 instead.
    p.controllerLayout[crFaders] = { 0, 5 };
    p.controllerLayout[crTopKnobs] = { 20, 13 };
    p.buildControllerMap (1);
    EXPECT_EQ (entry (p, 1, 5), controllerCode (caTrackParam, 1, tpVolume));
    EXPECT_EQ (entry (p, 16, 13), controllerCode (caTrackParam, 1, tpPan));
    // The power-on map had the pan knob here. The empty entry shows that the row moved to its new
    // channel and left no copy behind.
    EXPECT_EQ (entry (p, 1, 13), 0);
}

TEST (ControllerMap, KnobRowsWinOverFadersAndButtonsOnTheSameNumbers)
{
    QUAVAudioProcessor p;
    // Together with the top knobs, which keep their default start at 13, three rows now claim 13
    // to 20. Pan must win over volume and mute at both ends of the range.
    p.controllerLayout[crFaders] = { 1, 13 };
    p.controllerLayout[crBottomButtons] = { 1, 13 };
    p.buildControllerMap (1);
    EXPECT_EQ (entry (p, 1, 13), controllerCode (caTrackParam, 1, tpPan));
    EXPECT_EQ (entry (p, 1, 20), controllerCode (caTrackParam, 8, tpPan));
}

TEST (MidiLearnTable, ForgetRemovesTheLinksOfOneTargetAndScope)
{
    QUAVAudioProcessor p;
    // The links are written straight into the table, so this test covers forgetting without
    // depending on the learning code.
    auto put = [&p] (int number, int code) { p.midiLearn[static_cast<size_t> (midiTableIndex (0, number))].store (code); };
    auto at = [&p] (int number) { return p.midiLearn[static_cast<size_t> (midiTableIndex (0, number))].load(); };
    const int followCutoff = learnCode (lsSelectedTrack, 0, tpCutoff);
    // The track in a code is one more than the track passed to forgetMidiLearn: 4 here matches the
    // call with 3 below, and 6 would match a call with 5.
    const int track3Cutoff = learnCode (lsFixedTrack, 4, tpCutoff);
    const int track5Cutoff = learnCode (lsFixedTrack, 6, tpCutoff);
    // The equal target number checks that forgetting compares the scope too. By number alone, a
    // cutoff link and this one could not be told apart.
    const int globalSpaceSize = learnCode (lsGlobal, 0, gpSpaceSize); // target 5 as well
    const int followPan = learnCode (lsSelectedTrack, 0, tpPan);

    // Each forget call empties some entries, so the table is filled again before the next case.
    auto fill = [&] {
        put (1, followCutoff);
        put (2, track3Cutoff);
        put (3, track5Cutoff);
        put (4, globalSpaceSize);
        put (5, followPan);
    };

    fill();
    // Track -1 clears the target for the selected track and for every fixed track in the table,
    // but not the global link or another target.
    p.forgetMidiLearn (-1, tpCutoff);
    EXPECT_EQ (at (1), 0);
    EXPECT_EQ (at (2), 0);
    EXPECT_EQ (at (3), 0);
    EXPECT_EQ (at (4), globalSpaceSize);
    EXPECT_EQ (at (5), followPan);

    fill();
    // Track -2 means the global scope, so the link for the selected track survives.
    p.forgetMidiLearn (-2, 5);
    EXPECT_EQ (at (4), 0);
    EXPECT_EQ (at (1), followCutoff);

    fill();
    // A fixed track clears its own link and the one that follows the selection, since both can
    // move that track's cutoff. The link of the other fixed track stays.
    p.forgetMidiLearn (3, tpCutoff);
    EXPECT_EQ (at (1), 0);
    EXPECT_EQ (at (2), 0);
    EXPECT_EQ (at (3), track5Cutoff);
    EXPECT_EQ (at (4), globalSpaceSize);
}

TEST (MidiLearnTable, LearningLinksOneControllerPerTargetAndScope)
{
    QUAVAudioProcessor p;
    // learnControllerLink reads the track and the target from these fields, so both must be set
    // before the call. Track -1 asks for a link that follows the selected track.
    p.learnTrack.store (-1);
    p.learnTarget.store (tpCutoff);
    p.learnControllerLink (0, 21);
    const int code = learnCode (lsSelectedTrack, 0, tpCutoff);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 21))].load(), code);
    // After the first link, slot 0 holds 1 and slot 1 holds 21, the controller just learned. Slots
    // 2 and 3 repeat the track and target that were asked for.
    EXPECT_EQ (p.learnResult[0].load(), 1);
    EXPECT_EQ (p.learnResult[1].load(), 21);
    EXPECT_EQ (p.learnResult[2].load(), -1);
    EXPECT_EQ (p.learnResult[3].load(), tpCutoff);

    // The target is not stored again, so it has to stay armed after a link is made. The new
    // controller takes the link over and the old entry at 21 is cleared.
    p.learnControllerLink (0, 20);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 21))].load(), 0);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 20))].load(), code);

    // Another scope of the same target keeps its own link.
    p.learnTrack.store (6);
    // The channel counts from 0 here. Track 6 is stored as 7 in the code, and the same number 20
    // on the first channel is a separate entry.
    p.learnControllerLink (3, 20);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 20))].load(), code);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (3, 20))].load(), learnCode (lsFixedTrack, 7, tpCutoff));

    // A controller holds one link: relearning it replaces the link.
    p.learnTrack.store (-2);
    // Track -2 makes the target a global parameter. The cutoff link that number 20 held is
    // overwritten, not kept beside the new one.
    p.learnTarget.store (gpEchoTime);
    p.learnControllerLink (0, 20);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 20))].load(), learnCode (lsGlobal, 0, gpEchoTime));

    // No target, or a message outside the table: nothing.
    p.learnTarget.store (-1);
    // Number 90 has had no link so far, so a write without a target would show. Channel 16 and
    // number 128 are the first values past the zero-based ranges 0 to 15 and 0 to 127.
    p.learnControllerLink (0, 90);
    p.learnControllerLink (16, 1);
    p.learnControllerLink (0, 128);
    EXPECT_EQ (p.midiLearn[static_cast<size_t> (midiTableIndex (0, 90))].load(), 0);
}
