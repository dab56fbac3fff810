// Guards what the SKIN menu's choices and the photo flow do to an open panel: a picked skin
// that is not stored, a deletion that leaves the registry, the stored skin or the settings
// file out of step, a deletion reaching files outside the skins folder, and a skin from a
// photo that is named, stored, copied or cleaned up wrongly, or saved for a panel that has
// closed while its name dialog waited.
#include "editor/shell/UiSettings.h"
#include "look/SkinFromPhoto.h"
#include "look/Skins.h"
#include "project/SettingsFiles.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
// Removing the first id over and over empties the registry because the skins behind it move down
// one id each time, so that id stays taken until the count reaches 0. Counting ids upwards instead
// would skip every other skin.
void clearUserSkins()
{
    while (quav::userSkinCount() > 0)
        quav::removeUserSkin (quav::kFirstUserSkinId);
}

// Each test starts and ends with no user skins (the registry lives as long as the process).
struct ScopedUserSkins
{
    ScopedUserSkins() { clearUserSkins(); }
    ~ScopedUserSkins() { clearUserSkins(); }
};

// Gives the path only. A test that writes in the folder before the editor has done so must create
// it first.
juce::File skinsFolder()
{
    return quav::settingsFileWithMigration ("Skins");
}

// One colour throughout is enough for the deletion tests, which tell skins apart by name and
// photo.
quav::SkinDescriptor plainSkin (juce::uint32 base)
{
    quav::SkinDescriptor skin;
    for (auto& c : skin.colours)
        c = base;
    return skin;
}

// Returns the first alert box on the desktop, or nullptr when there is none, so it serves both to
// find a dialog and to tell that it has closed. The desktop's list is not an owner: the pointer is
// good only while the box is open.
juce::AlertWindow* openBox()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return box;
    return nullptr;
}

// A click on the box's button as the window system delivers it, through the box's peer.
void clickButton (EditorHarness& h, juce::AlertWindow& box, const juce::String& text)
{
    // A missing button fails here with its text. ASSERT leaves only this helper, so the calling
    // test carries on to its own checks.
    juce::TextButton* button = nullptr;
    for (auto* child : box.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            button = b;
    ASSERT_NE (button, nullptr) << text;
    auto* peer = box.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer takes positions relative to the box, so the centre of the button is converted from
    // the button's own coordinates.
    const auto centre = box.getLocalArea (button, button->getLocalBounds()).getCentre().toFloat();
    // Two events at one spot make the click: the left button held, then no button held, which is
    // the release that triggers the button.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    // The box may close only after the release has been handled, so wait for it. The reference to
    // the box must not be used after this.
    EXPECT_TRUE (quav::test::waitUntil ("the box to close", [] { return openBox() == nullptr; }));
    juce::ignoreUnused (h);
}

// A photo on disk: warm light over a dark blue ground.
juce::File writePhoto (const juce::File& folder, const juce::String& name)
{
    // The warm band covers the top 50 of 200 rows, a quarter of the picture, and the dark blue the
    // rest.
    juce::Image image (juce::Image::RGB, 320, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1c2a44));
        g.setColour (juce::Colour (0xffff8800));
        g.fillRect (0, 0, 320, 50);
    }
    // The callers pass the path of a juce::TemporaryFile, which becomes a folder here so that the
    // photo can have a chosen name. They must therefore delete it recursively.
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    juce::FileOutputStream out (file);
    // A FileOutputStream starts at the end of an existing file, so rewind and cut it to avoid
    // appending to old data.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace

TEST (EditorSkinChoice, APickedSkinIsShownAndStored)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();

    // Menu ids for picking are 2000 plus the skin index.
    e.applySkinMenuChoice (2000 + quav::skinSnowfall);
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::skinSnowfall);
    EXPECT_EQ (quav::readUiSettings().skin, quav::skinSnowfall);

    // Dismissed, or a skin that is no longer there: nothing changes.
    e.applySkinMenuChoice (0);
    // 14 is the first user skin's index, and the registry is empty here, so this id points at
    // nothing.
    e.applySkinMenuChoice (2000 + 14);
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::skinSnowfall);
    EXPECT_EQ (quav::readUiSettings().skin, quav::skinSnowfall);
    EXPECT_NE (e.skinButton.onClick, nullptr);
}

