// Guards the standalone window on a desktop with a panel (a task bar that reserves a strip
// of the screen): the framework's list of displays on Linux gives the whole screen as the
// usable area, so "Fit to this screen" chose the size of a bare screen (a window 17 px
// taller than the area the panel leaves) and a zoom left the window's title bar, by which it
// is moved, under the panel. Here a real window manager (openbox) runs on the test's own X
// display with a 48 px panel along the top: Fit gives 105 % on 1920 x 1080, and after every
// zoom the whole framed window is inside the area the panel leaves when it fits, its title
// bar never under the panel. Where the window is, is read from the X server.
#include "tests/gui/DesktopPanel.h"
#include "tests/gui/StandaloneWindowHarness.h"

namespace
{
constexpr int kPanelHeight = 48;

// The desktop comes first, so that the window opens on it and the window manager frames it.
class StandaloneWindowUnderAPanel : private quav::test::DesktopWithPanel, public quav::test::StandaloneWindowHarness
{
protected:
    StandaloneWindowUnderAPanel()
        : quav::test::DesktopWithPanel (kPanelHeight)
    {
    }

    void SetUp() override
    {
        if (problem().isNotEmpty())
            GTEST_SKIP() << problem();
        ASSERT_NE (window->getPeer(), nullptr);
        const auto screen = quav::test::serverScreenArea (*window);
        ASSERT_TRUE (screen.has_value());
        ASSERT_EQ (*screen, juce::Rectangle<int> (0, 0, 1920, 1080)) << "the test's screen";
        ASSERT_EQ (workArea(), screen->withTrimmedTop (kPanelHeight)) << "the area the panel leaves";
    }

    // The window with the window manager's frame, as the X server has it, once the loop has
    // sent what it had.
    std::optional<juce::Rectangle<int>> framedOnServer()
    {
        waitForServerSize();
        return quav::test::serverFramedWindowBounds (*window);
    }

    // The window's own title bar on the screen (its name, the program's options and the
    // close key), from the window's place on the X server.
    juce::Rectangle<int> titleBarOnScreen() const
    {
        const auto client = quav::test::serverWindowBounds (*window).value_or (juce::Rectangle<int>());
        return client.withHeight (window->getTitleBarHeight());
    }
};

TEST_F (StandaloneWindowUnderAPanel, FitToThisScreenPutsTheWholeFramedWindowInTheAreaThePanelLeaves)
{
    const auto area = workArea();
    for (const auto& c : fitStarts)
    {
        SCOPED_TRACE (juce::String ("from ") + c.firstSize + ", " + nameOf (c.place));
        ASSERT_TRUE (pickUiSize (c.firstSize));
        placeWindow (c.place);
        ASSERT_TRUE (pickUiSize ("Fit to this screen"));

        // 1920 x 1032 holds the panel's window at 105 % (1003 px high) and not at 110 % (1049).
        EXPECT_FLOAT_EQ (editor->uiScale, 1.05f);
        EXPECT_EQ (editor->statusLabel.getText(), "UI SIZE  |  105%");
        const auto framed = framedOnServer();
        ASSERT_TRUE (framed.has_value());
        EXPECT_TRUE (area.contains (*framed)) << "the framed window " << framed->toString()
                                              << " is not inside the area the panel leaves " << area.toString();
        const auto size = panelWindowSize (editor->uiScale);
        const auto larger = panelWindowSize (editor->uiScale + 0.05f);
        EXPECT_TRUE (larger.x > area.getWidth() || larger.y > area.getHeight())
            << "a zoom of " << editor->uiScale + 0.05f << " would fit too";
        EXPECT_GE (framed->getHeight(), size.y);
        expectPanelWhole (editor->uiScale);
    }
}

TEST_F (StandaloneWindowUnderAPanel, EveryZoomKeepsTheTitleBarOffThePanelAndAWindowThatFitsInside)
{
    const auto area = workArea();
    // The window opens where it was last (here under the panel, as a window placed by hand on
    // a screen without one would be).
    window->setTopLeftPosition (40, 20);
    const char* sizes[] = { "75%",  "85%",  "100%  (1400 x 900)", "115%", "125%", "150%",
                            "175%", "200%", "Fit to this screen" };
    for (const auto* size : sizes)
    {
        SCOPED_TRACE (size);
        ASSERT_TRUE (pickUiSize (size));
        const auto framed = framedOnServer();
        ASSERT_TRUE (framed.has_value());
        const auto titleBar = titleBarOnScreen();
        EXPECT_TRUE (area.contains (titleBar.withWidth (200)))
            << "the title bar " << titleBar.toString() << " is under the panel or off the area " << area.toString();
        const bool fits = framed->getWidth() <= area.getWidth() && framed->getHeight() <= area.getHeight();
        if (fits)
        {
            EXPECT_TRUE (area.contains (*framed)) << "the framed window " << framed->toString()
                                                  << " is not inside the area the panel leaves " << area.toString();
        }
        else if (framed->getHeight() > area.getHeight())
        {
            EXPECT_EQ (framed->getY(), area.getY()) << "a window taller than the area starts at its top";
        }
        // MENU, by which a smaller size is picked, stays on the screen too.
        const auto menuKey =
            menuKeyOnScreen (quav::test::serverWindowBounds (*window).value_or (juce::Rectangle<int>()));
        EXPECT_TRUE (area.contains (menuKey))
            << "MENU " << menuKey.toString() << " is off the area " << area.toString();
        if (juce::String (size) == "Fit to this screen")
        {
            EXPECT_TRUE (fits) << "the fitted size does not fit";
        }
    }
}
} // namespace
