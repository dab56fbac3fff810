/*
 * Builds the browser's child components and answers their clicks. The setup methods wire callbacks
 * that lead to setMode, loadSelected or the click and search handlers; those look at mode, at the
 * row found by firstSelectedRow and at currentFolder, then hand loading and saving to the owner
 * through callbacks such as onLoadSample, which may be unset. A load silences the running preview
 * before it calls the owner. The file list's selection and rows are separate state, so a selected
 * index is checked against rows before it is used.
 */
#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/SonicMap.h"

#include "processor/PluginProcessor.h"
#include "project/NameBoxFocus.h"

#include <algorithm>

// The browser's construction in the order its children are added (which is their z-order,
// later ones on top), its teardown, and the keys whose whole action lies with the browser:
// load, save, play, up, the search field, the level and the new-kit dialog.

using namespace quav::browser;

namespace
{
// Used for the double-click only; the slider starts from the level the processor holds.
constexpr double kDefaultPreviewLevel = 0.8;
// The slider stops at 1.5; the stored level is limited again so that nothing above 2 can
// reach the render, whoever moves the slider.
constexpr float kMaxPreviewLevel = 2.0f;
} // namespace

QuavBrowser::QuavBrowser (QUAVAudioProcessor& p)
    : processor (p)
    , library (quav::SampleLibrary::getInstance())
{
    setWantsKeyboardFocus (true);
    setupModeKeys();
    setupPoolKeys();
    setupLists();
    setupSearchAndFolderKeys();
    setupLoadKeys();
    setupPlayKeys();
    // The handles are added after the lists, so where a handle overlaps a list the handle gets the
    // mouse.
    for (auto& divider : dividers)
    {
        divider.setTooltip ("Drag to resize the columns. Double-click: back to the default width.");
        addAndMakeVisible (divider);
    }
    setupFilterKeys();
    setupSonicMap();
    // Paired with removeChangeListener in the destructor; the library is shared and must not keep
    // a pointer to a browser that is gone.
    library->addChangeListener (this);
    buildPlaces();
    setMode (modeSamples);
}

QuavBrowser::~QuavBrowser()
{
    quav::browser::stopHearing (*this);
    library->removeChangeListener (this);
    // A ListBox does not own its model, and fileList's model is this browser itself. Detaching
    // here keeps a list from asking a half-destroyed object for rows while the members are torn
    // down.
    for (auto* list : { &placesList, &fileList, &poolList })
        if (list->getModel() != nullptr)
            list->setModel (nullptr);
}

void QuavBrowser::setupModeKeys()
{
    juce::TextButton* keys[] = { &samplesKey, &soundsKey, &kitsKey, &poolKey, &mapKey };
    for (auto* key : keys)
    {
        // A click does not flip the key's own toggle state. It goes through setMode instead, so a
        // second click on the current key cannot switch it off by itself.
        key->setClickingTogglesState (false);
        key->getProperties().set ("quavRole", "tab");
        addAndMakeVisible (*key);
    }
    poolKey.onClick = [this] { setMode (modePool); };
    mapKey.onClick = [this] { setMode (modeMap); };
    mapKey.setTooltip (
        "MAP: every sound in a folder laid out by sound - dark to bright, soft to punchy. Press and drag "
        "to surf: the target track plays what is under your finger.");
    poolKey.setTooltip (
        "POOL: up to 64 samples for the whole project. A track's POOL bar (SAMPLE page) picks one; lock "
        "it per step or aim an LFO at it.");
    samplesKey.onClick = [this] { setMode (modeSamples); };
    soundsKey.onClick = [this] { setMode (modeSounds); };
    kitsKey.onClick = [this] { setMode (modeKits); };
    samplesKey.setTooltip ("SAMPLES: audio files in any folder. Click to hear, double-click or ENTER to load on the "
                           "target track.");
    soundsKey.setTooltip ("SOUNDS: one track's sound (sample, QUAV window, filter, FX, LFOs ...) without its pattern.");
    kitsKey.setTooltip ("KITS: all 16 sounds and the master. Your patterns stay.");
}

