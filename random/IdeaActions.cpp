/*
 * Changes one track of the processor according to an action number and reports the result as a
 * short text. runAction checks its arguments, has describe gather the track's length and sounding
 * steps, and passes that Track to targeted or wholeState, whose switches pick the helper or write
 * the fields directly. Changes go straight into the processor's atomics and parameter rows. Undo
 * closures capture indexes and old values, not the Track, and receive the processor as an
 * argument, because the Track and its references last only for the call.
 */
#include "random/IdeaActions.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <vector>

// The idea card's actions. Actions 1..17 remember the fields they change and give a closure
// that writes them back; 18..36 rely on the caller's whole-state snapshot.

namespace quav::ideas
{
namespace
{
using P = QUAVAudioProcessor;
using Undo = std::function<void (P&)>;
constexpr int kStutter = 8, kTapeStop = 10;

// The working view of a track for one action. `on` is filled once by describe and does not follow
// later writes to the pattern, so loops may switch steps off while walking it.
struct Track
{
    P& p;
    int t;
    juce::Random& random;
    int length;          // 1..64
    std::vector<int> on; // steps 0..length-1 that are on, ascending

    // Step fields of all tracks lie in one flat array, track after track: step 3 of track 2 is at
    // 2 * kNumSteps + 3. Neither number is checked here.
    size_t at (int step) const { return (size_t)(t * kNumSteps + step); }
    juce::String number (int step) const { return juce::String (step + 1); }
};

Track describe (P& p, int t, juce::Random& random)
{
    // The clamp keeps the loop below inside this track's part of the array and guarantees that
    // step 0 exists, which action 36 relies on.
    Track tr { p, t, random, std::clamp (p.sequenceLength[(size_t)t].load(), 1, kNumSteps), {} };
    for (int s = 0; s < tr.length; ++s)
        if (p.pattern[tr.at (s)].load())
            tr.on.push_back (s);
    return tr;
}

// Writes a row and gives the closure that writes its old value back.
ActionResult setRow (Track& tr, int row, float value, const char* text)
{
    // The old value has to be read before the write, since the closure puts back this copy.
    const float old = tr.p.getTrackParam (tr.t, row);
    tr.p.setTrackParam (tr.t, row, value);
    return { text, [t = tr.t, row, old] (P& p) { p.setTrackParam (t, row, old); } };
}

// The switch is named by a pointer to member, so mute, reverse and loop share this code and the
// closure can find the same field again in the processor it is given.
ActionResult setSwitch (Track& tr, std::array<std::atomic<bool>, kNumTracks> P::*field, bool value, const char* text)
{
    auto& flag = (tr.p.*field)[(size_t)tr.t];
    const bool old = flag.load();
    flag.store (value);
    return { text, [t = tr.t, field, old] (P& p) { (p.*field)[(size_t)t].store (old); } };
}

// The first insert slot when it is OFF, else the second: `type` with A, B and MIX 1.
ActionResult placeInsert (Track& tr, int type, float a, float b, const char* text)
{
    auto& p = tr.p;
    // A second slot that is already in use is replaced, which is why its type and its three knob
    // rows are saved for the undo.
    const int slot = p.insert[(size_t)(tr.t * kInsertSlots)].load() == 0 ? 0 : 1;
    const auto index = (size_t)(tr.t * kInsertSlots + slot);
    const int rows[3] = { slot == 0 ? tpFx1A : tpFx2A, slot == 0 ? tpFx1B : tpFx2B, slot == 0 ? tpFx1Mix : tpFx2Mix };
    const int oldType = p.insert[index].load();
    const std::array<float, 3> old { p.getTrackParam (tr.t, rows[0]), p.getTrackParam (tr.t, rows[1]),
                                     p.getTrackParam (tr.t, rows[2]) };
    // The engine is requested before the type is stored, so a thread reading the atomic cannot see
    // the new type ahead of that call. The undo keeps the same order.
    p.ensureFxEngine ((int)index, type);
    p.insert[index].store (type);
    p.setTrackParam (tr.t, rows[0], a);
    p.setTrackParam (tr.t, rows[1], b);
    p.setTrackParam (tr.t, rows[2], 1.0f);
    Undo undo = [t = tr.t, index, oldType, old, r0 = rows[0], r1 = rows[1], r2 = rows[2]] (P& q)
    {
        const int restored = std::clamp (oldType, 0, 15);
        q.ensureFxEngine ((int)index, restored);
        q.insert[index].store (restored);
        q.setTrackParam (t, r0, old[0]);
        q.setTrackParam (t, r1, old[1]);
        q.setTrackParam (t, r2, old[2]);
    };
    return { text + juce::String (slot + 1), undo };
}

// Saves the grain switch and both rows before touching them, since the undo has to return all
// three together.
ActionResult grainWander (Track& tr)
{
    auto& p = tr.p;
    const auto t = (size_t)tr.t;
    const bool oldOn = p.grainOn[t].load();
    const float oldMix = p.getTrackParam (tr.t, tpGrainMix), oldSpray = p.getTrackParam (tr.t, tpGrainSpray);
    p.grainOn[t].store (true);
    p.setTrackParam (tr.t, tpGrainMix, 0.5f);
    p.setTrackParam (tr.t, tpGrainSpray, 0.6f);
    return { "GRAIN WANDERING", [t, oldOn, oldMix, oldSpray] (P& q)
             {
                 q.grainOn[t].store (oldOn);
                 q.setTrackParam ((int)t, tpGrainMix, std::clamp (oldMix, 0.0f, 1.0f));
                 q.setTrackParam ((int)t, tpGrainSpray, std::clamp (oldSpray, 0.0f, 1.0f));
             } };
}

ActionResult freezeSpace (Track& tr)
{
    auto& p = tr.p;
    // The settings are read, changed in a copy and written as a whole; the undo likewise writes
    // back the whole saved set.
    const auto oldFx = p.getFxSettings();
    const float oldSend = p.getTrackParam (tr.t, tpSendSpace);
    auto fx = oldFx;
    fx.spaceFreeze = true;
    p.setFxSettings (fx);
    // Only a send below 0.05 is raised, so that the track feeds the space at all; a send of 0.3
    // stays at 0.3.
    if (oldSend < 0.05f)
        p.setTrackParam (tr.t, tpSendSpace, 0.5f);
    return { "SPACE FROZEN", [t = tr.t, oldFx, oldSend] (P& q)
             {
                 q.setFxSettings (oldFx);
                 q.setTrackParam (t, tpSendSpace, std::clamp (oldSend, 0.0f, 1.0f));
             } };
}

ActionResult silenceOne (Track& tr)
{
    // nextInt needs a range above zero, so an empty track must leave before the draw.
    if (tr.on.empty())
        return { "NOTHING TO SILENCE", {} };
    const int s = tr.on[(size_t)tr.random.nextInt ((int)tr.on.size())];
    tr.p.pattern[tr.at (s)].store (false);
    // The undo can store a plain true because the step was picked from those that were on.
    return { "STEP " + tr.number (s) + " SILENT", [i = tr.at (s)] (P& q) { q.pattern[i].store (true); } };
}

ActionResult nudgeOne (Track& tr)
{
    if (tr.on.empty())
        return { "NO STEP TO NUDGE", {} };
    const int s = tr.on[(size_t)tr.random.nextInt ((int)tr.on.size())];
    auto& micro = tr.p.microtiming[tr.at (s)];
    const float old = micro.load();
    // The nudge adds to the step's present timing and stops at 0.2: 0.05 becomes 0.15, but 0.15
    // becomes 0.2 and not 0.25.
    micro.store (std::clamp (old + 0.1f, -0.2f, 0.2f));
    return { "STEP " + tr.number (s) + " LATE",
             [i = tr.at (s), old] (P& q) { q.microtiming[i].store (std::clamp (old, -0.2f, 0.2f)); } };
}

// Sets a float or bool step field on the chosen steps; the undo writes back the old ones.
template <typename T, typename Field, typename Clamp>
ActionResult changeSteps (Track& tr, Field P::*field, const std::vector<int>& steps, T value, const char* done,
                          const char* none, Clamp clampOld)
{
    // Pairs of flat index and old value, filled just before each write. The undo passes each old
    // value through clampOld, so the caller decides the legal range for its field.
    std::vector<std::pair<size_t, T>> old;
    for (int s : steps)
    {
        auto& f = (tr.p.*field)[tr.at (s)];
        old.emplace_back (tr.at (s), (T)f.load());
        f.store (value);
    }
    Undo undo = [field, old, clampOld] (P& q)
    {
        for (const auto& [i, v] : old)
            (q.*field)[i].store (clampOld (v));
    };
    return { steps.empty() ? none : done, undo };
}

ActionResult takeAway (Track& tr)
{
    int c = 0;
    // Counting from 1 spares the first sounding step, so a track that plays does not go silent.
    // Each other step goes with a chance of 34%.
    for (size_t k = 1; k < tr.on.size(); ++k)
        if (tr.random.nextFloat() < 0.34f)
        {
            tr.p.pattern[tr.at (tr.on[k])].store (false);
            ++c;
        }
    // When the draws spare everything, the last sounding step goes, so the action still has an
    // effect. With steps 1, 5, 9 and 13 on, that is step 13. A track with fewer than two sounding
    // steps loses nothing and reports 0.
    if (c == 0 && tr.on.size() >= 2)
    {
        tr.p.pattern[tr.at (tr.on.back())].store (false);
        c = 1;
    }
    return { juce::String (c) + (c == 1 ? " STEP" : " STEPS") + " TAKEN AWAY", {} };
}

// Odd refers to the numbers shown, which start at 1, so indexes 1, 3, 5 are the even steps to
// clear. Filling in happens only when there was nothing to clear: steps 1, 2 and 5 first become 1
// and 5, and a second run switches on 3, 7 and the other odd steps within the length.
ActionResult oddStepsOnly (Track& tr)
{
    bool anyOdd = false;
    for (int s : tr.on)
        if (s % 2 == 1)
        {
            tr.p.pattern[tr.at (s)].store (false);
            anyOdd = true;
        }
    if (anyOdd)
        return { "ODD STEPS ONLY", {} };
    bool switched = false;
    for (int s = 0; s < tr.length; s += 2)
        if (! tr.p.pattern[tr.at (s)].load())
        {
            tr.p.pattern[tr.at (s)].store (true);
            switched = true;
        }
    return { switched ? "EVERY ODD STEP ON" : "ALREADY ODD STEPS ONLY", {} };
}

ActionResult repeatOne (Track& tr, int ratchet)
{
    if (tr.on.empty())
        return { "NO STEP TO REPEAT", {} };
    const int s = tr.on[(size_t)tr.random.nextInt ((int)tr.on.size())];
    tr.p.ratchets[tr.at (s)].store (ratchet);
    return { "STEP " + tr.number (s) + " x" + juce::String (ratchet), {} };
}

ActionResult ghost (Track& tr)
{
    // A ghost goes on a silent step directly after a sounding one, without wrapping past the
    // length. With only steps 1 and 2 on, step 3 is the one candidate.
    std::vector<int> candidates;
    for (int s : tr.on)
        if (s + 1 < tr.length && ! tr.p.pattern[tr.at (s + 1)].load())
            candidates.push_back (s + 1);
    if (candidates.empty())
        return { "NO ROOM FOR A GHOST", {} };
    const int s = candidates[(size_t)tr.random.nextInt ((int)candidates.size())];
    tr.p.pattern[tr.at (s)].store (true);
    tr.p.probabilities[tr.at (s)].store (0.5f);
    // A silent step can still carry an accent from earlier, which would make the ghost loud.
    tr.p.accents[tr.at (s)].store (false);
    return { "GHOST ON STEP " + tr.number (s) + " (50%)", {} };
}

ActionResult newLength (Track& tr, bool odd)
{
    const int l = tr.length;
    int n = 0;
    if (odd)
    {
        // An even length loses one step and an odd one gains two: 16 gives 15, 15 gives 17, and 2
        // gives 3 because of the lower limit.
        n = std::max (l % 2 == 1 ? l + 2 : l - 1, 3);
        // An odd length past the last step stays odd below it.
        if (n > kNumSteps)
            n = l - 2;
    }
    else
    {
        // Short patterns lose one step and longer ones four: 8 gives 7, 9 gives 5, 16 gives 12.
        // The result is at least 2.
        n = std::max (l < 9 ? l - 1 : l - 4, 2);
    }
    tr.p.setSequenceLength (tr.t, n);
    return { "LENGTH " + juce::String (n) + (odd ? " (ODD)" : ""), {} };
}

ActionResult slowLfo (Track& tr)
{
    // Works on the whole settings of LFO 1. Synced, it gets a fixed division; otherwise its rate
    // falls to a fifth, as from 0.5 to 0.1, but not below 0.01.
    auto lfo = tr.p.getLfoSettings (tr.t, 0);
    if (lfo.sync)
        lfo.division = 13;
    else
        lfo.rate = std::max (lfo.rate * 0.2f, 0.01f);
    tr.p.setLfoSettings (tr.t, 0, lfo);
    return { "LFO 1 SLOWED", {} };
}

ActionResult targeted (Track& tr, int action)
{
    auto& p = tr.p;
    switch (action)
    {
        case 1: return setSwitch (tr, &P::mute, true, "MUTED");
        case 2:
        {
            // Read before the switch is flipped, because both the new value and the text depend on
            // the old state.
            const bool was = p.reverse[(size_t)tr.t].load();
            return setSwitch (tr, &P::reverse, ! was, was ? "PLAYS FORWARD" : "REVERSED");
        }
        case 3:
            // The limit wins over the full octave: 0 goes to -12, but -18 goes to -24.
            return setRow (tr, tpPitch, std::max (p.getTrackParam (tr.t, tpPitch) - 12.0f, -24.0f), "DOWN AN OCTAVE");
        case 4:
            return setRow (tr, tpFine, std::clamp (p.getTrackParam (tr.t, tpFine) + 7.0f, -100.0f, 100.0f), "+7 CENTS");
        case 5: return setSwitch (tr, &P::loop, true, "LOOPING");
        case 6: return grainWander (tr);
        case 7: return setRow (tr, tpSendSpace, 0.5f, "SPACE SEND 50%");
        case 8: return setRow (tr, tpSendEcho, 0.4f, "ECHO SEND 40%");
        case 9: return freezeSpace (tr);
        case 10: return silenceOne (tr);
        case 11: return nudgeOne (tr);
        case 12:
        {
            // The last quarter starts at index 3 * length / 4, rounded down: 12 for a length of
            // 16, 4 for a length of 6. Only sounding steps in it are changed.
            std::vector<int> late;
            for (int s : tr.on)
                if (s >= (3 * tr.length) / 4)
                    late.push_back (s);
            return changeSteps (tr, &P::probabilities, late, 0.5f, "LAST QUARTER 50%", "NO FILL STEPS",
                                [] (float v) { return std::clamp (v, 0.0f, 1.0f); });
        }
        case 13:
        {
            // Index 2 of each group of four, which is steps 3, 7, 11 and so on as shown.
            std::vector<int> offbeats;
            for (int s : tr.on)
                if (s % 4 == 2)
                    offbeats.push_back (s);
            return changeSteps (tr, &P::accents, offbeats, true, "OFFBEATS ACCENTED", "NO OFFBEATS PLAYING",
                                [] (bool v) { return v; });
        }
        case 14: return placeInsert (tr, kStutter, 0.5f, 0.3f, "STUTTER IN FX");
        case 15: return placeInsert (tr, kTapeStop, 0.4f, 1.0f, "TAPE STOP IN FX");
        case 16: return setRow (tr, tpPan, tr.random.nextBool() ? -1.0f : 1.0f, "PANNED HARD");
        case 17:
        {
            const float decay = p.getTrackParam (tr.t, tpAmpDecay), sustain = p.getTrackParam (tr.t, tpAmpSustain);
            p.setTrackParam (tr.t, tpAmpDecay, 0.12f);
            p.setTrackParam (tr.t, tpAmpSustain, 0.0f);
            return { "SHORTER", [t = tr.t, decay, sustain] (P& q)
                     {
                         q.setTrackParam (t, tpAmpDecay, std::clamp (decay, 0.0f, 10.0f));
                         q.setTrackParam (t, tpAmpSustain, std::clamp (sustain, 0.0f, 1.0f));
                     } };
        }
        default: break;
    }
    return {};
}

ActionResult wholeState (Track& tr, int action)
{
    auto& p = tr.p;
    const auto row = [&] (int r) { return p.getTrackParam (tr.t, r); };
    switch (action)
    {
        case 18: return takeAway (tr);
        case 19:
            // k counts sounding steps, not positions: with steps 1, 5, 9 and 13 on, 5 and 13 go
            // and the first stays.
            for (size_t k = 1; k < tr.on.size(); k += 2)
                p.pattern[tr.at (tr.on[k])].store (false);
            return { "EVERY OTHER HIT GONE", {} };
        case 20: return oddStepsOnly (tr);
        case 21:
            // Writes each step within the length, so hits elsewhere in it are cleared as well;
            // steps beyond the length keep their state.
            for (int s = 0; s < tr.length; ++s)
                p.pattern[tr.at (s)].store (s % 4 == 0);
            return { "STEPS 1, 5, 9, 13 ...", {} };
        case 22: p.setTrackParam (tr.t, tpSwing, 0.35f); return { "SWING LEANS", {} };
        case 23:
            ensureFilterOn (p, tr.t);
            // Cuts the frequency to 30% with a floor of 250: 2000 becomes 600, while 500 would
            // give 150 and stops at 250.
            p.setTrackCutoff (tr.t, std::max (row (tpCutoff) * 0.3f, 250.0f));
            return { "DARKER", {} };
        case 24:
            ensureFilterOn (p, tr.t);
            // Adds 1.5 but lands between 2.5 and 6: 0.5 becomes 2.5, 3 becomes 4.5 and 5 becomes
            // 6.
            p.setTrackParam (tr.t, tpReso, std::clamp (row (tpReso) + 1.5f, 2.5f, 6.0f));
            return { "RESONANCE UP", {} };
        case 25:
            ensureFilterOn (p, tr.t);
            p.setTrackParam (tr.t, tpDrive, 0.6f);
            return { "DRIVE 60%", {} };
        case 26: p.rotatePattern (tr.t, 1); return { "THE PATTERN MOVED ONE STEP LATER", {} };
        case 27: return newLength (tr, false);
        case 28: return newLength (tr, true);
        case 29:
            p.setTrackParam (tr.t, tpAmpRelease, 1.5f);
            p.bleed[(size_t)tr.t].store (true);
            return { "RINGS OUT (RELEASE 1.5 s, BLEED)", {} };
        case 30: return repeatOne (tr, 3);
        case 31: return repeatOne (tr, 4);
        case 32:
            // Each sounding step gets a fresh offset of at most 0.07 either way, replacing its old
            // timing instead of adding to it.
            for (int s : tr.on)
                p.microtiming[tr.at (s)].store (std::clamp ((tr.random.nextFloat() - 0.5f) * 0.14f, -0.2f, 0.2f));
            return { "THE STEPS SLIP", {} };
        case 33:
            p.setTrackParam (tr.t, tpEqHighGain, std::clamp (row (tpEqHighGain) + 4.0f, -15.0f, 12.0f));
            // A factor of 0.8 is about -1.9 dB, which makes room for the raised highs.
            p.setTrackParam (tr.t, tpVolume, std::clamp (row (tpVolume) * 0.8f, 0.0f, 1.5f));
            return { "HIGHS +4 dB, LEVEL -2 dB", {} };
        case 34: return slowLfo (tr);
        case 35: return ghost (tr);
        case 36:
            p.pattern[tr.at (0)].store (true);
            p.accents[tr.at (0)].store (true);
            return { "STEP 1 ACCENTED", {} };
        default: return {};
    }
}
} // namespace

void ensureFilterOn (QUAVAudioProcessor& p, int track)
{
    // A filter that is already running returns here, so no clear is requested and its sound is not
    // interrupted.
    if (! validTrack (track) || p.filterOn[(size_t)track].load())
        return;
    p.filterOn[(size_t)track].store (true);
    // The render owns the filter memories and comb lines: it clears them at its next block.
    p.requestTrackFilterClear (track);
}

ActionResult runAction (QUAVAudioProcessor& p, int track, int action, juce::Random& random)
{
    // Must come before describe, which indexes the processor's arrays by track without checking.
    if (! validTrack (track) || action < 1 || action > 36)
        return {};
    auto tr = describe (p, track, random);
    return takesSnapshotUndo (action) ? wholeState (tr, action) : targeted (tr, action);
}
} // namespace quav::ideas
