/*
 * Fills the table that gives each incoming controller number its action, keeps the table of
 * learned links, and turns controller positions into parameter values. A rebuild empties the
 * surface map, then combines the taught row layout with the chosen template's assignments into
 * packed codes. Learned links live in a table of their own, which a rebuild leaves alone. Both
 * tables hold atomic ints in which 0 means that nothing is assigned, and both use the same channel
 * and number index.
 */
#include "processor/host/ControllerMap.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

namespace
{
// Holds no track slot: buildControllerMap packs these with slot 0, so the track knobs follow the
// selected track.
struct KnobAssignment
{
    int action;
    // A TrackParam or a GlobalParam row, depending on action.
    int param;
};

using KnobRow = std::array<KnobAssignment, kControlsPerRow>;

constexpr KnobAssignment tk (int row) { return { caTrackParam, row }; }
constexpr KnobAssignment gk (int row) { return { caGlobalParam, row }; }

// "SOUND": every knob a row of the selected track.
constexpr std::array<KnobRow, 3> soundKnobs { {
    { tk (tpPitch), tk (tpFine), tk (tpCutoff), tk (tpReso), tk (tpFilterEnvAmount), tk (tpFilterDecay),
      tk (tpAmpDecay), tk (tpAmpRelease) },
    { tk (tpGrainSize), tk (tpGrainPos), tk (tpGrainSpray), tk (tpGrainMix), tk (tpQuavIn), tk (tpQuavOut),
      tk (tpQuavScan), tk (tpSampleGain) },
    { tk (tpFx1A), tk (tpFx1B), tk (tpFx1Mix), tk (tpFx2A), tk (tpFx2B), tk (tpFx2Mix), tk (tpSendEcho),
      tk (tpSendSpace) },
} };

// "FX": the echo, SPACE and master bus on the top and middle rows, the selected track's
// inserts and sends below.
constexpr std::array<KnobRow, 3> fxKnobs { {
    { gk (gpEchoTime), gk (gpEchoFeedback), gk (gpEchoTone), gk (gpEchoWow), gk (gpEchoLevel), gk (gpSpaceSize),
      gk (gpSpaceDecay), gk (gpSpaceDamp) },
    { gk (gpSpacePre), gk (gpSpaceLevel), gk (gpMasterGlue), gk (gpMasterTape), gk (gpMasterTilt),
      gk (gpMasterVolume), tk (tpSendEcho), tk (tpSendSpace) },
    { tk (tpFx1A), tk (tpFx1B), tk (tpFx1Mix), tk (tpFx2A), tk (tpFx2B), tk (tpFx2Mix), tk (tpPan),
      tk (tpSampleGain) },
} };

// "MIX": per strip, the track's pan, echo send and SPACE send.
constexpr std::array<int, 3> mixKnobRows { tpPan, tpSendEcho, tpSendSpace };

// Must stay in the order of the rows in the tables above, since one index r picks both the surface
// row and its assignments.
constexpr std::array<int, 3> knobRows { crTopKnobs, crMiddleKnobs, crBottomKnobs };
} // namespace

namespace quav
{
float controllerToTrackValue (int row, float x) noexcept
{
    // std::min would let a NaN through, so a non-finite x becomes 0 first.
    return trackPositionToValue (row, std::isfinite (x) ? std::min (x, 1.0f) : 0.0f);
}

float controllerToGlobalValue (int row, float x) noexcept
{
    if (row < 0 || row >= kNumGlobalParams)
        return 0.0f;
    const auto& r = globalParamRanges[row];
    const float n = std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f;
    // For a range of −12..12, a controller at 64 gives x = 0.504 and a value of about 0.09.
    return r.minimum + n * (r.maximum - r.minimum);
}
} // namespace quav

