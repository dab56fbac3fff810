// Guards the LFO setups and the matcher that names the one in use: a setup written with the
// wrong shape, rate or destinations, a matcher that compares too tightly or too loosely (a
// rate nudge, a depth a hair off, a start or fade moved), that compares what it must ignore
// (follow source, drawn shape, on), and RANDOM menu ids that roll the wrong parts.
#include "pages/LfoTemplates.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quav;
using namespace quav::lfo;

namespace
{
// Looks up by the start of the name, so a test can say WOBBLE without repeating the text in
// brackets; with two matches the first in the list wins. The result refers to an entry of the list
// itself and is good only as long as that list lives.
const LfoTemplate& templateNamed (const juce::String& prefix)
{
    for (const auto& t : factoryLfoTemplates())
        if (juce::String (t.name).startsWith (prefix))
            return t;
    // A renamed or removed setup ends the test here instead of letting it compare against a
    // different one.
    throw std::runtime_error ("no such template");
}
} // namespace

TEST (LfoTemplates, EverySetupIsNamedByTheMatcherOnceWritten)
{
    const auto& all = factoryLfoTemplates();
    // Stops the test on a wrong count, so front() and back() below are never reached with an empty
    // list.
    ASSERT_EQ (all.size(), 13u);
    for (const auto& t : all)
    {
        const auto s = lfoFromTemplate (&t);
        // The round trip also proves that the setups differ enough: if the matcher could not tell
        // two of them apart, one would come back under the other's name.
        EXPECT_EQ (matchingTemplateName (s), t.name);
        EXPECT_TRUE (s.on);
        // Follower and drawn shape are ignored by the matcher, so the name check above would not
        // notice wrong values here; they need checks of their own.
        EXPECT_EQ (s.follower, -1);
        EXPECT_EQ (s.start, 0.0f);
        EXPECT_EQ (s.design, (std::array<float, kLfoDesignPoints> {}));
    }
    EXPECT_EQ (juce::String (all.front().name), "WOBBLE  (cutoff, 1/8)");
    EXPECT_EQ (juce::String (all.back().name), "STEREO SPARKLE  (1/16T)");
    EXPECT_EQ (lfoFromTemplate (nullptr), LfoSettings()) << "clearing gives a fresh LFO";
    EXPECT_EQ (matchingTemplateName (LfoSettings()), "") << "a fresh LFO is no setup";
}

TEST (LfoTemplates, SetupsCarryTheirShapeTimingAndDestinations)
{
    const auto vibrato = lfoFromTemplate (&templateNamed ("VIBRATO"));
    EXPECT_EQ (vibrato.wave, (int)waveSine);
    EXPECT_FALSE (vibrato.sync);
    // With sync off the rate sets the speed, which is why the rate is checked here and the
    // division for PLUCK and STEREO SPARKLE.
    EXPECT_FLOAT_EQ (vibrato.rate, 5.5f);
    // Each slot holds a parameter row, and -1 marks an empty slot.
    EXPECT_EQ (vibrato.param, (std::array<int, 4> { tpPitch, -1, -1, -1 }));
    EXPECT_FLOAT_EQ (vibrato.depth[0], 0.012f);

    const auto pluck = lfoFromTemplate (&templateNamed ("PLUCK"));
    EXPECT_EQ (pluck.wave, (int)waveExp);
    EXPECT_EQ (pluck.trig, (int)trigOne);
    EXPECT_EQ (pluck.division, 5);
    EXPECT_EQ (pluck.param, (std::array<int, 4> { tpCutoff, tpReso, -1, -1 }));

    const auto sparkle = lfoFromTemplate (&templateNamed ("STEREO SPARKLE"));
    EXPECT_EQ (sparkle.division, 2);
    EXPECT_EQ (sparkle.param[1], (int)tpEqHmidGain);
    EXPECT_FLOAT_EQ (sparkle.depth[1], 0.2f);
}

