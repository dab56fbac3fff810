#include "editor/history/PanelWindow.h"

namespace quav
{
namespace
{
constexpr juce::uint32 kWindowFace = 0xff1a1917;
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
    return PanelWindowPointer (options.launchAsync());
}

std::function<void()> panelWindowCloser (PanelWindowPointer window, int result)
{
    return [window, result]
    {
        if (window != nullptr)
            window->exitModalState (result);
    };
}
} // namespace quav
