// Guards the content of the four built-in templates as it reaches the scenes: a figure, last
// bar, pitch list or bar shift copied wrong from the templates' tables, read from the
// scenes a template writes (steps numbered 1..64, scenes 0 = A).
#include "SongTemplateTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quav;
using namespace quav::test;

namespace
{
// Writes each built-in template into a processor and compares the figures found in its scenes with
// literal steps, ratchets, pitches and chances. figureChecks holds the expectations as a table,
// and one test walks it and reads each listed scene through hitsOf, ratchetsOf, pitchesOf and
// chancesOf; a second test covers accents and timing shifts. Small helpers expand one bar to four,
// so that the table stays readable. The constants are positions in the template list and also
// index the processors built by the first test.
constexpr int kHearth = 0, kMotorik = 1, kAutomata = 2, kFjord = 3;

// A map of steps within one bar (1..16) repeated over the four bars.
template <typename Value> std::map<int, Value> everyBar (const std::map<int, Value>& bar)
{
    std::map<int, Value> all;
    // Bars lie 16 steps apart: a value at step 4 lands on 4, 20, 36 and 52. A braced list does not
    // let the compiler deduce Value, which is why the calls spell out everyBar<int> or
    // everyBar<float>.
    for (int b = 0; b < 4; ++b)
        for (const auto& [step, value] : bar)
            all[b * 16 + step] = value;
    return all;
}

// The overload for plain hit lists, chosen when a braced list of numbers is passed. Bars are
// appended one after another, so an ascending bar gives an ascending result; that matters because
// the comparison with hitsOf depends on order.
std::vector<int> everyBar (const std::vector<int>& bar)
{
    std::vector<int> all;
    for (int b = 0; b < 4; ++b)
        for (const int step : bar)
            all.push_back (b * 16 + step);
    return all;
}

// Both ends are included, so range (49, 62) gives 14 steps; a first step above the last gives an
// empty list.
std::vector<int> range (int first, int last)
{
    std::vector<int> steps;
    for (int s = first; s <= last; ++s)
        steps.push_back (s);
    return steps;
}

// Appends without sorting, so the earlier steps have to be passed first for the result to match
// hitsOf. `a` is taken by value and can be changed without touching the caller's list.
std::vector<int> joined (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// One figure and the scenes that should contain it. An optional written as {} is left unset and
// its property is not checked, whereas an explicitly typed empty map is a real expectation that no
// step has such a value. HEARTH's CLAP, for example, must have no pitches, while its chances are
// not looked at.
struct FigureCheck
{
    // Shown with the scene letter when a check fails, so it should identify the figure on its own.
    const char* what;
    int templateIndex;
    std::vector<int> scenes;
    // Counted from 1, unlike the scenes above, which count from 0.
    int track;
    // Steps from 1 to 64 in ascending order, compared as a whole, so an extra hit fails as surely
    // as a missing one.
    std::optional<std::vector<int>> hits;
    // Lists the steps that differ from a single hit; a plain hit has no entry.
    std::optional<std::map<int, int>> ratchets;
    // Pitch offsets by step, with the bar shift already added. A hit whose sum is 0 has no entry.
    std::optional<std::map<int, float>> pitches;
    // Holds the steps that play by chance; a hit without an entry carries no chance of its own.
    std::optional<std::map<int, float>> chances;
};

// Built on the first call and then kept, so the returned reference stays valid for the whole run.
const std::vector<FigureCheck>& figureChecks()
{
    // Pitches are the bar's figure plus that bar's shift. HEARTH's BASS in G has 0 0 3 0 0 12 on
    // steps 3, 7, 9, 11, 14 and 16; the second bar is shifted by -4, so step 25 gets 3 - 4 = -1
    // and step 32 gets 12 - 4 = 8. Sums of 0 drop out: AUTOMATA's BASS has a 3 on step 13, and the
    // -3 of the second bar turns step 29 into 0, so the map has no 29. When a figure or shift
    // changes, recompute all four bars.
    static const std::vector<FigureCheck> checks = {
        { "HEARTH CLAP fills bar 4",
          kHearth,
          { 2 },
          2,
          std::vector<int> { 5, 13, 21, 29, 37, 45, 53, 61, 63, 64 },
          std::map<int, int> { { 63, 2 } },
          std::map<int, float> {},
          {} },
        { "HEARTH FILL plays only its last bar",
          kHearth,
          { 2, 5, 6, 8 },
          8,
          std::vector<int> { 56, 59, 61, 62, 63, 64 },
          std::map<int, int> { { 62, 2 }, { 64, 2 } },
          {},
          {} },
        { "HEARTH BASS in B: 0 0 0 0 12 shifted bar by bar",
          kHearth,
          { 1 },
          9,
          {},
          {},
          std::map<int, float> { { 16, 12 },
                                 { 19, -4 },
                                 { 23, -4 },
                                 { 27, -4 },
                                 { 30, -4 },
                                 { 32, 8 },
                                 { 35, -2 },
                                 { 39, -2 },
                                 { 43, -2 },
                                 { 46, -2 },
                                 { 48, 10 },
                                 { 51, -5 },
                                 { 55, -5 },
                                 { 59, -5 },
                                 { 62, -5 },
                                 { 64, 7 } },
          {} },
        { "HEARTH BASS in G: six hits a bar with 0 0 3 0 0 12",
          kHearth,
          { 6 },
          9,
          everyBar ({ 3, 7, 9, 11, 14, 16 }),
          {},
          std::map<int, float> { { 9, 3 },   { 16, 12 }, { 19, -4 }, { 23, -4 }, { 25, -1 }, { 27, -4 }, { 30, -4 },
                                 { 32, 8 },  { 35, -2 }, { 39, -2 }, { 41, 1 },  { 43, -2 }, { 46, -2 }, { 48, 10 },
                                 { 51, -5 }, { 55, -5 }, { 57, -2 }, { 59, -5 }, { 62, -5 }, { 64, 7 } },
          {} },
        { "HEARTH HAT in C: every fourth step by chance",
          kHearth,
          { 2 },
          3,
          everyBar ({ 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16 }),
          {},
          {},
          everyBar<float> ({ { 4, 0.6f }, { 8, 0.6f }, { 12, 0.6f }, { 16, 0.6f } }) },

        { "MOTORIK PERC: twelve steps",
          kMotorik,
          { 1, 2, 3, 6, 8, 9 },
          5,
          std::vector<int> { 1, 4, 7, 9 },
          {},
          {},
          {} },
        { "MOTORIK PERC in H: ten steps", kMotorik, { 7 }, 5, std::vector<int> { 1, 4, 6 }, {}, {}, {} },
        { "MOTORIK FILL plays only its last bar",
          kMotorik,
          { 2, 6, 7, 8 },
          8,
          std::vector<int> { 57, 59, 60, 61, 62, 63, 64 },
          std::map<int, int> { { 60, 2 }, { 62, 2 }, { 64, 4 } },
          {},
          {} },
        { "MOTORIK ETCH in I: ten pitches on ten hits with ratchets",
          kMotorik,
          { 8 },
          11,
          everyBar ({ 1, 3, 4, 5, 7, 9, 10, 12, 14, 15 }),
          everyBar<int> ({ { 3, 2 }, { 9, 3 }, { 15, 2 } }),
          everyBar<float> ({ { 4, 12 }, { 7, 3 }, { 12, 15 }, { 15, 7 } }),
          {} },
        { "MOTORIK ETCH in G: the same pitches without ratchets",
          kMotorik,
          { 6 },
          11,
          everyBar ({ 1, 3, 4, 5, 7, 9, 10, 12, 14, 15 }),
          std::map<int, int> {},
          everyBar<float> ({ { 4, 12 }, { 7, 3 }, { 12, 15 }, { 15, 7 } }),
          {} },
        { "MOTORIK BASS in H: bars 3 and 4 shifted",
          kMotorik,
          { 7 },
          9,
          {},
          {},
          std::map<int, float> { { 34, 3 },  { 35, 3 },  { 36, 3 },  { 38, 3 },  { 39, 3 },  { 40, 3 },
                                 { 42, 3 },  { 43, 3 },  { 44, 3 },  { 46, 3 },  { 47, 3 },  { 48, 3 },
                                 { 50, -2 }, { 51, -2 }, { 52, -2 }, { 54, -2 }, { 55, -2 }, { 56, -2 },
                                 { 58, -2 }, { 59, -2 }, { 60, -2 }, { 62, -2 }, { 63, -2 }, { 64, -2 } },
          {} },
        { "MOTORIK CLAP in F: the build-up figure as it stands",
          kMotorik,
          { 5 },
          2,
          joined ({ 9, 21, 29, 35, 37, 39, 41, 43, 45, 47 }, range (49, 62)),
          std::map<int, int> { { 53, 2 },
                               { 54, 2 },
                               { 55, 2 },
                               { 56, 2 },
                               { 57, 3 },
                               { 58, 3 },
                               { 59, 3 },
                               { 60, 3 },
                               { 61, 4 },
                               { 62, 4 } },
          {},
          {} },

        { "AUTOMATA HAT: fifteen steps",
          kAutomata,
          { 1, 2, 3, 5, 6 },
          3,
          std::vector<int> { 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 15 },
          std::map<int, int> { { 2, 2 }, { 8, 3 }, { 13, 2 } },
          {},
          std::map<int, float> { { 6, 0.6f }, { 12, 0.6f } } },
        { "AUTOMATA PERC: three pitches on three hits",
          kAutomata,
          { 0, 1, 2, 4, 5, 6, 7 },
          5,
          std::vector<int> { 1, 4, 6 },
          {},
          std::map<int, float> { { 4, 7 }, { 6, 12 } },
          {} },
        { "AUTOMATA GLITCH: its last bar with ratchets and pitches",
          kAutomata,
          { 3, 5, 6 },
          8,
          std::vector<int> { 49, 50, 51, 52, 57, 58, 59, 60, 62, 64 },
          std::map<int, int> { { 49, 4 },
                               { 50, 4 },
                               { 51, 4 },
                               { 52, 4 },
                               { 57, 3 },
                               { 58, 3 },
                               { 59, 3 },
                               { 60, 3 },
                               { 62, 2 },
                               { 64, 2 } },
          std::map<int, float> { { 50, 12 }, { 51, 7 }, { 57, 12 }, { 58, 7 }, { 60, 12 }, { 62, 7 } },
          {} },
        { "AUTOMATA LEAD: seven pitches on seven hits",
          kAutomata,
          { 1, 2, 4, 6 },
          11,
          everyBar ({ 1, 3, 6, 8, 11, 14, 16 }),
          {},
          everyBar<float> ({ { 1, 12 }, { 3, 7 }, { 6, 3 }, { 8, 10 }, { 11, 5 }, { 14, 15 } }),
          everyBar<float> ({ { 3, 0.6f }, { 14, 0.6f } }) },
        { "AUTOMATA BASS: four pitches shifted bar by bar",
          kAutomata,
          { 2, 3, 6 },
          9,
          {},
          {},
          std::map<int, float> { { 9, -5 },
                                 { 13, 3 },
                                 { 17, -3 },
                                 { 23, -3 },
                                 { 25, -8 },
                                 { 33, -5 },
                                 { 39, -5 },
                                 { 41, -10 },
                                 { 45, -2 },
                                 { 49, -7 },
                                 { 55, -7 },
                                 { 57, -12 },
                                 { 61, -4 } },
          {} },

        { "FJORD GRAIN: rare hits on nine steps",
          kFjord,
          { 1, 2 },
          6,
          std::vector<int> { 1, 4, 9 },
          {},
          {},
          std::map<int, float> { { 1, 0.3f }, { 4, 0.3f }, { 9, 0.3f } } },
        { "FJORD BELL: two of three pitches used",
          kFjord,
          { 1, 2, 4 },
          5,
          std::vector<int> { 1, 6 },
          {},
          std::map<int, float> { { 1, 12 }, { 6, 7 } },
          std::map<int, float> { { 6, 0.6f } } },
        { "FJORD CHIME: two of three pitches used",
          kFjord,
          { 2, 5 },
          8,
          std::vector<int> { 1, 7 },
          {},
          std::map<int, float> { { 1, 24 }, { 7, 19 } },
          std::map<int, float> { { 1, 0.6f }, { 7, 0.3f } } },
        { "FJORD PLUCK: five pitches shifted bar by bar",
          kFjord,
          { 2, 3, 5 },
          11,
          {},
          {},
          std::map<int, float> { { 4, 3 },
                                 { 7, 7 },
                                 { 11, 10 },
                                 { 14, 7 },
                                 { 17, -5 },
                                 { 20, -2 },
                                 { 23, 2 },
                                 { 27, 5 },
                                 { 30, 2 },
                                 { 33, -3 },
                                 { 39, 4 },
                                 { 43, 7 },
                                 { 46, 4 },
                                 { 49, -7 },
                                 { 52, -4 },
                                 { 59, 3 } },
          everyBar<float> ({ { 4, 0.6f }, { 11, 0.6f }, { 14, 0.6f } }) },
        { "FJORD BASS: -5 on the second hit",
          kFjord,
          { 3, 5 },
          9,
          std::vector<int> { 1, 33 },
          {},
          std::map<int, float> { { 33, -5 } },
          {} },
        { "FJORD PAD: -5 on the second hit",
          kFjord,
          { 1, 2, 3, 4, 5, 6 },
          12,
          std::vector<int> { 1, 33 },
          {},
          std::map<int, float> { { 33, -5 } },
          {} },
        { "FJORD CHORD: bar shifts on the first step of each bar",
          kFjord,
          { 2, 3, 5 },
          10,
          std::vector<int> { 1, 17, 33, 49 },
          {},
          std::map<int, float> { { 17, -5 }, { 33, -3 }, { 49, -7 } },
          {} },
    };
    return checks;
}
} // namespace

TEST (SongTemplateContent, EveryTemplatesFiguresReachTheirScenes)
{
    // One processor per template serves all the checks, which only read from it. They are added in
    // index order, so templateIndex can be used directly as the position.
    std::vector<std::unique_ptr<QUAVAudioProcessor>> applied;
    for (int index = 0; index < 4; ++index)
        applied.push_back (processorWithTemplate (index));

    for (const auto& c : figureChecks())
    {
        const auto& p = *applied[static_cast<size_t> (c.templateIndex)];
        for (const int scene : c.scenes)
        {
            // Turns the scene number into its letter, so scene 2 is reported as C. The trace lasts
            // for one pass of the loop, and each failure names its figure and scene.
            SCOPED_TRACE (std::string (c.what) + ", scene " + std::string (1, static_cast<char> ('A' + scene)));
            // Tests whether an expectation was given, not whether it is empty: an empty list or
            // map still goes through the comparison.
            if (c.hits)
            {
                EXPECT_EQ (hitsOf (p, scene, c.track), *c.hits);
            }
            if (c.ratchets)
            {
                // Whole maps are compared, so a ratchet on a step that should have none fails too.
                EXPECT_EQ (ratchetsOf (p, scene, c.track), *c.ratchets);
            }
            if (c.pitches)
            {
                // Independent of the hits check: several BASS figures give pitches and leave the
                // hits unset.
                EXPECT_EQ (pitchesOf (p, scene, c.track), *c.pitches);
            }
            if (c.chances)
            {
                // Map comparison uses exact float equality, without a tolerance. That is why the
                // table writes 0.6f and 0.3f as float literals.
                EXPECT_EQ (chancesOf (p, scene, c.track), *c.chances);
            }
        }
    }
}

// Covers the two step properties that FigureCheck has no field for, using one track of one scene
// for each.
TEST (SongTemplateContent, AccentsAndTimingShiftsReachTheirSteps)
{
    const auto motorik = processorWithTemplate (kMotorik);
    // Visits all 64 steps of ETCH in scene I, so an accent in the wrong place fails as well as a
    // missing one. Steps 4 and 12 of the bar mean 4, 12, 20, 28 and so on up to 60.
    for (int bar = 0; bar < 4; ++bar)
        for (int s = 1; s <= 16; ++s)
            EXPECT_EQ (sceneStep (*motorik, 8, 11, bar * 16 + s).accent, s == 4 || s == 12) << "ETCH step " << s;

    const auto automata = processorWithTemplate (kAutomata);
    // LEAD in scene C has hits on steps 1, 8 and 16 of each bar. The two shifts have opposite
    // signs, so a lost or swapped sign is noticed, and step 1 shows that unmarked hits stay at 0.
    for (int bar = 0; bar < 4; ++bar)
    {
        EXPECT_FLOAT_EQ (sceneStep (*automata, 2, 11, bar * 16 + 8).microtiming, -0.15f);
        EXPECT_FLOAT_EQ (sceneStep (*automata, 2, 11, bar * 16 + 16).microtiming, 0.15f);
        EXPECT_FLOAT_EQ (sceneStep (*automata, 2, 11, bar * 16 + 1).microtiming, 0.0f);
    }
}
