// Guards the UI settings against the names a musician types: a template saved under a name
// that starts with "<" (such as "<3 DUB") is stored as plain text, yet the settings gate
// used to judge every such value as XML, so the next start moved the whole settings file
// aside and skins, templates, places and the controller layout were gone. Saved through the
// real TEMPLATES menu and its name box, then read as a start reads the file.
#include "editor/shell/UiSettings.h"
#include "pages/FxTemplates.h"
#include "pages/XyRecords.h"
#include "pages/XyTemplates.h"
#include "platform/RefusedFiles.h"
#include "tests/gui/FxPageTestSupport.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
struct TemplatePage
{
    const char* what;
    std::function<void (EditorHarness&)> show;
    std::function<juce::Component&(QUAVAudioProcessorEditor&)> key;
    std::function<juce::StringArray (const UiSettingsValues&)> storedNames;
    const char* appliedStatus; // the status line once the stored template is applied again
};

juce::StringArray fxNames (const UiSettingsValues& v)
{
    juce::StringArray names;
    for (const auto& t : fx::parseFxUserTemplates (v.fxUserTemplates))
        names.add (t.name);
    return names;
}

juce::StringArray xyNames (const UiSettingsValues& v)
{
    juce::StringArray names;
    for (const auto& t : xy::parseXyUserTemplates (v.xyUserTemplates))
        names.add (t.name);
    return names;
}

// SAVE CURRENT AS MY TEMPLATE... from the key's menu, the name typed into its box.
void saveFromTheMenu (EditorHarness& h, juce::Component& key, const juce::String& typed)
{
    pressForMenu (h, key);
    ASSERT_TRUE (pickMenuItem ({ "SAVE CURRENT AS MY TEMPLATE..." }));
    h.pump (20);
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr) << "no name box";
    box->getTextEditor ("name")->setText (typed);
    box->exitModalState (1);
    h.pump (20);
}

std::vector<TemplatePage> templatePages()
{
    return {
        { "FX", [] (EditorHarness& h) { openPage (h, pageFx); },
          [] (QUAVAudioProcessorEditor& e) -> juce::Component& { return e.fxTemplatesKey; }, fxNames,
          "FX  |  T1  |  TEMPLATE  <3 DUB" },
        { "XY", [] (EditorHarness& h) { h.click (h.editor().xyTab); },
          [] (QUAVAudioProcessorEditor& e) -> juce::Component& { return e.xyPageKeys[xykeys::templates]; }, xyNames,
          "XY  |  TEMPLATE  <3 DUB" },
    };
}

juce::Array<juce::File> setAside()
{
    return uiSettingsFile().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                 "*.refused-*");
}
} // namespace

TEST (EditorTemplateNames, ANameStartingWithALessThanSignKeepsEverySettingAtTheNextStart)
{
    const auto pages = templatePages();
    const juce::String names[] = { "<3 DUB", "<x", "<<" };
    for (const auto& page : pages)
    {
        SCOPED_TRACE (page.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        // Settings the musician made before: they must all survive.
        writeUiSetting (uiKeys::skin, 4);
        writeUiSetting (uiKeys::controllerLayout, "2:20,2:21,2:22,2:23,2:24,2:25");
        writeUiSetting (uiKeys::browserFolders, "/home/me/Samples");
        page.show (h);
        for (const auto& name : names)
            saveFromTheMenu (h, page.key (e), name);
        platform::takeRefusedFileNotes();

        // The next start reads the file through the same gate.
        const auto values = readUiSettings();
        EXPECT_TRUE (setAside().isEmpty()) << "the settings were moved aside";
        EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
        EXPECT_TRUE (uiSettingsFile().existsAsFile());
        EXPECT_EQ (page.storedNames (values), juce::StringArray (names, (int)std::size (names)));
        EXPECT_EQ (values.skin, 4);
        EXPECT_EQ (values.controllerLayout, "2:20,2:21,2:22,2:23,2:24,2:25");
        EXPECT_EQ (values.browserFolders, "/home/me/Samples");

        // And the panel finds the template in its menu again.
        pressForMenu (h, page.key (e));
        ASSERT_TRUE (pickMenuItem ({ "MY TEMPLATES", "<3 DUB" }));
        h.pump (10);
        EXPECT_TRUE (e.statusLabel.getText().startsWith (page.appliedStatus)) << e.statusLabel.getText();
    }
}

// The name box opened with the keyboard on one of its keys: a name typed as it opened went
// nowhere and Return saved the offered one. Keys typed into the box's own window as it opens
// name the template.
TEST (EditorTemplateNames, ANameTypedAsTheBoxOpensIsTheNameSaved)
{
    for (const auto& page : templatePages())
    {
        SCOPED_TRACE (page.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        page.show (h);
        pressForMenu (h, page.key (h.editor()));
        ASSERT_TRUE (pickMenuItem ({ "SAVE CURRENT AS MY TEMPLATE..." }));
        auto* box = frontAlertWindow();
        ASSERT_NE (box, nullptr) << "no name box";
        auto* peer = box->getPeer();
        ASSERT_NE (peer, nullptr);
        for (auto character : juce::String ("Dub Run"))
            sendKey (*peer, juce::KeyPress ((int)character, juce::ModifierKeys(), character), 0);
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (waitUntil ("Return to close the name box", [] { return frontAlertWindow (0) == nullptr; }));
        if (auto* left = frontAlertWindow (0))
            left->exitModalState (0);
        ASSERT_TRUE (postedMessagesRan());
        EXPECT_EQ (page.storedNames (readUiSettings()), juce::StringArray ("Dub Run"));
    }
}
