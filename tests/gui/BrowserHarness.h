#pragma once

// A real browser in a real window for the browser tests: a fresh HOME (with its own XDG
// folders file) and factory folder, fake editor callbacks that log what they were asked,
// actions and menus recorded instead of run, and mouse and key events sent through the
// window's peer. Needs a display: run under xvfb-run.

#include "browser/QuavBrowser.h"
#include "browser/SonicMap.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <memory>
#include <optional>
#include <vector>

namespace quav::test
{
// Runs the message loop until `opener` has delivered (or dropped) its request, for at most
// `limitMs`. False when it was still opening then.
bool waitForPreviewOpened (PreviewOpener& opener, int limitMs = kWaitLimitMs);

// The browser with the actions that later join it recorded, and its popup menus kept for
// the test to choose from.
class RecordingBrowser : public QuavBrowser
{
public:
    using QuavBrowser::QuavBrowser;

    void audition (const juce::File& file) override
    {
        auditioned.push_back (file);
        if (realActions)
        {
            QuavBrowser::audition (file);
            if (waitForPreviews)
                waitForPreviewOpened (sonicMap->previewOpener);
        }
    }
    void toggleStarOfSelection() override
    {
        ++starToggles;
        if (realActions)
            QuavBrowser::toggleStarOfSelection();
    }
    int addFilesToPool (const juce::Array<juce::File>& files, int slot) override
    {
        pooled.push_back (files);
        pooledSlots.push_back (slot);
        return realActions ? QuavBrowser::addFilesToPool (files, slot) : files.size();
    }
    void pinFolder (const juce::File& folder) override
    {
        pinned.push_back (folder);
        if (realActions)
            QuavBrowser::pinFolder (folder);
    }
    void confirmSort (const juce::String& message, std::function<void (bool)> onAnswer) override
    {
        sortQuestion = message;
        answerSort = std::move (onAnswer);
    }
    void presentMenu (juce::PopupMenu menu, std::function<void (int)> onResult) override
    {
        lastMenu = std::move (menu);
        chooseMenuItem = std::move (onResult);
    }

    // The texts of the last menu's items in order, submenus flattened after their title.
    juce::StringArray lastMenuTexts() const;

    std::vector<juce::File> auditioned;
    int starToggles = 0;
    std::vector<juce::Array<juce::File>> pooled;
    std::vector<int> pooledSlots;
    // Recorded actions also run as the browser runs them.
    bool realActions = false;
    // A real audition returns once its file has been opened and shown (the opening itself
    // runs on the opener's thread). Off for tests of what happens meanwhile.
    bool waitForPreviews = true;
    std::vector<juce::File> pinned;
    juce::PopupMenu lastMenu;
    std::function<void (int)> chooseMenuItem;
    juce::String sortQuestion;
    std::function<void (bool)> answerSort;
};

class BrowserWindow;

class BrowserHarness
{
public:
    // A browser of the given size, its callbacks set as the editor sets them.
    explicit BrowserHarness (int width = 1364, int height = 376);
    ~BrowserHarness();

    RecordingBrowser& browser() { return *made; }
    juce::ComponentPeer& peer();
    void pump (int milliseconds = 20);
    // Waits for the browser's preview opener to deliver what it opens.
    bool waitForPreview() { return waitForPreviewOpened (made->sonicMap->previewOpener); }

    // Mouse events in browser coordinates, through the peer.
    void mouseDown (juce::Point<int> at, bool rightButton = false);
    void mouseDrag (juce::Point<int> at);
    void mouseUp (juce::Point<int> at);
    void click (juce::Component& target, bool rightButton = false);
    void clickAt (juce::Point<int> at, bool rightButton = false);
    void doubleClickAt (juce::Point<int> at);
    // The centre of a row of the file list, in browser coordinates.
    juce::Point<int> rowCentre (int row);
    // True when the browser (or the child with the focus) used the key.
    bool pressKey (const juce::KeyPress& key);

    juce::Image image();

    // Folders of the fresh home; the XDG folders file points MUSIC, DESKTOP and DOCUMENTS
    // here, and they exist.
    juce::File home() const { return tempHome.home; }
    juce::File music() const { return home().getChildFile ("Tunes"); }
    juce::File factory() const { return tempHome.root.getChildFile ("factory"); }
    juce::File library() const { return music().getChildFile ("Trelk").getChildFile ("QUAV"); }
    // Writes a small file (parent folders created) and returns it.
    static juce::File touch (const juce::File& file, const char* content = "x");

    // What the fake callbacks were asked, one line per call ("sample <path>", "kit <path>
    // 1 0", "use 5", "close", "saveSound <folder>", "columns 190,250,404" ...).
    juce::StringArray calls;
    int targetTrack = 0;
    juce::String storedColumns;
    juce::StringArray storedFolders;

private:
    ScopedTempHome tempHome;
    std::optional<ScopedEnvironmentVariable> factoryVariable;

public:
    QUAVAudioProcessor processor;

private:
    std::unique_ptr<RecordingBrowser> made;
    std::unique_ptr<BrowserWindow> window;
};
} // namespace quav::test
