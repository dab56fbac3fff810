#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/SampleTypeColours.h"
#include "browser/SonicMap.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

#include <algorithm>

// The browser's five modes: what switching does, which keys each mode shows and how they
// are captioned and coloured, opening folders, the hold-to-switch timer, and showing and
// hiding the view.

using namespace quav::browser;

namespace
{
constexpr juce::uint32 kLit = 0xffc8db45;
constexpr juce::uint32 kKeyFace = 0xff2d2c28;
constexpr juce::uint32 kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kLoadFace = 0xffe55c2b;
const juce::Colour kBlack { 0xff000000 };
} // namespace

void QuavBrowser::setMode (int newMode)
{
    if ((mode == modeSamples || mode == modeMap) && currentFolder.isDirectory())
        samplesFolder = currentFolder;
    mode = std::clamp (newMode, 0, kNumModes - 1);

    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    applyMode();

    forgetPreview();

    openFolder (folderForMode());
    if (mode == modeKits && lastKitFile.existsAsFile())
        reselectLastKit();
    refreshLoadButtons();
    resized();
}

void QuavBrowser::forgetPreview()
{
    previewFile = juce::File();
    kitCardFile = juce::File();
    kitCard.clear();
    previewInfo.clear();
    previewMin.clear();
    previewMax.clear();
}

juce::File QuavBrowser::folderForMode() const
{
    if ((mode == modeSamples || mode == modeMap) && samplesFolder.isDirectory())
        return samplesFolder;
    if (mode == modeKits && lastKitFile.existsAsFile())
        return lastKitFile.getParentDirectory();
    const auto libraryFolder = quav::getUserLibraryFolder();
    if (mode == modeKits)
        return libraryFolder.getChildFile ("Kits");
    if (mode == modeSounds)
        return libraryFolder.getChildFile ("Sounds");
    return libraryFolder;
}

void QuavBrowser::reselectLastKit()
{
    // Selected by program: the kit is shown, not auditioned. The card is read again, not
    // only pointed at the file: the switch emptied it, and the file may have changed since.
    readKitCard (lastKitFile);
    const juce::ScopedValueSetter<bool> quiet (reselecting, true);
    fileList.deselectAllRows();
    relightShownKit();
}

void QuavBrowser::relightShownKit()
{
    // A list built again (the browser shown again, a kit saved beside it, a search) lights
    // no row, while the card still shows its kit: LOAD KIT, which loads the lit row, would
    // then load nothing. The kit's row is lit again, by program: shown, not heard again.
    if (mode != modeKits || kitCardFile == juce::File())
        return;
    const juce::ScopedValueSetter<bool> quiet (reselecting, true);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file == kitCardFile)
        {
            fileList.selectRow (static_cast<int> (i), true, true);
            break;
        }
}

void QuavBrowser::applyMode()
{
    restoreColumnWidths();
    styleModeKeys();
    autoKey.setColour (juce::TextButton::buttonOnColourId, skinned (kLit));
    autoKey.setColour (juce::TextButton::textColourOnId, kBlack);
    applyModeVisibility();
    refreshFilterKeys();
    buildPlaces();
    reselectPlaces();
    refreshLoadButtons();
}

void QuavBrowser::restoreColumnWidths()
{
    if (columnsRestored || ! loadBrowserColumns)
        return;
    readColumnWidths (loadBrowserColumns(), columnWidths);
    columnsRestored = true;
    resized();
}

void QuavBrowser::styleModeKeys()
{
    juce::TextButton* keys[] = { &samplesKey, &soundsKey, &kitsKey, &poolKey, &mapKey };
    for (int i = 0; i < kNumModes; ++i)
    {
        auto& key = *keys[i];
        const bool on = i == mode;
        key.setToggleState (on, juce::dontSendNotification);
        const auto face = skinned (on ? kLit : kKeyFace);
        const auto text = on ? kBlack : skinned (kKeyText);
        key.setColour (juce::TextButton::buttonColourId, face);
        key.setColour (juce::TextButton::buttonOnColourId, face);
        key.setColour (juce::TextButton::textColourOffId, text);
        key.setColour (juce::TextButton::textColourOnId, text);
    }
}

