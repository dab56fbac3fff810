/*
 * Puts the keyboard focus on a panel in two independent ways. KeysReturn records the focus when it
 * is built, so it has to exist before the dialog takes the focus, and giveBack uses that record
 * later. WindowKeysToPanel listens to the desktop for its whole life and asks for the current
 * panel whenever the window itself gets the focus.
 */
#include "platform/KeysReturn.h"

namespace quav::platform
{
KeysReturn::KeysReturn (juce::Component* p)
    : panel (p)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (p != nullptr && focused != nullptr && (focused == p || p->isParentOf (focused)))
        holder = focused;
}

void KeysReturn::giveBack() const
{
    if (panel == nullptr || ! panel->isShowing() || panel->isCurrentlyBlockedByAnotherModalComponent())
        return;
    auto* target = holder != nullptr && holder->isShowing() ? holder.getComponent() : panel.getComponent();
    target->grabKeyboardFocus();
}

WindowKeysToPanel::WindowKeysToPanel (juce::Component& w, std::function<juce::Component*()> p)
    : window (&w)
    , panel (std::move (p))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

WindowKeysToPanel::~WindowKeysToPanel()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void WindowKeysToPanel::globalFocusChanged (juce::Component* focused)
{
    // The grab below reports its own focus change here, and that one ends at this test.
    if (focused == nullptr || focused != window.getComponent())
        return;
    auto* shown = panel ? panel() : nullptr;
    if (shown != nullptr && shown->isShowing() && ! shown->isCurrentlyBlockedByAnotherModalComponent())
        shown->grabKeyboardFocus();
}
} // namespace quav::platform