void QuavBrowser::setupPoolKeys()
{
    addToPoolKey.setTooltip (
        "Put the selected sample(s) in the project's POOL (the free slots). Or drag them onto the POOL key.");
    addToPoolKey.onClick = [this]
    {
        juce::Array<juce::File> files;
        // Goes through the selection, not the rows: i counts selected rows and getSelectedRow
        // turns it into an index into rows. Folders in the selection are skipped, so only the
        // files go to the pool.
        for (int i = 0; i < fileList.getNumSelectedRows(); ++i)
        {
            const auto index = fileList.getSelectedRow (i);
            if (index >= 0 && index < static_cast<int> (rows.size()) && ! rows[(size_t)index].isFolder)
                files.add (rows[(size_t)index].file);
        }
        // Slot 0 stands for the free slots; 1 and up name a particular slot, as in poolDropSlotAt.
        addFilesToPool (files, 0);
    };
    addFolderToPoolKey.setTooltip ("Put every sample in this folder in the POOL (as many as fit)");
    addFolderToPoolKey.onClick = [this] { addFolderToPool(); };
    removeFromPoolKey.onClick = [this]
    {
        const auto* row = firstSelectedRow();
        if (row == nullptr || row->poolSlot <= 0)
            return;
        // The index is kept because rebuildList may replace rows, and row points into them.
        // Selecting the same index afterwards puts the selection on whatever now stands there, so
        // the key can be pressed again to go on down the list.
        const int index = fileList.getSelectedRow (0);
        removePoolSlot (row->poolSlot);
        rebuildList();
        fileList.selectRow (index, false, true);
    };
    clearPoolKey.onClick = [this]
    {
        // The box returns at once and its answer arrives later, when the browser may already be
        // closed. The SafePointer turns null in that case, and the answer is dropped.
        juce::Component::SafePointer<QuavBrowser> safe (this);
        juce::AlertWindow::showOkCancelBox (
            juce::MessageBoxIconType::WarningIcon, "Clear the POOL",
            "All 64 pool slots are emptied. Tracks set to a pool sample play their own sample again.\nThe files stay "
            "on disk.",
            "CLEAR", "CANCEL", nullptr,
            juce::ModalCallbackFunction::create (
                [safe] (int result)
                {
                    // 1 is the CLEAR button; CANCEL gives 0 and leaves the pool alone.
                    if (safe != nullptr && result == 1)
                        safe->clearPool();
                }));
    };
    // addChildComponent leaves a component hidden, unlike addAndMakeVisible, so these keys stay
    // out of sight until something shows them.
    for (auto* key : { &addToPoolKey, &addFolderToPoolKey, &removeFromPoolKey, &clearPoolKey })
        addChildComponent (*key);
}

void QuavBrowser::setupLists()
{
    placesList.setModel (&placesModel);
    placesList.setRowHeight (22);
    placesList.updateContent();
    placesList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (placesList);

    poolList.setModel (&poolSideModel);
    poolList.setRowHeight (18);
    poolList.updateContent();
    poolList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    poolList.setTooltip ("The project's POOL: drag samples here from the list (a slot, or below for the free slots), "
                         "or from Files. Click = hear, double-click = use on the target track, right-click = remove.");
    addChildComponent (poolList);

    // The browser is the model of this list, while the other two lists have model objects of their
    // own. Its row numbers are indexes into rows.
    fileList.setModel (this);
    fileList.setRowHeight (20);
    fileList.updateContent();
    // Adding to the pool takes the whole selection; loading and playing take just its first row,
    // through firstSelectedRow.
    fileList.setMultipleSelectionEnabled (true);
    fileList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    fileList.setWantsKeyboardFocus (true);
    addAndMakeVisible (fileList);
}

