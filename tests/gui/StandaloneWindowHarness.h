#pragma once

// The standalone program's window type around a real editor, built as the framework's
// standalone window builds it (a content component that takes the editor's scaled size,
// with the strip above it that says the audio input is muted, and lays the editor into
// whatever size it is given), without the audio device the program opens; with the ways a
// hand picks a UI size from MENU, and the window's place as the X server has it.
#include "editor/menus/MainMenuModel.h"
#include "platform/FixedSizeWindow.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/WindowManagerHints.h"

#include <gtest/gtest.h>

namespace quav::test
{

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

class StandaloneWindowHarness : public ::testing::Test
{
protected:
    StandaloneWindowHarness()
    {
        quav::test::installHostXErrorHandler();
        processor = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
        // As the framework's window asks for it: the processor's active editor.
        editor.reset (dynamic_cast<QUAVAudioProcessorEditor*> (processor->createEditorIfNeeded()));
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
    ~StandaloneWindowHarness() override
    {
        window->clearContentComponent();
        window.reset();
        content.reset();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        pump();
    }

    static void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Opens MENU as a hand does: a press and a release on the key.
    bool clickMenuKey()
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
        return true;
    }

    // The UI size sub-menu's own item in MENU, with the zoom it shows.
    juce::String uiSizeMenuItem() const
    {
        return "UI size  (" + juce::String (quav::mainmenu::zoomPercent (editor->uiScale)) + "%)";
    }

    // Picks a UI size from MENU as a hand does: a click on the key, then the item.
    bool pickUiSize (const juce::String& item)
    {
        // Under a window manager the first menu after the window was placed can open while the
        // manager still settles the window, and miss its click: the choice is made again then.
        bool picked = false, keyThere = true;
        runMessagesUntil (
            [&]
            {
                keyThere = clickMenuKey();
                picked = keyThere && pickMenuItem ({ uiSizeMenuItem(), item });
                if (keyThere && ! picked)
                    juce::PopupMenu::dismissAllActiveMenus();
                return picked || ! keyThere;
            });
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
        const auto panel =
            juce::Rectangle<int> (0, panelTop, 1400, 900).transformedBy (juce::AffineTransform::scale (zoom));
        const auto border = window->getContentComponentBorder();
        return { panel.getWidth() + border.getLeftAndRight(),
                 panel.getHeight() + kMutedInputStrip + border.getTopAndBottom() };
    }

    void expectPanelWhole (float zoom)
    {
        // The window's first picture after a pause rewrites its hints; the window hears that
        // from the server on a later turn of the loop.
        const auto size = panelWindowSize (zoom);
        EXPECT_TRUE (waitUntil ("the window, on the server too, and its hints at the panel's size",
                                [this, size]
                                {
                                    const auto hints = readWindowSizeHints (*window);
                                    return window->getWidth() == size.x && window->getHeight() == size.y &&
                                           serverWindowSize (*window) == size && hints.has_value() &&
                                           juce::Point<int> (hints->minWidth, hints->minHeight) == size &&
                                           juce::Point<int> (hints->maxWidth, hints->maxHeight) == size;
                                }));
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

    // The work area of the screen the window is on, as the X server holds it: the screen
    // less what a window manager keeps for its panels (none on a bare server).
    juce::Rectangle<int> workArea() const { return serverWorkArea (*window).value_or (juce::Rectangle<int>()); }

    enum class Place
    {
        asTheProgramOpensIt, // in the middle of the work area
        atTheLowerRight,     // moved by the user into the lower right corner, title bar and MENU on the screen
    };
    static const char* nameOf (Place place)
    {
        return place == Place::asTheProgramOpensIt ? "as the program opens it" : "moved to the lower right";
    }
    // Where "Fit to this screen" is picked from: the UI size picked before the window is
    // placed, and the place.
    struct FitStart
    {
        const char* firstSize;
        Place place;
    };
    static constexpr FitStart fitStarts[] = {
        { "100%  (1400 x 900)", Place::asTheProgramOpensIt },
        { "100%  (1400 x 900)", Place::atTheLowerRight },
        { "200%", Place::asTheProgramOpensIt },
    };

    void placeWindow (Place place)
    {
        const auto area = workArea();
        if (place == Place::asTheProgramOpensIt)
            window->setTopLeftPosition (area.getCentre() -
                                        juce::Point<int> (window->getWidth(), window->getHeight()) / 2);
        else
            window->setTopLeftPosition (area.getBottomRight() - juce::Point<int> (500, 300));
    }

    // Runs the loop until the X server holds the window at the size the window has: what the
    // loop had to send has reached the server, and its answer has come back.
    void waitForServerSize()
    {
        EXPECT_TRUE (waitUntil ("the server to hold the window at its size",
                                [this]
                                {
                                    return serverWindowSize (*window) ==
                                           std::optional<juce::Point<int>> (
                                               { window->getWidth(), window->getHeight() });
                                }));
        EXPECT_TRUE (postedMessagesRan());
    }

    // The window's place on the screen as the X server has it, once the loop has sent it.
    std::optional<juce::Rectangle<int>> windowOnServer()
    {
        waitForServerSize();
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
} // namespace quav::test
