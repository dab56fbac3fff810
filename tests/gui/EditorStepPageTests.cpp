// Guards the step page keys, FOLLOW and NUDGE through the window: a page picked while
// playing that leaves FOLLOW on or writes the setting, a FOLLOW key that does not store
// it, a track selection that writes a status line, NUDGE moving steps past the length,
// and the keys that do not turn (or are coloured wrongly) while the pattern plays on.
#include "tests/gui/EditorHarness.h"

#include "editor/steps/StepKeyRules.h"
#include "editor/shell/UiSettings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Scans all the step keys and returns the lowest visible index, or -1 when none shows. It also
// expects exactly 16 visible keys on each call, so a caller that compares the result with 16 *
// page checks both where the page starts and how many keys it shows.
int firstVisibleStep (QUAVAudioProcessorEditor& e)
{
    int first = -1, count = 0;
    for (int s = 0; s < kNumSteps; ++s)
        if (e.stepKeys[(size_t)s].isVisible())
        {
            first = first < 0 ? s : first;
            ++count;
        }
    EXPECT_EQ (count, 16);
    return first;
}

// Runs a design colour through the panel's own look and feel, so the expected colours follow
// whatever skin is in force instead of being tied to the raw values.
juce::Colour skinned (QUAVAudioProcessorEditor& e, juce::uint32 design)
{
    return e.lookAndFeel.skinColour (juce::Colour (design), false);
}

juce::Colour pixelOf (const juce::Image& image, QUAVAudioProcessorEditor& e, juce::Component& key)
{
    // The image covers the whole window, so the key's bounds must first be turned into editor
    // coordinates. The sample lies 4 pixels in from the left edge at half height, to read the
    // key's face instead of the letters in its middle.
    const auto bounds = e.getLocalArea (&key, key.getLocalBounds());
    return image.getPixelAt (bounds.getX() + 4, bounds.getCentreY());
}

// Which of the candidate colours the painted pixel is nearest to: the painter shades a key's
// face, so its pixels are near its colour, not equal to it.
int nearestOf (juce::Colour pixel, std::initializer_list<juce::Colour> candidates)
{
    int best = -1, index = 0;
    // Starting at the largest int lets the first candidate win its comparison. The test below is
    // strict, so on a tie the earlier candidate stays; an empty list returns -1.
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto c : candidates)
    {
        // Distance is the sum of the three channel differences, with alpha left out. For
        // 0xffe55c2b against 0xff292825 that is 188 + 52 + 6 = 246, which leaves plenty of room
        // for shading.
        const int d = std::abs (c.getRed() - pixel.getRed()) + std::abs (c.getGreen() - pixel.getGreen()) +
                      std::abs (c.getBlue() - pixel.getBlue());
        if (d < bestDistance)
        {
            bestDistance = d;
            best = index;
        }
        ++index;
    }
    return best;
}

// The transport as the render leaves it while the pattern plays at `step`.
void playAt (QUAVAudioProcessor& p, int step)
{
    // Writes the two atomics directly, so no audio has to be rendered. The panel is expected to
    // react at its next tick, which the caller must run.
    p.transportRunning.store (true);
    p.globalStep.store (step);
}
} // namespace

TEST (EditorStepPages, APageKeyShowsItsSixteenStepsAndSaysWhich)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (firstVisibleStep (e), 0);
    // The panel opens on page 0, so that page comes last: by then it has to be reached by a click
    // from page 1. Page 3 gives steps 49-64, from 16 * 3 + 1 and 16 * 3 + 16.
    for (int page : { 3, 1, 0 })
    {
        h.click (e.stepPageKeys[(size_t)page]);
        EXPECT_EQ (e.stepPage, page);
        EXPECT_EQ (firstVisibleStep (e), 16 * page);
        EXPECT_EQ (e.statusLabel.getText(),
                   "STEPS " + juce::String (16 * page + 1) + "-" + juce::String (16 * page + 16));
        EXPECT_EQ (e.stepPageKeys[(size_t)page].findColour (juce::TextButton::buttonColourId), skinned (e, 0xffe55c2b));
    }
}

TEST (EditorStepPages, SelectingATrackReturnsToTheFirstPageWithoutAStatusLine)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.stepPageKeys[2]);
    // A marker text: if selecting the track wrote any status line, such as the one a page key
    // writes, the marker would be gone.
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    h.click (e.trackPads[5]);
    EXPECT_EQ (e.selectedTrack, 5);
    EXPECT_EQ (e.stepPage, 0);
    EXPECT_EQ (firstVisibleStep (e), 0);
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
}

TEST (EditorStepPages, APagePickedWhilePlayingTurnsFollowOffOnlyForThisPanel)
{
    // The processor outlives both panels. The inner scope destroys the first one, so the second
    // has to take its FOLLOW state from the stored setting.
    QUAVAudioProcessor p;
    {
        EditorHarness h (p);
        auto& e = h.editor();
        ASSERT_TRUE (e.stepFollowEnabled) << "FOLLOW is on when nothing is stored";

        h.click (e.stepPageKeys[2]); // stopped: FOLLOW stays
        EXPECT_TRUE (e.stepFollowEnabled);

        // The same kind of click as above, now with the transport running; that is the one
        // difference that makes it switch FOLLOW off.
        p.transportRunning.store (true);
        h.click (e.stepPageKeys[1]);
        EXPECT_FALSE (e.stepFollowEnabled);
        EXPECT_EQ (e.followButton.findColour (juce::TextButton::buttonColourId), skinned (e, 0xff292825));
        EXPECT_TRUE (readUiSettings().stepFollow) << "only the FOLLOW key writes the setting";
        // Stopped again before the first panel closes, so the second one opens on a resting
        // transport.
        p.transportRunning.store (false);
    }
    EditorHarness again (p);
    EXPECT_TRUE (again.editor().stepFollowEnabled);
}

