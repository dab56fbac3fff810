// Guards the standalone window against being made smaller (or larger) than the panel: the
// panel sits at fixed pixel positions and scales only as a whole, so a window of another
// size squeezes it (keys overlap, the lower half is cut off). The window tells the window
// manager its one size, follows the zoom, and gives back any other size it is handed.
//
// A zoom must not leave the window beyond the screen either: "Fit to this screen" puts the
// whole window inside the screen's work area, and a zoom the screen cannot hold keeps the
// title bar and MENU on it and says so. Where the window is, is read from the X server.
//
// The window is the standalone program's window type around a real editor, built as the
// framework's standalone window builds it (a content component that takes the editor's
// scaled size, with the strip above it that says the audio input is muted, and lays the
// editor into whatever size it is given), without the audio device the program opens.
#include "editor/menus/MainMenuModel.h"
#include "platform/FixedSizeWindow.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/WindowManagerHints.h"

#include <gtest/gtest.h>

namespace
{
using quav::test::readWindowSizeHints;
using quav::test::requestWindowSize;
using quav::test::serverScreenArea;
using quav::test::serverWindowBounds;
using quav::test::serverWindowSize;

// The framework's strip over the panel while the audio input is muted, as it is at first.
constexpr int kMutedInputStrip = 30;

// As the framework's standalone content: the window follows the editor's size, and the
// editor is given the window's size when the window changes first.
class EditorContent : public juce::Component, private juce::ComponentListener
{
public:
    explicit EditorContent (QUAVAudioProcessorEditor& e)
        : editor (e)
    {
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
        followEditor();
    }
    ~EditorContent() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    void resized() override
    {
        const auto below = getLocalBounds().withTrimmedTop (kMutedInputStrip).toFloat();
        const auto position = below.getTopLeft().transformedBy (editor.getTransform().inverted());
        if (followingEditor)
            editor.setTopLeftPosition (position.roundToInt());
        else
            editor.setBounds (editor.getLocalArea (this, below).withPosition (position).toNearestInt());
    }

private:
    void followEditor()
    {
        const juce::ScopedValueSetter<bool> following (followingEditor, true);
        setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight() + kMutedInputStrip);
    }
    void componentMovedOrResized (juce::Component&, bool, bool) override { followEditor(); }

    QUAVAudioProcessorEditor& editor;
    bool followingEditor = false;
};

using StandaloneWindow = quav::platform::FixedSizeWindow<juce::DocumentWindow>;

class StandaloneWindowSize : public ::testing::Test
{
protected:
    StandaloneWindowSize()
    {
        quav::test::installHostXErrorHandler();
        processor = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
        editor.reset (dynamic_cast<QUAVAudioProcessorEditor*> (processor->createEditor()));
        if (editor == nullptr)
            throw std::runtime_error ("no editor");
        content = std::make_unique<EditorContent> (*editor);
        window = std::make_unique<StandaloneWindow> (
            "QUAV", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton);
        window->setContentNonOwned (content.get(), true);
        window->setResizable (false, false);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        pump();
    }
    ~StandaloneWindowSize() override
    {
        window->clearContentComponent();
        window.reset();
        content.reset();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        pump();
    }

