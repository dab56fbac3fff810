#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The window that the editor's HISTORY and RESET panels open in: modal without blocking,
// centred on the editor, fixed in size, closed by Escape or the title bar, deleted when it
// is dismissed. Message thread only.
namespace quav
{
using PanelWindowPointer = juce::Component::SafePointer<juce::DialogWindow>;

// Opens the window around `content`, which it owns from then on. The window may close at
// any time, so it is handed back only as a weak pointer.
PanelWindowPointer launchPanelWindow (juce::Component& owner, const juce::String& title,
                                      std::unique_ptr<juce::Component> content);

// A callback that ends the window's modal state with `result`; nothing once it is gone.
std::function<void()> panelWindowCloser (PanelWindowPointer window, int result);

// Deletes every window launchPanelWindow opened for `owner`, at once: a window left over
// would stay modal over a new view and answer to a panel that no longer exists.
void closePanelWindowsOf (const juce::Component& owner);

// Hides the call-out box that holds `content`, if it is in one, and ends it (it is deleted
// as the message loop turns).
void closeCallOutHolding (juce::Component* content);
} // namespace quav
