#include "processor/PluginProcessor.h"

#include "processor/render/TrackRowFields.h"
#include "processor/sequencer/XyRests.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace quav;

// The seventeen XY pads: their text, engaging and releasing their targets, and applying a
// pad point. Message thread; the pad records live under xyPadLock.

namespace
{
constexpr float kXyCutoffLow = 80.0f, kXyCutoffSpan = 250.0f;
constexpr float kXyResoLow = 0.4f, kXyResoSpan = 20.0f;
constexpr float kCentreMargin = 0.15f;
constexpr int kXyDrivePeriodMs = 16;

struct Span
{
    float lo, hi;
};

// The linear span a pad moves a master row over (the master EQ rows follow the track EQ curves).
Span globalXySpan (int g) noexcept
{
    switch (g)
    {
        case gpEchoTime: return { 10.0f, 2000.0f };
        case gpEchoFeedback: return { 0.0f, 1.05f };
        case gpEchoLevel:
        case gpSpaceLevel: return { 0.0f, 1.5f };
        case gpMasterVolume: return { 0.0f, 2.0f };
        case gpMasterTranspose: return { -24.0f, 24.0f };
        default: return { 0.0f, 1.0f };
    }
}

bool isMasterEq (int g) noexcept { return g >= gpMasterEqFirst && g <= gpMasterEqLast; }
int eqTrackRow (int g) noexcept { return tpEqLowFreq + (g - gpMasterEqFirst); }

bool isFilterTarget (int id) noexcept
{
    return id == tpCutoff || id == tpReso || id == tpFilterEnvAmount || id == tpDrive;
}

float limit01 (float c) noexcept { return clampOr (c, 0.0f, 1.0f, 0.0f); }

// A target's stored value, in the row's own unit (0 for an id no pad can hold).
float xyTargetValue (const QUAVAudioProcessor& p, int target, int track) noexcept
{
    if (target >= 0)
    {
        if (target >= kNumTrackParams || ! validTrack (track))
            return 0.0f;
        // GRAIN POS is stored below the knob's range (modulation reaches there) and read back
        // clamped; the raw field is what must come back.
        if (target == tpGrainPos)
            return p.grainPosition[static_cast<size_t> (track)].load();
        return p.getTrackParam (track, target);
    }
    const int g = -1 - target;
    return g < kNumGlobalParams ? p.getGlobalParam (g) : 0.0f;
}

// Puts a target back to a value saved by xyTargetValue; never recorded into a lane.
void restoreXyTargetValue (QUAVAudioProcessor& p, int target, int track, float value)
{
    if (target >= 0)
    {
        if (target < kNumTrackParams && validTrack (track))
            p.setTrackParam (track, target, value);
        return;
    }
    if (const int g = -1 - target; g < kNumGlobalParams)
        p.setGlobalParam (g, value);
}

// The rest after the rewrites of the live tracks up to `mark`, from one taken at `seen`: each
// target a rewrite wrote rests on the value written, the others keep theirs, and
// `restFilterOn` is the track's filter as the last rewrite left it. False, changing nothing,
// when the rest is current.
bool restAfterRewrite (const QUAVAudioProcessor& p, int mark, int seen, int track,
                       const std::array<int, 4>& axisTargets, const std::array<int, 4>& cornerTargets,
                       std::array<float, 4>& axisRaw, std::array<float, 4>& cornerRaw, bool& restFilterOn) noexcept
{
    if (mark == seen || ! validTrack (track))
        return false;
    const auto t = static_cast<size_t> (track);

    // A recall's values come from its scene: a pad move of the message thread may have gone
    // over them on the live tracks since. Other rewrites ran on that thread, before any move.
    const int scene = (mark & 31) - 1;
    const auto takeRest = [&] (const Scene& s, bool fromScene)
    {
        const auto one = [&] (int target, float& value)
        {
            float v = 0.0f;
            if (target >= 0 && target < kNumTrackParams && p.sceneRowValue (s, track, target, v))
                value = fromScene ? v : p.getXyTargetRaw (target, track);
        };
        for (size_t k = 0; k < 4; ++k)
        {
            one (axisTargets[k], axisRaw[k]);
            one (cornerTargets[k], cornerRaw[k]);
        }
        restFilterOn = fromScene ? s.tracks[t].filterEnabled : p.filterOn[t].load();
    };
    if (scene >= 0)
    {
        p.scenes.read (scene, [&] (const Scene& s) { takeRest (s, true); });
    }
    else
    {
        // Only which rows a scene holds is read from this one.
        static const Scene everyRow = []
        {
            Scene s;
            s.insertsStored = true;
            for (auto& st : s.tracks)
                st.extras = true;
            return s;
        }();
        takeRest (everyRow, false);
    }
    return true;
}

bool sameTargets (const XyPadSettings& a, const XyPadSettings& b) noexcept
{
    return a.cornersMode == b.cornersMode && a.axisTargets == b.axisTargets && a.cornerTargets == b.cornerTargets
           && a.cornerInvert == b.cornerInvert;
}
} // namespace

