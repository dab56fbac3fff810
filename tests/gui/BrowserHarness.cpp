/*
 * Runs a browser in a desktop window with folders of its own and drives it with mouse and key
 * events. The constructor lays out the folders and the environment first, then makes the browser,
 * sets its callbacks and shows the window. Requests from the browser end up in `calls` or in the
 * stored fields, where tests read them. Events enter through the window's peer, and pumping the
 * message loop lets work posted by them run before a test looks at the result.
 */
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/WindowFocus.h"

#include "state/Folders.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

namespace quav::test
{
juce::StringArray RecordingBrowser::lastMenuTexts() const
{
    juce::StringArray texts;
    // The iterator starts before the first item, so `next()` has to succeed before `getItem()` is
    // used.
    for (juce::PopupMenu::MenuItemIterator it (lastMenu, true); it.next();)
        texts.add (it.getItem().text);
    return texts;
}

// Borrows the browser without owning it, so it must be destroyed first: its destructor still uses
// the reference.
class BrowserWindow : public juce::Component
{
public:
    explicit BrowserWindow (QuavBrowser& b)
        : browser (b)
    {
        addAndMakeVisible (browser);
        // Takes over the browser's size, which must be set by now.
        setSize (browser.getWidth(), browser.getHeight());
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~BrowserWindow() override { removeChildComponent (&browser); }

private:
    QuavBrowser& browser;
};

juce::File BrowserHarness::touch (const juce::File& file, const char* content)
{
    file.getParentDirectory().createDirectory();
    // A failed write marks the test as failed but does not stop it; the file is returned either
    // way.
    EXPECT_TRUE (file.replaceWithText (content));
    return file;
}

BrowserHarness::BrowserHarness (int width, int height)
{
    installHostXErrorHandler();
    for (const auto* name : { "Tunes", "Desk", "Docs" })
        home().getChildFile (name).createDirectory();
    touch (home().getChildFile (".config").getChildFile ("user-dirs.dirs"),
           "XDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // The processor member is already constructed here, so only what reads the environment from
    // now on sees this folder.
    factoryVariable.emplace (kFactoryDirVariable, factory().getFullPathName().toStdString());

    made = std::make_unique<RecordingBrowser> (processor);
    made->setBounds (0, 0, width, height);
    auto& b = *made;
    // Read at each call, so a test can change `targetTrack` midway.
    b.getTargetTrack = [this] { return targetTrack; };
    b.onLoadSample = [this] (const juce::File& f) { calls.add ("sample " + f.getFullPathName()); };
    b.onLoadSound = [this] (const juce::File& f) { calls.add ("sound " + f.getFullPathName()); };
    b.onLoadKit = [this] (const juce::File& f, bool withMaster, bool samplesOnly)
    {
        calls.add ("kit " + f.getFullPathName() + " " + juce::String ((int)withMaster) + " " +
                   juce::String ((int)samplesOnly));
    };
    b.onSaveSound = [this] (const juce::File& f) { calls.add ("saveSound " + f.getFullPathName()); };
    b.onSaveKit = [this] (const juce::File& f) { calls.add ("saveKit " + f.getFullPathName()); };
    b.onClose = [this] { calls.add ("close"); };
    b.onUsePoolSlot = [this] (int slot) { calls.add ("use " + juce::String (slot)); };
    b.onPoolChanged = [this] { calls.add ("poolChanged"); };
    b.onTrackSoundChanged = [this] { calls.add ("trackSoundChanged"); };
    b.onStepsChanged = [this] { calls.add ("stepsChanged"); };
    b.loadBrowserFolders = [this] { return storedFolders; };
    // Saved folders come back on the next load, whereas saved columns are only logged and
    // `storedColumns` keeps what the test put there.
    b.saveBrowserFolders = [this] (const juce::StringArray& folders) { storedFolders = folders; };
    b.loadBrowserColumns = [this] { return storedColumns; };
    b.saveBrowserColumns = [this] (const juce::String& text) { calls.add ("columns " + text); };
    window = std::make_unique<BrowserWindow> (b);
    pump();
}

BrowserHarness::~BrowserHarness()
{
    // Window before browser, and both before the processor, which is a member and outlives this
    // body.
    window.reset();
    made.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

juce::ComponentPeer& BrowserHarness::peer()
{
    auto* p = window->getPeer();
    if (p == nullptr)
        throw std::runtime_error ("the browser window has no peer");
    return *p;
}

bool waitForPreviewOpened (PreviewOpener& opener, int limitMs)
{
    // Waiting runs messages instead of sleeping, because the opener's result is delivered on the
    // message thread.
    return runMessagesUntil ([&opener] { return ! opener.isOpening(); }, limitMs);
}

void BrowserHarness::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

namespace
{
// JUCE gets only a position and the buttons held, and works out press, drag or release by
// comparing them with the previous event.
void send (juce::ComponentPeer& peer, juce::Point<int> at, juce::ModifierKeys mods)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}
} // namespace

void BrowserHarness::mouseDown (juce::Point<int> at, bool rightButton)
{
    send (peer(), at,
          juce::ModifierKeys (rightButton ? juce::ModifierKeys::rightButtonModifier
                                          : juce::ModifierKeys::leftButtonModifier));
}

void BrowserHarness::mouseDrag (juce::Point<int> at)
{
    // Counts as a drag only after a left `mouseDown`; with no button held before, it would be a
    // press.
    send (peer(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void BrowserHarness::mouseUp (juce::Point<int> at)
{
    send (peer(), at, juce::ModifierKeys());
}

void BrowserHarness::clickAt (juce::Point<int> at, bool rightButton)
{
    mouseDown (at, rightButton);
    mouseUp (at);
    pump (5);
}

void BrowserHarness::click (juce::Component& target, bool rightButton)
{
    clickAt (made->getLocalArea (&target, target.getLocalBounds()).getCentre(), rightButton);
}

void BrowserHarness::doubleClickAt (juce::Point<int> at)
{
    // No pumping between the two clicks, so they stay close enough in time to count as a double
    // click.
    mouseDown (at);
    mouseUp (at);
    mouseDown (at);
    mouseUp (at);
    pump (5);
}

juce::Point<int> BrowserHarness::rowCentre (int row)
{
    const auto list = made->fileList.getBounds();
    // Assumes an unscrolled list. With the list's top at 40 and rows 20 high, row 3 gives 40 + 60
    // + 10 = 110.
    return { list.getCentreX(), list.getY() + row * made->fileList.getRowHeight() + made->fileList.getRowHeight() / 2 };
}

bool BrowserHarness::pressKey (const juce::KeyPress& key)
{
    return quav::test::sendKey (peer(), key, 5);
}

juce::Image BrowserHarness::image()
{
    // At scale 1, a pixel in the image has the same coordinates as in the browser.
    return made->createComponentSnapshot (made->getLocalBounds(), true, 1.0f);
}
} // namespace quav::test