TEST (EditorStepPages, FollowKeyStoresTheSettingForTheNextPanel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Starts from FOLLOW on, so this click switches it off and the next one switches it on again.
    // The stored setting is read after both, and the test leaves it on.
    h.click (e.followButton);
    EXPECT_FALSE (e.stepFollowEnabled);
    EXPECT_FALSE (readUiSettings().stepFollow);
    EXPECT_EQ (e.statusLabel.getText(), "FOLLOW OFF  |  THE STEP KEYS STAY ON YOUR PAGE");
    h.click (e.followButton);
    EXPECT_TRUE (e.stepFollowEnabled);
    EXPECT_TRUE (readUiSettings().stepFollow);
    EXPECT_EQ (e.statusLabel.getText(), "FOLLOW ON  |  THE STEP KEYS SHOW THE PAGE THAT PLAYS");
    EXPECT_EQ (e.followButton.findColour (juce::TextButton::buttonColourId), skinned (e, 0xffc8db45));
}

TEST (EditorStepPages, NudgeRotatesWithinEachTracksLength)
{
    QUAVAudioProcessor p;
    // Two different lengths show that the rotation wraps at the track's own length and not at the
    // full row. Both tracks get their last step set: 15 of 16 and 7 of 8.
    p.setSequenceLength (0, 16);
    p.setSequenceLength (1, 8);
    p.pattern[(size_t)stepIndex (0, 15)].store (true);
    p.pattern[(size_t)stepIndex (0, 20)].store (true); // past the length: stays
    p.pattern[(size_t)stepIndex (1, 7)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();

    // Track 0 is the selected one. Its step 15 moves to (15 + 1) % 16 = 0, while step 20 lies
    // outside the rotation.
    h.click (e.nudgeRightButton);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 0)].load());
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 15)].load());
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 20)].load());
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (1, 7)].load()) << "without Shift only the selected track moves";
    // The step keys must follow the pattern as well: key 0 lights and key 15 goes dark without a
    // change of page.
    EXPECT_TRUE (e.stepKeys[0].getToggleState());
    EXPECT_FALSE (e.stepKeys[15].getToggleState());
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  NUDGE RIGHT");

    // Undoes the first nudge on track 0, where step 0 wraps back to 15. Track 1, untouched until
    // now, moves from 7 to 6.
    h.click (e.nudgeLeftButton, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 15)].load());
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (1, 6)].load()) << "Shift moves every track within its own length";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (1, 7)].load());
    EXPECT_EQ (e.statusLabel.getText(), "ALL TRACKS  |  NUDGE LEFT");
}

TEST (EditorStepPages, FollowTurnsToThePlayingPageAndMarksItOtherwise)
{
    namespace sk = quav::stepkeys;
    QUAVAudioProcessor p;
    // With 32 steps, steps 20 and 21 used below lie inside the pattern, on the second page.
    p.setSequenceLength (0, 32);
    EditorHarness h (p);
    auto& e = h.editor();
    const auto orange = skinned (e, 0xffe55c2b);
    // Taken from the step key rules instead of a literal, so the page key is held to the same
    // playing colour as the step keys.
    const auto playingColour = skinned (e, sk::coloursOf (sk::Column::playing, false).off);
    const auto otherPage = skinned (e, 0xff292825);
    // These names are indices into the candidate list in kindOf, so both must keep the same order.
    enum
    {
        isOrange,
        isPlaying,
        isOther
    };
    const auto kindOf = [&] (const juce::Image& image, juce::Component& key) {
        return nearestOf (pixelOf (image, e, key), { orange, playingColour, otherPage });
    };

    // Step 20 is on page 20 / 16 = 1. No key is clicked: the tick alone has to turn the page and
    // write the status line.
    playAt (p, 20);
    h.tick();
    EXPECT_EQ (e.stepPage, 1);
    EXPECT_EQ (firstVisibleStep (e), 16);
    EXPECT_EQ (e.stepPageKeys[1].getButtonText(), "17-32");
    EXPECT_EQ (e.statusLabel.getText(), "STEPS 17-32");
    auto image = h.windowImage();
    EXPECT_EQ (kindOf (image, e.stepPageKeys[1]), isOrange);
    EXPECT_EQ (kindOf (image, e.stepPageKeys[0]), isOther);

    // FOLLOW off, back on the first page: the page stays, the playing page is marked.
    h.click (e.followButton);
    // The transport still runs, but FOLLOW was already switched off by its own key, so this pick
    // has nothing left to turn off.
    h.click (e.stepPageKeys[0]);
    // The pattern moves on by one step within page 1, and the tick must leave the picked page 0 in
    // place.
    playAt (p, 21);
    h.tick();
    EXPECT_EQ (e.stepPage, 0);
    EXPECT_EQ (firstVisibleStep (e), 0);
    EXPECT_EQ (e.stepPageKeys[0].getButtonText(), "1-16");
    EXPECT_EQ (e.stepPageKeys[1].getButtonText(), "17-32 >");
    // Rendered anew, because the earlier image still shows the panel with page 1 picked.
    image = h.windowImage();
    EXPECT_EQ (kindOf (image, e.stepPageKeys[0]), isOrange);
    EXPECT_EQ (kindOf (image, e.stepPageKeys[1]), isPlaying);
    EXPECT_EQ (kindOf (image, e.stepPageKeys[2]), isOther);

    // Puts the transport back to rest before the panel and then the processor are destroyed.
    p.transportRunning.store (false);
    p.globalStep.store (-1);
}