TEST (EditorSkinChoice, DeletingTheMiddleOfThreeUserSkinsRenumbersAndFallsBackToNostalgia)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    const auto folder = skinsFolder();
    folder.createDirectory();
    for (const auto* name : { "skin.jpg", "skin2.jpg", "skin3.jpg" })
        folder.getChildFile (name).replaceWithText ("photo");
    // The three get the indices 14, 15 and 16 in the order they are added.
    quav::addUserSkin ("one", plainSkin (0xff101010), "skin.jpg");
    quav::addUserSkin ("two", plainSkin (0xff202020), "skin2.jpg");
    quav::addUserSkin ("three", plainSkin (0xff303030), "skin3.jpg");

    // 2015 picks "two", the middle skin; 1001 then deletes whichever skin is on show.
    e.applySkinMenuChoice (2000 + 15);
    ASSERT_EQ (e.lookAndFeel.skinIndex, 15);
    e.applySkinMenuChoice (1001);

    // "three" slides from 16 into the freed 15, so a panel that kept its old index would now show
    // the wrong skin.
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::skinNostalgia);
    ASSERT_EQ (quav::userSkinCount(), 2);
    EXPECT_EQ (quav::getSkin (14).name, "ONE");
    EXPECT_EQ (quav::getSkin (15).name, "THREE");
    EXPECT_FALSE (folder.getChildFile ("skin2.jpg").exists());
    EXPECT_TRUE (folder.getChildFile ("skin.jpg").exists());
    EXPECT_TRUE (folder.getChildFile ("skin3.jpg").exists());

    const auto stored = quav::readUiSettings();
    EXPECT_EQ (stored.skin, quav::skinNostalgia);
    // The stored text must match the registry after the deletion, or the next read would bring
    // back the deleted skin or lose a kept one.
    EXPECT_EQ (stored.userSkins, quav::userSkinsText());
    EXPECT_EQ (quav::parseUserSkins (stored.userSkins).size(), 2u);

    // A built-in skin is never deleted.
    e.deleteCurrentSkin();
    EXPECT_EQ (quav::userSkinCount(), 2);
}

TEST (EditorSkinChoice, DeletingASkinNeverReachesFilesOutsideTheSkinsFolder)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    skinsFolder().createDirectory();
    const auto outside = quav::settingsFolder().getChildFile ("precious.jpg");

    // Both ways out of the folder are tried: getChildFile follows ".." upwards and takes an
    // absolute path as it is.
    for (const auto& photo : { juce::String ("../precious.jpg"), outside.getFullPathName() })
    {
        outside.replaceWithText ("keep me");
        const int id = quav::addUserSkin ("stray", plainSkin (0xff404040), photo);
        // Deletion acts on the skin on show, so the stray one has to be picked first.
        e.pickSkin (id);
        e.deleteCurrentSkin();
        EXPECT_EQ (quav::userSkinCount(), 0) << photo; // the skin goes anyway
        EXPECT_TRUE (outside.existsAsFile()) << photo;
        EXPECT_EQ (e.lookAndFeel.skinIndex, quav::skinNostalgia);
    }
}

TEST (EditorSkinFromPhoto, SavingAnEmptyNameAddsMySkinAndShowsIt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    juce::TemporaryFile temp;
    const auto photo = writePhoto (temp.getFile(), "Golden hour over the bay.png");
    skinsFolder().createDirectory();
    // With skin.jpg taken, the new copy has to go to skin2.jpg and leave the older photo alone.
    skinsFolder().getChildFile ("skin.jpg").replaceWithText ("an older skin's photo");

    e.deriveSkinFromPhoto (photo);
    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "New QUAV skin");
    // The suggested name is the file name without its extension, in capitals and cut to 18
    // characters.
    EXPECT_EQ (box->getTextEditorContents ("name"), "GOLDEN HOUR OVER T");
    // Blanks alone count as an empty name, which becomes MY SKIN.
    box->getTextEditor ("name")->setText ("  ");
    clickButton (h, *box, "Save");

    ASSERT_EQ (quav::userSkinCount(), 1);
    const auto& skin = quav::getSkin (14);
    EXPECT_EQ (skin.name, "MY SKIN");
    EXPECT_EQ (skin.photo, "skin2.jpg");
    // The expected colours are derived from the original photo, not from the copy in the skins
    // folder.
    EXPECT_EQ (skin.colours, quav::photoskin::deriveSkinColours (juce::ImageFileFormat::loadFrom (photo)).colours);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (skinsFolder().getChildFile ("skin2.jpg")).isValid());
    EXPECT_EQ (e.lookAndFeel.skinIndex, 14);
    EXPECT_EQ (e.statusLabel.getText(), "SKIN  |  MY SKIN  |  SAVED");
    const auto stored = quav::readUiSettings();
    EXPECT_EQ (stored.skin, 14);
    EXPECT_EQ (stored.userSkins, quav::userSkinsText());
    // TemporaryFile's own clean-up cannot remove a folder with files in it, so this must come
    // before it goes out of scope.
    temp.getFile().deleteRecursively();
}

