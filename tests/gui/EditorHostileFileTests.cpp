// Guards an open panel against hostile files a user picks or a settings file names: a
// sparse file of tens of gigabytes named like a project, autosave, kit or sound (read whole,
// it ended the process), a photo whose header claims 100000 pixels a side (decoded, it
// ended the process), such a photo named as a skin's backdrop, and an oversized settings
// file. Each must leave the panel alive and answering clicks, the instrument as it was, and
// a status line that says what was skipped and why.
#include "browser/SampleLibrary.h"
#include "editor/shell/UiSettings.h"
#include "look/Skins.h"
#include "platform/RefusedFiles.h"
#include "project/SettingsFiles.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include "platform/RefusedFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
constexpr juce::int64 kSparseBytes = 40ll << 30;

juce::File sparseFile (const juce::File& file, juce::int64 bytes)
{
    file.getParentDirectory().createDirectory();
    file.create();
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), static_cast<off_t> (bytes)), 0);
    return file;
}

void clearUserSkins()
{
    while (quav::userSkinCount() > 0)
        quav::removeUserSkin (quav::kFirstUserSkinId);
}

struct ScopedUserSkins
{
    ScopedUserSkins() { clearUserSkins(); }
    ~ScopedUserSkins() { clearUserSkins(); }
};

bool anyAlertOpen()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
            return true;
    return false;
}

// A real PNG or JPEG of 8 x 8 pixels whose header then claims width x height.
juce::File photoClaiming (const juce::File& file, bool png, int width, int height)
{
    juce::Image image (juce::Image::RGB, 8, 8, true);
    juce::Graphics (image).fillAll (juce::Colour (0xffcc8844));
    juce::PNGImageFormat pngFormat;
    juce::JPEGImageFormat jpegFormat;
    juce::MemoryOutputStream out;
    EXPECT_TRUE ((png ? static_cast<juce::ImageFileFormat&> (pngFormat) : jpegFormat).writeImageToStream (image, out));
    auto bytes = out.getMemoryBlock();
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    if (png)
    {
        for (int i = 0; i < 4; ++i)
        {
            b[16 + i] = static_cast<juce::uint8> ((juce::uint32)width >> (24 - 8 * i));
            b[20 + i] = static_cast<juce::uint8> ((juce::uint32)height >> (24 - 8 * i));
        }
    }
    else
    {
        for (size_t i = 2; i + 8 < bytes.getSize(); ++i)
            if (b[i] == 0xff && b[i + 1] == 0xc0)
            {
                b[i + 5] = static_cast<juce::uint8> (height >> 8);
                b[i + 6] = static_cast<juce::uint8> (height);
                b[i + 7] = static_cast<juce::uint8> (width >> 8);
                b[i + 8] = static_cast<juce::uint8> (width);
                break;
            }
    }
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// The panel still takes a click: a real press and release on a step key flips that step.
void expectResponsive (EditorHarness& h, QUAVAudioProcessor& p, const juce::String& what)
{
    auto& e = h.editor();
    const auto index = (size_t)quav::stepIndex (e.selectedTrack, 2);
    const bool before = p.pattern[index].load();
    h.click (e.stepKeys[2]);
    h.pump();
    EXPECT_NE (p.pattern[index].load(), before) << what;
    h.click (e.stepKeys[2]);
    h.pump();
}
} // namespace

TEST (EditorHostileFiles, HugeFilesNamedLikeProjectsKitsAndSoundsAreRefusedWithTheirReason)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.pattern[(size_t)quav::stepIndex (0, 4)].store (true);
    p.sequenceLength[0].store (12);

    const struct
    {
        juce::String name;
        std::function<void (const juce::File&)> open;
        juce::String status;
    } cases[] = {
        { "x.quavproj", [&e] (const juce::File& f) { e.finishProjectLoad (f); },
          "PROJECT LOAD FAILED  |  FILE OVER 64 MB" },
        { "QUAV Autosave 2026-01-01 10-00-00.quavproj", [&e] (const juce::File& f) { e.finishAutosaveOpen (f); },
          "AUTOSAVE  |  COULD NOT OPEN IT  |  FILE OVER 64 MB" },
        { "huge.quavkit", [&e] (const juce::File& f) { e.loadKit (f, true, false); },
          "KIT  |  COULD NOT READ huge.quavkit  |  FILE OVER 16 MB" },
        { "huge.quavsound", [&e] (const juce::File& f) { e.loadSound (f); },
          "SOUND  |  COULD NOT READ huge.quavsound  |  FILE OVER 16 MB" },
    };
    for (const auto& c : cases)
    {
        const auto before = quav::test::blobOf (p);
        c.open (sparseFile (folder.file (c.name), kSparseBytes));
        h.pump();
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        EXPECT_TRUE (quav::test::blobOf (p) == before) << c.name;
        expectResponsive (h, p, c.name);
    }

    // A real project still opens, with no reason appended.
    const auto good = folder.file ("good.quavproj");
    ASSERT_TRUE (p.saveProject (good));
    e.finishProjectLoad (good);
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  good  |  LOADED");
}

