// Guards panels that live side by side or come and go: the ORIGINAL menu of one panel
// acting on another, the assistant switches leaving more than one tooltip window or
// writing the settings file when told not to, and opening and closing the fully built
// panel many times (listeners left on destroyed controls, timers or menus outliving it).
#include "editor/shell/UiSettings.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
int tooltipWindowsIn (const juce::Component& c)
{
    int count = 0;
    for (auto* child : c.getChildren())
        count += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
    return count;
}
} // namespace

TEST (EditorTwoPanels, EachOriginalKeyOpensItsOwnPanelsMenu)
{
    QUAVAudioProcessor p1, p2;
    EditorHarness h1 (p1);
    EditorHarness h2 (p2);
    auto& e1 = h1.editor();
    auto& e2 = h2.editor();
    for (auto* e : { &e1, &e2 })
    {
        e->originalKey.setVisible (true);
        ASSERT_FALSE (e->originalKey.getBounds().isEmpty());
    }

    h2.mouseDown (e2.originalKey.getBounds().getCentre(), true);
    ASSERT_TRUE (quav::test::pickMenuItem ({ "FORGET THE ORIGINAL  (hide RANDOM MIX)" }));
    h2.mouseUp (e2.originalKey.getBounds().getCentre());
    h2.pump();
    EXPECT_FALSE (e2.originalKey.isVisible());
    EXPECT_TRUE (e1.originalKey.isVisible()) << "the other panel's ORIGINAL is untouched";
}

TEST (EditorTwoPanels, PopupTipsKeepOneTooltipWindowAndStoreOnlyWhenAsked)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (tooltipWindowsIn (e), 0);

    e.assistantPopups = true;
    e.setAssistantPopups (false);
    e.setAssistantPopups (false);
    EXPECT_EQ (tooltipWindowsIn (e), 1);
    EXPECT_FALSE (quav::readUiSettings().assistantPopups) << "store false writes nothing";

    e.infoPanel.setVisible (true);
    e.assistantInfo = false;
    e.setAssistantPopups (true);
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_TRUE (quav::readUiSettings().assistantPopups);
    EXPECT_FALSE (quav::readUiSettings().assistantInfo);

    e.assistantPopups = false;
    e.setAssistantPopups (false);
    EXPECT_EQ (tooltipWindowsIn (e), 0);
    EXPECT_EQ (e.tooltipWindow, nullptr);
}

TEST (EditorTwoPanels, TwentyOpenCloseCyclesWithEverythingBuilt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    // Every optional part on: popup tips, a skin to re-colour, a taught layout to read.
    quav::writeUiSetting (quav::uiKeys::assistantPopups, true);
    quav::writeUiSetting (quav::uiKeys::skin, (int)quav::skinSnowfall);
    quav::writeUiSetting (quav::uiKeys::controllerLayout, "2:10,3:20,4:30,5:40,6:50,7:60");
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto e = std::make_unique<QUAVAudioProcessorEditor> (p);
        ASSERT_EQ (tooltipWindowsIn (*e), 1) << cycle;
        ASSERT_EQ (e->switchTargets.size(), 55u) << cycle;
        e->startControllerTeach();
        e.reset();
        EXPECT_FALSE (p.teachArmed.load()) << "a closed panel leaves no teach armed";
        h.pump (5);
    }
    EXPECT_EQ (p.controllerLayout[2], (quav::ControllerRowLayout { 4, 30 }));
}
