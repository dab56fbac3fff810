// Guards the step figures of song templates as they land on a track: pitch lists read wrong
// (empty tokens counted, a bad token dropping out of the cycle), a 16-step figure not
// expanded to four bars or its last bar ignored, a figure of another length stretched, bar
// shifts or hit pitches taken from the wrong place, pitches left unclamped, bad figures
// written instead of skipped, and a second figure on a track wiping the first.
#include "SongTemplateTestHelpers.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// One string handed to parseFloatList and the list it must give; the vectors are compared exactly,
// so order and count matter as much as the values.
struct ListCase
{
    const char* text;
    std::vector<float> values;
};

// Runs of spaces, and spaces at either end, add no values. A token that is no number is different:
// "3 a 5" must give 3, 0, 5, because dropping the "a" would move the 5 from third to second place
// and shift every later pitch or bar shift in a cycle.
const ListCase listCases[] = {
    { "0 -4 -2 -5", { 0.0f, -4.0f, -2.0f, -5.0f } },
    { "0  -4 ", { 0.0f, -4.0f } },
    { "  7", { 7.0f } },
    { "", {} },
    { "   ", {} },
    { "3 a 5", { 3.0f, 0.0f, 5.0f } },
    { "1.5 -2e1 +3", { 1.5f, -20.0f, 3.0f } },
};

// One figure written on its own: the sequence length it gives and what lands on its steps.
struct FigureCase
{
    const char* what;
    // Filled in the order track (from 0), steps, last bar, hit pitches, bar shifts.
    SongTemplateTrack figure;
    int length;
    // Step numbers count from 1, so the last step of a four-bar figure is 64.
    std::vector<int> hits;
    // Holds just the steps whose ratchet is not 1, as ratchetsOf leaves the others out.
    std::map<int, int> ratchets;
    // Holds just the steps whose pitch is not 0. A hit that ends up at pitch 0 is expected by its
    // absence here.
    std::map<int, float> pitches;
};

// A step's pitch is its hit pitch plus the shift of its bar, clamped to 24 either way. In the
// cycling case each bar has five hits, so the fifth (steps 16, 32, 48, 64) takes the 12: 12 + 0 =
// 12, 12 - 4 = 8, 12 - 2 = 10 and 12 - 5 = 7. With "7 a" the four hits get 7, 0, 7, 0; if the bad
// token were dropped, all four would get 7.
const FigureCase figureCases[] = {
    { "a 16-step figure with a 16-step last bar fills bar 4 from it",
      { 0, "....x.......x...", "....x.......x.2x", "", "" },
      64,
      { 5, 13, 21, 29, 37, 45, 53, 61, 63, 64 },
      { { 63, 2 } },
      {} },
    { "a last bar of 15 characters is not used: bar 4 repeats the figure",
      { 0, "....x.......x...", "....x.......x.2", "", "" },
      64,
      { 5, 13, 21, 29, 37, 45, 53, 61 },
      {},
      {} },
    { "a 12-step figure stays 12 steps and every step takes the first bar shift",
      { 0, "x..x..x.x...", "x..xxxxxxxxxxxxx", "", "5 -3" },
      12,
      { 1, 4, 7, 9 },
      {},
      { { 1, 5.0f }, { 4, 5.0f }, { 7, 5.0f }, { 9, 5.0f } } },
    { "hit pitches cycle over the hits and bar shifts over the bars",
      { 0, "..x...x...x..x.x", "", "0 0 0 0 12", "0 -4 -2 -5" },
      64,
      { 3, 7, 11, 14, 16, 19, 23, 27, 30, 32, 35, 39, 43, 46, 48, 51, 55, 59, 62, 64 },
      {},
      { { 16, 12.0f },
        { 19, -4.0f },
        { 23, -4.0f },
        { 27, -4.0f },
        { 30, -4.0f },
        { 32, 8.0f },
        { 35, -2.0f },
        { 39, -2.0f },
        { 43, -2.0f },
        { 46, -2.0f },
        { 48, 10.0f },
        { 51, -5.0f },
        { 55, -5.0f },
        { 59, -5.0f },
        { 62, -5.0f },
        { 64, 7.0f } } },
    { "pitches beyond two octaves are clamped",
      { 0, "x.x.", "", "30 -40", "" },
      4,
      { 1, 3 },
      {},
      { { 1, 24.0f }, { 3, -24.0f } } },
    { "a token that is no number keeps its place in the cycle as 0",
      { 0, "xxxx", "", "7 a", "" },
      4,
      { 1, 2, 3, 4 },
      {},
      { { 1, 7.0f }, { 3, 7.0f } } },
    { "a foreign character in the last bar plays as a plain hit",
      { 0, "................", "y..............2", "", "" },
      64,
      { 49, 64 },
      { { 64, 2 } },
      {} },
};

// A figure that must leave its track as if it had never been listed.
struct SkipCase
{
    const char* what;
    SongTemplateTrack figure;
};

// The limits are tested one past the end: 65 characters against a store of 64 steps, and index 16,
// which is track 17 because a figure's track counts from 0.
const SkipCase skipCases[] = {
    { "a blank", { 0, "x.. x...", "", "", "" } },
    { "a character outside the alphabet", { 0, "x..y....", "", "", "" } },
    { "65 characters", { 0, std::string (65, 'x'), "", "", "" } },
    { "an empty figure", { 0, "", "", "", "" } },
    { "track 17", { 16, "x...", "", "", "" } },
    { "a negative track", { -1, "x...", "", "", "" } },
};
} // namespace

TEST (SongTemplateFigure, FloatListsReadEveryNonEmptyTokenInOrder)
{
    for (const auto& c : listCases)
        EXPECT_EQ (parseFloatList (c.text), c.values) << "\"" << c.text << "\"";
}

