/*
 * Keeps the fixed table of LFO setups and uses it both ways: lfoFromTemplate writes a row over a
 * cleared LFO, and matchingTemplateName walks the same rows to find the one an LFO still equals.
 * matchingLfoTemplateName checks the indexes, then reads the settings from the processor for that
 * search. The table is built on first use and shared by reference from then on. The RANDOM menu is
 * served separately by kRolls, from which lfoRollFor picks a row by menu id.
 */
#include "pages/LfoTemplates.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace quav::lfo
{
namespace
{
constexpr float kStartTolerance = 0.001f;
constexpr float kFadeTolerance = 0.001f;
constexpr float kRateTolerance = 0.01f;
// Has to stay well below the small pitch depths: VIBRATO uses 0.012, so 0.0123 still counts as its
// depth and 0.013 does not.
constexpr float kDepthTolerance = 0.0005f;
constexpr int kNone = -1;

// Unused destinations are written out as kNone, because an entry left out of a row would become 0
// instead of -1.
std::vector<LfoTemplate> makeTemplates()
{
    // Synced rows store 1 Hz; free rows keep the quarter division.
    // clang-format off
    return {
        { "WOBBLE  (cutoff, 1/8)", waveSine, trigRestart, true, 5, 1.0f, { tpCutoff, kNone, kNone, kNone }, { 0.35f, 0, 0, 0 } },
        { "AUTOPAN  (1/2)", waveTri, trigFree, true, 8, 1.0f, { tpPan, kNone, kNone, kNone }, { 0.7f, 0, 0, 0 } },
        { "TREMOLO  (1/16)", waveSine, trigFree, true, 3, 1.0f, { tpVolume, kNone, kNone, kNone }, { -0.25f, 0, 0, 0 } },
        { "VIBRATO  (5.5 Hz)", waveSine, trigFree, false, 7, 5.5f, { tpPitch, kNone, kNone, kNone }, { 0.012f, 0, 0, 0 } },
        { "PUMP  (sidechain feel, 1/4)", waveRamp, trigRestart, true, 7, 1.0f, { tpVolume, kNone, kNone, kNone }, { 0.3f, 0, 0, 0 } },
        { "PLUCK  (one-shot cutoff)", waveExp, trigOne, true, 5, 1.0f, { tpCutoff, tpReso, kNone, kNone }, { 0.4f, 0.1f, 0, 0 } },
        { "SAMPLE & HOLD  (1/16)", waveRandom, trigFree, true, 3, 1.0f, { tpCutoff, tpPan, kNone, kNone }, { 0.3f, 0.3f, 0, 0 } },
        { "DRIFT  (slow, tape-ish)", waveDrift, trigFree, false, 7, 0.15f, { tpPitch, tpCutoff, kNone, kNone }, { 0.008f, 0.1f, 0, 0 } },
        { "SLOW SWEEP  (4 bars)", waveTri, trigFree, true, 11, 1.0f, { tpCutoff, tpSendSpace, kNone, kNone }, { 0.45f, 0.2f, 0, 0 } },
        { "GRAIN SCAN  (2 bars)", waveTri, trigFree, true, 10, 1.0f, { tpQuavScan, tpGrainPos, kNone, kNone }, { 0.4f, 0.3f, 0, 0 } },
        { "ECHO THROWS  (1/2)", waveSquare, trigFree, true, 8, 1.0f, { tpSendEcho, kNone, kNone, kNone }, { 0.4f, 0, 0, 0 } },
        { "DRIVE BREATH  (1 bar)", waveSine, trigFree, true, 9, 1.0f, { tpDrive, tpCutoff, kNone, kNone }, { 0.45f, 0.15f, 0, 0 } },
        { "STEREO SPARKLE  (1/16T)", waveRandom, trigFree, true, 2, 1.0f, { tpPan, tpEqHmidGain, kNone, kNone }, { 0.5f, 0.2f, 0, 0 } },
    };
    // clang-format on
}

bool matches (const LfoSettings& s, const LfoTemplate& t)
{
    if (s.wave != t.wave || s.trig != t.trig || s.sync != t.sync)
        return false;
    // Only the value that the sync mode uses is compared: a synced LFO at division 5 passes for
    // WOBBLE whatever its rate, and a free one at 5.495 Hz passes for VIBRATO's 5.5. The negated
    // less-than makes a NaN rate a mismatch.
    if (s.sync ? s.division != t.division : ! (std::abs (s.rate - t.rate) < kRateTolerance))
        return false;
    if (! (std::abs (s.fade) < kFadeTolerance))
        return false;
    // Depths count even where the destination is kNone, so 0.2 left in an unused slot is enough to
    // lose the name.
    for (size_t d = 0; d < (size_t)kLfoDestinations; ++d)
        if (s.param[d] != t.param[d] || ! (std::abs (s.depth[d] - t.depth[d]) < kDepthTolerance))
            return false;
    return true;
}

// Indexed by menu id minus one, so the rows must keep the menu's order and there must be
// kRollAllId of them.
constexpr LfoRoll kRolls[] = {
    { true, true, true, true, 1.0f, "ROLLED", false },
    { true, true, false, false, 1.0f, "NEW SHAPE + RATE", false },
    { false, false, true, true, 1.0f, "NEW DESTINATIONS", false },
    { false, false, false, true, 1.0f, "NEW DEPTHS", false },
    { true, true, true, true, 0.3f, "NUDGED", false },
    { true, true, true, true, 1.0f, "ROLLED", true },
};
} // namespace

const std::vector<LfoTemplate>& factoryLfoTemplates()
{
    static const auto templates = makeTemplates();
    return templates;
}

LfoSettings lfoFromTemplate (const LfoTemplate* t)
{
    LfoSettings s; // the cleared LFO: SINE, FREE, synced 1/4 at 1 Hz, no destinations, on
    if (t == nullptr)
        return s;
    s.wave = t->wave;
    s.trig = t->trig;
    s.sync = t->sync;
    s.division = t->division;
    s.rate = t->rate;
    s.param = t->param;
    s.depth = t->depth;
    return s;
}

juce::String matchingTemplateName (const LfoSettings& s)
{
    // Templates carry no start value, so one test before the search covers every row.
    if (! (std::abs (s.start) < kStartTolerance))
        return {};
    for (const auto& t : factoryLfoTemplates())
        if (matches (s, t))
            return t.name;
    return {};
}

juce::String matchingLfoTemplateName (const QUAVAudioProcessor& processor, int track, int lfo)
{
    if (track < 0 || track >= kNumTracks || lfo < 0 || lfo >= kLfosPerTrack)
        return {};
    return matchingTemplateName (processor.getLfoSettings (track, lfo));
}

const std::array<const char*, 5>& lfoRollTexts()
{
    static const std::array<const char*, 5> texts { "ROLL EVERYTHING  (shape, rate, destinations, depths)",
                                                    "NEW SHAPE + RATE  (keep where it goes)",
                                                    "NEW DESTINATIONS  (keep shape + rate)", "NEW DEPTHS ONLY",
                                                    "NUDGE  (a little of everything, 30%)" };
    return texts;
}

LfoRoll lfoRollFor (int id)
{
    // Id 2 gives kRolls[1] and id 6 gives kRolls[5], while 0, 1 and 7 all end at the first row.
    if (id >= 2 && id <= kRollAllId)
        return kRolls[id - 1];
    return kRolls[0];
}
} // namespace quav::lfo
