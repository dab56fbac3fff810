// Guards the catalogue of built-in song templates as it lands in a project: a template
// missing, out of order or built twice, a part with the wrong cycles or morph flag, a track
// that plays in the wrong scenes (a figure copied into the wrong part), a polymeter length
// lost, a silent track left with steps or a length, and a song length reckoned wrong.
#include "SongTemplateTestHelpers.h"
#include "templates/SongTemplateTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
// A track that plays a length other than 64 in the listed scenes (0 = A).
struct OddLength
{
    // The track is counted from 1, as in the playing lists, and the length is in steps.
    int track, length;
    std::vector<int> scenes;
};

// What one template should leave in a project. A track missing from a part's playing list is
// expected to be silent there, with the default length, so the table covers all the tracks without
// naming the silent ones.
struct CatalogueCase
{
    const char* name;
    double bpm;
    // One number per part; the size of this list is also the expected number of scenes and song
    // entries.
    std::vector<int> cycles;
    // One flag for the whole song, compared with each of its entries.
    bool morph;
    // Minutes and seconds of one pass. HEARTH has 52 cycles of 16 beats at 124 BPM, about 402.6 s,
    // which rounds to 403 s or 6:43.
    const char* length;
    // Per part, the tracks that play in it.
    std::vector<std::vector<int>> playing;
    // A track may appear more than once with different scenes: MOTORIK's track 5 runs 12 steps in
    // most of its scenes but 10 in scene 7.
    std::vector<OddLength> oddLengths;
};

// Cases are matched to templates by position, so the order has to be that of getSongTemplates; the
// name check in the test stops it when they drift apart.
const CatalogueCase catalogueCases[] = {
    { "HEARTH",
      124.0,
      { 4, 4, 8, 4, 2, 8, 8, 2, 6, 4, 2 },
      false,
      "6:43",
      { { 1, 3, 6, 13 },
        { 1, 2, 3, 4, 5, 6, 9 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
        { 3, 6, 10, 12, 13, 14 },
        { 1, 2, 3, 12, 15 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15 },
        { 1, 2, 3, 4, 5, 6, 8, 9, 10, 14 },
        { 10, 12, 13, 14, 15 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14 },
        { 1, 2, 3, 4, 5, 6 },
        { 1, 6, 13 } },
      {} },
    { "MOTORIK",
      130.0,
      { 4, 4, 8, 6, 4, 2, 8, 8, 6, 4, 2 },
      false,
      "6:54",
      { { 1, 3, 13, 16 },
        { 1, 2, 3, 5, 16 },
        { 1, 2, 3, 4, 5, 6, 8, 9, 16 },
        { 1, 2, 3, 4, 5, 7, 9, 10, 13, 16 },
        { 3, 10, 12, 13, 14, 15 },
        { 1, 2, 3, 12, 15 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16 },
        { 1, 2, 3, 4, 5, 6, 8, 9, 14, 16 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16 },
        { 1, 3, 5, 13, 16 },
        { 1, 3, 13 } },
      { { 5, 12, { 1, 2, 3, 6, 8, 9 } }, { 5, 10, { 7 } } } },
    { "AUTOMATA",
      96.0,
      { 3, 4, 6, 6, 4, 6, 5, 4 },
      false,
      "6:20",
      { { 5, 12, 13 },
        { 3, 5, 6, 11, 12 },
        { 1, 2, 3, 5, 6, 9, 11, 12 },
        { 1, 2, 3, 6, 8, 9, 10, 14 },
        { 5, 7, 10, 11, 12, 13 },
        { 1, 2, 3, 5, 6, 8, 9, 14, 16 },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16 },
        { 5, 12, 13, 15 } },
      { { 3, 15, { 1, 2, 3, 5, 6 } },
        { 5, 7, { 0, 1, 2, 4, 5, 6, 7 } },
        { 6, 11, { 1, 2, 3, 5, 6 } },
        { 13, 13, { 0, 4, 7 } } } },
    { "FJORD",
      72.0,
      { 3, 4, 5, 6, 4, 4, 3 },
      true,
      "6:27",
      { { 13, 15, 16 },
        { 5, 6, 12, 13, 16 },
        { 5, 6, 8, 10, 11, 12, 16 },
        { 1, 2, 3, 4, 9, 10, 11, 12, 16 },
        { 5, 11, 12, 13, 14, 16 },
        { 1, 3, 7, 8, 9, 10, 11, 12, 13, 14, 16 },
        { 12, 13, 15, 16 } },
      { { 5, 10, { 1, 2, 4 } }, { 6, 9, { 1, 2 } }, { 8, 13, { 2, 5 } } } },
};

// Silent tracks get the default length, listed exceptions their own, and other playing tracks all
// 64 steps. For MOTORIK's track 5, scene 4 gives the default because the track is silent, scene 7
// skips the 12-step entry and finds 10, and scene 8 gives 12.
int expectedLength (const CatalogueCase& c, int scene, int track)
{
    const auto& playing = c.playing[static_cast<size_t> (scene)];
    if (std::find (playing.begin(), playing.end(), track) == playing.end())
        return kDefaultSequenceLength;
    for (const auto& odd : c.oddLengths)
        if (odd.track == track && std::find (odd.scenes.begin(), odd.scenes.end(), scene) != odd.scenes.end())
            return odd.length;
    return kNumSteps;
}
} // namespace