// Each figure is written alone into scene 0, then read back through the helpers as track 1.
TEST (SongTemplateFigure, FiguresLandOnTheirTrackWithLengthHitsRatchetsAndPitches)
{
    for (const auto& c : figureCases)
    {
        SCOPED_TRACE (c.what);
        // A new processor for each case, so no steps from the case before can pass for this one's.
        QUAVAudioProcessor p;
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ (writeSongTemplate (p, onePartTemplate ({ c.figure }), false), 1);
        EXPECT_EQ (lengthOf (p, 0, 1), c.length);
        EXPECT_EQ (hitsOf (p, 0, 1), c.hits);
        EXPECT_EQ (ratchetsOf (p, 0, 1), c.ratchets);
        EXPECT_EQ (pitchesOf (p, 0, 1), c.pitches);
        EXPECT_EQ (p.sequenceLength[0].load(), c.length) << "the live track plays the first part";
    }
}

TEST (SongTemplateFigure, EveryCharacterSetsOnlyItsOwnField)
{
    QUAVAudioProcessor p;
    // One step for each character under test; track index 4 is read back below as track 5.
    writeSongTemplate (p, onePartTemplate ({ { 4, ".xXoq234<>", "", "", "" } }), false);

    struct Expected
    {
        bool on, accent;
        float probability;
        int ratchet;
        float microtiming;
    };
    // In the order of the string, so expected[s - 1] belongs to step s. Each row differs from a
    // plain 'x' in at most one field, apart from the '.', which is off with the defaults.
    const Expected expected[] = {
        { false, false, 1.0f, 1, 0.0f }, { true, false, 1.0f, 1, 0.0f }, { true, true, 1.0f, 1, 0.0f },
        { true, false, 0.6f, 1, 0.0f },  { true, false, 0.3f, 1, 0.0f }, { true, false, 1.0f, 2, 0.0f },
        { true, false, 1.0f, 3, 0.0f },  { true, false, 1.0f, 4, 0.0f }, { true, false, 1.0f, 1, -0.15f },
        { true, false, 1.0f, 1, 0.15f },
    };
    EXPECT_EQ (lengthOf (p, 0, 5), 10);
    for (int s = 1; s <= 10; ++s)
    {
        SCOPED_TRACE ("step " + std::to_string (s));
        const auto& step = sceneStep (p, 0, 5, s);
        const auto& e = expected[s - 1];
        EXPECT_EQ (step.on, e.on);
        EXPECT_EQ (step.accent, e.accent);
        EXPECT_FLOAT_EQ (step.probability, e.probability);
        EXPECT_EQ (step.ratchet, e.ratchet);
        EXPECT_FLOAT_EQ (step.microtiming, e.microtiming);
        // The figure has no pitch list and no shifts, so pitch and slice must keep their defaults
        // on all ten steps.
        EXPECT_EQ (step.pitch, 0.0f);
        EXPECT_EQ (step.slice, -1);
    }
}

TEST (SongTemplateFigure, BadFiguresAreSkippedAndTheRestOfThePartIsStillWritten)
{
    for (const auto& c : skipCases)
    {
        SCOPED_TRACE (c.what);
        QUAVAudioProcessor p;
        // Old steps everywhere, so a skipped entry shows as a cleared track.
        for (size_t i = 0; i < p.pattern.size(); ++i)
            p.pattern[i].store (true);
        // The good figure comes after the bad one, so a writer that gave up at the first bad entry
        // would leave track 2 empty and fail below.
        writeSongTemplate (p, onePartTemplate ({ c.figure, { 1, "x.x.", "", "", "" } }), false);
        // Looks at every track but 2, so a figure with a bad track index that landed somewhere
        // else would show too.
        for (int track = 1; track <= kNumTracks; ++track)
        {
            if (track == 2)
                continue;
            EXPECT_TRUE (hitsOf (p, 0, track).empty()) << "track " << track;
            EXPECT_EQ (lengthOf (p, 0, track), kDefaultSequenceLength) << "track " << track;
        }
        EXPECT_EQ (hitsOf (p, 0, 2), (std::vector<int> { 1, 3 }));
        EXPECT_EQ (lengthOf (p, 0, 2), 4);
    }
}

TEST (SongTemplateFigure, ASecondFigureOnATrackLayersOverTheFirst)
{
    QUAVAudioProcessor p;
    // Step 2 is an 'o' under an 'x', step 3 an 'X' under a '.', and step 5 lies beyond the first
    // figure's four steps.
    writeSongTemplate (p, onePartTemplate ({ { 0, "XoX.", "", "7", "" }, { 0, ".x..2...", "", "", "" } }), false);

    EXPECT_EQ (lengthOf (p, 0, 1), 8) << "the later figure's length wins";
    EXPECT_EQ (hitsOf (p, 0, 1), (std::vector<int> { 1, 2, 3, 5 }));
    EXPECT_TRUE (sceneStep (p, 0, 1, 1).accent) << "a '.' of the second figure turns nothing off";
    EXPECT_FLOAT_EQ (sceneStep (p, 0, 1, 2).probability, 0.6f) << "an 'x' over an 'o' keeps the chance";
    EXPECT_TRUE (sceneStep (p, 0, 1, 3).accent);
    EXPECT_EQ (ratchetsOf (p, 0, 1), (std::map<int, int> { { 5, 2 } }));
    // The single 7 cycles over the first figure's three hits. Step 5 comes from the second figure,
    // which has no pitches, so it stays at 0 and is missing from the map.
    EXPECT_EQ (pitchesOf (p, 0, 1), (std::map<int, float> { { 1, 7.0f }, { 2, 7.0f }, { 3, 7.0f } }))
        << "a hit without a pitch leaves the first figure's pitch";
}
