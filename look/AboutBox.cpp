/*
 * Builds the about text from the version and build id and shows it in a message box over the given
 * component.
 */
#include "look/AboutBox.h"

#include "QuavBuildId.h"

namespace quav::about
{
juce::String buildId()
{
    return QUAV_BUILD_ID;
}

juce::String aboutText (const juce::String& version, const juce::String& build)
{
    return "TRELK\n\nSample instrument / 16 channel\nVersion " + version + "  (build " + build + ")";
}

void showAboutBox (juce::Component* over)
{
    // Returns at once, without waiting for the box to close.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "QUAV",
                                            aboutText (QUAV_VERSION_TEXT, buildId()), {}, over);
}
} // namespace quav::about