void QuavBrowser::setupSearchAndFolderKeys()
{
    searchBox.setTextToShowWhenEmpty ("SEARCH THIS FOLDER", juce::Colour (0xff77756b));
    searchBox.setFont (juce::Font (12.0f));
    searchBox.onTextChange = [this] { searchTextChanged(); };
    searchBox.onReturnKey = [this] { searchReturn(); };
    searchBox.onEscapeKey = [this] { searchEscape(); };
    addAndMakeVisible (searchBox);

    upKey.setTooltip ("Up one folder (BACKSPACE)");
    upKey.onClick = [this] { clickUpKey(); };
    addAndMakeVisible (upKey);
    addFolderKey.setTooltip ("Add a folder to the list on the left: the one you are in, or choose one. Also: "
                             "right-click a folder > ADD TO THE LEFT, or drag a folder onto the list. Right-click a "
                             "folder there to remove it.");
    addFolderKey.onClick = [this] { showAddFolderMenu(); };
    addAndMakeVisible (addFolderKey);

    summaryLabel.setFont (juce::Font (10.0f, juce::Font::plain));
    summaryLabel.setMinimumHorizontalScale (0.6f);
    addAndMakeVisible (summaryLabel);
}

void QuavBrowser::setupLoadKeys()
{
    loadKey.onClick = [this] { clickLoadKey(); };
    addAndMakeVisible (loadKey);
    loadKeepMasterKey.setTooltip (
        "Load the kit's 16 sounds but keep your master (ECHO, SPACE, bus, master EQ, MASTER FX)");
    // The two flags are keepMaster and samplesOnly. The plain LOAD key passes false for both.
    loadKeepMasterKey.onClick = [this] { loadSelected (true, false); };
    addChildComponent (loadKeepMasterKey);
    loadSamplesOnlyKey.setTooltip ("Load just the kit's samples: each pad with a clean sound (no filter, FX, grain, "
                                   "pitch), your patterns and master kept");
    // keepMaster is true here as well, because a load of the samples alone must leave the master
    // as it is.
    loadSamplesOnlyKey.onClick = [this] { loadSelected (true, true); };
    addChildComponent (loadSamplesOnlyKey);
    saveKey.onClick = [this] { clickSaveKey(); };
    addChildComponent (saveKey);
    newKitKey.setTooltip ("+ NEW KIT: an empty kit of 16 pads - drop samples on them (from the POOL, a QUAV pad, "
                          "Files, or a whole folder). SAVE MY 16 TRACKS AS A KIT makes a kit of what your tracks are "
                          "now.");
    newKitKey.onClick = [this] { showNewKitDialog(); };
    addChildComponent (newKitKey);
}

void QuavBrowser::setupPlayKeys()
{
    closeKey.setTooltip ("Close the browser (ESC)");
    // The handler is looked up at click time, so onClose may be set after the browser is built, or
    // not at all.
    closeKey.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeKey);

    autoKey.setClickingTogglesState (true);
    autoKey.setToggleState (true, juce::dontSendNotification);
    autoKey.setTooltip ("AUTO: hear each sample as you select it (arrow keys walk the list)");
    addAndMakeVisible (autoKey);

    playKey.setTooltip ("Play / stop the selected sample (SPACE)");
    playKey.onClick = [this] { clickPlayKey(); };
    addAndMakeVisible (playKey);

    auditionLevel.setSliderStyle (juce::Slider::LinearBar);
    auditionLevel.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    auditionLevel.setRange (0.0, 1.5, 0.01);
    // Set without notification and before onValueChange is assigned, so opening the browser does
    // not write the level back. A stored level of 1.8 shows as 1.5 here but stays 1.8 until the
    // slider is moved.
    auditionLevel.setValue (processor.previewVolume.load(), juce::dontSendNotification);
    auditionLevel.setDoubleClickReturnValue (true, kDefaultPreviewLevel);
    auditionLevel.setTooltip ("Audition level (double-click = default)");
    auditionLevel.onValueChange = [this]
    {
        // A double-click on the slider comes through here too, so the default level reaches the
        // processor by the same path as a drag.
        const auto level = static_cast<float> (auditionLevel.getValue());
        processor.previewVolume.store (std::clamp (level, 0.0f, kMaxPreviewLevel));
    };
    addAndMakeVisible (auditionLevel);
}

