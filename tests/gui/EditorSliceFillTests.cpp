// Guards FILL STEPS on the SLICER page: orders that give the wrong slice for a step, a fill
// that counts filled steps instead of step positions, one that fills steps that were off
// (or only the on ones when asked for all), a clear that misses steps past the length or
// switches steps off, a shuffle that is no permutation, a fill without slices that changes
// something, and results that merge into the next edit's undo step.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
constexpr double kRate = 44100.0;
// A fixed seed makes the shuffle repeatable; the other orders are handed it as well, since the
// call takes one for any choice.
constexpr juce::uint32 kSeed = 1234;
// The item ids of the fill menu, as applyFillStepsChoice takes them. They must match the ids the
// menu test lists, where 6 is shown before 5.
enum Fill
{
    inOrder = 1,
    reverse = 2,
    everyOther = 3,
    shuffle = 4,
    clearSlices = 5,
    everyStep = 6
};

// Members are destroyed in reverse order, so the panel goes before the processor it shows, and the
// processor before the folder with its sample. The harness is held by pointer because the panel
// may open only after the constructor body has set up the track.
struct SlicerPage
{
    TempFolder folder;
    QUAVAudioProcessor p;
    std::unique_ptr<EditorHarness> h;

    // Track 1 with a two-second sample cut into `slices` grid slices (none when 0), the
    // given length and the given (0-based) steps on.
    SlicerPage (int slices, int length, std::vector<int> on)
    {
        const auto file = folder.file ("tone.wav");
        // EXPECT is used here because the ASSERT macros return from the function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_TRUE (quav::test::writeAudioFile (file, 1, kRate, (int)(kRate * 2.0),
                                                 quav::test::bursts ({ 1000, 40000 }, { 0.8f, 0.8f })));
        EXPECT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
        if (slices > 0)
        {
            p.setSliceMode (0, sliceGrid);
            p.setEvenSliceCount (0, slices);
        }
        p.sequenceLength[0].store (length);
        for (const int s : on)
            p.pattern[(size_t)stepIndex (0, s)].store (true);
        h = std::make_unique<EditorHarness> (p);
        h->click (h->editor().pageTab (pageSlicer));
        // History is armed last, so the setup above is no undo step and a test that makes one fill
        // can expect exactly one entry.
        h->editor().armHistory();
    }

    QUAVAudioProcessorEditor& e() { return h->editor(); }

    // 1-based slices of steps 0..count-1, 0 for a step without one.
    std::vector<int> slices (int count) const
    {
        std::vector<int> out;
        // Stored slices are 0-based with -1 for none, so adding 1 turns -1 into 0 and slice 0 into
        // 1.
        for (int s = 0; s < count; ++s)
            out.push_back (p.sliceAddresses[(size_t)stepIndex (0, s)].load() + 1);
        return out;
    }

    std::vector<bool> on (int count) const
    {
        std::vector<bool> out;
        for (int s = 0; s < count; ++s)
            out.push_back (p.pattern[(size_t)stepIndex (0, s)].load());
        return out;
    }
};
} // namespace

TEST (EditorSliceFill, MenuOffersTheOrdersThenTurnOnAndClear)
{
    SlicerPage f (8, 16, {});
    std::vector<std::pair<int, juce::String>> items;
    const auto menu = f.e().fillStepsMenu();
    // Separators are left out but the heading stays, which is why the expected list begins with an
    // item of id 0.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.emplace_back (it.getItem().itemID, it.getItem().text);
    const std::vector<std::pair<int, juce::String>> expected {
        { 0, "SLICES ONTO THE STEPS THAT ARE ON" },
        { 1, "In order  (1 2 3 4 ...)" },
        { 2, "Reverse  (... 4 3 2 1)" },
        { 3, "Every other  (1 3 5 ...)" },
        { 4, "Shuffle" },
        { 6, "Turn on every step 1 - LENGTH, in order" },
        { 5, "Clear slices from steps (steps stay)" },
    };
    EXPECT_EQ (items, expected);
}