//==============================================================================
void QUAVAudioProcessor::applyXyTarget (int target, int track, float position, bool mayRecord)
{
    const float c = limit01 (position);
    const bool rec = mayRecord && recording.load() && transportRunning.load();

    if (target >= 0)
    {
        if (target >= kNumTrackParams || ! validTrack (track))
            return;
        float value = 0.0f;
        if (target == tpCutoff)
            value = kXyCutoffLow * std::pow (kXyCutoffSpan, c);
        else if (target == tpReso)
            value = kXyResoLow * std::pow (kXyResoSpan, c);
        else
            value = trackPositionToValue (target, c);
        setTrackParam (track, target, value);
        if (rec)
            recordTrackMove (track, target, value);
        return;
    }

    const int g = -1 - target;
    if (g >= kNumGlobalParams)
        return;
    float value = 0.0f;
    if (isMasterEq (g))
    {
        value = trackPositionToValue (eqTrackRow (g), c);
    }
    else
    {
        const auto span = globalXySpan (g);
        value = span.lo + c * (span.hi - span.lo);
    }
    setGlobalParam (g, value);
    if (rec)
    {
        const int length = validTrack (track) ? clampInt (sequenceLength[static_cast<size_t> (track)].load(), 1, kNumSteps)
                                              : kNumSteps;
        recordGlobalMove (g, value, length);
    }
}

float QUAVAudioProcessor::getXyTargetPosition (int target, int track) const noexcept
{
    if (target >= 0)
    {
        if (target >= kNumTrackParams || ! validTrack (track))
            return 0.0f;
        return xyPositionOf (target, getTrackParam (track, target));
    }
    const int g = -1 - target;
    return g < kNumGlobalParams ? xyPositionOf (target, getGlobalParam (g)) : 0.0f;
}

float QUAVAudioProcessor::xyPositionOf (int target, float v) const noexcept
{
    if (target >= 0)
    {
        if (target >= kNumTrackParams)
            return 0.0f;
        if (target == tpCutoff)
            return limit01 (std::log (std::max (v, kXyCutoffLow) / kXyCutoffLow) / std::log (kXyCutoffSpan));
        if (target == tpReso)
            return limit01 (std::log (std::max (v, kXyResoLow) / kXyResoLow) / std::log (kXyResoSpan));
        return trackValueToPosition (target, v);
    }

    const int g = -1 - target;
    if (g >= kNumGlobalParams)
        return 0.0f;
    if (isMasterEq (g))
        return trackValueToPosition (eqTrackRow (g), v);
    const auto span = globalXySpan (g);
    return limit01 ((v - span.lo) / (span.hi - span.lo));
}

//==============================================================================
float QUAVAudioProcessor::getXyTargetRaw (int target, int track) const noexcept
{
    return xyTargetValue (*this, target, track);
}

void QUAVAudioProcessor::putXyTargetRaw (int target, int track, float value)
{
    restoreXyTargetValue (*this, target, track, value);
}

