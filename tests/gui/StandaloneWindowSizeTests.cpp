// Guards the standalone window against being made smaller (or larger) than the panel: the
// panel sits at fixed pixel positions and scales only as a whole, so a window of another
// size squeezes it (keys overlap, the lower half is cut off). The window tells the window
// manager its one size, follows the zoom, and gives back any other size it is handed.
//
// The window is the standalone program's window type around a real editor, built as the
// framework's standalone window builds it (a content component that takes the editor's
// scaled size and lays the editor into whatever size it is given), without the audio
// device the program opens.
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
using quav::test::serverWindowSize;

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
        if (! followingEditor)
            editor.setBounds (editor.getLocalArea (this, getLocalBounds()).withPosition (0, 0));
    }

private:
    void followEditor()
    {
        const juce::ScopedValueSetter<bool> following (followingEditor, true);
        setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight());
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
        const auto border = window->getContentComponentBorder();
        return { juce::roundToInt (1400.0f * zoom) + border.getLeftAndRight(),
                 juce::roundToInt (900.0f * zoom) + border.getTopAndBottom() };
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
} // namespace