TEST (EditorSliceFill, OrdersGiveEachStepTheSliceOfItsPosition)
{
    struct Case
    {
        const char* what;
        int slices, length;
        std::vector<int> on;
        int id;
        std::vector<int> expected; // 1-based slices of the first `length` steps, 0 = none
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        { "every other, nothing on", 4, 8, {}, everyOther, { 1, 3, 1, 3, 1, 3, 1, 3 },
          "SLICES  |  EVERY OTHER  |  8 STEPS (1-8)" },
        { "reverse over 6", 4, 6, {}, reverse, { 4, 3, 2, 1, 4, 3 }, "SLICES  |  REVERSE  |  6 STEPS (1-6)" },
        { "in order on 1 5 9 13", 8, 16, { 0, 4, 8, 12 }, inOrder, { 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0 },
          "SLICES  |  IN ORDER  |  4 STEPS THAT WERE ON" },
        { "every step ignores what was on", 4, 6, { 1 }, everyStep, { 1, 2, 3, 4, 1, 2 },
          "SLICES  |  IN ORDER  |  6 STEPS (1-6)" },
        { "on steps past the length do not count", 4, 4, { 10 }, inOrder, { 1, 2, 3, 4 },
          "SLICES  |  IN ORDER  |  4 STEPS (1-4)" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Each case gets a new page. On a shared one, the steps turned on by one case would count
        // as already on in the next and change which steps it fills.
        SlicerPage f (c.slices, c.length, c.on);
        f.e().applyFillStepsChoice (c.id, kSeed);
        // The position decides the slice. In reverse with 4 slices, positions 0 to 5 give 4 3 2 1
        // 4 3. In order with 8 slices, the on steps at positions 0, 4, 8 and 12 give 1, 5, 1, 5,
        // because position 8 starts a new round; counting filled steps would give 1, 2, 3, 4.
        EXPECT_EQ (f.slices (c.length), c.expected) << c.what;
        for (int s = 0; s < c.length; ++s)
        {
            // The expected slice also tells whether the step is on: in these cases a step ends up
            // on exactly when it was given a slice. The key is checked as well as the pattern, so
            // a panel that was not refreshed is noticed.
            EXPECT_EQ (f.on (c.length)[(size_t)s], c.expected[(size_t)s] > 0) << c.what << " step " << s + 1;
            EXPECT_EQ (f.e().stepKeys[(size_t)s].getToggleState(), c.expected[(size_t)s] > 0)
                << c.what << " key " << s + 1;
        }
        EXPECT_EQ (f.e().statusLabel.getText(), c.status) << c.what;
        EXPECT_EQ (f.e().undoHistory.size(), 1u) << c.what;
    }
}

TEST (EditorSliceFill, ShuffleDealsEverySliceOncePerRoundAndFollowsItsSeed)
{
    SlicerPage f (8, 32, {});
    f.e().applyFillStepsChoice (shuffle, kSeed);
    const auto first = f.slices (32);
    // 32 steps over 8 slices make four rounds.
    for (int round = 0; round < 4; ++round)
    {
        const std::vector<int> part (first.begin() + round * 8, first.begin() + round * 8 + 8);
        // A round has 8 entries, so a set holding all of 1 to 8 proves that none was dealt twice.
        EXPECT_EQ (std::set<int> (part.begin(), part.end()), (std::set<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
        EXPECT_EQ (part, std::vector<int> (first.begin(), first.begin() + 8)) << "a step's slice is its position's";
    }
    EXPECT_EQ (f.e().statusLabel.getText(), "SLICES  |  SHUFFLE  |  32 STEPS (1-32)");

    // The first fill turned all 32 steps on, so this one runs over steps that are already on. The
    // positions are the same, and so the same seed must give the same slices.
    f.e().applyFillStepsChoice (shuffle, kSeed);
    EXPECT_EQ (f.slices (32), first) << "the same seed dealt differently";
    bool anyOther = false;
    // Another seed may happen to deal the same order, so up to five are tried and the loop ends at
    // the first that differs.
    for (juce::uint32 seed = 1; seed < 6 && ! anyOther; ++seed)
    {
        f.e().applyFillStepsChoice (shuffle, kSeed + seed);
        anyOther = f.slices (32) != first;
    }
    EXPECT_TRUE (anyOther) << "the seed does not reach the shuffle";
}

TEST (EditorSliceFill, ClearReachesAll64StepsAndLeavesThemOn)
{
    // The length is 8, so steps 40 and 63 are on but lie past it; a clear that stops at the length
    // would leave their slices behind.
    SlicerPage f (4, 8, { 0, 3, 40, 63 });
    for (const int s : { 0, 3, 40, 63 })
        f.p.sliceAddresses[(size_t)stepIndex (0, s)].store (2);
    // A slice on the next track, there to show that the clear keeps to track 0.
    f.p.sliceAddresses[(size_t)stepIndex (1, 0)].store (1);
    f.e().pushHistory(); // the slices set here are the step the clear goes back to

    f.e().applyFillStepsChoice (clearSlices, kSeed);
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (f.p.sliceAddresses[(size_t)stepIndex (0, s)].load(), -1) << s;
    for (const int s : { 0, 3, 40, 63 })
        EXPECT_TRUE (f.p.pattern[(size_t)stepIndex (0, s)].load()) << s;
    EXPECT_EQ (f.p.sliceAddresses[(size_t)stepIndex (1, 0)].load(), 1) << "another track lost a slice";
    EXPECT_EQ (f.e().statusLabel.getText(), "SLICES  |  CLEARED FROM STEPS");
    // One entry comes from the pushHistory above and one from the clear, so a single undo must
    // bring back the slices stored here and not the state before them.
    EXPECT_EQ (f.e().undoHistory.size(), 2u);
    f.e().undoStep();
    EXPECT_EQ (f.p.sliceAddresses[(size_t)stepIndex (0, 40)].load(), 2);
}

TEST (EditorSliceFill, WithoutSlicesNothingChanges)
{
    SlicerPage f (0, 8, { 2 });
    for (const int id : { inOrder, reverse, everyOther, shuffle, everyStep })
    {
        f.e().applyFillStepsChoice (id, kSeed);
        EXPECT_EQ (f.e().statusLabel.getText(), "SLICES  |  CHOOSE GRID OR TRANSIENT FIRST") << id;
    }
    EXPECT_EQ (f.on (8), (std::vector<bool> { false, false, true, false, false, false, false, false }));
    EXPECT_EQ (f.slices (8), std::vector<int> (8, 0));
    // A dismissed JUCE menu reports 0, and 7 lies past the last id; neither may record anything.
    f.e().applyFillStepsChoice (0, kSeed);
    f.e().applyFillStepsChoice (7, kSeed);
    EXPECT_TRUE (f.e().undoHistory.empty());
}

TEST (EditorSliceFill, TheKeysMenuChoiceFillsTheSteps)
{
    SlicerPage f (4, 8, {});
    auto& key = f.e().fillStepsButton;
    ASSERT_TRUE (key.isShowing());
    // The mouse calls take positions in the editor's coordinates, so the key's centre is converted
    // from its own.
    const auto centre = f.e().getLocalArea (&key, key.getLocalBounds()).getCentre();
    f.h->mouseDown (centre);
    f.h->mouseUp (centre);
    // The result is kept and asserted only after the clean-up below, because an ASSERT at this
    // point would return with the menu still open and disturb the tests that follow.
    const bool picked = quav::test::pickMenuItem ({ "Reverse  (... 4 3 2 1)" });
    if (! picked)
        juce::PopupMenu::dismissAllActiveMenus();
    f.h->pump (20);
    ASSERT_TRUE (picked);
    EXPECT_EQ (f.slices (8), (std::vector<int> { 4, 3, 2, 1, 4, 3, 2, 1 }));
    EXPECT_EQ (f.e().undoHistory.size(), 1u);
}
