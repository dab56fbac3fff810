#pragma once

// Track 1's filter as an XY pad moves it (CUTOFF on X, RESO on Y, the filter switched on
// for the move): what a scene stores of it, what the live track plays, and checks of both.
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace quav::test
{
struct TrackSound
{
    float cutoff, reso;
    bool filter;
};

// Two scenes' sounds: A with the filter off, D with it on.
constexpr TrackSound kSoundA { 500.0f, 1.0f, false }, kSoundD { 3000.0f, 4.0f, true };

// Track 1 made to sound `s`, then the live tracks stored into `scene`.
inline void storeSound (QUAVAudioProcessor& p, int scene, TrackSound s)
{
    p.setTrackParam (0, tpCutoff, s.cutoff);
    p.setTrackParam (0, tpReso, s.reso);
    p.filterOn[0].store (s.filter);
    p.storeScene (scene);
}

inline TrackSound soundOf (const Scene& stored)
{
    const auto& t = stored.tracks[0];
    return { t.filterCutoff, t.filterResonance, t.filterEnabled };
}

inline TrackSound storedSound (QUAVAudioProcessor& p, int scene)
{
    TrackSound s {};
    p.scenes.read (scene, [&] (const Scene& stored) { s = soundOf (stored); });
    return s;
}

inline TrackSound liveSound (const QUAVAudioProcessor& p)
{
    return { p.getTrackParam (0, tpCutoff), p.getTrackParam (0, tpReso), p.filterOn[0].load() };
}

inline void expectSound (TrackSound seen, TrackSound expected, const juce::String& what)
{
    EXPECT_NEAR (seen.cutoff, expected.cutoff, 0.5f) << what << ": cutoff";
    EXPECT_NEAR (seen.reso, expected.reso, 1.0e-4f) << what << ": reso";
    EXPECT_EQ (seen.filter, expected.filter) << what << ": filter switch";
}
} // namespace quav::test
