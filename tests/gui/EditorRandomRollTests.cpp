// Guards a roll on a real panel and how it shows what changed: flashes at the wrong time or
// place, a page tab named that the user cannot find (TEXTURE, the track keys), flashes drawn
// over an open panel, a roll that is several undo steps, knobs the refresh tick snaps to
// their end value before they have glided there, and result texts that miscount.
#include "tests/gui/EditorHarness.h"

#include "look/Skins.h"
#include "processor/ParamTables.h"
#include "random/RandomMixSnapshot.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using Area = QUAVAudioProcessorEditor::ChangeFlash::FlashArea;

namespace
{
// The two sides handed to describeRoll. Both snapshots exist from construction, so the tests
// dereference them without a null check.
struct Report
{
    std::unique_ptr<RandomMixSnapshot> before = std::make_unique<RandomMixSnapshot>();
    std::unique_ptr<RandomMixSnapshot> after = std::make_unique<RandomMixSnapshot>();
};

// Both sides start as the panel's instrument; the test then changes `after`.
Report sameState (QUAVAudioProcessorEditor& e)
{
    Report r;
    // Filling one side from the panel and copying it makes the sides equal, so the edits a test
    // makes afterwards are the only differences describeRoll can find.
    e.takeRandomSnapshot (*r.before);
    *r.after = *r.before;
    return r;
}

// Looks a flash up by the component's exact bounds, not by identity: null means that no flash has
// precisely this rectangle. The pointer leads into changeFlash.areas, so it must not be used after
// another describeRoll call has rebuilt that list.
const Area* areaAt (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    // Flash areas are kept in the editor's coordinates, so the component's own rectangle is
    // converted before the comparison.
    const auto bounds = e.getLocalArea (&c, c.getLocalBounds());
    for (const auto& a : e.changeFlash.areas)
        if (a.bounds == bounds)
            return &a;
    return nullptr;
}

void clearPatterns (QUAVAudioProcessor& p)
{
    for (auto& step : p.pattern)
        step.store (false);
}

// Switches on the listed flags through pointers. A flag missing from the list keeps its default,
// so a new part of the roll has to be added here to be covered by the tests that ask for
// everything.
RandomParts everyPart()
{
    RandomParts parts;
    for (bool* flag : { &parts.rollFilter, &parts.rollAmp, &parts.rollFx, &parts.rollSends, &parts.rollEq,
                        &parts.rollPan, &parts.rollSteps, &parts.rollTools })
        *flag = true;
    return parts;
}
} // namespace

TEST (EditorRandomRoll, ChangedStepsFlashByTheirPlaceInThePage)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto r = sameState (e);
    // One change on each page of sixteen: index 4 is the fifth key of the first page, and index 20
    // is the fifth key of the second (20 - 16 = 4).
    r.after->tracks[0].steps[4].on = ! r.before->tracks[0].steps[4].on;
    r.after->tracks[0].steps[20].accent = true;
    e.describeRoll (*r.before, *r.after, { 0 }, false);

    const auto* step5 = areaAt (e, e.stepKeys[4]);
    ASSERT_NE (step5, nullptr);
    EXPECT_DOUBLE_EQ (step5->delayMs, 400.0);
    EXPECT_FALSE (step5->marker);
    // Step 21 is on the second page, not shown: its page key lights instead.
    EXPECT_EQ (areaAt (e, e.stepKeys[20]), nullptr);
    const auto* page2 = areaAt (e, e.stepPageKeys[1]);
    ASSERT_NE (page2, nullptr);
    EXPECT_DOUBLE_EQ (page2->delayMs, 120.0);
    EXPECT_TRUE (page2->marker);
    const auto* track1 = areaAt (e, e.trackPads[0]);
    ASSERT_NE (track1, nullptr);
    EXPECT_DOUBLE_EQ (track1->delayMs, 0.0);
    // Both steps are counted, including the one off screen. The page is named by its key's own
    // caption, which is why the placeholder is swapped for the trimmed, upper-case button text.
    // The separator is a two-byte UTF-8 character, hence fromUTF8.
    EXPECT_EQ (e.statusLabel.getText(),
               juce::String::fromUTF8 (
                   "RANDOM  |  T1: 2 STEPS  \xc2\xb7  ALSO ON STEPS 17-32  |  ROLL AGAIN, UNDO OR ORIGINAL")
                   .replace ("STEPS 17-32", e.stepPageKeys[1].getButtonText().trim().toUpperCase()));

    // The same report is described again with the second page showing. Now the key of step 21
    // itself must flash, and at the delay step 5 had before.
    e.showStepPageKeys (1);
    e.describeRoll (*r.before, *r.after, { 0 }, false);
    const auto* step21 = areaAt (e, e.stepKeys[20]);
    ASSERT_NE (step21, nullptr);
    EXPECT_DOUBLE_EQ (step21->delayMs, 400.0) << "the fifth key of any page flashes with the fifth of the first";
}

