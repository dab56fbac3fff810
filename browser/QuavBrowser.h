#pragma once

#include "browser/BrowserColumns.h"
#include "browser/BrowserListing.h"
#include "browser/SampleLibrary.h"
#include "platform/FileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QUAVAudioProcessor;
class QuavSonicMap;

// One pad of the kit shown on the kit card.
struct KitTrackRef
{
    int pad = 0;
    juce::String name;
    juce::File file;
};

// The sample browser: an overlay view in which the user finds, hears, types and loads
// samples, sound files and kit files, and looks after the project's pool. The editor makes
// one, hidden, and shows it as a view of its own. It never touches the editor's controls:
// whatever must reach a track, the undo history, the skin or the settings file goes through
// the callbacks below, each tested before use; previews and the pool go straight to the
// processor. Message thread only.
//
// Members are public, as on the editor: tests reach the keys and lists directly.
class QuavBrowser : public juce::Component,
                    public juce::FileDragAndDropTarget,
                    public juce::DragAndDropTarget,
                    public juce::Timer,
                    public juce::ListBoxModel,
                    public juce::ChangeListener
{
public:
    using Row = quav::browser::BrowserRow;

    // One row of the places column: a folder to open (none for the project pool).
    struct Place
    {
        juce::String label;
        juce::File folder;
        bool pinned = false;
    };

    // Calls onTick on the message thread while it runs: polls an awaited download while an
    // audition waits for a cloud file, and whether a preview has ended by itself. Owned by
    // the browser, so a poll still running when the browser goes stops with it.
    class PollTimer : public juce::Timer
    {
    public:
        ~PollTimer() override;
        void timerCallback() override;
        std::function<void()> onTick;
    };

    class PlacesModel : public juce::ListBoxModel
    {
    public:
        explicit PlacesModel (QuavBrowser& o)
            : owner (o)
        {
        }
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

        QuavBrowser& owner;
    };

    class PoolSideModel : public juce::ListBoxModel
    {
    public:
        explicit PoolSideModel (QuavBrowser& o)
            : owner (o)
        {
        }
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
        juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

        QuavBrowser& owner;
    };

    // A thin handle between a side column and the file list; dragging it resizes the column,
    // a double-click gives the column its default width back.
    class Divider : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        Divider (QuavBrowser& browser, int columnIndex);
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        QuavBrowser& owner;
        int column = 0;
        int dragStartWidth = 0;
    };

    // A drag must wait this long over the KITS or POOL key before the mode switches.
    static constexpr double holdToSwitchMs = 600.0;

    explicit QuavBrowser (QUAVAudioProcessor& processor);
    ~QuavBrowser() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    // The kit card's pads: a press hears the pad, a drag takes its sample out.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // juce::FileDragAndDropTarget (files from the system) and juce::DragAndDropTarget
    // (drags inside the instrument): pool slots, kit pads and the places column take them.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // juce::Timer: a drag held over the KITS or POOL key switches to that mode.
    void timerCallback() override;

    // juce::ListBoxModel of the file list.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int row) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    // juce::ChangeListener: the sample library found new types.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Modes and places.
    void setMode (int newMode);
    // Brings keys, colours, visibility, places and the load keys in line with the mode; safe
    // at any time, and leaves the mode, the folder and the list as they are.
    void applyMode();
    void openFolder (const juce::File& folder);
    void buildPlaces();
    // Load and save captions name the target track; call when it changes.
    void refreshLoadButtons();
    void refreshFilterKeys();

    // The list.
    void rebuildList();
    bool typedViewShown() const;

    // Loads by mode: the first selected row as a sample onto the target track or as a
    // sound, or the kit the card shows (with its master unless `keepMaster`, only its
    // samples with `samplesOnly`).
    void loadSelected (bool keepMaster, bool samplesOnly);
    // The first (lowest) selected row of the file list, or null.
    const Row* firstSelectedRow() const;
    // The click actions of the keys, also reached from the browser's own keys.
    void clickLoadKey();
    void clickSaveKey();
    void clickPlayKey();
    void clickUpKey();

    // Rows and the row menu.
    void showRowMenu (int row);
    juce::String rowDisplayName (const Row& row) const;
    // The right-hand text of a file row: its size, or what it is when it is not an
    // ordinary file (a FIFO has no size worth showing).
    juce::String rowDetailText (const Row& row) const;

    // Column widths: the width rules for the current size and mode, and the stored text.
    void applyColumnRules();
    void saveColumnWidths();

    // Actions that the row menu, the keys and the list hand on: hearing a file, starring the
    // selection, filling the pool, pinning a folder, the TYPE menu and making a kit. Virtual
    // so that a test can see what was asked.
    virtual void audition (const juce::File& file);
    virtual void toggleStarOfSelection();
    virtual int addFilesToPool (const juce::Array<juce::File>& files, int firstSlot);
    virtual void pinFolder (const juce::File& folder);
    virtual void showTypeMenu();
    virtual void makeNewKit (const juce::String& name);

    // Shows a file or folder in the system's file manager.
    void revealFile (const juce::File& file);

    //==============================================================================
    // Audition, kits, the pool, drops and pinned folders.

    // The top of the right-hand column where the preview or the kit card is drawn, and its
    // repaint (nothing when the rectangle is empty).
    juce::Rectangle<int> previewAreaBounds() const;
    void repaintPreviewArea();
    // One poll of an awaited cloud file: plays it when it has arrived and is still selected,
    // gives up after two minutes.
    void cloudWaitTick();

    // Opens the kit card on a kit file (an unreadable file gives an empty card).
    void readKitCard (const juce::File& kitFile);
    // The kit card pad 0..15 under a point in browser coordinates, or -1.
    int kitPadAt (juce::Point<int> point) const;
    // Puts a sample on a pad of the shown kit file, or fills its empty pads from a folder.
    void dropOnKitPad (const juce::File& file, int pad);
    void fillKitFromFolder (const juce::File& folder);

    // The pool slot a drop at this point goes to: 1..64, 0 for the free slots, -1 for none.
    int poolDropSlotAt (juce::Point<int> point) const;
    void setPoolDropHighlight (int slot);
    void addFolderToPool();
    // Empties one slot, or all of them, stopping the preview first.
    void removePoolSlot (int slot);
    void clearPool();
    // The instrument took a whole other state (a new project, another one opened, an undo
    // across a load): the pool the browser showed, what it was hearing of it and its last
    // message belong to the state that went. The pool views are read again; the lit pool
    // rows go, and a preview the list no longer shows goes with them.
    void followReplacedState();

    // The + FOLDER key's menu, its folder chooser, and the removal of a pinned place.
    void showAddFolderMenu();
    void chooseFolderToPin();
    void showUnpinMenu (const Place& place);
    void unpinFolder (const juce::File& folder);

    // Shows a popup menu at the mouse and hands its result (0 when dismissed) to
    // `onResult` later. Virtual so that a test can choose an item.
    virtual void presentMenu (juce::PopupMenu menu, std::function<void (int)> onResult);

    // A design colour through the editor's skin (unchanged without the callback), and the
    // same with its alpha byte replaced.
    juce::Colour skinned (juce::uint32 design) const;
    juce::Colour skinned (juce::uint32 design, juce::uint8 alpha) const;

    // The target track's label ("T1" .. "T16").
    juce::String targetLabel() const;

    //==============================================================================
    // Callbacks the editor hands in right after construction.
    std::function<int()> getTargetTrack;
    std::function<void (const juce::File&)> onLoadSample;
    std::function<void (const juce::File&)> onLoadSound;
    std::function<void (const juce::File&, bool withMaster, bool samplesOnly)> onLoadKit;
    std::function<void (const juce::File& folder)> onSaveSound;
    std::function<void (const juce::File& folder)> onSaveKit;
    std::function<void()> onClose;
    // Writes the panel's status line (what the browser says of an action it did not do).
    std::function<void (const juce::String&)> onStatusLine;
    // Puts `now` on the panel's status line when it still reads `was` (a line the browser
    // wrote that has become untrue; a line written since by something else is left).
    std::function<void (const juce::String& was, const juce::String& now)> onStatusLineReplaced;
    std::function<void (int slot)> onUsePoolSlot;
    std::function<void()> onPoolChanged;
    std::function<void()> onTrackSoundChanged;
    std::function<void()> onStepsChanged;
    std::function<juce::StringArray()> loadBrowserFolders;
    std::function<void (const juce::StringArray&)> saveBrowserFolders;
    std::function<juce::Colour (juce::uint32)> getSkinColour;
    std::function<juce::String()> loadBrowserColumns;
    std::function<void (const juce::String&)> saveBrowserColumns;

    QUAVAudioProcessor& processor;
    int mode = quav::browser::modeSamples;
    juce::File currentFolder;
    juce::File samplesFolder;
    std::vector<Place> places;
    std::vector<Row> rows;
    juce::String searchText;
    std::shared_ptr<quav::SampleLibrary> library;
    int typeFilter = 0;
    bool starredOnly = false;
    bool sortByType = false;
    bool typeRefreshPending = false;
    bool reselecting = false;
    juce::TextButton typeKey;
    juce::TextButton favouritesKey;
    std::vector<KitTrackRef> kitCard;
    juce::File kitCardFile;
    int pressedKitPad = -1;
    int dropKitPad = -1;
    bool kitPadDragging = false;
    juce::File lastKitFile;
    double kitsKeyHoverStart = 0.0;
    juce::TextButton newKitKey { "+ NEW KIT" };
    juce::File cloudWaitFile;
    double cloudWaitStart = 0.0;
    PollTimer cloudWait;
    PollTimer previewEndWatch;
    juce::TextButton samplesKey { "SAMPLES" }, soundsKey { "SOUNDS" }, kitsKey { "KITS" }, poolKey { "POOL" },
        mapKey { "MAP" };
    juce::TextButton addToPoolKey { "ADD TO POOL" }, addFolderToPoolKey { "ADD FOLDER TO POOL" },
        removeFromPoolKey { "REMOVE FROM POOL" }, clearPoolKey { "CLEAR POOL" };
    juce::ListBox placesList;
    juce::ListBox fileList;
    juce::ListBox poolList;
    juce::TextEditor searchBox;
    juce::TextButton upKey { "UP" };
    juce::TextButton addFolderKey { "+ FOLDER" };
    juce::TextButton loadKey;
    juce::TextButton loadKeepMasterKey { "LOAD, KEEP MY MASTER" };
    juce::TextButton loadSamplesOnlyKey { "LOAD SAMPLES ONLY" };
    juce::TextButton saveKey;
    juce::TextButton closeKey { "CLOSE" };
    juce::TextButton autoKey { "AUTO" };
    juce::TextButton playKey { "PLAY" };
    juce::Slider auditionLevel;
    juce::Label summaryLabel;
    juce::File previewFile;
    juce::AudioBuffer<float> previewAudio;
    double previewSampleRate = 44100.0;
    juce::StringArray previewInfo;
    std::vector<float> previewMin, previewMax;
    std::unique_ptr<quav::platform::FileDialog> folderChooser;
    PlacesModel placesModel { *this };
    PoolSideModel poolSideModel { *this };
    quav::browser::ColumnWidths columnWidths = quav::browser::kDefaultColumnWidths;
    std::array<Divider, 3> dividers { { { *this, 0 }, { *this, 1 }, { *this, 2 } } };
    bool columnsRestored = false;
    juce::String statusText;
    bool dragOver = false;
    double poolKeyHoverStart = 0.0;

    //==============================================================================
    // Sample types and the sonic map: the TYPE menu's result, the delayed re-filter of the
    // typed view, copying the folder into a folder per type, and the map MAP mode shows.

    // Ids as the TYPE menu hands them out: 1000 + type, 1 starred only, 2 sort by type,
    // 3 sort this folder into types.
    void applyTypeMenuResult (int result);
    // The re-filter that follows new types: keeps the selected file selected, unheard.
    void refilterTypedView();
    void sortFolderIntoTypes();
    // Asks whether to go ahead with the sort; `onAnswer` gets true for SORT. Virtual so
    // that a test can answer.
    virtual void confirmSort (const juce::String& message, std::function<void (bool)> onAnswer);
    // Copies the files behind a modal progress window with Cancel.
    void startSortJob (const juce::StringArray& files, const juce::File& sortedFolder);
    // Makes the map, hidden, with its callbacks forwarding to the browser's own; it is
    // visible exactly in MAP mode, in front of the list.
    void setupSonicMap();
    void syncSonicMap();
    std::unique_ptr<QuavSonicMap> sonicMap;

