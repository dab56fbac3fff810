#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
// Every GUI test process shares one X display, and without a window manager the last
// window to ask for the input focus gets it: a test running beside this one can take the
// focus away between two key presses. A key press then reaches no component. Asking for the
// focus back restores the component that held it, so keys sent through the peer land where
// the test put them.
inline bool regainWindowFocus (juce::ComponentPeer& peer)
{
    for (int attempt = 0; attempt < 100 && ! peer.isFocused(); ++attempt)
    {
        peer.grabFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return peer.isFocused();
}

// Gives the keyboard focus to a component, first winning the window focus back if needed.
inline bool giveKeyboardFocus (juce::Component& component)
{
    for (int attempt = 0; attempt < 5 && ! component.hasKeyboardFocus (true); ++attempt)
    {
        if (auto* peer = component.getPeer())
            regainWindowFocus (*peer);
        component.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return component.hasKeyboardFocus (true);
}
} // namespace quav::test
