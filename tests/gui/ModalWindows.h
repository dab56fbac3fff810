#pragma once

// The modal windows the panel opens (history, reset, question boxes): found by title,
// clicked through their own window's peer as the window system would, and closed before the
// test ends.
#include "tests/support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
inline juce::DialogWindow* findDialog (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->getName() == title)
                return w;
    return nullptr;
}

template <typename Content> Content* contentOf (juce::DialogWindow* window)
{
    return window != nullptr ? dynamic_cast<Content*> (window->getContentComponent()) : nullptr;
}

// A left click at a point of `target` (its own coordinates), sent to the peer of the window
// that holds it.
// Clicks through the window's peer, then lets the message loop run for `settleMilliseconds`
// (0: not at all, for a test that must see the state the click itself left).
inline void clickInWindow (juce::Component& target, juce::Point<int> at, int settleMilliseconds = 10)
{
    auto* top = target.getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    const auto point = top->getLocalPoint (&target, at).toFloat();
    static juce::int64 clock = juce::Time::currentTimeMillis();
    clock += 1000; // each click a gesture of its own
    const auto send = [&] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    };
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (juce::ModifierKeys());
    if (settleMilliseconds > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMilliseconds);
}

inline void clickInWindow (juce::Component& target)
{
    clickInWindow (target, target.getLocalBounds().getCentre());
}

// The alert window in front now (a question box, or a dialog's own warning), once it is up;
// none after `waitMs` (0: only what is up now).
inline juce::AlertWindow* frontAlertWindow (int waitMs = kWaitLimitMs)
{
    const auto shown = []() -> juce::AlertWindow*
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (w->isShowing() && w->isCurrentlyModal())
                    return w;
        return nullptr;
    };
    if (waitMs > 0)
        runMessagesUntil ([&shown] { return shown() != nullptr; }, waitMs);
    return shown();
}

// A click on the alert's key with this caption, through the alert's own window.
inline bool clickAlertKey (juce::AlertWindow& alert, const juce::String& caption)
{
    for (auto* child : alert.getChildren())
        if (auto* key = dynamic_cast<juce::TextButton*> (child); key != nullptr && key->getButtonText() == caption)
        {
            clickInWindow (*key);
            return true;
        }
    return false;
}

// Ends a window still open (a failed test) and lets it be deleted.
inline void closeDialog (const juce::String& title)
{
    if (auto* w = findDialog (title))
        w->exitModalState (0);
    runPostedMessages();
}
} // namespace quav::test
