// Guards the browser as the editor builds it and its own keys: a wrong mode or key state
// after construction, load keys that pass the wrong kit options or load the wrong row, a
// POOL use that drops the empty slot, PLAY that starts another sound instead of stopping,
// the search field's Return and Escape, UP at the top of the tree, and a level above what
// the preview may get.
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/WindowFocus.h"

#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;
using quav::test::giveKeyboardFocus;

namespace
{
// Writes half a second of a 220 Hz tone, 22050 frames at 44100 Hz, for the tests that need a file
// which can really be decoded.
juce::File writeWav (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (test::writeAudioFile (file, 1, 44100.0, 22050, test::sine (220.0, 44100.0), 16));
    return file;
}
} // namespace

TEST (BrowserConstruction, StartsInSamplesAtTheLibraryWithAutoOnAndTheProcessorsLevel)
{
    BrowserHarness h;
    auto& b = h.browser();
    EXPECT_EQ (b.mode, modeSamples);
    EXPECT_EQ (b.currentFolder, h.library());
    // The order has to be that of the mode numbers, because the loop takes the index as the mode,
    // and there must be a key for each mode up to kNumModes.
    juce::TextButton* tabs[] = { &b.samplesKey, &b.soundsKey, &b.kitsKey, &b.poolKey, &b.mapKey };
    for (int i = 0; i < kNumModes; ++i)
    {
        EXPECT_EQ (tabs[i]->getToggleState(), i == 0) << i;
        EXPECT_EQ (tabs[i]->findColour (juce::TextButton::buttonColourId).getARGB(), i == 0 ? 0xffc8db45 : 0xff2d2c28);
        EXPECT_EQ (tabs[i]->getProperties()["quavRole"].toString(), "tab");
    }
    EXPECT_TRUE (b.autoKey.getToggleState());
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    EXPECT_DOUBLE_EQ (b.auditionLevel.getValue(), 0.8);
    // The target track counts from 0 inside and from 1 on the key, so track 0 is T1.
    EXPECT_EQ (b.loadKey.getButtonText(), "LOAD TO T1");
    EXPECT_FALSE (b.poolList.getModel() == nullptr);
    EXPECT_EQ (b.places.front().label, "QUAV LIBRARY");

    // A click on a tab switches the mode but never turns the tab off by itself.
    h.click (b.samplesKey);
    EXPECT_TRUE (b.samplesKey.getToggleState());
    h.click (b.kitsKey);
    EXPECT_EQ (b.mode, modeKits);
    EXPECT_TRUE (b.kitsKey.getToggleState());
    EXPECT_FALSE (b.samplesKey.getToggleState());
}

TEST (BrowserConstruction, KitLoadKeysPassTheirOptions)
{
    BrowserHarness h;
    auto& b = h.browser();
    // An empty file is enough, because the harness only notes which load was asked for.
    const auto kit = BrowserHarness::touch (h.library().getChildFile ("Kits").getChildFile ("Live.quavkit"));
    h.click (b.kitsKey);
    ASSERT_EQ (b.rows.size(), 1u);

    struct Case
    {
        juce::TextButton* key;
        const char* options;
    };
    // The options are the two numbers at the end of the noted call. Only the plain load passes 1
    // first, and only the samples-only key passes 1 second.
    const Case cases[] = { { &b.loadKey, " 1 0" },
                           { &b.loadKeepMasterKey, " 0 0" },
                           { &b.loadSamplesOnlyKey, " 0 1" } };
    for (const auto& c : cases)
    {
        // Emptied in each round, so the comparison sees just the call of this key, and a second
        // call would fail it.
        h.calls.clear();
        h.clickAt (h.rowCentre (0));
        ASSERT_TRUE (c.key->isVisible());
        h.click (*c.key);
        EXPECT_EQ (h.calls, juce::StringArray ("kit " + kit.getFullPathName() + c.options)) << c.options;
    }
}

TEST (BrowserConstruction, LoadTakesTheLowestSelectedFileAndIgnoresFolders)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Drums");
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
        BrowserHarness::touch (folder.getChildFile (name));
    b.openFolder (folder);
    // With AUTO off, selecting a row only selects it and plays nothing.
    b.autoKey.setToggleState (false, juce::dontSendNotification);

    b.fileList.selectRow (2);
    // The last argument keeps row 2 selected, so rows 1 and 2 are both chosen. LOAD must take
    // b.wav, the lowest of the selected rows, and neither a.wav, the first listed, nor c.wav, the
    // first selected.
    b.fileList.selectRow (1, false, false);
    h.click (b.loadKey);
    EXPECT_EQ (h.calls, juce::StringArray ("sample " + folder.getChildFile ("b.wav").getFullPathName()));

    h.calls.clear();
    b.openFolder (h.library());
    ASSERT_TRUE (b.rows.front().isFolder);
    // Two cases share the check at the end: LOAD with a folder selected, then LOAD with nothing
    // selected. Neither may produce a call.
    b.fileList.selectRow (0);
    h.click (b.loadKey);
    b.fileList.deselectAllRows();
    h.click (b.loadKey);
    EXPECT_TRUE (h.calls.isEmpty());
}

TEST (BrowserConstruction, LoadInPoolModeUsesTheSelectedSlotEvenWhenEmpty)
{
    BrowserHarness h;
    auto& b = h.browser();
    // Set before the mode changes, so the key's text is made for this track: index 15 is shown as
    // T16.
    h.targetTrack = 15;
    h.click (b.poolKey);
    EXPECT_EQ (b.loadKey.getButtonText(), "USE ON T16  (ITS POOL BAR)");

    // No slot is selected yet, so the key must do nothing rather than fall back to the first slot.
    h.click (b.loadKey);
    EXPECT_TRUE (h.calls.isEmpty());
    h.clickAt (h.rowCentre (4));
    h.click (b.loadKey);
    // Row 4 counts from 0 and the slot from 1, hence 5. The pool of a new harness has nothing in
    // it, so this slot is empty.
    EXPECT_EQ (h.calls, juce::StringArray ("use 5"));
}