// Later writes win where taught rows overlap, so a knob replaces a fader or button on the same
// channel and number. A templateIndex of 0 or less leaves the map empty.
void QUAVAudioProcessor::buildControllerMap (int templateIndex)
{
    for (auto& entry : controllerMap)
        entry.store (0);

    // Writes one control of a taught row; a control whose number falls outside 0..127 is
    // left out rather than wrapped onto another controller.
    auto write = [this] (int row, int offset, int code) {
        const auto& layout = controllerLayout[static_cast<size_t> (row)];
        const int channel = clampInt (layout.channel, 1, kMidiChannels);
        // With the default layout the third top knob is 13 + 2 = 15 on channel 1, which is table
        // index 15.
        const int number = layout.firstNumber + offset;
        if (number < 0 || number >= kMidiNumbers)
            return;
        controllerMap[static_cast<size_t> (midiTableIndex (channel - 1, number))].store (code);
    };

    if (templateIndex > 0)
    {
        for (int k = 0; k < kControlsPerRow; ++k)
        {
            // Slots count from 1 because 0 stands for the selected track.
            write (crFaders, k, controllerCode (caTrackParam, k + 1, tpVolume));
            write (crBottomButtons, k, controllerCode (caMute, k + 1, 0));
            write (crTopButtons, k, controllerCode (templateIndex == 1 ? caSolo : caSelectTrack, k + 1, 0));
        }

        constexpr std::array<int, 4> extraActions { caBank, caTransport, caRec, caNextTemplate };
        // With faders from 5 these land on 53..56; with faders from 80 they would start at 128, so
        // write drops all four.
        for (int e = 0; e < static_cast<int> (extraActions.size()); ++e)
            write (crFaders, 48 + e, controllerCode (extraActions[static_cast<size_t> (e)], 1, 0));

        if (templateIndex == 1)
        {
            for (int k = 0; k < kControlsPerRow; ++k)
                for (size_t r = 0; r < knobRows.size(); ++r)
                    write (knobRows[r], k, controllerCode (caTrackParam, k + 1, mixKnobRows[r]));
        }
        else
        {
            // An index above 3 also gets the FX table, matching the number stored below after
            // clamping.
            const auto& table = templateIndex == 2 ? soundKnobs : fxKnobs;
            for (size_t r = 0; r < knobRows.size(); ++r)
                for (int k = 0; k < kControlsPerRow; ++k)
                {
                    const auto& a = table[r][static_cast<size_t> (k)];
                    write (knobRows[r], k, controllerCode (a.action, 0, a.param));
                }
        }
    }

    controllerTemplate.store (clampInt (templateIndex, 0, kControllerTemplates - 1));
    // Raised last, so whoever sees the new count finds this rebuild's entries and template number
    // already stored.
    controllerMapCounter.fetch_add (1);
}

// Scope −1 removes the target's links of every kind but global, and −2 only the global ones. A
// track number removes the link that follows the selected track as well as the one bound to that
// track: scope 3 clears track byte 4 and leaves byte 5.
void QUAVAudioProcessor::forgetMidiLearn (int scope, int target)
{
    for (auto& entry : midiLearn)
    {
        const int code = entry.load();
        // An empty entry also decodes to target 0, so it must be told apart from a real link to
        // row 0.
        if (code == 0 || learnCodeTarget (code) != target)
            continue;

        const int kind = learnCodeKind (code);
        bool clear = false;
        if (scope == -1)
            clear = kind != lsGlobal;
        else if (scope == -2)
            clear = kind == lsGlobal;
        else if (kind == lsSelectedTrack)
            clear = true;
        else if (kind == lsFixedTrack)
            clear = learnCodeTrackByte (code) - 1 == scope;

        if (clear)
            entry.store (0);
    }
}

void QUAVAudioProcessor::learnControllerLink (int channel0, int number) noexcept
{
    if (channel0 < 0 || channel0 >= kMidiChannels || number < 0 || number >= kMidiNumbers)
        return;
    const int requestTrack = learnTrack.load();
    // The packed code keeps only eight bits of the target; 256 would turn into row 0, hence the
    // upper limit.
    const int target = learnTarget.load();
    // A request without a target (the editor's −1) links nothing.
    if (target < 0 || target > 0xff)
        return;
    // Track 2 with target 200 packs as 2 | 3 << 8 | 200 << 16. The whole code is compared below,
    // so links to the same target in another scope stay.
    const int code = learnCodeForRequest (requestTrack, target);

    // A control and scope is linked to one controller only, and a controller to one link.
    for (auto& entry : midiLearn)
        if (entry.load() == code)
            entry.store (0);
    // Overwriting the entry also drops whatever this controller was linked to before.
    midiLearn[static_cast<size_t> (midiTableIndex (channel0, number))].store (code);

    // The channel goes last: the editor takes the result by exchanging it with −1.
    learnResult[1].store (number);
    learnResult[2].store (requestTrack);
    learnResult[3].store (target);
    learnResult[0].store (channel0 + 1);
}
