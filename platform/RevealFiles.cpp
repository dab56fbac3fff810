/*
 * Shows a path by building an argument vector and handing it to the installed launcher or, while
 * none is installed, to a child process. The launcher and the list of running processes are static
 * and have no lock, so calls must not overlap on different threads.
 */
#include "platform/RevealFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quav::platform
{
namespace
{
bool launchDetached (const juce::StringArray& arguments)
{
    // Finished openers are dropped here; a running one is kept until it ends, so its
    // process is reaped rather than left behind.
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    // This sweep runs only at a launch, so the last opener stays listed after it has ended.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   running.end());
    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (arguments, 0))
        return false;
    running.push_back (std::move (process));
    return true;
}

CommandLauncher& installedLauncher()
{
    static CommandLauncher launcher;
    return launcher;
}
} // namespace

juce::StringArray revealArguments (const juce::File& file)
{
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    return { "xdg-open", folder.getFullPathName() };
}

void revealInFileManager (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return;
    const auto& launcher = installedLauncher();
    const auto arguments = revealArguments (file);
    if (launcher)
        launcher (arguments);
    else
        launchDetached (arguments);
}

CommandLauncher setRevealLauncher (CommandLauncher launcher)
{
    // A moved-from std::function has unspecified content; the assignment after it gives the slot a
    // definite value again.
    auto previous = std::move (installedLauncher());
    installedLauncher() = std::move (launcher);
    return previous;
}
} // namespace quav::platform
