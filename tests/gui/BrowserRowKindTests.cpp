// Guards what the file list says about files named like samples that are not ordinary
// files: a FIFO was listed as "WAV 1 KB", a tiny sample to the eye, while the preview area
// says it is a pipe. The row names the kind in the preview's words, shows no size and no
// type guessed from the name; ordinary files keep their size and tag.
#include "tests/gui/BrowserHarness.h"

#include "browser/PreviewText.h"
#include "browser/SampleTypeColours.h"
#include "tests/PaintProbes.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::BrowserHarness;

namespace
{
int rowOf (const QuavBrowser& b, const juce::String& name)
{
    for (size_t i = 0; i < b.rows.size(); ++i)
        if (b.rows[i].file.getFileName() == name)
            return (int)i;
    return -1;
}
} // namespace

TEST (BrowserRowKind, APipeOrDeviceRowNamesItsKindInsteadOfASize)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Pack");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (
        test::writeAudioFile (folder.getChildFile ("kick tone.wav"), 1, 44100.0, 4410, test::sine (60.0, 44100.0), 16));
    ASSERT_TRUE (test::makeFifo (folder.getChildFile ("kick pipe.wav")));
    ASSERT_TRUE (test::makeLinkToZeroDevice (folder.getChildFile ("kick zero.aif")));
    b.openFolder (folder);
    ASSERT_EQ (b.rows.size(), 3u);

    const struct
    {
        const char* name;
        const char* detail;
        browser::UnplayableReason reason; // what the preview says of it
        bool kind;
    } cases[] = {
        { "kick pipe.wav", "PIPE (FIFO)", browser::UnplayableReason::pipe, true },
        { "kick zero.aif", "LINK TO A DEVICE", browser::UnplayableReason::linkToDevice, true },
        { "kick tone.wav", "8 KB", browser::UnplayableReason::undecodable, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int row = rowOf (b, c.name);
        ASSERT_GE (row, 0);
        const auto detail = b.rowDetailText (b.rows[(size_t)row]);
        EXPECT_EQ (detail, c.detail);
        EXPECT_EQ (detail.endsWith (" KB") || detail.endsWith (" MB"), ! c.kind) << "a size only for ordinary files";
        if (c.kind)
        {
            EXPECT_TRUE (browser::unplayableLines (c.reason)[0].contains (detail)) << "the preview's own words";
        }

        // The row as painted: a type tag (KICK, by the name) only for the ordinary file.
        constexpr int width = 600, height = 24;
        const auto image = test::paintScaled (
            width, height, 1.0f, [&] (juce::Graphics& g) { b.paintListBoxItem (row, g, width, height, false); });
        const juce::Rectangle<int> tag (width - 84 - 58, 3, 58, height - 6);
        const int tagInk = test::pixelsNear (image, tag, juce::Colour (sampleTypeColour (1)), 60);
        EXPECT_EQ (tagInk > 0, ! c.kind) << tagInk << " pixels of the KICK tag";
    }
}
