// Guards the PROB, MICRO and RATCH keys and sliders, clicked and dragged through the
// window: two modes writing at once, RATCH switched off by PROB or MICRO, a slider that
// moves while its mode is off without switching it on, a value line with a sign on zero,
// and a step click writing a value outside the step's range.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// A press and release on the slider's bar where it shows `value`.
void pressSliderAt (EditorHarness& h, juce::Slider& slider, double value)
{
    // getPositionOfValue answers in the slider's own coordinates, while the harness takes points
    // in the window, hence the conversion. Working from the value keeps the tests independent of
    // the slider's width.
    const auto x = juce::roundToInt (slider.getPositionOfValue (value));
    const auto point = h.editor().getLocalPoint (&slider, juce::Point<int> (x, slider.getHeight() / 2));
    h.mouseDown (point);
    h.mouseUp (point);
    h.pump (5);
}

// Which of the three write modes are on, used both for the expected state in a table row and for
// the state read from the panel.
struct Lit
{
    bool prob, micro, ratch;
};

// Expects each mode's flag to agree with its key's toggle state before returning the flags, so a
// test that compares the result has checked the lit keys too.
Lit lit (QUAVAudioProcessorEditor& e)
{
    EXPECT_EQ (e.probWriteMode.active, e.probButton.getToggleState());
    EXPECT_EQ (e.microWriteMode.active, e.microButton.getToggleState());
    EXPECT_EQ (e.ratchWriteMode.active, e.ratchButton.getToggleState());
    return { e.probWriteMode.active, e.microWriteMode.active, e.ratchWriteMode.active };
}
} // namespace

TEST (EditorStepWriteKeys, KeysSwitchEachOtherOffAsTheRowRequires)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    struct Step
    {
        juce::TextButton* key;
        Lit after;
        const char* status;
    };
    // The rows form one sequence: each starts from the state the row before it left, so moving or
    // inserting a row changes what the later ones must expect. PROB and MICRO replace each other.
    // Switching RATCH on clears PROB, yet PROB or MICRO pressed afterwards leaves RATCH lit, and
    // switching RATCH off leaves MICRO on.
    const Step steps[] = {
        { &e.probButton, { true, false, false }, "PROB  |  100%  ->  SELECT STEP" },
        { &e.microButton, { false, true, false }, "MICRO  |  0%  ->  SELECT STEP" },
        { &e.probButton, { true, false, false }, "PROB  |  100%  ->  SELECT STEP" },
        { &e.ratchButton, { false, false, true }, "RATCHET  |  x1  ->  SELECT STEP" },
        { &e.probButton, { true, false, true }, "PROB  |  100%  ->  SELECT STEP" },
        { &e.microButton, { false, true, true }, "MICRO  |  0%  ->  SELECT STEP" },
        { &e.ratchButton, { false, true, false }, "RATCHET OFF" },
        { &e.microButton, { false, false, false }, "MICRO OFF" },
    };
    int n = 0;
    for (const auto& s : steps)
    {
        h.click (*s.key);
        // lit also compares flags with keys, so every click checks the modes, the keys and the
        // status line together.
        const auto now = lit (e);
        EXPECT_EQ (now.prob, s.after.prob) << "click " << n;
        EXPECT_EQ (now.micro, s.after.micro) << "click " << n;
        EXPECT_EQ (now.ratch, s.after.ratch) << "click " << n;
        EXPECT_EQ (e.statusLabel.getText(), s.status) << "click " << n;
        ++n;
    }
}

TEST (EditorStepWriteKeys, RatchLitUnderProbStillWritesTheRatchet)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Moving the slider switches RATCH on and sets x3 in one go. PROB is pressed second because
    // the other order would end with RATCH alone.
    pressSliderAt (h, e.ratchetSlider, 3.0);
    ASSERT_TRUE (e.ratchButton.getToggleState());
    h.click (e.probButton);
    ASSERT_TRUE (e.probButton.getToggleState());
    ASSERT_TRUE (e.ratchButton.getToggleState());

    const auto i = (size_t)stepIndex (0, 5);
    // A fresh PROB mode holds 100 %, so if PROB wrote on this click the 0.5 would become 1.
    p.probabilities[i].store (0.5f);
    h.click (e.stepKeys[5]);
    EXPECT_TRUE (p.pattern[i].load());
    EXPECT_EQ (p.ratchets[i].load(), 3);
    EXPECT_FLOAT_EQ (p.probabilities[i].load(), 0.5f) << "RATCH goes first; PROB waits";
}

