// Guards the photo copy a user skin keeps: a large photo copied at full size, an existing
// copy overwritten instead of the next free name taken, a failed copy leaving a file or a
// name behind, and the name dialog's first and last names.
#include "look/SkinPhotoCopy.h"

#include <gtest/gtest.h>

using namespace quav::photoskin;

namespace
{
// A gradient rather than one flat colour, so the JPEG writer gets real picture content at any
// size.
juce::Image photo (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy, (float)w, (float)h, false));
    g.fillAll();
    return image;
}

// Gives a path where nothing exists yet. `temp` must stay declared before `folder`, which is
// initialised from it. The destructor also clears a plain file put at that path, as one test does.
struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (SkinPhotoCopy, WidePhotosAreCopiedAt1600PixelsWide)
{
    // Declared first so that it is destroyed last, after the images and files that may need JUCE
    // running.
    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder temp;
    struct Case
    {
        int w, h, copiedW, copiedH;
    };
    // The height follows the width: 3000 * 1600 / 4000 = 1200, and 1000 * 1600 / 3001 = 533.2,
    // which gives 533. A photo exactly 1600 wide keeps its size.
    for (const auto c :
         { Case { 4000, 3000, 1600, 1200 }, Case { 1600, 900, 1600, 900 }, Case { 3001, 1000, 1600, 533 } })
    {
        const auto name = writePhotoCopy (photo (c.w, c.h), temp.folder);
        ASSERT_TRUE (name.isNotEmpty()) << c.w;
        const auto copy = juce::ImageFileFormat::loadFrom (temp.folder.getChildFile (name));
        EXPECT_EQ (copy.getWidth(), c.copiedW) << c.w;
        EXPECT_EQ (copy.getHeight(), c.copiedH) << c.w;
        // The returned name is relative to the folder. Deleting the copy frees the name for the
        // next case.
        temp.folder.getChildFile (name).deleteFile();
    }
}

TEST (SkinPhotoCopy, CopiesTakeTheFirstFreeNameAndCreateTheFolder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder temp;
    EXPECT_FALSE (temp.folder.exists());
    EXPECT_EQ (writePhotoCopy (photo (8, 8), temp.folder), "skin.jpg");
    EXPECT_EQ (writePhotoCopy (photo (8, 8), temp.folder), "skin2.jpg");
    // The gap at 3 is filled before the search steps over 4, so the first free number counts and
    // not the highest one plus one. Any file holding the name blocks it, even one that is not a
    // picture.
    temp.folder.getChildFile ("skin4.jpg").replaceWithText ("not ours");
    EXPECT_EQ (writePhotoCopy (photo (8, 8), temp.folder), "skin3.jpg");
    EXPECT_EQ (writePhotoCopy (photo (8, 8), temp.folder), "skin5.jpg");
    EXPECT_EQ (temp.folder.getChildFile ("skin4.jpg").loadFileAsString(), "not ours");
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (temp.folder.getChildFile ("skin2.jpg")).isValid());
}

TEST (SkinPhotoCopy, AFolderThatCannotBeMadeGivesNoPhotoAndNoFile)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder temp;
    // A folder cannot be created below a plain file. Both this and an empty image are reported by
    // an empty name, and the file in the way is left alone.
    temp.folder.replaceWithText ("a file where the folder should be");
    EXPECT_TRUE (writePhotoCopy (photo (8, 8), temp.folder.getChildFile ("Skins")).isEmpty());
    EXPECT_TRUE (writePhotoCopy ({}, temp.folder).isEmpty());
    EXPECT_TRUE (temp.folder.existsAsFile());
}

TEST (SkinPhotoCopy, NamesStartFromTheFileAndNeverEndEmpty)
{
    // The extension goes, and the upper-case name is cut at 18 characters, here in the middle of
    // LAKE. finalSkinName trims but keeps the case.
    EXPECT_EQ (suggestedSkinName (juce::File ("/p/Evening by the lake, north.jpeg")), "EVENING BY THE LAK");
    EXPECT_EQ (suggestedSkinName (juce::File ("/p/dune.png")), "DUNE");
    EXPECT_EQ (finalSkinName ("  sea  "), "sea");
    EXPECT_EQ (finalSkinName (" \t "), "MY SKIN");
    EXPECT_EQ (finalSkinName ({}), "MY SKIN");
}