void QUAVAudioProcessor::rebaseXyRest (int track, const XyRest& rest, bool movesFilter)
{
    const int mark = liveTracksRewrite.load();
    if (mark == rest.seen)
        return;
    const int seen = std::exchange (rest.seen, mark);
    bool restFilterOn = false;
    if (! restAfterRewrite (*this, mark, seen, track, rest.axisTargets, rest.cornerTargets, rest.axisRaw,
                            rest.cornerRaw, restFilterOn))
        return;
    for (size_t k = 0; k < 4; ++k)
    {
        rest.axisPosition[k] = xyPositionOf (rest.axisTargets[k], rest.axisRaw[k]);
        rest.cornerPosition[k] = xyPositionOf (rest.cornerTargets[k], rest.cornerRaw[k]);
    }

    if (! movesFilter)
        return;
    const auto t = static_cast<size_t> (track);
    if (! filterOn[t].load())
    {
        filterOn[t].store (true);
        requestTrackFilterClear (track);
    }
    rest.filterTurnedOn = ! restFilterOn;
}

void quav::readXyRests (const QUAVAudioProcessor& p, XyRests& rests) noexcept
{
    // Copied under the pad lock, worked out after it: a rest taken before a rewrite is read
    // as a let-go would find it, from the scene the rewrite wrote.
    struct Held
    {
        int track;
        XyPadSettings settings;
        std::array<float, 4> axisRaw, cornerRaw;
        bool filterTurnedOn;
        int rewriteSeen;
    };
    std::array<Held, kNumXyPads> held {};
    size_t count = 0;
    {
        const juce::ScopedLock lock (p.xyPadLock);
        for (const auto& pad : p.xyPads)
            if ((pad.engaged || pad.handOnPad) && ! pad.settings.hold)
                held[count++] = { pad.track,     pad.settings,       pad.rawAxis,
                                  pad.rawCorner, pad.filterTurnedOn, pad.rewriteSeen };
    }

    const int mark = p.liveTracksRewrite.load();
    for (size_t i = 0; i < count; ++i)
    {
        auto& rest = held[i];
        const auto& s = rest.settings;
        if (! validTrack (rest.track))
            continue;
        const auto t = static_cast<size_t> (rest.track);
        bool restFilterOn = false;
        const bool rewritten = restAfterRewrite (p, mark, rest.rewriteSeen, rest.track, s.axisTargets, s.cornerTargets,
                                                 rest.axisRaw, rest.cornerRaw, restFilterOn);

        // What a let-go puts back: the four corners, or X and Y.
        for (size_t k = 0; k < (s.cornersMode ? 4u : 2u); ++k)
        {
            const int target = s.cornersMode ? s.cornerTargets[k] : s.axisTargets[k];
            const float raw = s.cornersMode ? rest.cornerRaw[k] : rest.axisRaw[k];
            if (target < 0 || target >= kNumTrackParams || rests.count >= XyRests::kMaxValues)
                continue;
            if (const auto* field = storedTrackRow (p, t, target); field != nullptr)
                rests.values[static_cast<size_t> (rests.count++)] = { rest.track, target, field, raw };
        }

        const auto& targets = s.cornersMode ? s.cornerTargets : s.axisTargets;
        if (rewritten && std::any_of (targets.begin(), targets.end(), isFilterTarget))
            rests.filterOn[t] = restFilterOn ? 1 : 0;
        else if (rest.filterTurnedOn)
            rests.filterOn[t] = 0;
    }
}

void QUAVAudioProcessor::rebaseXyPad (XyPad& pad)
{
    const auto& s = pad.settings;
    const auto targets = getXyPadTargets (s);
    rebaseXyRest (pad.track,
                  { pad.rewriteSeen, s.axisTargets, s.cornerTargets, pad.rawAxis, pad.rawCorner, pad.savedAxis,
                    pad.savedCorner, pad.filterTurnedOn },
                  std::any_of (targets.begin(), targets.end(), isFilterTarget));
}