TEST (EditorStepWriteKeys, MovingASliderSwitchesItsModeOnAndSaysHowToFinish)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // PROB is on first, so that the MICRO slider has another mode to switch off.
    h.click (e.probButton);

    // The slider counts in percent and the mode holds a fraction: -5 becomes -0.05.
    pressSliderAt (h, e.microSlider, -5.0);
    const auto now = lit (e);
    EXPECT_TRUE (now.micro);
    EXPECT_FALSE (now.prob);
    EXPECT_FALSE (now.ratch);
    EXPECT_FLOAT_EQ (e.microWriteMode.value, -0.05f);
    EXPECT_EQ (e.statusLabel.getText(), "MICRO ON  |  TAP STEPS TO WRITE  |  PRESS MICRO TO FINISH");

    // The mode is already on now, so this move shows the value line, with its plus sign, instead
    // of the instructions that the first move gave.
    pressSliderAt (h, e.microSlider, 7.0);
    EXPECT_EQ (e.statusLabel.getText(), "MICRO  |  +7%  ->  SELECT STEP");
    h.click (e.stepKeys[2]);
    EXPECT_FLOAT_EQ (p.microtiming[(size_t)stepIndex (0, 2)].load(), 0.07f);
}

TEST (EditorStepWriteKeys, WrittenValuesStayInTheStepsRange)
{
    // arm sets the mode's fields directly, so a value can reach the step click without passing
    // through a slider; check then reads what the click stored in the step.
    struct Case
    {
        const char* label;
        std::function<void (QUAVAudioProcessorEditor&)> arm;
        std::function<void (QUAVAudioProcessor&, size_t)> check;
    };
    // The values lie outside the limits on purpose: microtiming is held to -0.2 to 0.2, ratchets
    // to 1 to 4 and probability to at most 1. So 0.5 is stored as 0.2, and 9 as 4.
    const Case cases[] = {
        { "micro above",
          [] (auto& e) {
              e.microWriteMode = { true, 0.5f };
          },
          [] (auto& p, size_t i) { EXPECT_FLOAT_EQ (p.microtiming[i].load(), 0.2f); } },
        { "micro below",
          [] (auto& e) {
              e.microWriteMode = { true, -0.9f };
          },
          [] (auto& p, size_t i) { EXPECT_FLOAT_EQ (p.microtiming[i].load(), -0.2f); } },
        { "ratchet above",
          [] (auto& e) {
              e.ratchWriteMode = { true, 9 };
          },
          [] (auto& p, size_t i) { EXPECT_EQ (p.ratchets[i].load(), 4); } },
        { "ratchet below",
          [] (auto& e) {
              e.ratchWriteMode = { true, 0 };
          },
          [] (auto& p, size_t i) { EXPECT_EQ (p.ratchets[i].load(), 1); } },
        { "probability above",
          [] (auto& e) {
              e.probWriteMode = { true, 1.7f };
          },
          [] (auto& p, size_t i) { EXPECT_FLOAT_EQ (p.probabilities[i].load(), 1.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new processor and panel for each case: a RATCH mode left on by an earlier case would
        // go first and take the click meant for probability.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        c.arm (h.editor());
        h.click (h.editor().stepKeys[9]);
        const auto i = (size_t)stepIndex (0, 9);
        EXPECT_TRUE (p.pattern[i].load());
        c.check (p, i);
    }
}

TEST (EditorStepWriteKeys, ASwitchedOffModeKeepsItsSliderValue)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Moving the slider has already switched PROB on, so the first click on the key switches it
    // off and the second must bring back 40 %, not the 100 % of a fresh panel.
    pressSliderAt (h, e.probabilitySlider, 40.0);
    h.click (e.probButton);
    EXPECT_EQ (e.statusLabel.getText(), "PROB OFF");
    h.click (e.probButton);
    EXPECT_EQ (e.statusLabel.getText(), "PROB  |  40%  ->  SELECT STEP");
    EXPECT_FLOAT_EQ (e.probWriteMode.value, 0.4f);
}