// Nesting hidden from a scan of the bytes (an overlong "<", a stray quote in a start tag)
// ended the program at the parser's 100,000th level; the reader bounds its own nesting now.
// A kit or sound nested past the bound is refused; one whose overlong bytes read as plain
// text is a kit or sound without those elements.
TEST (EditorHostileFiles, KitsAndSoundsNestedPastTheBoundLeaveThePanelAnswering)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.sequenceLength[0].store (12);

    const auto repeated = [] (const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const struct
    {
        const char* name;
        std::string content;
        bool refused;
    } nestings[] = {
        { "overlong2",
          repeated ("\xc0\xbc"
                    "a>",
                    100000),
          false },
        { "overlong3",
          repeated ("\xe0\x80\xbc"
                    "a>",
                    100000),
          false },
        { "overlong4",
          repeated ("\xf0\x80\x80\xbc"
                    "a>",
                    100000),
          false },
        { "strayquote", "<C ' " + repeated ("<a>", 100000) + "'></C>", true },
    };
    for (const auto& n : nestings)
        for (const bool kit : { true, false })
        {
            const juce::String name = juce::String (n.name) + (kit ? ".quavkit" : ".quavsound");
            const auto file = folder.file (name);
            const auto text =
                (kit ? "<QUAV_KIT>" : "<TRACK index=\"0\">") + n.content + (kit ? "</QUAV_KIT>" : "</TRACK>");
            ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
            const auto before = quav::test::blobOf (p);
            if (kit)
                e.loadKit (file, true, false);
            else
                e.loadSound (file);
            h.pump();
            if (n.refused)
            {
                EXPECT_EQ (e.statusLabel.getText(),
                           (kit ? "KIT  |  COULD NOT READ " : "SOUND  |  COULD NOT READ ") + name);
                EXPECT_TRUE (quav::test::blobOf (p) == before) << name;
            }
            EXPECT_EQ (p.sequenceLength[0].load(), 12) << name;
            expectResponsive (h, p, name);
        }
}

TEST (EditorHostileFiles, APhotoWhoseHeaderClaimsAHugeSizeMakesNoSkin)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    const auto skinsFolder = quav::settingsFileWithMigration ("Skins");

    // The refusal says the picture is too large and names the limits, not "try JPG or PNG"
    // for what is a PNG or a JPEG.
    const struct
    {
        bool png;
        int width, height;
        const char* name;
    } cases[] = { { true, 100000, 100000, "giant.png" },
                  { false, 60000, 60000, "giant.jpg" },
                  { true, 16385, 10, "one pixel too wide.png" },
                  { true, 9000, 9000, "eighty-one megapixels.png" } };
    for (const auto& c : cases)
    {
        e.deriveSkinFromPhoto (photoClaiming (folder.file (c.name), c.png, c.width, c.height));
        h.pump();
        EXPECT_EQ (e.statusLabel.getText(), "SKIN  |  THAT IMAGE IS TOO LARGE  |  " + juce::String (c.width) + " x " +
                                                juce::String (c.height) +
                                                " PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS");
        EXPECT_FALSE (anyAlertOpen()) << c.name;
        EXPECT_EQ (quav::userSkinCount(), 0);
        EXPECT_FALSE (skinsFolder.getChildFile ("skin.jpg").exists());
        expectResponsive (h, p, c.name);
    }

    // A file too large to read, and a path that is no plain file, say so too.
    e.deriveSkinFromPhoto (sparseFile (folder.file ("huge.png"), kSparseBytes));
    EXPECT_EQ (e.statusLabel.getText(), "SKIN  |  THAT IMAGE IS TOO LARGE  |  FILE OVER 128 MB");
    const auto pipe = folder.file ("pipe.png");
    ASSERT_TRUE (quav::test::makeFifo (pipe));
    e.deriveSkinFromPhoto (pipe);
    EXPECT_EQ (e.statusLabel.getText(), "SKIN  |  COULD NOT READ THAT IMAGE  |  NOT A PLAIN FILE");
    EXPECT_EQ (quav::userSkinCount(), 0);
    expectResponsive (h, p, "huge and pipe");

    // A photo of a size the limits allow still opens the name dialog.
    e.deriveSkinFromPhoto (photoClaiming (folder.file ("small.png"), true, 8, 8));
    EXPECT_TRUE (anyAlertOpen());
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
        {
            box->exitModalState (0);
            break;
        }
    h.pump (50);
}