void QUAVAudioProcessor::setXyHeld (const XyPad& pad, bool held) noexcept
{
    // Only the XY mask pair changes here; a knob's hold on the same row stays.
    for (const int id : getXyPadTargets (pad.settings))
    {
        if (id < 0 && id >= -kNumGlobalParams)
        {
            const uint64_t bit = uint64_t { 1 } << (-1 - id);
            held ? heldByXyGlobalParams.fetch_or (bit) : heldByXyGlobalParams.fetch_and (~bit);
        }
        else if (id >= 0 && id < kNumTrackParams && validTrack (pad.track))
        {
            const uint64_t bit = uint64_t { 1 } << id;
            auto& mask = heldByXyTrackParams[static_cast<size_t> (pad.track)];
            held ? mask.fetch_or (bit) : mask.fetch_and (~bit);
        }
    }
}

void QUAVAudioProcessor::engageXyPad (XyPad& pad)
{
    const auto targets = getXyPadTargets (pad.settings);
    setXyHeld (pad, true);
    for (const int id : targets)
    {
        if (id < 0 && id >= -kNumGlobalParams)
            beginHostGesture (-1, -1 - id);
        else if (id >= 0 && id < kNumTrackParams && validTrack (pad.track))
            beginHostGesture (pad.track, id);
    }

    // The mark first: a recall landing while the rest is read is then seen by the next look,
    // never taken for one the rest already holds.
    pad.rewriteSeen = liveTracksRewrite.load();
    pad.filterTurnedOn = false;
    const auto filterTarget = std::find_if (targets.begin(), targets.end(), isFilterTarget);
    if (filterTarget != targets.end() && validTrack (pad.track))
    {
        const auto t = static_cast<size_t> (pad.track);
        if (! filterOn[t].load())
        {
            filterOn[t].store (true);
            requestTrackFilterClear (pad.track);
            pad.filterTurnedOn = true;
        }
    }

    for (size_t k = 0; k < 4; ++k)
    {
        pad.savedAxis[k] = getXyTargetPosition (pad.settings.axisTargets[k], pad.track);
        pad.savedCorner[k] = getXyTargetPosition (pad.settings.cornerTargets[k], pad.track);
        pad.cornerValue[k] = pad.savedCorner[k];
        pad.rawAxis[k] = xyTargetValue (*this, pad.settings.axisTargets[k], pad.track);
        pad.rawCorner[k] = xyTargetValue (*this, pad.settings.cornerTargets[k], pad.track);
    }
}

void QUAVAudioProcessor::releaseXyPad (XyPad& pad, bool restore)
{
    setXyHeld (pad, false);
    for (const int id : getXyPadTargets (pad.settings))
    {
        if (id < 0)
            endHostGesture (-1, -1 - id);
        else
            endHostGesture (pad.track, id);
    }

    // The next recorded value starts a fresh line instead of filling from the last one.
    forgetLaneRecordMarks (pad.track);

    if (! restore)
    {
        pad.filterTurnedOn = false;
        return;
    }
    // A scene recalled under the pad is the one its targets go back to.
    rebaseXyPad (pad);

    if (pad.filterTurnedOn && validTrack (pad.track) && ! pad.settings.hold)
    {
        filterOn[static_cast<size_t> (pad.track)].store (false);
        requestTrackFilterClear (pad.track);
    }
    pad.filterTurnedOn = false;

    if (pad.settings.hold)
        return;

    // The targets get back the very values they had, also where those lie outside the pad's
    // span. The way back is never written into the lanes; REC itself is left alone, so a REC
    // switch made meanwhile (a learned MIDI switch) is kept.
    if (pad.settings.cornersMode)
    {
        for (size_t k = 0; k < 4; ++k)
            restoreXyTargetValue (*this, pad.settings.cornerTargets[k], pad.track, pad.rawCorner[k]);
    }
    else
    {
        restoreXyTargetValue (*this, pad.settings.axisTargets[0], pad.track, pad.rawAxis[0]);
        restoreXyTargetValue (*this, pad.settings.axisTargets[1], pad.track, pad.rawAxis[1]);
    }
}