    static void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Picks a UI size from MENU as a hand does: a click on the key, then the item.
    bool pickUiSize (const juce::String& item)
    {
        auto* peer = window->getPeer();
        if (peer == nullptr)
            return false;
        const auto centre =
            window->getLocalPoint (&editor->menuButton, editor->menuButton.getLocalBounds().getCentre()).toFloat();
        const auto send = [peer, centre] (juce::ModifierKeys keys)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, keys,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        };
        send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (juce::ModifierKeys());
        const auto menu = "UI size  (" + juce::String (quav::mainmenu::zoomPercent (editor->uiScale)) + "%)";
        const bool picked = quav::test::pickMenuItem ({ menu, item });
        if (! picked)
            juce::PopupMenu::dismissAllActiveMenus();
        pump();
        return picked;
    }

    // The window's size that holds the whole panel at this zoom.
    juce::Point<int> panelWindowSize (float zoom) const
    {
        // As the framework sizes the window: the panel sits below the strip at the whole
        // (unscaled) pixel nearest to it, and the window holds the scaled panel's whole pixels
        // (at 110 % that is 991 px high: 27 x 1.1 = 29.7 to 927 x 1.1 = 1019.7).
        const int panelTop = juce::roundToInt ((float)kMutedInputStrip / zoom);
        const auto panel = juce::Rectangle<int> (0, panelTop, 1400, 900).transformedBy (juce::AffineTransform::scale (zoom));
        const auto border = window->getContentComponentBorder();
        return { panel.getWidth() + border.getLeftAndRight(),
                 panel.getHeight() + kMutedInputStrip + border.getTopAndBottom() };
    }

    void expectPanelWhole (float zoom)
    {
        // The window's first picture after a pause rewrites its hints; the window hears that
        // from the server on a later turn of the loop.
        for (int i = 0; i < 10; ++i)
            pump (30);
        const auto size = panelWindowSize (zoom);
        EXPECT_EQ (window->getWidth(), size.x);
        EXPECT_EQ (window->getHeight(), size.y);
        EXPECT_EQ (serverWindowSize (*window), size) << "the window on screen is not the panel's size";
        EXPECT_EQ (editor->getWidth(), 1400) << "the panel was squeezed";
        EXPECT_EQ (editor->getHeight(), 900) << "the panel was squeezed";
        EXPECT_FLOAT_EQ (editor->getTransform().mat00, zoom);
        // Keys the squeeze slid over each other and a row it cut off.
        EXPECT_EQ (editor->redoButton.getBounds(), juce::Rectangle<int> (729, 21, 54, 22));
        EXPECT_EQ (editor->historyButton.getBounds(), juce::Rectangle<int> (786, 21, 64, 22));
        EXPECT_EQ (editor->followButton.getBounds(), juce::Rectangle<int> (1300, 225, 78, 20));
        EXPECT_EQ (editor->nudgeRightButton.getBounds(), juce::Rectangle<int> (1292, 422, 82, 18));

        const auto hints = readWindowSizeHints (*window);
        ASSERT_TRUE (hints.has_value()) << "the window has no size hints";
        EXPECT_TRUE (hints->hasMinimum && hints->hasMaximum) << "the window manager is given no size limits";
        EXPECT_EQ (juce::Point<int> (hints->minWidth, hints->minHeight), size)
            << "smallest size for the window manager";
        EXPECT_EQ (juce::Point<int> (hints->maxWidth, hints->maxHeight), size) << "largest size for the window manager";
    }

    // The work area of the screen the window is on: the X server's screen less what a
    // window manager keeps for its bars (none on a bare server).
    juce::Rectangle<int> workArea() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    enum class Place
    {
        asTheProgramOpensIt, // in the middle of the work area
        atTheLowerRight,     // moved by the user into the lower right corner, title bar and MENU on the screen
    };
    static const char* nameOf (Place place)
    {
        return place == Place::asTheProgramOpensIt ? "as the program opens it" : "moved to the lower right";
    }
    void placeWindow (Place place)
    {
        const auto area = workArea();
        if (place == Place::asTheProgramOpensIt)
            window->setTopLeftPosition (area.getCentre() - juce::Point<int> (window->getWidth(), window->getHeight()) / 2);
        else
            window->setTopLeftPosition (area.getBottomRight() - juce::Point<int> (500, 300));
    }

    // The window's place on the screen as the X server has it, once the loop has sent it.
    std::optional<juce::Rectangle<int>> windowOnServer()
    {
        for (int i = 0; i < 10; ++i)
            pump (30);
        return serverWindowBounds (*window);
    }

    // The MENU key on the screen, from the window's place on the server.
    juce::Rectangle<int> menuKeyOnScreen (juce::Rectangle<int> windowOnScreen) const
    {
        return window->getLocalArea (&editor->menuButton, editor->menuButton.getLocalBounds()) +
               windowOnScreen.getPosition();
    }

    std::unique_ptr<QUAVAudioProcessor> processor;
    std::unique_ptr<QUAVAudioProcessorEditor> editor;
    std::unique_ptr<EditorContent> content;
    std::unique_ptr<StandaloneWindow> window;

private:
    ScopedTempHome home;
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

    struct Case
    {
        const char* firstSize; // the UI size picked before the window is placed
        Place place;
    };
    const Case cases[] = {
        { "100%  (1400 x 900)", Place::asTheProgramOpensIt },
        { "100%  (1400 x 900)", Place::atTheLowerRight },
        { "200%", Place::asTheProgramOpensIt },
    };
    for (const auto& c : cases)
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
} // namespace