TEST (EditorHostileFiles, ASkinPhotoNamedBySettingsIsCheckedBeforeItIsShown)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    ScopedUserSkins skins;
    auto& e = h.editor();
    const auto skinsFolder = quav::settingsFileWithMigration ("Skins");
    photoClaiming (skinsFolder.getChildFile ("skin.jpg"), true, 100000, 100000);

    quav::SkinDescriptor skin;
    for (auto& c : skin.colours)
        c = 0xff405060;
    const int id = quav::addUserSkin ("BIG", skin, "skin.jpg");
    e.pickSkin (id);
    h.pump (50);
    (void)h.windowImage();
    EXPECT_EQ (
        e.statusLabel.getText(),
        "SKIN  |  PHOTO skin.jpg NOT SHOWN  |  100000 x 100000 PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS");
    EXPECT_FALSE (e.skinPhotoImage.isValid());
    expectResponsive (h, p, "skin photo");
}

TEST (EditorHostileFiles, AnOversizedSettingsFileIsMovedAsideAndNamedOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    quav::platform::takeRefusedFileNotes();
    e.readSettingsAtStart();
    EXPECT_NE (e.statusLabel.getText().substring (0, 10), "SETTINGS  ") << "an ordinary settings file says nothing";

    sparseFile (quav::uiSettingsFile(), kSparseBytes);
    e.readSettingsAtStart();
    const auto aside = quav::uiSettingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                                   "QUAV UI.settings.refused-*");
    ASSERT_EQ (aside.size(), 1);
    EXPECT_EQ (e.statusLabel.getText(), "SETTINGS  |  QUAV UI.SETTINGS NOT READ  |  FILE OVER 16 MB  |  KEPT AS " +
                                            aside[0].getFileName().toUpperCase());
    EXPECT_EQ (aside[0].getSize(), kSparseBytes);
    // The choices made from now on are kept in a fresh file.
    quav::writeUiSetting (quav::uiKeys::skin, 3);
    EXPECT_EQ (quav::readUiSettings().skin, 3);
    EXPECT_EQ (aside[0].getSize(), kSparseBytes);

    // A file refused later (the library's database, when the browser first opens) is named by
    // the panel's next tick, once. The database has no cap on its size (its own writer
    // passes any); read as it comes, gigabytes of zero bytes are no XML from the first one.
    e.statusLabel.setText ("READY", juce::dontSendNotification);
    quav::test::TempFolder folder;
    const auto database = sparseFile (folder.file ("Sample Types.xml"), kSparseBytes);
    {
        quav::SampleLibrary library (database, false);
    }
    h.tick();
    EXPECT_TRUE (e.statusLabel.getText().startsWith (
        "SAMPLE TYPES  |  SAMPLE TYPES.XML NOT READ  |  DAMAGED OR UNSAFE XML  |  KEPT AS SAMPLE TYPES.XML.REFUSED-"))
        << e.statusLabel.getText();
    e.statusLabel.setText ("READY", juce::dontSendNotification);
    h.tick();
    EXPECT_EQ (e.statusLabel.getText(), "READY");
    expectResponsive (h, p, "settings");
}