private:
    // Construction steps, in the order they run.
    void setupModeKeys();
    void setupPoolKeys();
    void setupLists();
    void setupSearchAndFolderKeys();
    void setupLoadKeys();
    void setupPlayKeys();
    void setupFilterKeys();

    void searchTextChanged();
    void searchReturn();
    void searchEscape();
    void showNewKitDialog();
    void reselectPlaces();
    void restoreColumnWidths();
    void styleModeKeys();
    void applyModeVisibility();
    juce::File folderForMode() const;
    // Empties the preview area and closes the kit card.
    void forgetPreview();
    void reselectLastKit();
    void relightShownKit();
    // LOAD KIT with no kit on the card: nothing is loaded, and both status lines say why.
    void sayNoKitLit();
    // A kit put on the card: a line that said none was selected says which one is now.
    void retireNoKitLine();
    void rebuildPoolRows();
    void finishFolderListing();

    void paintPoolRow (juce::Graphics& g, const Row& row, int width, int height, bool selected);
    void paintFileRow (juce::Graphics& g, const Row& row, int width, int height, bool selected);
    void drawTypeTag (juce::Graphics& g, const juce::File& file, int rightEdge, int height, bool compact);
    void showFolderMenu (const juce::File& folder);
    void showFileMenu (int row);
    void applyFileMenuResult (int result, const juce::Array<juce::File>& files, const juce::File& clicked);

    void paintPanel (juce::Graphics& g);
    void paintPoolHeader (juce::Graphics& g);
    void paintEmptyList (juce::Graphics& g);
    void paintPreviewArea (juce::Graphics& g);
    void paintWaveform (juce::Graphics& g);
    void paintKitCard (juce::Graphics& g);
    void paintHelpTexts (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavBrowser)
};
