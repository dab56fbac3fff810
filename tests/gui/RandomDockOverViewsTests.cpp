// Guards the RANDOM dock against the views around it on a real panel: a RANDOM text key that
// does nothing (or lights without the dock), the two RANDOM keys out of step with the dock,
// and a dock opened or left behind the browser, the play view, the mixer or the turned-round
// instrument when the views switch.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
bool shows (const juce::Component* c)
{
    return c != nullptr && c->isVisible();
}

// The dock is in front of a panel when it comes later among the editor's children.
void expectDockInFront (QUAVAudioProcessorEditor& e, const char* step)
{
    ASSERT_TRUE (shows (e.randomDockPanel.get())) << step;
    const int dock = e.getIndexOfChildComponent (e.randomDockPanel.get());
    const std::pair<const char*, juce::Component*> panels[] = {
        { "browser", e.browser.get() },
        { "play view", e.playView.get() },
        { "mixer", e.mixer.get() },
        { "back panel", e.backPanel.get() },
    };
    for (const auto& [name, panel] : panels)
    {
        if (shows (panel))
        {
            EXPECT_GT (dock, e.getIndexOfChildComponent (panel)) << step << ": the dock is behind the " << name;
        }
    }
    // A click on the middle of the dock lands in the dock, whatever is turned round behind it.
    auto* hit = e.getComponentAt (e.randomDockPanel->getBounds().getCentre());
    EXPECT_TRUE (hit == e.randomDockPanel.get() || e.randomDockPanel->isParentOf (hit)) << step;
}
} // namespace

TEST (RandomDockOverViews, TheTextKeyTogglesTheDockAndBothKeysLightWhileItShows)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.pump (10);
    ASSERT_TRUE (e.randomButton.isShowing());

    struct Step
    {
        juce::Button* key;
        bool open;
    };
    const Step steps[] = { { &e.randomButton, true },  { &e.randomButton, false }, { &e.randomIconKey, true },
                           { &e.randomButton, false }, { &e.randomButton, true },  { &e.randomIconKey, false } };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        h.click (*steps[i].key);
        h.pump (5);
        EXPECT_EQ (shows (e.randomDockPanel.get()), steps[i].open) << "click " << i;
        EXPECT_EQ (e.randomButton.getToggleState(), steps[i].open) << "click " << i;
        EXPECT_EQ (e.randomIconKey.getToggleState(), steps[i].open) << "click " << i;
    }
    // Lit, the text key shows its lit face with black ink.
    h.click (e.randomButton);
    EXPECT_EQ (e.randomButton.findColour (juce::TextButton::textColourOnId), juce::Colours::black);
    EXPECT_NE (e.randomButton.findColour (juce::TextButton::buttonOnColourId),
               e.randomButton.findColour (juce::TextButton::buttonColourId));
}

TEST (RandomDockOverViews, TheDockStaysInFrontAsTheViewsSwitch)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.pump (10);
    h.click (e.randomButton);
    expectDockInFront (e, "opened");

    e.showBrowserView (true, -1);
    expectDockInFront (e, "browser");
    e.showPlayView (true);
    expectDockInFront (e, "play view");
    e.showMixer (true);
    expectDockInFront (e, "mixer");
    e.flipToBackPanel (true);
    h.pump (50);
    expectDockInFront (e, "back panel");
    e.flipToBackPanel (false);
    h.pump (50);
    e.closeOverlay();
    expectDockInFront (e, "main view");
}

TEST (RandomDockOverViews, ADockOpenedOverAnOpenViewComesInFront)
{
    struct Case
    {
        const char* name;
        std::function<void (QUAVAudioProcessorEditor&)> open;
    };
    const Case cases[] = {
        { "back panel", [] (QUAVAudioProcessorEditor& e) { e.flipToBackPanel (true); } },
        { "browser", [] (QUAVAudioProcessorEditor& e) { e.showBrowserView (true, -1); } },
        { "mixer", [] (QUAVAudioProcessorEditor& e) { e.showMixer (true); } },
        { "back panel over the mixer",
          [] (QUAVAudioProcessorEditor& e)
          {
              e.showMixer (true);
              e.flipToBackPanel (true);
          } },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.pump (10);
        c.open (e);
        h.pump (50);
        h.click (e.randomIconKey);
        expectDockInFront (e, c.name);
        // Closed and opened again over the same view, it still comes in front.
        h.click (e.randomIconKey);
        EXPECT_FALSE (shows (e.randomDockPanel.get())) << c.name;
        e.showRandomPanel (true);
        expectDockInFront (e, c.name);
    }
}