// Each case starts from a freshly written setup and changes one field, so a failure points at the
// one rule that broke.
TEST (LfoTemplates, MatcherToleratesOnlyTheStatedSlack)
{
    struct Case
    {
        const char* what;
        const char* base;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change) (LfoSettings&);
        bool stillNamed;
    };
    // The pairs bracket each limit. For a rate of 5.5, 5.505 still matches and 5.52 does not; for
    // start and fade, 0.0009 passes and 0.001 fails. A depth counts even in a slot without a
    // destination, and rate or division counts only in the mode that uses it.
    const Case cases[] = {
        { "rate 5.505", "VIBRATO", [] (LfoSettings& s) { s.rate = 5.505f; }, true },
        { "rate 5.52", "VIBRATO", [] (LfoSettings& s) { s.rate = 5.52f; }, false },
        { "start 0.001", "VIBRATO", [] (LfoSettings& s) { s.start = 0.001f; }, false },
        { "start 0.0009", "VIBRATO", [] (LfoSettings& s) { s.start = 0.0009f; }, true },
        { "fade 0.001", "VIBRATO", [] (LfoSettings& s) { s.fade = 0.001f; }, false },
        { "fade -0.0009", "VIBRATO", [] (LfoSettings& s) { s.fade = -0.0009f; }, true },
        { "switched off", "VIBRATO", [] (LfoSettings& s) { s.on = false; }, true },
        { "follows track 4", "VIBRATO", [] (LfoSettings& s) { s.follower = 3; }, true },
        { "drawn shape", "VIBRATO", [] (LfoSettings& s) { s.design[7] = 0.5f; }, true },
        { "synced ignores rate", "WOBBLE", [] (LfoSettings& s) { s.rate = 17.0f; }, true },
        { "synced division", "WOBBLE", [] (LfoSettings& s) { s.division = 6; }, false },
        { "free ignores division", "VIBRATO", [] (LfoSettings& s) { s.division = 2; }, true },
        { "depth 0.3504", "WOBBLE", [] (LfoSettings& s) { s.depth[0] = 0.3504f; }, true },
        { "depth 0.3506", "WOBBLE", [] (LfoSettings& s) { s.depth[0] = 0.3506f; }, false },
        { "empty slot depth", "WOBBLE", [] (LfoSettings& s) { s.depth[3] = 0.001f; }, false },
        { "extra destination", "WOBBLE", [] (LfoSettings& s) { s.param[2] = tpPan; }, false },
        { "trigger", "WOBBLE", [] (LfoSettings& s) { s.trig = trigFree; }, false },
        { "sync off", "WOBBLE", [] (LfoSettings& s) { s.sync = false; }, false },
        { "wave", "WOBBLE", [] (LfoSettings& s) { s.wave = waveTri; }, false },
    };
    for (const auto& c : cases)
    {
        const auto& t = templateNamed (c.base);
        auto s = lfoFromTemplate (&t);
        c.change (s);
        // An empty string is the matcher's answer for settings that fit no setup.
        EXPECT_EQ (matchingTemplateName (s), c.stillNamed ? juce::String (t.name) : juce::String()) << c.what;
    }
}

TEST (LfoTemplates, MatcherReadsTheProcessorsLfoAndAnswersEmptyOutsideTheTracks)
{
    QUAVAudioProcessor p;
    // Track 9 and LFO 2 are both nonzero, so swapped or ignored indices would show.
    p.setLfoSettings (9, 2, lfoFromTemplate (&templateNamed ("ECHO THROWS")));
    EXPECT_EQ (matchingLfoTemplateName (p, 9, 2), "ECHO THROWS  (1/2)");
    // The neighbouring LFO on the same track was left alone and must stay unnamed.
    EXPECT_EQ (matchingLfoTemplateName (p, 9, 1), "");
    // Tracks run from 0 to 15 and LFOs from 0 to 2, so 16 and 3 are the first values past each
    // end.
    EXPECT_EQ (matchingLfoTemplateName (p, 16, 2), "");
    EXPECT_EQ (matchingLfoTemplateName (p, 9, 3), "");
    EXPECT_EQ (matchingLfoTemplateName (p, -1, 0), "");
}

TEST (LfoTemplates, RandomMenuIdsRollTheirParts)
{
    struct Case
    {
        int id;
        bool shape, rate, destinations, depths;
        float amount;
        const char* label;
        bool all;
    };
    // Ids 1 to 6 each have their own roll. Id 4 keeps the destinations where id 3 rolls them too,
    // id 5 rolls everything at amount 0.3, and id 6 differs from id 1 only in allThree. Ids
    // outside that range, here 7 and -2, act like id 1.
    const Case cases[] = {
        { 1, true, true, true, true, 1.0f, "ROLLED", false },
        { 2, true, true, false, false, 1.0f, "NEW SHAPE + RATE", false },
        { 3, false, false, true, true, 1.0f, "NEW DESTINATIONS", false },
        { 4, false, false, false, true, 1.0f, "NEW DEPTHS", false },
        { 5, true, true, true, true, 0.3f, "NUDGED", false },
        { 6, true, true, true, true, 1.0f, "ROLLED", true },
        { 7, true, true, true, true, 1.0f, "ROLLED", false },
        { -2, true, true, true, true, 1.0f, "ROLLED", false },
    };
    for (const auto& c : cases)
    {
        const auto r = lfoRollFor (c.id);
        EXPECT_EQ (r.shape, c.shape) << c.id;
        EXPECT_EQ (r.rate, c.rate) << c.id;
        EXPECT_EQ (r.destinations, c.destinations) << c.id;
        EXPECT_EQ (r.depths, c.depths) << c.id;
        EXPECT_FLOAT_EQ (r.amount, c.amount) << c.id;
        // Wrapping the label in a juce::String compares the text, not the addresses of two
        // literals.
        EXPECT_EQ (juce::String (r.label), c.label) << c.id;
        EXPECT_EQ (r.allThree, c.all) << c.id;
    }
}
