#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Where the keyboard goes when a dialog or box opened over a panel closes. The window system
// hands the focus back to the window, and the framework to whatever last held it there: for
// the standalone window that can be a key of its title bar, outside the panel, and then the
// space bar, Ctrl+Z and every other shortcut reach nothing until the panel is clicked.
// Message thread.
namespace quav::platform
{
class KeysReturn
{
public:
    KeysReturn() = default;
    // Notes the panel and, when a component of it holds the keyboard now, that component.
    explicit KeysReturn (juce::Component* panel);

    // Gives the keyboard to the component noted, or to the panel itself when that one is
    // gone or was outside it. Nothing when the panel is gone or hidden, or while another
    // modal window (a box the dialog's answer opened) waits for the keys.
    void giveBack() const;

private:
    juce::Component::SafePointer<juce::Component> panel, holder;
};

// Keeps a desktop window's keyboard with the panel it shows. When the window regains the
// focus and the framework remembers no component of it that held the keys (a dialog took
// them straight from the panel, so the window never noted the panel as their holder), or
// when its title bar is clicked, the framework gives the keys to the window itself, where
// they reach nothing; they go on to the panel then.
class WindowKeysToPanel final : private juce::FocusChangeListener
{
public:
    // `panel` gives the panel the window shows now (none while it has none).
    WindowKeysToPanel (juce::Component& window, std::function<juce::Component*()> panel);
    ~WindowKeysToPanel() override;
    WindowKeysToPanel (const WindowKeysToPanel&) = delete;
    WindowKeysToPanel& operator= (const WindowKeysToPanel&) = delete;

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component::SafePointer<juce::Component> window;
    std::function<juce::Component*()> panel;
};
} // namespace quav::platform