void QUAVAudioProcessor::moveXyPad (XyPad& pad, float x, float y)
{
    pad.x = limit01 (x);
    pad.y = limit01 (y);
    const auto& s = pad.settings;

    if (! s.cornersMode)
    {
        applyXyTarget (s.axisTargets[0], pad.track, pad.x);
        if (s.axisTargets[1] != s.axisTargets[0])
            applyXyTarget (s.axisTargets[1], pad.track, pad.y);
        return;
    }

    const std::array<float, 4> weight { (1.0f - pad.x) * pad.y, pad.x * pad.y, (1.0f - pad.x) * (1.0f - pad.y),
                                        pad.x * (1.0f - pad.y) };
    for (size_t i = 0; i < 4; ++i)
    {
        const int target = s.cornerTargets[i];
        bool seenBefore = false;
        for (size_t j = 0; j < i; ++j)
            seenBefore = seenBefore || s.cornerTargets[j] == target;
        if (seenBefore)
            continue;

        // A target shared by several corners is applied once, with every corner's pull added.
        const float t = pad.savedCorner[i];
        float u = t;
        for (size_t k = 0; k < 4; ++k)
            if (s.cornerTargets[k] == target)
                u += ((s.cornerInvert[k] ? 0.0f : 1.0f) - t) * weight[k];
        u = limit01 (u);
        for (size_t k = 0; k < 4; ++k)
            if (s.cornerTargets[k] == target)
                pad.cornerValue[k] = u;
        applyXyTarget (target, pad.track, u);
    }
}

//==============================================================================
void QUAVAudioProcessor::setXyPadsText (const juce::String& text)
{
    {
        const juce::ScopedLock lock (xyTextLock);
        xyPadsText = text;
    }

    const juce::ScopedLock lock (xyPadLock);
    for (int p = 0; p < kNumXyPads; ++p)
    {
        auto& pad = xyPads[static_cast<size_t> (p)];
        if (! pad.engaged)
            continue;
        const auto parsed = parseXyPad (text, p);
        if (! parsed.valid || ! parsed.on)
        {
            releaseXyPad (pad, true);
            pad.engaged = false;
        }
        else if (sameTargets (parsed, pad.settings))
        {
            pad.settings = parsed; // shape, rate, amount and HOLD from the next tick; bases stay
        }
        else
        {
            releaseXyPad (pad, true);
            pad.settings = parsed;
            engageXyPad (pad);
        }
    }
}

juce::String QUAVAudioProcessor::getXyPadsText() const
{
    const juce::ScopedLock lock (xyTextLock);
    return xyPadsText;
}

bool QUAVAudioProcessor::startXyDrive (int pad, float x, float y, int selectedTrack)
{
    // Negative numbers are refused as well as those past the master pad.
    if (pad < 0 || pad >= kNumXyPads)
        return false;

    const auto settings = parseXyPad (getXyPadsText(), pad);
    if (! settings.valid || ! settings.on)
        return false;

    {
        const juce::ScopedLock lock (xyPadLock);
        auto& p = xyPads[static_cast<size_t> (pad)];
        if (p.engaged)
            return true;

        p = XyPad {};
        p.settings = settings;
        p.track = pad < kNumTracks ? pad : clampInt (selectedTrack, 0, kNumTracks - 1);
        p.centre = { clampOr (x, kCentreMargin, 1.0f - kCentreMargin, 0.5f),
                     clampOr (y, kCentreMargin, 1.0f - kCentreMargin, 0.5f) };
        p.x = limit01 (x);
        p.y = limit01 (y);
        p.driftTo = { p.x, p.y };
        p.lastTickMs = juce::Time::getMillisecondCounterHiRes();
        p.wasPlayingAtTick = transportRunning.load();
        p.engaged = true;
        engageXyPad (p);
    }

    if (! xyDriveClock.isTimerRunning())
    {
        xyDriveClock.drive = [this] { runXyDriveTick (juce::Time::getMillisecondCounterHiRes()); };
        xyDriveClock.startTimer (kXyDrivePeriodMs);
    }
    return true;
}

bool QUAVAudioProcessor::stopXyDrive (int pad)
{
    if (pad < 0 || pad >= kNumXyPads)
        return false;
    const juce::ScopedLock lock (xyPadLock);
    auto& p = xyPads[static_cast<size_t> (pad)];
    const bool recorded = p.recorded;
    if (p.engaged)
        releaseXyPad (p, true);
    p.engaged = false;
    return recorded;
}
