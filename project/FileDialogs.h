#pragma once

#include "platform/FileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The project keys' file dialogs and question boxes as plain requests. The editor hands a
// request to the real dialog or box, or to a hook a test installs in its place; either way
// the answer comes back later, on the message thread, through the completion. Message thread.
namespace quav::project
{
// Every file the sample loader reads, Ogg Vorbis included; the browser lists the same kinds
// and the LOAD key's help text names them.
inline constexpr const char* kAudioFilePatterns = "*.wav;*.wave;*.aif;*.aiff;*.flac;*.mp3;*.ogg";
inline constexpr const char* kProjectFilePattern = "*.quavproj";

struct FileDialogRequest
{
    juce::String title;
    juce::File start; // a folder, or the file offered in a save dialog; empty: the dialog's own
    juce::String patterns;
    bool saving = false; // save mode with the dialog's own overwrite warning
};

// The chosen file, or an empty File when the dialog was cancelled.
using FileDialogDone = std::function<void (const juce::File&)>;
using FileDialogHook = std::function<void (const FileDialogRequest&, FileDialogDone)>;

// Opens the real dialog without blocking, held in `slot` (the one held before is
// destroyed); `done` gets the first result, once the keyboard is back with `panel`.
void launchFileDialog (std::unique_ptr<platform::FileDialog>& slot, const FileDialogRequest& request,
                       FileDialogDone done, juce::Component* panel);

// A modal question: buttons in order with their results, an optional text field.
struct QuestionBox
{
    struct Button
    {
        juce::String caption;
        int result = 0;
        juce::KeyPress key;
    };

    juce::String title, message;
    std::vector<Button> buttons;
    bool questionIcon = false;
    bool hasTextField = false;
    juce::String textFieldName, textFieldLabel, textFieldValue;
};

// The button's result (0 when the box was closed) and the text field's contents.
using QuestionDone = std::function<void (int result, const juce::String& text)>;
using QuestionHook = std::function<void (const QuestionBox&, QuestionDone)>;

// Shows the real box without blocking (owned by the framework, deleted when dismissed),
// over `owner` when it is given.
void showQuestionBox (const QuestionBox& box, juce::Component* owner, QuestionDone done);
} // namespace quav::project
