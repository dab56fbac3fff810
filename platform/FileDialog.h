#pragma once

#include "platform/KeysReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Every file dialog QUAV opens. The desktop's own dialog where there is one; elsewhere the
// framework's, with two mends: a name typed into its name box is the file chosen, whether
// Open (or Save) is clicked or Return pressed (the framework puts the highlighted list entry
// back into the box as soon as the box loses the keyboard, which the click on Open makes it
// do, so the highlighted file was opened instead); and the keyboard goes back to the panel
// the dialog was opened over when it closes. Message thread.
namespace quav::platform
{
class FileDialog
{
public:
    // `flags` are the framework's browser flags (open or save mode, files or folders, the
    // overwrite warning); `start` a folder, or the file offered; `patterns` e.g. "*.wav;*.aif"
    // (empty: every file).
    FileDialog (const juce::String& title, const juce::File& start, const juce::String& patterns, int flags);
    // A dialog still open is closed without an answer.
    ~FileDialog();
    FileDialog (const FileDialog&) = delete;
    FileDialog& operator= (const FileDialog&) = delete;

    // The chosen file, or an empty File when the dialog was cancelled.
    using Done = std::function<void (const juce::File&)>;

    // Opens the dialog without blocking. When it closes, the keyboard goes back to `panel`
    // (when given), then `done` gets the answer; not called when this object goes first.
    void launch (Done done, juce::Component* panel = nullptr);

    // True when the desktop's own dialog is used (it offers one), false for the framework's.
    static bool usesDesktopDialog();

private:
    struct FrameworkDialog;

    void finish (const juce::File& chosen);

    juce::String title, patterns;
    juce::File start;
    int flags = 0;
    Done onDone;
    KeysReturn keysReturn;
    std::unique_ptr<juce::FileChooser> desktopDialog;
    std::shared_ptr<FrameworkDialog> frameworkDialog;
};
} // namespace quav::platform