void QuavBrowser::setupFilterKeys()
{
    typeKey.setTooltip ("TYPE: show only KICKS, SNARES, HATS, BASS, PADS, VOX, LOOPS ... in this folder and its "
                        "subfolders. QUAV reads the name, or listens when the name says nothing. Also: sort the list "
                        "by type, SORT INTO TYPES.");
    typeKey.onClick = [this] { showTypeMenu(); };
    addChildComponent (typeKey);
    favouritesKey.setTooltip ("FAVOURITES: show only your starred samples (this folder and its subfolders). F = star / "
                              "unstar the selected samples.");
    favouritesKey.onClick = [this]
    {
        // The flag is flipped first, so that both calls below run with the new state.
        starredOnly = ! starredOnly;
        refreshFilterKeys();
        rebuildList();
    };
    addChildComponent (favouritesKey);
}

//==============================================================================
const QuavBrowser::Row* QuavBrowser::firstSelectedRow() const
{
    // The pointer returned goes into rows and holds only until rows change. Callers that go on to
    // rebuild the list or call the owner copy what they need first.
    if (fileList.getNumSelectedRows() == 0)
        return nullptr;
    const int index = fileList.getSelectedRow (0);
    // The selection can outlast the rows it was made on, for example when a search has shortened
    // the list, so the index is checked here and not by each caller.
    if (index < 0 || index >= static_cast<int> (rows.size()))
        return nullptr;
    return &rows[static_cast<size_t> (index)];
}

// Kits are taken from the card, samples and sounds from the first selected row. In both cases the
// preview is stopped and the PLAY text restored before the owner's callback runs. With nothing
// loadable the method returns early and a running preview goes on.
void QuavBrowser::loadSelected (bool keepMaster, bool samplesOnly)
{
    if (mode == modeKits)
    {
        // The kit loaded is the one the card shows: a click on a kit row puts it there, and
        // it stays there when its row leaves the list (UP, a search), lit or not. A kit lit
        // with the card closed is shown first, then loaded.
        if (const auto* row = firstSelectedRow(); (kitCardFile == juce::File() || ! kitCardFile.existsAsFile()) &&
                                                  row != nullptr && ! row->isFolder && row->file.existsAsFile())
            readKitCard (row->file);
        // Checked again because the step above may not have run, or may not have left an existing
        // file on the card. Only then is the user told that no kit is lit.
        if (kitCardFile == juce::File() || ! kitCardFile.existsAsFile())
        {
            sayNoKitLit();
            return;
        }
        // A copy: the load builds the browser's views again, which may close the card.
        const auto kit = kitCardFile;
        quav::browser::stopHearing (*this);
        playKey.setButtonText ("PLAY");
        // The second argument has the opposite sense of keepMaster: the LOAD key's false becomes
        // true, and the two other load keys pass false on.
        if (onLoadKit)
            onLoadKit (kit, ! keepMaster, samplesOnly);
        return;
    }
    const auto* row = firstSelectedRow();
    if (row == nullptr || row->file == juce::File() || row->isFolder)
        return;
    // A copy, since row points into rows and the owner's callback may lead to a rebuilt list.
    const auto file = row->file;

    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    // In a mode other than SAMPLES or SOUNDS no callback is called here; the preview has been
    // stopped all the same. The pool has its own way in clickLoadKey.
    if (mode == modeSamples && onLoadSample)
        onLoadSample (file);
    else if (mode == modeSounds && onLoadSound)
        onLoadSound (file);
}

void QuavBrowser::clickLoadKey()
{
    if (mode != modePool)
    {
        loadSelected (false, false);
        return;
    }
    // An empty slot is handed on too: the track's POOL bar may point at a slot before it
    // is filled.
    if (const auto* row = firstSelectedRow(); row != nullptr && row->poolSlot >= 1 && onUsePoolSlot)
        onUsePoolSlot (row->poolSlot);
}

