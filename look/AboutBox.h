#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The About box: the maker, what the instrument is, its version and the commit this build
// was made from ("unknown" for a build outside a git checkout). Message thread.
namespace quav::about
{
// The short commit id of this build.
juce::String buildId();

// The box's text for a version and build id.
juce::String aboutText (const juce::String& version, const juce::String& build);

// Shows the box titled "QUAV" without icon and with one button; returns at once.
void showAboutBox (juce::Component* over);
} // namespace quav::about
