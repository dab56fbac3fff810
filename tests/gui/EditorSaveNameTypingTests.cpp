// Guards the name boxes of the browser's SAVE MY 16 TRACKS AS A KIT..., SAVE T1 AS A
// SOUND... and + NEW KIT: the box opened with a name offered and the keyboard on one of its
// keys, so a name typed as it opened went nowhere and Return saved the offered name. Keys
// typed into the box's own window as it opens save a file of the typed name.
#include "browser/QuavBrowser.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/WindowFocus.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav::test;

TEST (EditorSaveNameTyping, ANameTypedAsTheBoxOpensIsTheNameSaved)
{
    struct Case
    {
        const char* what;
        juce::TextButton QuavBrowser::*modeKey;
        juce::TextButton QuavBrowser::*key;
        const char* caption;
        const char* offered;
        const char* typed;
        const char* fileName;
        const char* line; // the panel's status line, or the browser's own for a new kit
    };
    const Case cases[] = {
        { "kit", &QuavBrowser::kitsKey, &QuavBrowser::saveKey, "SAVE MY 16 TRACKS AS A KIT...", "My Kit", "Dusty Beats",
          "Dusty Beats.quavkit", "KIT SAVED  |  DUSTY BEATS  |  KITS" },
        { "sound", &QuavBrowser::soundsKey, &QuavBrowser::saveKey, "SAVE T1 AS A SOUND...", "beat", "Low Tom",
          "Low Tom.quavsound", "SOUND SAVED  |  LOW TOM  |  SOUNDS" },
        { "new kit", &QuavBrowser::kitsKey, &QuavBrowser::newKitKey, "+ NEW KIT", "New Kit", "Dusty", "Dusty.quavkit",
          "NEW KIT DUSTY  |  DROP SAMPLES ON ITS PADS" },
    };
    TempFolder folder;
    const auto sample = folder.file ("beat.wav");
    ASSERT_TRUE (writeAudioFile (sample, 1, 44100.0, 4410, sine (220.0, 44100.0)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        auto& b = *e.browser;
        ASSERT_TRUE (p.loadTrackSample (0, sample.getFullPathName()));
        h.click (e.browseButton);
        h.click (b.*c.modeKey);
        ASSERT_EQ ((b.*c.key).getButtonText(), c.caption);
        const auto saveFolder = b.currentFolder;

        h.click (b.*c.key);
        auto* box = frontAlertWindow();
        ASSERT_NE (box, nullptr) << "no name box";
        ASSERT_EQ (box->getTextEditorContents ("name"), c.offered);
        auto* peer = box->getPeer();
        ASSERT_NE (peer, nullptr);
        // Typed at once, as a hand does once the box is seen: no click into it first.
        for (auto character : juce::String (c.typed))
            sendKey (*peer, juce::KeyPress ((int)character, juce::ModifierKeys(), character), 0);
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (waitUntil ("Return to close the name box", [] { return frontAlertWindow (0) == nullptr; }));
        if (auto* left = frontAlertWindow (0))
            left->exitModalState (0);
        ASSERT_TRUE (postedMessagesRan());

        EXPECT_TRUE (saveFolder.getChildFile (c.fileName).existsAsFile()) << "nothing saved under the typed name";
        EXPECT_EQ (c.key == &QuavBrowser::newKitKey ? b.statusText : e.statusLabel.getText(), juce::String (c.line));
        const auto offeredFile =
            saveFolder.getChildFile (c.offered + juce::String (c.fileName).fromLastOccurrenceOf (".", true, false));
        EXPECT_FALSE (offeredFile.exists()) << "the offered name was saved";
    }
}
