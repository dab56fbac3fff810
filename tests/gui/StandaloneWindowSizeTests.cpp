// Guards the standalone window against being made smaller (or larger) than the panel: the
// panel sits at fixed pixel positions and scales only as a whole, so a window of another
// size squeezes it (keys overlap, the lower half is cut off). The window tells the window
// manager its one size, follows the zoom, and gives back any other size it is handed.
//
// A zoom must not leave the window beyond the screen either: "Fit to this screen" puts the
// whole window inside the screen's work area, and a zoom the screen cannot hold keeps the
// title bar and MENU on it and says so. Where the window is, is read from the X server.
#include "tests/gui/StandaloneWindowHarness.h"

namespace
{
using quav::test::requestWindowSize;
using quav::test::serverScreenArea;

class StandaloneWindowSize : public quav::test::StandaloneWindowHarness
{
};

TEST_F (StandaloneWindowSize, KeepsThePanelWholeAtEveryZoomAndAgainstAResizeRequest)
{
    ASSERT_NE (window->getPeer(), nullptr);
    {
        SCOPED_TRACE ("as opened");
        expectPanelWhole (1.0f);
    }

    struct Case
    {
        const char* item; // the UI size picked from MENU first; nullptr keeps the zoom
        float zoom;
        int requestWidth, requestHeight;
    };
    const Case cases[] = {
        { nullptr, 1.0f, 1000, 700 }, // smaller than the panel, as a drag on the window's edge asks
        { "75%", 0.75f, 1000, 700 },  // a zoom change moves the one size the window keeps
        { "75%", 0.75f, 1600, 1000 }, // larger: the panel does not stretch either
        { "125%", 1.25f, 1000, 700 }, { "100%  (1400 x 900)", 1.0f, 1400, 700 }, // one side only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.item != nullptr ? c.item : "no zoom change") + ", then " +
                      juce::String (c.requestWidth) + " x " + juce::String (c.requestHeight));
        if (c.item != nullptr)
        {
            ASSERT_TRUE (pickUiSize (c.item));
            ASSERT_FLOAT_EQ (editor->uiScale, c.zoom);
            SCOPED_TRACE ("after the zoom change");
            expectPanelWhole (c.zoom);
        }

        requestWindowSize (*window, c.requestWidth, c.requestHeight);
        SCOPED_TRACE ("after the resize request");
        expectPanelWhole (c.zoom);
    }
}

TEST_F (StandaloneWindowSize, FitToThisScreenPutsTheWholeWindowInsideTheScreensWorkArea)
{
    ASSERT_NE (window->getPeer(), nullptr);
    const auto screen = serverScreenArea (*window);
    ASSERT_TRUE (screen.has_value());
    const auto area = workArea();
    ASSERT_TRUE (screen->contains (area)) << "the work area lies on the X server's screen";

    for (const auto& c : fitStarts)
    {
        SCOPED_TRACE (juce::String ("from ") + c.firstSize + ", " + nameOf (c.place));
        ASSERT_TRUE (pickUiSize (c.firstSize));
        placeWindow (c.place);
        ASSERT_TRUE (pickUiSize ("Fit to this screen"));

        const auto onScreen = windowOnServer();
        ASSERT_TRUE (onScreen.has_value());
        EXPECT_TRUE (area.contains (*onScreen)) << "the window " << onScreen->toString() << " is not inside the work area "
                                                << area.toString();
        // The largest size whose window fits: the next step up would not.
        const float zoom = editor->uiScale;
        const auto size = panelWindowSize (zoom);
        EXPECT_EQ (onScreen->getWidth(), size.x);
        EXPECT_EQ (onScreen->getHeight(), size.y);
        if (zoom < 2.0f)
        {
            const auto larger = panelWindowSize (zoom + 0.05f);
            EXPECT_TRUE (larger.x > area.getWidth() || larger.y > area.getHeight())
                << "a zoom of " << zoom + 0.05f << " would fit too";
        }
        EXPECT_EQ (editor->statusLabel.getText(), "UI SIZE  |  " + juce::String (juce::roundToInt (zoom * 100.0f)) + "%");
        expectPanelWhole (zoom);
    }
}