TEST (EditorSkinFromPhoto, CancellingLeavesNoCopyAndNoSkin)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    juce::TemporaryFile temp;
    const auto photo = writePhoto (temp.getFile(), "dune.png");
    const int skinBefore = e.lookAndFeel.skinIndex;

    e.deriveSkinFromPhoto (photo);
    auto* box = openBox();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (skinsFolder().getChildFile ("skin.jpg").existsAsFile()); // the copy waits for the name
    clickButton (h, *box, "Cancel");

    EXPECT_EQ (quav::userSkinCount(), 0);
    // The copy is made before the name is asked for, so Cancel has to delete it again or each
    // abandoned try would leave a photo behind.
    EXPECT_FALSE (skinsFolder().getChildFile ("skin.jpg").exists());
    EXPECT_EQ (e.lookAndFeel.skinIndex, skinBefore);
    EXPECT_TRUE (quav::readUiSettings().userSkins.isEmpty());
    temp.getFile().deleteRecursively();
}

TEST (EditorSkinFromPhoto, AnAnswerAfterTheEditorIsGoneDoesNothing)
{
    // The name dialog is a window of its own: a host may close the view while it waits.
    for (const char* answer : { "Save", "Cancel" })
    {
        // Declared outside the inner block, so it outlives the editor and still holds when the
        // settings are read at the end.
        ScopedTempHome outer;
        ScopedUserSkins skins;
        juce::TemporaryFile temp;
        const auto photo = writePhoto (temp.getFile(), "dune.png");
        // The processor outlives the editor, as when a host closes only the view.
        QUAVAudioProcessor p;
        {
            EditorHarness h (p);
            h.editor().deriveSkinFromPhoto (photo);
            ASSERT_NE (openBox(), nullptr) << answer;
        }
        // Looked up afresh: the dialog has to survive the harness for its answer to arrive late.
        auto* box = openBox();
        ASSERT_NE (box, nullptr) << answer << ": the dialog went with the editor";
        auto* peer = box->getPeer();
        ASSERT_NE (peer, nullptr);
        juce::TextButton* button = nullptr;
        for (auto* child : box->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == answer)
                button = b;
        ASSERT_NE (button, nullptr) << answer;
        const auto centre = box->getLocalArea (button, button->getLocalBounds()).getCentre().toFloat();
        for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        EXPECT_TRUE (quav::test::waitUntil ("the box to close", [] { return openBox() == nullptr; })) << answer;
        // A closed box does not prove that its callback has run. Without this, the checks below
        // could pass simply by being too early.
        ASSERT_TRUE (quav::test::postedMessagesRan()); // the answer has run
        EXPECT_EQ (quav::userSkinCount(), 0) << answer << ": a skin was added for a panel that is gone";
        const auto stored = quav::readUiSettings();
        EXPECT_TRUE (stored.userSkins.isEmpty()) << answer;
        temp.getFile().deleteRecursively();
    }
}

TEST (EditorSkinFromPhoto, UnreadableOrMissingFilesMakeNoSkin)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    juce::TemporaryFile temp;
    // The folder serves twice: it holds the text file and is itself passed as a photo below.
    temp.getFile().createDirectory();
    const auto text = temp.getFile().getChildFile ("notes.jpg");
    text.replaceWithText ("not an image");

    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    // A missing file and a folder are both turned down silently, so the marker text stays. Only a
    // file that exists but does not decode gets a message.
    e.deriveSkinFromPhoto (temp.getFile().getChildFile ("gone.png"));
    e.deriveSkinFromPhoto (temp.getFile());
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    e.deriveSkinFromPhoto (text);
    EXPECT_EQ (e.statusLabel.getText(), "SKIN  |  COULD NOT READ THAT IMAGE (TRY JPG OR PNG)");
    EXPECT_EQ (openBox(), nullptr);
    EXPECT_EQ (quav::userSkinCount(), 0);
    // The image is rejected before the copy and the name dialog, so there is nothing to clean up.
    EXPECT_FALSE (skinsFolder().getChildFile ("skin.jpg").exists());
    temp.getFile().deleteRecursively();
}