TEST (BrowserConstruction, PlayStopsARunningPreviewElseHearsTheSelection)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Drums");
    const auto first = writeWav (folder.getChildFile ("one.wav"));
    const auto second = writeWav (folder.getChildFile ("two.wav"));
    b.openFolder (folder);
    b.autoKey.setToggleState (false, juce::dontSendNotification);
    b.fileList.selectRow (1);

    h.click (b.playKey);
    EXPECT_EQ (b.auditioned, std::vector<juce::File> { second });

    // Loaded straight into the processor, past the browser, which is why the key is set to STOP by
    // hand. It is another file than the selected one, so a key that played the selection would add
    // to the list.
    ASSERT_TRUE (h.processor.loadPreviewSample (first.getFullPathName()));
    b.playKey.setButtonText ("STOP");
    h.click (b.playKey);
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    EXPECT_EQ (b.auditioned.size(), 1u);
    // Guards the preview pointer while it is read. It is taken only after the click, because a
    // juce::SpinLock is not re-entrant: code that takes it again on this thread would wait
    // forever.
    const juce::SpinLock::ScopedLockType lock (h.processor.previewLock);
    ASSERT_NE (h.processor.preview, nullptr);
    EXPECT_TRUE (h.processor.preview->stopping);
}

TEST (BrowserConstruction, SearchReturnHearsTheFirstRowAndEscapeClears)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Drums");
    for (const auto* name : { "kick 1.wav", "snare.wav", "Kick 2.wav" })
        BrowserHarness::touch (folder.getChildFile (name));
    b.openFolder (folder);

    ASSERT_TRUE (quav::test::giveKeyboardFocus (b.searchBox));
    // Typed with the case mixed up, to show that the search ignores case: it finds both kick 1.wav
    // and Kick 2.wav. The text itself is kept as typed.
    for (const auto c : juce::String ("kICK"))
        h.pressKey (juce::KeyPress (0, {}, c));
    // Lets the message loop run, so the list has been filtered before its rows are counted.
    h.pump (30);
    EXPECT_EQ (b.searchText, "kICK");
    ASSERT_EQ (b.rows.size(), 2u);

    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (b.fileList.hasKeyboardFocus (true));
    EXPECT_TRUE (b.fileList.isRowSelected (0));
    ASSERT_FALSE (b.auditioned.empty());
    // Return hears the first row of the filtered list, which is kick 1.wav.
    EXPECT_EQ (b.auditioned.back(), folder.getChildFile ("kick 1.wav"));

    ASSERT_TRUE (quav::test::giveKeyboardFocus (b.searchBox));
    h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    h.pump (30);
    EXPECT_TRUE (b.searchBox.isEmpty());
    EXPECT_TRUE (b.searchText.isEmpty());
    // All three files are back, so Escape removes the filter as well as the text.
    EXPECT_EQ (b.rows.size(), 3u);
    // A component can take the focus only while its window has it, which a display without
    // a window manager may briefly take away.
    if (h.peer().isFocused())
    {
        EXPECT_TRUE (b.fileList.hasKeyboardFocus (true));
    }

    // Return with nothing listed only moves the focus.
    b.searchBox.setText ("zzz", true);
    h.pump (30);
    ASSERT_TRUE (b.rows.empty());
    // Counted before Return, so an unchanged number proves that an empty list plays nothing.
    const auto heard = b.auditioned.size();
    ASSERT_TRUE (quav::test::giveKeyboardFocus (b.searchBox));
    h.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (b.fileList.hasKeyboardFocus (true));
    EXPECT_EQ (b.auditioned.size(), heard);
}

TEST (BrowserConstruction, UpOpensTheParentAndDoesNothingAtTheRoot)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Drums");
    folder.createDirectory();
    b.openFolder (folder);
    EXPECT_TRUE (b.upKey.isEnabled());
    h.click (b.upKey);
    EXPECT_EQ (b.currentFolder, h.library());

    b.openFolder (juce::File ("/"));
    ASSERT_EQ (b.currentFolder, juce::File ("/"));
    EXPECT_FALSE (b.upKey.isEnabled());
    const auto before = b.rows;
    // The handler is called directly, because the key is disabled at the root and a click would
    // not reach it.
    b.clickUpKey();
    EXPECT_EQ (b.currentFolder, juce::File ("/"));
    EXPECT_EQ (b.rows, before);
}

TEST (BrowserConstruction, LevelSliderStopsAtItsEndAndDoubleClickGivesTheDefault)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto bar = b.auditionLevel.getBounds();
    h.mouseDown (bar.getCentre());
    // Dragged 300 px past the right end, so the value has to stop at the slider's own maximum of
    // 1.5.
    h.mouseDrag ({ bar.getRight() + 300, bar.getCentreY() });
    h.mouseUp ({ bar.getRight() + 300, bar.getCentreY() });
    EXPECT_FLOAT_EQ (h.processor.previewVolume.load(), 1.5f);

    h.doubleClickAt (bar.getCentre());
    EXPECT_FLOAT_EQ (h.processor.previewVolume.load(), 0.8f);

    // Whatever moves the slider, nothing above 2 reaches the render.
    b.auditionLevel.setRange (0.0, 9.0, 0.01);
    // Sent synchronously, so the processor has its new level before the next line reads it.
    b.auditionLevel.setValue (9.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (h.processor.previewVolume.load(), 2.0f);
}
