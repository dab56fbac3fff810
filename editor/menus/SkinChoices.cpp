#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "look/SkinMenu.h"
#include "look/Skins.h"
#include "project/SettingsFiles.h"

// The SKIN key's menu and what its choices do: pick a skin, make one from a photo, delete
// the current user skin. Picking and deleting write no status line; every change is stored
// in the UI settings file at once.

void QUAVAudioProcessorEditor::showSkinMenu()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    quav::skinmenu::skinKeyMenu (lookAndFeel.skinIndex)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&skinButton),
                        [safe] (int result)
                        {
                            if (safe != nullptr)
                                safe->applySkinMenuChoice (result);
                        });
}

void QUAVAudioProcessorEditor::applySkinMenuChoice (int result)
{
    using quav::skinmenu::Action;
    const auto choice = quav::skinmenu::decode (result, quav::skinmenu::kSkinKeyIds);
    switch (choice.action)
    {
        case Action::pick: pickSkin (choice.skin); break;
        case Action::newFromPhoto: createSkinFromPhoto(); break;
        case Action::deleteCurrent: deleteCurrentSkin(); break;
        case Action::none: break;
    }
}

void QUAVAudioProcessorEditor::pickSkin (int skin)
{
    applySkin (skin);
    quav::writeUiSetting (quav::uiKeys::skin, lookAndFeel.skinIndex);
}

void QUAVAudioProcessorEditor::deleteCurrentSkin()
{
    const int id = lookAndFeel.skinIndex;
    if (id < quav::kFirstUserSkinId || id >= quav::getSkinCount())
        return;

    // Copied first: the record goes with the skin.
    const auto photo = quav::getSkin (id).photo;
    applySkin (quav::kDefaultSkinId);

    // Only a bare name inside the skins folder is ever deleted, whatever the settings file
    // says; a failed delete leaves the file behind and the skin goes anyway.
    if (quav::isPlainPhotoName (photo))
    {
        const auto folder = quav::settingsFileWithMigration ("Skins");
        const auto file = folder.getChildFile (photo);
        if (file.getParentDirectory() == folder && file.existsAsFile())
            file.deleteFile();
    }

    quav::removeUserSkin (id);
    quav::updateUiSettings (
        [] (juce::PropertySet& settings)
        {
            quav::writeUserSkins (settings);
            settings.setValue (quav::uiKeys::skin, quav::kDefaultSkinId);
        });
}
