#pragma once

#include "tests/support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
// Every GUI test process shares one X display, and without a window manager the last
// window to ask for the input focus gets it: a test running beside this one can take the
// focus away at any moment, and a key sent then reaches no component. Keys go where JUCE's
// own focus points, which changes only while messages run; so the helpers below win the
// display's focus back and put JUCE's focus on the component the test chose before a key is
// sent, and restore it after the key's messages have run.

// The component the test last gave the focus to, or the one a key moved it to.
inline juce::Component::SafePointer<juce::Component>& wantedFocus()
{
    static juce::Component::SafePointer<juce::Component> wanted;
    return wanted;
}

inline void runMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Waits for the window system's answer: the window has the focus, and the wanted component
// (or, with none wanted, whatever the focus-in gave it to) holds JUCE's.
inline bool regainWindowFocus (juce::ComponentPeer& peer)
{
    auto* wanted = wantedFocus().getComponent();
    if (wanted != nullptr && (wanted->getPeer() != &peer || ! wanted->isShowing()))
        wanted = nullptr;
    // A window where nothing took the focus still gets the key once its focus-in message has
    // run, which follows the server's answer by a turn or two of the loop.
    constexpr double kFocusInRunsMs = 20.0;
    double focusedSince = -1.0;
    return runMessagesUntil (
        [&]
        {
            if (! peer.isFocused())
            {
                focusedSince = -1.0;
                peer.grabFocus();
                return false;
            }
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (focused != nullptr && focused->getPeer() == &peer)
                return true;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (focusedSince < 0.0)
                focusedSince = now;
            if (wanted != nullptr)
                wanted->grabKeyboardFocus();
            else if (now - focusedSince >= kFocusInRunsMs)
                return true;
            return false;
        });
}

// Gives the keyboard focus to a component, first winning the window's focus back.
inline bool giveKeyboardFocus (juce::Component& component)
{
    wantedFocus() = &component;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        component.grabKeyboardFocus();
        if (component.hasKeyboardFocus (true))
            return true;
        if (auto* peer = component.getPeer())
            regainWindowFocus (*peer);
    }
    return component.hasKeyboardFocus (true);
}

// Sends a key as the window system would: to the focused component, then lets its messages
// run. A focus move the key makes is kept; a focus loss caused by another window is undone.
inline bool sendKey (juce::ComponentPeer& peer, const juce::KeyPress& key, int runMilliseconds)
{
    regainWindowFocus (peer);
    const bool used = peer.handleKeyPress (key);
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && focused->getPeer() == &peer)
        wantedFocus() = focused;
    runMessages (runMilliseconds);
    regainWindowFocus (peer);
    return used;
}
} // namespace quav::test