TEST_F (StandaloneWindowSize, TheLargestZoomKeepsTheTitleBarAndMenuOnTheScreenAndSaysTheScreenIsTooSmall)
{
    ASSERT_NE (window->getPeer(), nullptr);
    const auto area = workArea();
    const auto largest = panelWindowSize (2.0f);
    ASSERT_TRUE (largest.x > area.getWidth() || largest.y > area.getHeight())
        << "the screen must be smaller than the largest window for this test";

    for (auto place : { Place::asTheProgramOpensIt, Place::atTheLowerRight })
    {
        SCOPED_TRACE (nameOf (place));
        ASSERT_TRUE (pickUiSize ("100%  (1400 x 900)"));
        placeWindow (place);
        ASSERT_TRUE (pickUiSize ("200%"));
        ASSERT_FLOAT_EQ (editor->uiScale, 2.0f);

        const auto onScreen = windowOnServer();
        ASSERT_TRUE (onScreen.has_value());
        EXPECT_EQ (onScreen->getWidth(), largest.x);
        EXPECT_EQ (onScreen->getHeight(), largest.y);
        // The title bar's left end (the name and the program's options), by which the window
        // is moved, and MENU, by which a smaller size is picked, are on the screen.
        const juce::Rectangle<int> titleBar (onScreen->getX(), onScreen->getY(), 200, window->getTitleBarHeight());
        EXPECT_TRUE (area.contains (titleBar)) << "the title bar " << titleBar.toString() << " is off the work area "
                                               << area.toString();
        const auto menuKey = menuKeyOnScreen (*onScreen);
        EXPECT_TRUE (area.contains (menuKey)) << "MENU " << menuKey.toString() << " is off the work area " << area.toString();
        EXPECT_TRUE (editor->statusLabel.getText().startsWith ("UI SIZE  |  200%  |  TOO LARGE FOR THIS SCREEN  |  FIT TO THIS SCREEN GIVES "))
            << editor->statusLabel.getText();
        expectPanelWhole (2.0f);
    }
}

// At a size the screen cannot hold, the status line lies beyond the screen's right edge
// (only "UI SIZ" of it shows at 200 % on 1920 px): MENU's UI size items say it instead, on the
// screen and in a row wide enough for the whole text, right above the item that mends it.
TEST_F (StandaloneWindowSize, ATooLargeSizeIsSaidInTheUiSizeItemsInsideTheScreen)
{
    ASSERT_NE (window->getPeer(), nullptr);
    const auto screen = serverScreenArea (*window);
    ASSERT_TRUE (screen.has_value());
    ASSERT_TRUE (pickUiSize ("200%"));
    ASSERT_FLOAT_EQ (editor->uiScale, 2.0f);
    const auto onScreen = windowOnServer();
    ASSERT_TRUE (onScreen.has_value());
    const auto statusLine =
        window->getLocalArea (&editor->statusLabel, editor->statusLabel.getLocalBounds()) + onScreen->getPosition();
    ASSERT_GT (statusLine.getRight(), screen->getRight()) << "the status line is on the screen at this size";

    ASSERT_TRUE (clickMenuKey());
    ASSERT_TRUE (quav::test::pickMenuItem ({ uiSizeMenuItem() })) << "no " << uiSizeMenuItem() << " in MENU";
    // The notice, a row per field, and then the item that mends it.
    const juce::String rows[] = { "TOO LARGE FOR THIS SCREEN", "FIT TO THIS SCREEN GIVES 110%", "Fit to this screen" };
    juce::Component* previous = nullptr;
    for (const auto& text : rows)
    {
        SCOPED_TRACE (text);
        auto* handler = quav::test::openMenuItem (text);
        ASSERT_NE (handler, nullptr) << "the UI size items do not say it";
        auto& item = handler->getComponent();
        auto* menuWindow = item.getTopLevelComponent();
        const auto menuOnScreen = quav::test::serverWindowBounds (*menuWindow);
        ASSERT_TRUE (menuOnScreen.has_value());
        const auto itemOnScreen = menuWindow->getLocalArea (&item, item.getLocalBounds()) + menuOnScreen->getPosition();
        EXPECT_TRUE (screen->contains (itemOnScreen))
            << "the row " << itemOnScreen.toString() << " is not inside the screen " << screen->toString();
        // The row is drawn in the menu's bold header font, from 12 px in with 4 px to spare.
        const auto font = item.getLookAndFeel().getPopupMenuFont().boldened();
        EXPECT_GE ((float)item.getWidth() - 16.0f, font.getStringWidthFloat (text)) << "the row is cut or squeezed";
        if (previous != nullptr)
        {
            EXPECT_EQ (item.getY(), previous->getBottom()) << "the rows do not follow each other";
        }
        previous = &item;
    }
    juce::PopupMenu::dismissAllActiveMenus();
    pump();
}
} // namespace