void QuavBrowser::applyModeVisibility()
{
    const bool samples = mode == modeSamples, sounds = mode == modeSounds, kits = mode == modeKits,
               pool = mode == modePool;
    saveKey.setVisible (sounds || kits);
    addToPoolKey.setVisible (samples);
    addFolderToPoolKey.setVisible (samples);
    removeFromPoolKey.setVisible (pool);
    clearPoolKey.setVisible (pool);
    upKey.setVisible (! pool);
    searchBox.setVisible (! pool);
    poolList.setVisible (poolColumnShown (mode));
    poolList.updateContent();
    poolList.repaint();
    newKitKey.setVisible (kits);
    loadKeepMasterKey.setVisible (kits);
    loadSamplesOnlyKey.setVisible (kits);
    addFolderKey.setVisible (samples);
    typeKey.setVisible (samples);
    favouritesKey.setVisible (samples);
    autoKey.setVisible (true);
    syncSonicMap();
}

void QuavBrowser::reselectPlaces()
{
    placesList.deselectAllRows();
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].folder == currentFolder)
            placesList.selectRow (static_cast<int> (i), false, true);
}

void QuavBrowser::openFolder (const juce::File& folder)
{
    if (mode == modePool)
    {
        rebuildList();
        return;
    }
    if (! folder.isDirectory())
        return;
    if (mode == modeMap && sonicMap != nullptr)
    {
        currentFolder = folder;
        sonicMap->setFolder (folder);
        reselectPlaces();
        return;
    }

    currentFolder = folder;
    // Opening a folder always ends a search.
    searchBox.setText ({}, false);
    searchText.clear();
    rebuildList();
    reselectPlaces();
}

void QuavBrowser::refreshLoadButtons()
{
    const auto label = targetLabel();
    if (mode == modePool)
        loadKey.setButtonText ("USE ON " + label + "  (ITS POOL BAR)");
    else if (mode == modeKits)
        loadKey.setButtonText ("LOAD KIT");
    else
        loadKey.setButtonText ("LOAD TO " + label);
    saveKey.setButtonText (mode == modeSounds ? "SAVE " + label + " AS A SOUND..." : "SAVE MY 16 TRACKS AS A KIT...");
    loadKey.setColour (juce::TextButton::buttonColourId, skinned (kLoadFace));
    loadKey.setColour (juce::TextButton::textColourOffId, kBlack);
    repaint();
}

void QuavBrowser::refreshFilterKeys()
{
    const int type = quav::clampSampleTypeIndex (typeFilter);
    typeKey.setButtonText (type == 0 ? juce::String ("ALL TYPES") : juce::String (quav::sampleTypeNames[(size_t)type]));
    if (typeFilter != 0)
    {
        typeKey.setColour (juce::TextButton::buttonColourId, juce::Colour (quav::sampleTypeColour (typeFilter)));
        typeKey.setColour (juce::TextButton::textColourOffId, kBlack);
    }
    else
    {
        typeKey.setColour (juce::TextButton::buttonColourId, skinned (kKeyFace));
        typeKey.setColour (juce::TextButton::textColourOffId, skinned (kKeyText));
    }

    favouritesKey.setButtonText (juce::String::charToString (starredOnly ? 0x2605 : 0x2606));
    favouritesKey.setColour (juce::TextButton::buttonColourId, skinned (starredOnly ? kLit : kKeyFace));
    favouritesKey.setColour (juce::TextButton::textColourOffId, starredOnly ? kBlack : skinned (kKeyText));
}

void QuavBrowser::timerCallback()
{
    const double now = quav::editorNowMs();
    if (kitsKeyHoverStart > 0.0 && now - kitsKeyHoverStart > holdToSwitchMs)
    {
        stopTimer();
        kitsKeyHoverStart = 0.0;
        setMode (modeKits);
        return;
    }
    if (poolKeyHoverStart > 0.0 && now - poolKeyHoverStart > holdToSwitchMs)
    {
        stopTimer();
        poolKeyHoverStart = 0.0;
        setMode (modePool);
    }
}

void QuavBrowser::visibilityChanged()
{
    if (isVisible())
    {
        refreshLoadButtons();
        rebuildList();
        syncSonicMap();
        return;
    }
    // A child is not told when its parent hides: hiding the map itself runs its own leaving
    // (timer, MAP REC hold, the sound on trial), which would otherwise go on behind the
    // hidden browser. Showing the browser again in MAP mode shows the map again.
    if (sonicMap != nullptr)
        sonicMap->setVisible (false);
    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
}
