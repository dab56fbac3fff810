#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

// The XY drive: every 16 ms (message thread) each engaged pad moves one step along its
// figure, one turn per 1/4 note to 8 bars at the tempo in effect.

namespace
{
constexpr double kMinDriveBpm = 20.0;
constexpr double kMaxTickMs = 100.0; // a stalled message thread advances the drive by at most this
constexpr std::array<double, 6> kBeatsPerTurn { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
constexpr double kTurn = 6.283185307179586;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kSquareGlide = 0.2; // of a quarter turn: the glide to the next corner

double fraction (double u) noexcept { return u - std::floor (u); }

double triangle (double u) noexcept
{
    const double f = fraction (u);
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}

float limit01 (double v) noexcept { return static_cast<float> (std::clamp (v, 0.0, 1.0)); }

enum DriveShape { circle, figureEight, sweep, bounce, square, drift };
} // namespace

std::array<float, 2> QUAVAudioProcessor::xyDrivePoint (XyPad& pad) const
{
    const double phi = pad.phase;
    const double v = kTurn * phi;
    const double a = pad.settings.driveAmount;
    const double cx = pad.centre[0], cy = pad.centre[1];
    double ax = 0.0, by = 0.0;

    switch (clampInt (pad.settings.driveShape, 0, 5))
    {
        case circle: ax = std::cos (v); by = std::sin (v); break;
        case figureEight: ax = std::sin (v); by = 0.5 * std::sin (2.0 * v); break;
        case sweep: ax = std::sin (v); by = 0.0; break;
        case bounce: ax = triangle (phi); by = triangle (1.5 * phi + 0.25); break;
        case square:
        {
            static constexpr std::array<std::array<double, 2>, 4> corners { { { -1.0, 1.0 }, { 1.0, 1.0 }, { 1.0, -1.0 }, { -1.0, -1.0 } } };
            const int k = std::clamp (static_cast<int> (std::floor (4.0 * phi)), 0, 3);
            const double e = 0.5 - 0.5 * std::cos (kHalfTurn * std::clamp ((4.0 * phi - k) / kSquareGlide, 0.0, 1.0));
            const auto& to = corners[static_cast<size_t> (k)];
            const auto& from = corners[static_cast<size_t> ((k + 3) % 4)];
            ax = from[0] + (to[0] - from[0]) * e;
            by = from[1] + (to[1] - from[1]) * e;
            break;
        }
        case drift:
        default:
        {
            const int k = std::clamp (static_cast<int> (std::floor (4.0 * phi)), 0, 3);
            if (k != pad.driftSegment)
            {
                auto& random = juce::Random::getSystemRandom();
                const double r1 = random.nextDouble(), r2 = random.nextDouble();
                pad.driftSegment = k;
                pad.driftFrom = pad.driftTo;
                pad.driftTo = { limit01 (cx + a * (r1 - 0.5)), limit01 (cy + a * (r2 - 0.5)) };
            }
            const double e = 0.5 - 0.5 * std::cos (kHalfTurn * (4.0 * phi - k));
            return { static_cast<float> (pad.driftFrom[0] + (pad.driftTo[0] - pad.driftFrom[0]) * e),
                     static_cast<float> (pad.driftFrom[1] + (pad.driftTo[1] - pad.driftFrom[1]) * e) };
        }
    }
    return { limit01 (cx + a / 2.0 * ax), limit01 (cy + a / 2.0 * by) };
}

void QUAVAudioProcessor::runXyDriveTick (double nowMs)
{
    const bool running = transportRunning.load();
    const bool rec = running && recording.load();
    const double bpm = std::max (currentBpm.load(), kMinDriveBpm);

    const juce::ScopedLock lock (xyPadLock);
    bool anyEngaged = false;
    for (auto& pad : xyPads)
    {
        if (! pad.engaged)
            continue;
        anyEngaged = true;

        const double elapsed = nowMs - pad.lastTickMs;
        pad.lastTickMs = nowMs;
        if (running && ! pad.wasPlayingAtTick)
            pad.phase = 0.0; // a turn starts with the transport
        pad.wasPlayingAtTick = running;

        const double beats = kBeatsPerTurn[static_cast<size_t> (clampInt (pad.settings.driveRate, 0, 5))];
        const double step = std::isfinite (elapsed) ? std::clamp (elapsed, 0.0, kMaxTickMs) : 0.0;
        pad.phase = fraction (pad.phase + step / 1000.0 * bpm / 60.0 / beats);
        if (rec)
            pad.recorded = true;

        setXyHeld (pad, true);
        // Before the move: a rewrite of the live tracks since the last tick is what the pad
        // now rests on.
        rebaseXyPad (pad);

        if (! pad.handOnPad)
        {
            const auto point = xyDrivePoint (pad);
            moveXyPad (pad, point[0], point[1]);
        }
        else if (rec)
        {
            // A hand holding the pad still keeps writing its point into the lanes.
            moveXyPad (pad, pad.x, pad.y);
        }
    }

    if (! anyEngaged)
        xyDriveClock.stopTimer();
}
