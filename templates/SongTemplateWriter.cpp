#include "templates/SongTemplateWriter.h"

#include "processor/PluginProcessor.h"
#include "templates/StepFigure.h"

#include <algorithm>

namespace quav
{
namespace
{
constexpr int kHatTrack = 2, kOpenHatTrack = 3;
constexpr int kHatChokeGroup = 1;
constexpr double kMinBpm = 30.0, kMaxBpm = 300.0, kFallbackBpm = 120.0;
constexpr float kChanceProbability = 0.6f, kRareProbability = 0.3f, kLateShift = 0.15f;

size_t at (int index) noexcept
{
    return static_cast<size_t> (index);
}

// The sequence length goes straight into the track: the processor's own setter only makes it
// pending while the transport runs, and the scene stored next would keep the old length.
void setLengthNow (QUAVAudioProcessor& p, int track, int length) noexcept
{
    p.sequenceLength[at (track)].store (clampInt (length, 1, kNumSteps));
    p.pendingSequenceLength[at (track)].store (0);
}

void writeTrackSetup (QUAVAudioProcessor& p, const SongTemplate& t, int track, bool patternsOnly)
{
    const auto i = at (track);
    p.setTrackRole (track, latin1Text (t.roles[i]));
    p.mute[i].store (false);
    p.solo[i].store (false);
    p.clearTrackLanes (track, -1);
    if (patternsOnly)
        return;
    p.setTrackParam (track, tpVolume, clampOr (t.volume[i], 0.0f, 1.5f, 1.0f));
    p.setTrackParam (track, tpPan, clampOr (t.pan[i], -1.0f, 1.0f, 0.0f));
    p.setTrackParam (track, tpSendEcho, clampOr (t.sendEcho[i], 0.0f, 1.0f, 0.0f));
    p.setTrackParam (track, tpSendSpace, clampOr (t.sendSpace[i], 0.0f, 1.0f, 0.0f));
    p.setTrackParam (track, tpSwing, clampOr (t.swing[i], 0.0f, 1.0f, 0.0f));
}

// Every step off and plain; chords, holds, velocities and conditions are left alone.
void clearPatterns (QUAVAudioProcessor& p) noexcept
{
    for (int track = 0; track < kNumTracks; ++track)
    {
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto si = at (stepIndex (track, s));
            p.pattern[si].store (false);
            p.accents[si].store (false);
            p.probabilities[si].store (1.0f);
            p.microtiming[si].store (0.0f);
            p.ratchets[si].store (1);
            p.pitchLocks[si].store (0.0f);
            p.sliceAddresses[si].store (-1);
            p.clearStepLocks (track, s);
        }
        setLengthNow (p, track, kDefaultSequenceLength);
    }
}

// A sounding step takes only what its character names, so a second figure on the same
// track layers over the first.
void writeStep (QUAVAudioProcessor& p, int track, int step, char c, float pitch) noexcept
{
    const auto si = at (stepIndex (track, step));
    p.pattern[si].store (true);
    switch (c)
    {
        case 'q': p.probabilities[si].store (kRareProbability); break;
        case 'o': p.probabilities[si].store (kChanceProbability); break;
        case 'X': p.accents[si].store (true); break;
        case '2':
        case '3':
        case '4': p.ratchets[si].store (c - '0'); break;
        case '>': p.microtiming[si].store (kLateShift); break;
        case '<': p.microtiming[si].store (-kLateShift); break;
        default: break;
    }
    if (pitch != 0.0f)
        p.pitchLocks[si].store (pitch);
}

void writeFigure (QUAVAudioProcessor& p, const SongTemplateTrack& figure) noexcept
{
    if (! validTrack (figure.track))
        return;
    const auto expanded = expandFigure (figure);
    if (! expanded)
        return;
    const int length = static_cast<int> (expanded->steps.size());
    setLengthNow (p, figure.track, length);
    for (int j = 0; j < length; ++j)
        if (const char c = expanded->steps[at (j)]; c != '.')
            writeStep (p, figure.track, j, c, expanded->pitch[at (j)]);
}
} // namespace

int templatePartsWritten (const SongTemplate& t) noexcept
{
    return static_cast<int> (std::min (t.parts.size(), static_cast<size_t> (kMaxTemplateParts)));
}

double templateBpm (const SongTemplate& t) noexcept
{
    return clampOr (t.bpm, kMinBpm, kMaxBpm, kFallbackBpm);
}

int writeSongTemplate (QUAVAudioProcessor& p, const SongTemplate& t, bool patternsOnly)
{
    // The parts are written through the live tracks and stored from them: a scene the render
    // recalls meanwhile (a program change) is made after the template, whole, never into the
    // middle of a part being stored.
    const QUAVAudioProcessor::LiveTracksHold hold (p);
    for (int track = 0; track < kNumTracks; ++track)
        writeTrackSetup (p, t, track, patternsOnly);
    // The tracks are the template's now: an XY pad holding some of them rests on its values,
    // and the parts stored from them keep those, not what the pad rested on before.
    p.markLiveTracksRewrite (-1);
    if (! patternsOnly)
    {
        const int group = t.chokeHats ? kHatChokeGroup : 0;
        p.choke[at (kHatTrack)].store (group);
        p.choke[at (kOpenHatTrack)].store (group);
    }
    p.standaloneBpm.store (templateBpm (t));

    const int count = templatePartsWritten (t);
    std::vector<SongEntry> song;
    song.reserve (at (count));
    for (int m = 0; m < count; ++m)
    {
        const auto& part = t.parts[at (m)];
        clearPatterns (p);
        for (const auto& figure : part.tracks)
            writeFigure (p, figure);
        p.storeScene (m);
        song.push_back ({ m, clampInt (part.cycles, 1, 64), part.morph });
    }

    p.setSongEntries (song);
    p.songLoop.store (false);
    if (count > 0)
        p.recallScene (0);
    // The live tracks are the first part's; a scene lit before held other work.
    p.selectedScene.store (count > 0 ? 0 : -1);
    return count;
}
} // namespace quav
