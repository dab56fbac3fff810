/*
 * Opens panels in dialog windows that run modally without blocking the caller, and closes them
 * again. Each window is tagged with its owner when launched, so closePanelWindowsOf can later pick
 * that owner's windows out of all the top-level ones without a list being kept. Callers hold weak
 * pointers only, since a window deletes itself once dismissed.
 */
#include "editor/history/PanelWindow.h"

#include <vector>

namespace quav
{
namespace
{
constexpr juce::uint32 kWindowFace = 0xff1a1917;
constexpr const char* kOwnerTag = "quavPanelOwner";

juce::var ownerTag (const juce::Component& owner)
{
    // The address serves only as text to compare and is never turned back into a pointer.
    return juce::String::toHexString ((juce::pointer_sized_int)&owner);
}
} // namespace

PanelWindowPointer launchPanelWindow (juce::Component& owner, const juce::String& title,
                                      std::unique_ptr<juce::Component> content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour (kWindowFace);
    options.content.setOwned (content.release());
    options.componentToCentreAround = &owner;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    PanelWindowPointer window (options.launchAsync());
    if (window != nullptr)
        window->getProperties().set (kOwnerTag, ownerTag (owner));
    return window;
}

std::function<void()> panelWindowCloser (PanelWindowPointer window, int result)
{
    return [window, result]
    {
        // The window may have been dismissed by Escape or its title bar before this runs.
        if (window != nullptr)
            window->exitModalState (result);
    };
}

void closePanelWindowsOf (const juce::Component& owner)
{
    const auto tag = ownerTag (owner);
    // Collected first, because deleting a window takes it off the list being walked by index.
    std::vector<PanelWindowPointer> mine;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->getProperties()[kOwnerTag] == tag)
                mine.emplace_back (w);
    for (auto& w : mine)
        if (w != nullptr)
        {
            // The content draws with the owner's look-and-feel, which goes with the owner.
            if (auto* content = w->getContentComponent())
                content->setLookAndFeel (nullptr);
            // Deleted directly: ending the modal state would leave the deletion to the message
            // loop, perhaps after the owner is gone.
            delete w.getComponent();
        }
}

void closeCallOutHolding (juce::Component* content)
{
    if (content == nullptr)
        return;
    // The box belongs to its modal callback, which deletes it once the modal state ends.
    if (auto* box = content->findParentComponentOfClass<juce::CallOutBox>())
    {
        // Hidden at once, as the box lives on until that callback runs.
        box->setVisible (false);
        box->exitModalState (0);
    }
}
} // namespace quav
