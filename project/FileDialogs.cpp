/*
 * Builds a file dialog in the caller's slot, or an alert window the framework deletes, and returns
 * at once in both cases, so whatever the answer needs is moved or copied into the completion
 * first.
 */
#include "project/FileDialogs.h"

#include "project/NameBoxFocus.h"

namespace quav::project
{
void launchFileDialog (std::unique_ptr<platform::FileDialog>& slot, const FileDialogRequest& request,
                       FileDialogDone done, juce::Component* panel)
{
    const int flags = request.saving
                          ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting
                          : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // The new dialog is built before the slot lets the old one go, so for a moment both exist.
    slot = std::make_unique<platform::FileDialog> (request.title, request.start, request.patterns, flags);
    slot->launch (std::move (done), panel);
}

void showQuestionBox (const QuestionBox& box, juce::Component* owner, QuestionDone done)
{
    auto* window = new juce::AlertWindow (
        box.title, box.message,
        box.questionIcon ? juce::MessageBoxIconType::QuestionIcon : juce::MessageBoxIconType::NoIcon, owner);
    if (box.hasTextField)
        window->addTextEditor (box.textFieldName, box.textFieldValue, box.textFieldLabel);
    for (const auto& button : box.buttons)
        window->addButton (button.caption, button.result, button.key);
    if (box.hasTextField)
        typingGoesToField (*window, box.textFieldName);

    // Copied out because the callback runs after this function has returned, when the caller's box
    // may be gone.
    const auto fieldName = box.textFieldName;
    const bool hasField = box.hasTextField;
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeWindow, fieldName, hasField, done = std::move (done)] (int result)
                                 {
                                     // The modal manager deletes the window after its callbacks
                                     // have run, so the field can still be read here; if the
                                     // window went earlier, the pointer is null and the text stays
                                     // empty.
                                     juce::String text;
                                     if (hasField && safeWindow != nullptr)
                                         text = safeWindow->getTextEditorContents (fieldName);
                                     if (done)
                                         done (result, text);
                                 }),
                             true);
}
} // namespace quav::project
