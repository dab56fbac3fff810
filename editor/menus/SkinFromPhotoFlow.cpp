#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "look/SkinFromPhoto.h"
#include "look/SkinPhotoCopy.h"
#include "look/Skins.h"
#include "platform/ImageChecks.h"
#include "project/NameBoxFocus.h"
#include "project/SettingsFiles.h"

// Making a user skin from a photo: the chooser, the analysis and the photo copy, and the
// name dialog. Everything runs on the message thread inside the chooser's and the dialog's
// callbacks; the analysis reads at most 4096 pixels, so no worker is needed.

namespace
{
using EditorRef = juce::Component::SafePointer<QUAVAudioProcessorEditor>;

// What the name dialog's answer acts on. The dialog may outlive the editor; the copy is
// then removed, as on Cancel.
struct PendingSkin
{
    quav::SkinDescriptor skin;
    juce::String photo; // file name of the copy in the skins folder; empty when none was written
    juce::File folder;
    EditorRef editor;
    std::function<void (const juce::String&)> showStatus; // the editor's status line
};

void saveNamedSkin (int result, const juce::String& typed, const PendingSkin& pending)
{
    if (result != 1 || pending.editor == nullptr)
    {
        if (pending.photo.isNotEmpty())
            pending.folder.getChildFile (pending.photo).deleteFile();
        return;
    }

    const int id = quav::addUserSkin (quav::photoskin::finalSkinName (typed), pending.skin, pending.photo);
    quav::updateUiSettings (
        [id] (juce::PropertySet& settings)
        {
            quav::writeUserSkins (settings);
            settings.setValue (quav::uiKeys::skin, id);
        });
    pending.editor->applySkin (id);
    pending.showStatus ("SKIN  |  " + quav::getSkin (id).name + "  |  SAVED");
}

void askSkinName (QUAVAudioProcessorEditor& editor, const juce::File& photo, PendingSkin pending)
{
    auto* box = new juce::AlertWindow ("New QUAV skin", "Name your skin (made from " + photo.getFileName() + ")",
                                       juce::MessageBoxIconType::NoIcon, &editor);
    box->addTextEditor ("name", quav::photoskin::suggestedSkinName (photo), "Name");
    box->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    quav::project::typingGoesToField (*box, "name");
    box->enterModalState (
        true,
        juce::ModalCallbackFunction::create ([box, pending = std::move (pending)] (int result)
                                             { saveNamedSkin (result, box->getTextEditorContents ("name"), pending); }),
        true);
}
} // namespace

void QUAVAudioProcessorEditor::createSkinFromPhoto()
{
    skinPhotoChooser = std::make_unique<quav::platform::FileDialog> (
        "Pick a photo for a new QUAV skin", juce::File::getSpecialLocation (juce::File::userPicturesDirectory),
        "*.jpg;*.jpeg;*.png;*.gif", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    EditorRef safe (this);
    skinPhotoChooser->launch (
        [safe] (const juce::File& photo)
        {
            if (safe != nullptr)
                safe->deriveSkinFromPhoto (photo);
        },
        this);
}

void QUAVAudioProcessorEditor::deriveSkinFromPhoto (const juce::File& photo)
{
    if (photo == juce::File() || ! photo.existsAsFile())
        return;
    // The header's stated size is checked before any decoder allocates the picture.
    const auto checked = quav::platform::loadCheckedImage (photo);
    const auto& image = checked.image;
    if (! image.isValid())
    {
        // "Try JPG or PNG" helps only when the kind or its decoding failed; a picture or file
        // refused for its size, or a path that is no plain file, says so instead.
        const auto why = quav::platform::imageRefusalWords (checked);
        const bool tooLarge = checked.refusal == quav::platform::ImageRefusal::tooLarge ||
                              (checked.refusal == quav::platform::ImageRefusal::unreadable &&
                               checked.file == quav::platform::ReadRefusal::tooLarge);
        const juce::String lead = tooLarge        ? "SKIN  |  THAT IMAGE IS TOO LARGE"
                                  : why.isEmpty() ? "SKIN  |  COULD NOT READ THAT IMAGE (TRY JPG OR PNG)"
                                                  : "SKIN  |  COULD NOT READ THAT IMAGE";
        showStatusLine (why.isEmpty() ? lead : lead + "  |  " + why);
        return;
    }

    PendingSkin pending;
    pending.skin = quav::photoskin::deriveSkinColours (image);
    pending.folder = quav::settingsFileWithMigration ("Skins");
    pending.photo = quav::photoskin::writePhotoCopy (image, pending.folder);
    pending.editor = this;
    pending.showStatus = [safe = pending.editor] (const juce::String& text)
    {
        if (safe != nullptr)
            safe->showStatusLine (text);
    };
    askSkinName (*this, photo, std::move (pending));
}
