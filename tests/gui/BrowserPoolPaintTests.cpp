// Guards the pool column's rows in the DARK skin: a type tag drawn for the wrong type, with
// the wrong strength for where its type came from (by name, by listening, set by the user),
// or without the outline that marks the user's own choice. Reads pixels of the real
// browser painted under xvfb.
#include "tests/gui/BrowserHarness.h"

#include "browser/SampleTypeColours.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

TEST (BrowserPoolPaint, TypeTagsShowTheTypeAndWhereItCameFrom)
{
    QuavHardwareLookAndFeel look;
    BrowserHarness h;
    auto& b = h.browser();
    b.setLookAndFeel (&look);
    b.getSkinColour = look.colourLookup (false);
    b.applyMode();

    const auto folder = h.home().getChildFile ("Tags");
    juce::Array<juce::File> files;
    for (const auto* name : { "Kick 01.wav", "zq one.wav", "zq two.wav" })
    {
        const auto f = folder.getChildFile (name);
        folder.createDirectory();
        ASSERT_TRUE (test::writeAudioFile (f, 1, 8000.0, 400, test::sine (100.0, 8000.0), 16));
        files.add (f);
    }
    b.library->setUserType (files[1].getFullPathName(), SampleType::pad);
    b.library->storeSoundType (files[2].getFullPathName(), SampleType::pad);
    for (int i = 0; i < files.size(); ++i)
        ASSERT_TRUE (h.processor.loadPoolSlot (i + 1, files[i].getFullPathName()));
    b.poolList.updateContent();
    b.poolList.repaint();
    const auto image = h.image();

    const auto well = b.skinned (0xff141412);
    const auto list = b.poolList.getBounds();
    const int rowHeight = b.poolList.getRowHeight();
    const int right = list.getX() + b.poolList.getVisibleRowWidth() - 6;
    // Inside the tag, left of its centred text; and on its left edge.
    const auto inside = [&] (int row)
    { return image.getPixelAt (right - 41, list.getY() + row * rowHeight + rowHeight / 2); };
    const auto edge = [&] (int row)
    { return image.getPixelAt (right - 44, list.getY() + row * rowHeight + rowHeight / 2); };

    const juce::Colour kick (sampleTypeColour ((int)SampleType::kick)), pad (sampleTypeColour ((int)SampleType::pad));
    const struct
    {
        const char* name;
        int row;
        juce::Colour fill;
        bool outlined;
        juce::Colour outline;
    } cases[] = {
        { "by its name", 0, well.overlaidWith (kick.withAlpha ((juce::uint8)0x3d)), false, {} },
        { "set by the user", 1, well.overlaidWith (pad.withAlpha ((juce::uint8)0x3d)), true, pad },
        { "by its sound", 2, well.overlaidWith (pad.withAlpha ((juce::uint8)0x29)), false, {} },
    };
    for (const auto& c : cases)
    {
        EXPECT_LT (test::channelDistance (inside (c.row), c.fill), 6) << c.name << " " << test::hex (inside (c.row));
        const auto wanted = c.outlined ? c.outline : c.fill;
        EXPECT_LT (test::channelDistance (edge (c.row), wanted), 12) << c.name << " " << test::hex (edge (c.row));
    }
    // An empty slot has no tag.
    EXPECT_LT (test::channelDistance (inside (3), well), 6) << test::hex (inside (3));
    b.setLookAndFeel (nullptr);
}