TEST (EditorRandomRoll, CategoriesStartingWithTFlashButAreNeverNamed)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto r = sameState (e);
    // One change for each tab: the grain switch lights TEXTURE and the LFO rate lights MOD. Both
    // must flash, but only MOD may appear in the status line.
    r.after->tracks[0].grainOn = ! r.before->tracks[0].grainOn;
    r.after->tracks[0].lfos[1].rate += 1.0f;
    e.describeRoll (*r.before, *r.after, { 0 }, false);

    ASSERT_NE (areaAt (e, e.pageTabs[2]), nullptr) << "TEXTURE lights";
    ASSERT_NE (areaAt (e, e.pageTabs[3]), nullptr) << "MOD lights";
    EXPECT_EQ (e.statusLabel.getText(), "RANDOM  |  T1: ALSO ON MOD  |  ROLL AGAIN, UNDO OR ORIGINAL");
}

TEST (EditorRandomRoll, KnobsGlideFromTheirOldValueAndFlashInRowOrder)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto r = sameState (e);
    r.after->tracks[0].params[tpVolume] = 0.3f;
    r.after->tracks[0].params[tpPan] = -0.5f;
    // The old volume is set as well, so the glide has a known start of 1.2 and does not depend on
    // the instrument's default.
    r.before->tracks[0].params[tpVolume] = 1.2f;
    e.describeRoll (*r.before, *r.after, { 0 }, false);

    const auto* volume = areaAt (e, e.volumeSliders[0]);
    const auto* pan = areaAt (e, e.panSliders[0]);
    ASSERT_NE (volume, nullptr);
    ASSERT_NE (pan, nullptr);
    EXPECT_DOUBLE_EQ (volume->delayMs, 0.0);
    EXPECT_DOUBLE_EQ (pan->delayMs, 30.0);
    ASSERT_EQ (e.changeFlash.glides.size(), 2u);
    EXPECT_EQ (e.changeFlash.glides[0].slider.getComponent(), &e.volumeSliders[0]);
    // 0.3f widens to a double slightly above 0.3, so the glide's target has to carry the float
    // parameter's value rather than the decimal 0.3.
    EXPECT_DOUBLE_EQ (e.changeFlash.glides[0].to, 0.3f);
    EXPECT_NEAR (e.volumeSliders[0].getValue(), 1.2, 1.0e-6) << "the knob starts from its old value";
    EXPECT_TRUE (e.changeFlash.isVisible());
}

TEST (EditorRandomRoll, FlashesUnderAnOpenPanelAreDroppedButKnobsStillGlide)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showRandomPanel (false);
    // The dock is moved over the first track's fader for the test.
    e.randomDockPanel->setBounds (e.volumeSliders[0].getBounds().expanded (2));
    // The dock now covers the whole fader with two pixels to spare on each side, so the flash has
    // no part left in the open. The glide must still be recorded, as the knob's value changes
    // whether or not it can be seen.
    auto r = sameState (e);
    r.after->tracks[0].params[tpVolume] = 0.25f;
    e.describeRoll (*r.before, *r.after, { 0 }, false);
    EXPECT_EQ (areaAt (e, e.volumeSliders[0]), nullptr);
    ASSERT_EQ (e.changeFlash.glides.size(), 1u);
    EXPECT_DOUBLE_EQ (e.changeFlash.glides[0].to, 0.25f);
}

TEST (EditorRandomRoll, ARollIsOneUndoStepAndTheTickLeavesGlidingKnobsAlone)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    // Each call returns a new generator with the same seed, so the roll and its first glide are
    // the same on every run.
    e.makeRollRandom = [] { return juce::Random (77); };
    e.rollRandom (false, everyPart(), false, 1.0f);
    EXPECT_EQ (e.undoHistory.size(), 1u);
    ASSERT_FALSE (e.changeFlash.glides.empty());
    // Taken by value, so the start value stays available even if the ticks below alter the list of
    // glides.
    const auto glide = e.changeFlash.glides[0];
    auto* knob = glide.slider.getComponent();
    ASSERT_NE (knob, nullptr);
    // Four ticks in a row include two even and two odd ones, so work done on only one of them
    // still gets its chance to disturb the knob.
    h.tick (4);
    EXPECT_NEAR (knob->getValue(), glide.from, 0.006) << "no refresh puts the knob on its end value early";
}

