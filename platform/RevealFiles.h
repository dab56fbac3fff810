#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Showing a file or folder in the desktop's file manager. The folder is handed to the
// opener as one argument of an argument vector, never through a shell, so a name such as
// "$(...)" or one with quotes stays a name.
namespace quav::platform
{
// Starts whatever runs the argument vector; returns whether it started.
using CommandLauncher = std::function<bool (const juce::StringArray& arguments)>;

// The argument vector that shows a file or folder: the desktop opener ("xdg-open") with
// the folder itself, or a file's enclosing folder (the opener cannot select a file).
juce::StringArray revealArguments (const juce::File& file);

// Shows the file or folder; nothing for an empty or missing one. Message thread; returns
// at once and does not wait for the file manager.
void revealInFileManager (const juce::File& file);

// Installs a launcher (an empty one restores the system's own) and returns the previous.
CommandLauncher setRevealLauncher (CommandLauncher launcher);

// Installs a launcher for the life of this object and puts the previous one back after.
class ScopedRevealLauncher
{
public:
    explicit ScopedRevealLauncher (CommandLauncher launcher)
        : previous (setRevealLauncher (std::move (launcher)))
    {
    }
    ~ScopedRevealLauncher() { setRevealLauncher (std::move (previous)); }
    ScopedRevealLauncher (const ScopedRevealLauncher&) = delete;
    ScopedRevealLauncher& operator= (const ScopedRevealLauncher&) = delete;

private:
    CommandLauncher previous;
};
} // namespace quav::platform