TEST (SongTemplateCatalogue, HoldsTheFourTemplatesInOrderBuiltOnceForEveryThread)
{
    // Sized before the threads start, so the vector never reallocates and each thread writes to an
    // element of its own without a lock.
    std::vector<const std::vector<SongTemplate>*> seen (8, nullptr);
    {
        std::vector<std::thread> callers;
        for (size_t i = 0; i < seen.size(); ++i)
            callers.emplace_back ([&seen, i] { seen[i] = &getSongTemplates(); });
        // Joining must come before the pointers are read: it makes the threads' writes visible
        // here, and a std::thread destroyed while still joinable would terminate the program.
        for (auto& c : callers)
            c.join();
    }
    const auto& list = getSongTemplates();
    // Comparing addresses, not contents, is what reveals a list that was built twice.
    for (const auto* s : seen)
        EXPECT_EQ (s, &list);

    ASSERT_EQ (list.size(), 4u);
    const char* names[] = { "HEARTH", "MOTORIK", "AUTOMATA", "FJORD" };
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (list[i].name, names[i]);
        // The description is hand-written text, so its leading tempo is checked against the bpm
        // field. The cast drops the decimals, which suits the whole-number tempos used here.
        EXPECT_TRUE (list[i].description.startsWith (juce::String (static_cast<int> (list[i].bpm)) + " BPM  |  "))
            << list[i].description;
    }
    // The text gives a rounded "~6:40", while the computed length of the same template is 6:43.
    EXPECT_EQ (list[0].description, "124 BPM  |  4/4, swung hats, offbeat bass, stabs + pad  |  11 parts, ~6:40");
}

TEST (SongTemplateCatalogue, EveryTemplateWritesItsScenesSongListAndLengths)
{
    const auto& list = getSongTemplates();
    for (size_t index = 0; index < list.size(); ++index)
    {
        const auto& c = catalogueCases[index];
        SCOPED_TRACE (c.name);
        const auto& t = list[index];
        ASSERT_EQ (t.name, c.name);
        EXPECT_DOUBLE_EQ (t.bpm, c.bpm);
        EXPECT_EQ (songTemplateLengthText (t), c.length);

        // A new processor for each template, so no scene or length from the previous one can hide
        // a missing write.
        const auto p = processorWithTemplate (static_cast<int> (index));
        const int parts = static_cast<int> (c.cycles.size());
        const auto song = p->getSongEntries();
        ASSERT_EQ (song.size(), c.cycles.size());
        for (int k = 0; k < parts; ++k)
            EXPECT_EQ (song[static_cast<size_t> (k)], (SongEntry { k, c.cycles[static_cast<size_t> (k)], c.morph }))
                << "entry " << k;
        EXPECT_FALSE (p->songLoop.load());
        EXPECT_DOUBLE_EQ (p->standaloneBpm.load(), c.bpm);

        // Runs over all the scenes, not just the parts, to catch a scene marked as used beyond the
        // end of the song.
        for (int k = 0; k < kNumScenes; ++k)
            EXPECT_EQ (p->scenes[static_cast<size_t> (k)].used, k < parts) << "scene " << k;

        for (int k = 0; k < parts; ++k)
            for (int track = 1; track <= kNumTracks; ++track)
            {
                const int length = expectedLength (c, k, track);
                EXPECT_EQ (lengthOf (*p, k, track), length) << "scene " << k << " track " << track;
                // Checks both directions: a silent track must have no hits and a playing one at
                // least one. It relies on no playing track in the table having a length equal to
                // kDefaultSequenceLength, since such a track would be expected to be empty.
                EXPECT_EQ (hitsOf (*p, k, track).empty(), length == kDefaultSequenceLength)
                    << "scene " << k << " track " << track;
            }
    }
}

TEST (SongTemplateCatalogue, SongLengthCountsPartsPastTheSixteenthAndRoundsHalvesToEven)
{
    // Seventeen parts are one more than a project has scenes for; the length still counts them
    // all.
    SongTemplate t;
    t.bpm = 120.0;
    // One cycle of 64 steps at 120 BPM is 8 s; 17 parts of 1 cycle are 136 s.
    for (int m = 0; m < 17; ++m)
        t.parts.push_back ({ "P", 1, false, {} });
    EXPECT_EQ (songTemplateSeconds (t), 136);
    EXPECT_EQ (songTemplateLengthText (t), "2:16");

    // A cycle at 128 BPM is 7.5 s: halves go to the even neighbour, 7.5 to 8 and 22.5 to 22.
    SongTemplate half;
    // 16 beats at 128 BPM are 16 * 60 / 128 = 7.5 s, a value that binary floating point holds
    // exactly, so the tie is a real one.
    half.bpm = 128.0;
    half.parts.push_back ({ "P", 1, false, {} });
    EXPECT_EQ (songTemplateSeconds (half), 8);
    // Needed alongside the first tie: 7.5 goes to 8 under ordinary rounding too, but 22.5 would
    // then become 23, so this is the case that tells the two rules apart.
    half.parts.front().cycles = 3; // 22.5 s
    EXPECT_EQ (songTemplateSeconds (half), 22);
    EXPECT_EQ (songTemplateLengthText (half), "0:22");
}