TEST (EditorRandomRoll, StatusAndResultTextsCountWhatTheRollDid)
{
    QUAVAudioProcessor p;
    clearPatterns (p);
    // Two tracks count as in use, each for a different reason: index 2 has a pool setting and
    // index 5 has one step. They are the "2 TRACKS" of the first status line.
    p.setTrackParam (2, tpPool, 3.0f);
    p.pattern[(size_t)(5 * kNumSteps + 1)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    e.makeRollRandom = [] { return juce::Random (5); };
    e.showRandomPanel (false);

    // An amount of 0 still reports which tracks and the master were addressed, while the result
    // text has to say that nothing changed.
    e.rollRandom (true, everyPart(), true, 0.0f);
    EXPECT_EQ (e.statusLabel.getText(), "RANDOM  |  2 TRACKS + MASTER  |  0%  |  ROLL AGAIN, UNDO OR ORIGINAL");
    EXPECT_EQ (e.randomDockPanel->resultText, "NOTHING CHANGED - TRY MORE AMOUNT OR MORE CHIPS");

    e.rollRandom (false, everyPart(), false, 0.6f);
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("RANDOM  |  T1: ")) << e.statusLabel.getText();
    EXPECT_TRUE (e.randomDockPanel->resultText.startsWith ("T1: "));

    // Track 1 is not in use: only the others roll, counted without a track prefix.
    for (int j = 0; j < kNumSteps; ++j)
        p.pattern[(size_t)j].store (false);
    // The single-track roll above may have written steps to track 1, so they were cleared first.
    // That leaves tracks 3 and 6 as candidates, and the wording must fit either count.
    e.rollRandom (true, everyPart(), false, 1.0f);
    const auto rolled = e.randomDockPanel->resultText;
    EXPECT_TRUE (rolled == "1 TRACK ROLLED" || rolled == "2 TRACKS ROLLED") << rolled;

    // Earlier rolls may have set steps on any track they touched, so every pattern is cleared
    // along with the pool. With neither left, no track counts as in use.
    clearPatterns (p);
    p.setTrackParam (2, tpPool, 0.0f);
    e.rollRandom (true, everyPart(), false, 1.0f);
    EXPECT_EQ (e.randomDockPanel->resultText, "NO TRACK IN USE YET - LOAD A SAMPLE OR SET SOME STEPS");
}

TEST (EditorRandomRoll, AFlashedStepKeyIsFramedOnceItsDelayHasPassed)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    auto r = sameState (e);
    r.after->tracks[0].steps[4].on = ! r.before->tracks[0].steps[4].on;
    e.describeRoll (*r.before, *r.after, { 0 }, false);
    const auto key = e.getLocalArea (&e.stepKeys[4], e.stepKeys[4].getLocalBounds());
    // The frame runs 3 pixels outside the key, 2 pixels wide, once it has faded in.
    const juce::Rectangle<int> frameTop (key.getX(), key.getY() - 5, key.getWidth(), 3);
    // Asks for a repaint and lets the message loop run before the capture, so the image shows the
    // flash at the clock's present time and not an earlier paint.
    const auto frame = [&]
    {
        e.changeFlash.repaint();
        h.pump (30);
        return h.windowImage();
    };
    h.advance (390); // the key's delay (5th of its page: 400 ms) has not passed
    const auto waiting = frame();
    // 390 + 200 = 590 ms in total, which is 190 ms after the key's 400 ms delay ended.
    h.advance (200); // 590 ms: faded in and near full strength
    const auto shown = frame();
    quav::test::saveScreenshotIfAsked ("QUAV_ROLL_FLASH_SHOT", shown);
    const juce::Colour lit (e.changeFlash.flashColour);
    int towardsLit = 0;
    for (int y = frameTop.getY(); y < frameTop.getBottom(); ++y)
        for (int x = frameTop.getX(); x < frameTop.getRight(); ++x)
        {
            const auto a = waiting.getPixelAt (x, y), b = shown.getPixelAt (x, y);
            // Counts a pixel only if it came more than 20 closer to the flash colour between the
            // images: from a distance of 200, 179 counts and 180 does not. Small drawing
            // differences are thus ignored.
            towardsLit += quav::test::channelDistance (b, lit) + 20 < quav::test::channelDistance (a, lit) ? 1 : 0;
        }
    // The strip is three rows high, so passing needs more pixels than one full row can supply.
    EXPECT_GT (towardsLit, key.getWidth()) << "the frame's top edge is drawn above the key";
}