void QuavBrowser::clickSaveKey()
{
    // The owner gets the folder being shown, not a file name. In modes other than SOUNDS and KITS
    // the key does nothing.
    if (mode == modeSounds && onSaveSound)
        onSaveSound (currentFolder);
    else if (mode == modeKits && onSaveKit)
        onSaveKit (currentFolder);
}

void QuavBrowser::clickPlayKey()
{
    // The processor's flag decides between stop and play, not the text on the key, so a preview
    // started by AUTO or by the search field is stopped by this key too.
    if (processor.previewArmed.load())
    {
        quav::browser::stopHearing (*this);
        playKey.setButtonText ("PLAY");
        return;
    }
    const auto* row = firstSelectedRow();
    // With no row selected an empty File is passed, so audition has to cope with one.
    audition (row != nullptr ? row->file : juce::File());
}

void QuavBrowser::clickUpKey()
{
    const auto parent = currentFolder.getParentDirectory();
    // The parent of a root folder is the root itself, so UP stops there without reopening it.
    if (parent != currentFolder)
        openFolder (parent);
}

void QuavBrowser::searchTextChanged()
{
    // Trimmed, so " kick " searches for "kick" and a field holding nothing but spaces counts as
    // empty.
    searchText = searchBox.getText().trim();
    rebuildList();
}

void QuavBrowser::searchReturn()
{
    // Focus moves to the list even when nothing was found, so the next keys go there and not into
    // the search text.
    fileList.grabKeyboardFocus();
    if (rows.empty())
        return;
    {
        // Heard once, below, whether AUTO is on or not.
        const juce::ScopedValueSetter<bool> quiet (reselecting, true);
        // The setter puts reselecting back to its former value at the end of this block, before
        // audition is called. A folder in the first row is selected but not played.
        fileList.selectRow (0, false, true);
    }
    if (! rows.front().isFolder)
        audition (rows.front().file);
}

void QuavBrowser::searchEscape()
{
    // The false keeps the field from reporting the change, so searchTextChanged does not run and
    // the list is built once. That is why searchText is cleared by hand.
    searchBox.setText ({}, false);
    searchText.clear();
    rebuildList();
    fileList.grabKeyboardFocus();
}

void QuavBrowser::showNewKitDialog()
{
    // The window is not held by the browser: the final true passed to enterModalState has it
    // deleted once it is dismissed.
    auto* window = new juce::AlertWindow (
        "A new kit", "16 empty pads. Drop samples on them - from the POOL, a QUAV pad, Files, or a whole folder.",
        juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", "New Kit", "Name");
    window->addButton ("MAKE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    quav::project::typingGoesToField (*window, "name");
    juce::Component::SafePointer<QuavBrowser> safe (this);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe, window] (int result)
                                 {
                                     // The window is still alive here, as modal callbacks run
                                     // before it is deleted. Characters not allowed in file names
                                     // are dropped, so "Kick/808" becomes "Kick808"; a name with
                                     // nothing left makes no kit.
                                     const auto name = juce::File::createLegalFileName (
                                         window->getTextEditorContents ("name").trim());
                                     if (safe != nullptr && result == 1 && name.isNotEmpty())
                                         safe->makeNewKit (name);
                                 }),
                             true);
}

juce::Colour QuavBrowser::skinned (juce::uint32 design) const
{
    // Without a skin callback the design colour, read as ARGB, is used unchanged.
    return getSkinColour ? getSkinColour (design) : juce::Colour (design);
}

juce::Colour QuavBrowser::skinned (juce::uint32 design, juce::uint8 alpha) const
{
    // The given alpha replaces the one in the design or skin colour; it is not multiplied with it.
    return skinned (design).withAlpha (alpha);
}

juce::String QuavBrowser::targetLabel() const
{
    // Tracks count from 0 inside and from 1 on screen, so track 4 reads "T5". With no callback set
    // the label is "T1".
    return "T" + juce::String ((getTargetTrack ? getTargetTrack() : 0) + 1);
}
