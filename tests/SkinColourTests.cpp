// Guards the skin colour lookup: a skin that leaks the design colours (or drops their
// alpha under DARK), a hand-tuned ORIGINAL/NOSTALGIA colour replaced by the general rule,
// an accent re-coloured on the wrong hue band, a blue re-coloured at all, a ramp that stops
// at its end colours instead of continuing, or a ramp value that wraps past the byte range.
#include "look/QuavHardwareLookAndFeel.h"
#include "look/SkinColour.h"
#include "look/Skins.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quav;

namespace
{
std::string hex (juce::Colour c)
{
    return juce::String::toHexString ((juce::int64)c.getARGB()).toStdString();
}

struct LookupCase
{
    int skin;
    juce::uint32 design;
    bool onPanel;
    juce::uint32 expected;
};

int maxChannelDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

// Adds a user skin for one test and removes it again, so the process-wide registry is left
// as it was found.
struct ScopedUserSkin
{
    explicit ScopedUserSkin (const SkinDescriptor& skin)
        : id (addUserSkin (skin))
    {
    }
    ~ScopedUserSkin() { removeUserSkin (id); }
    int id;
};
} // namespace

TEST (SkinColour, DarkHandsBackEveryColourBitForBitAlphaIncluded)
{
    QuavHardwareLookAndFeel look;
    ASSERT_EQ (look.skinIndex, skinDark);
    for (const juce::uint32 design : {0xff1a1917u, 0x80123456u, 0x00000000u, 0xffffffffu, 0x40e55c2bu, 0x7f3050e0u})
        for (const bool onPanel : {true, false})
            EXPECT_EQ (look.skinColour (juce::Colour (design), onPanel).getARGB(), design) << std::hex << design;
}

TEST (SkinColour, OriginalAndNostalgiaUseTheirExactTables)
{
    // Rows of both tables, rows that exist only on one surface, and colours with no row that
    // fall through to the general rule with the ORIGINAL palette.
    const LookupCase cases[] = {
        {0, 0xff131211, true, 0xff242522},
        {0, 0xff131211, false, 0xff111210},
        {0, 0xffefeee9, true, 0xff1d1e1b},
        {0, 0xffefeee9, false, 0xff20211f},
        {0, 0xff3e3d38, true, 0xffb7b6ad},
        {0, 0xff3e3d38, false, 0xffbab8ae},
        {0, 0xff282825, true, 0xffe4e2d7},
        {0, 0xff282825, false, 0xffd1cfc5},
        {0, 0xff9e9c94, true, 0xff666860},
        {0, 0xff9e9c94, false, 0xff8d8d86},
        {0, 0xfff6f5f2, true, 0xfff4f4f4},
        {0, 0xff45443f, false, 0xff20211f},
        {0, 0xff57564f, false, 0xff555650},
        {0, 0xffb9b5a3, true, 0xff555650},
        {0, 0xff1a1917, true, 0xffe7e5dc},
        // no control row: the control ramp at t ~ 0.005 gives ORIGINAL's colour 4
        {0, 0xff1a1917, false, 0xff262626},
        // no panel row: the panel ramp
        {0, 0xff242320, true, 0xffdcdad1},
        // alpha below 0xff matches no row and comes back opaque from the ramp
        {0, 0x80131211, true, 0xff242522},
        // white is in neither table: the upper panel ramp extended to t ~ 1.14
        {0, 0xffffffff, true, 0xff161716},
    };
    // The design accents stay as they are on both surfaces.
    std::vector<LookupCase> all (std::begin (cases), std::end (cases));
    for (const juce::uint32 accent : {0xffe55c2bu, 0xffc8db45u, 0xffd9ff43u, 0xffef5b2au, 0xffef6c35u, 0xfff3ff9au})
        for (const bool onPanel : {true, false})
            all.push_back ({0, accent, onPanel, accent});
    all.push_back ({0, 0xff5d7a2f, true, 0xff6d8f39});
    all.push_back ({0, 0xff5d7a2f, false, 0xff6d8f39});

    for (const int skin : {(int)skinOriginal, (int)skinNostalgia})
        for (const auto& c : all)
            EXPECT_EQ (hex (skinColourFor (skin, juce::Colour (c.design), c.onPanel)), hex (juce::Colour (c.expected)))
                << "skin " << skin << " design " << std::hex << c.design << " onPanel " << c.onPanel;
}

TEST (SkinColour, GreysFollowTheRampsOfTheSkin)
{
    const LookupCase cases[] = {
        {skinGraphite, 0xff808080, true, 0xff969da6},
        {skinGraphite, 0xff808080, false, 0xffb2b8c1},
        // black lies below the shadow point: the line from shadow to panel base, extended back
        {skinGraphite, 0xff000000, true, 0xff111215},
        // white: t ~ 1.14 past the top colour
        {skinGraphite, 0xffffffff, true, 0xfff0f2f5},
        {skinGraphite, 0xffffffff, false, 0xfffafbfc},
        {skinSnowfall, 0xff3a3a3a, true, 0xffcacac8},
        {skinSnowfall, 0xff3a3a3a, false, 0xff3b3b3b},
        {skinMurmur, 0xff131211, false, 0xff111820},
        {skinMurmur, 0xff52514a, true, 0xff5b80b0},
        // a grey with alpha comes back opaque
        {skinGraphite, 0x80808080, true, 0xff969da6},
    };
    for (const auto& c : cases)
        EXPECT_EQ (hex (skinColourFor (c.skin, juce::Colour (c.design), c.onPanel)), hex (juce::Colour (c.expected)))
            << "skin " << c.skin << " design " << std::hex << c.design;
}

TEST (SkinColour, RampExtensionIsClampedToTheByteRange)
{
    // Upper panel ramp from black to white and upper control ramp from white to black: white
    // (t ~ 1.14) lands past both ends and must clamp, not wrap.
    SkinDescriptor skin;
    skin.name = "EXTREMES";
    skin.colours = {0xff000000, 0xff000000, 0xff000000, 0xffffffff, 0xff000000, 0xff000000,
                    0xffffffff, 0xff000000, 0xff000000, 0xffe55c2b, 0xffc8db45};
    const ScopedUserSkin user (skin);
    EXPECT_EQ (hex (skinColourFor (user.id, juce::Colours::white, true)), "ffffffff");
    EXPECT_EQ (hex (skinColourFor (user.id, juce::Colours::white, false)), "ff000000");
    // In range the same ramp is an ordinary blend (lightness 0.69, t ~ 0.51).
    EXPECT_EQ (hex (skinColourFor (user.id, juce::Colour (0xffb0b0b0), true)), "ff828282");
}

TEST (SkinColour, ReferenceAccentsTakeTheSkinsAccents)
{
    for (int skin = skinGraphite; skin < kBuiltInSkinCount; ++skin)
    {
        if (skin == skinNostalgia)
            continue;
        const auto& record = getSkin (skin);
        EXPECT_LE (maxChannelDifference (skinColourFor (skin, juce::Colour (0xffe55c2b), true), record.colour (accent1)), 1) << record.name;
        EXPECT_LE (maxChannelDifference (skinColourFor (skin, juce::Colour (0xffc8db45), false), record.colour (accent2)), 1)
            << record.name;
    }
}

TEST (SkinColour, HueBandsDecideWhichAccentAColourFollows)
{
    const auto& graphite = getSkin (skinGraphite);
    const float hue1 = graphite.colour (accent1).getHue();
    const float hue2 = graphite.colour (accent2).getHue();
    enum Band
    {
        first,
        second,
        none
    };
    const struct
    {
        juce::uint32 design;
        Band band;
    } cases[] = {
        {0xffffa800, first},  // 39.5 degrees
        {0xffffb200, none},   // 41.9: between the bands
        {0xffffc100, second}, // 45.4
        {0xff00ff00, second}, // 120 exactly
        {0xff00ff04, none},   // 120.9
        {0xffff0080, none},   // 329.9
        {0xffff007f, first},  // 330.1
        {0xff3050e0, none},   // blue
        {0x803050e0, none},   // blue with alpha: unchanged, alpha included
        {0xffff0000, first},
    };
    for (const auto& c : cases)
    {
        const auto result = skinColourFor (skinGraphite, juce::Colour (c.design), true);
        if (c.band == none)
            EXPECT_EQ (hex (result), hex (juce::Colour (c.design)));
        else
        {
            EXPECT_NEAR (result.getHue(), c.band == first ? hue1 : hue2, 0.01f) << std::hex << c.design;
            EXPECT_EQ (result.getAlpha(), 0xff);
        }
    }
}

TEST (SkinColour, BlueIsNeverRecolouredUnderAnySkin)
{
    for (int skin = 0; skin < kBuiltInSkinCount; ++skin)
        for (const juce::uint32 blue : {0xff3050e0u, 0xff2a6fd8u, 0xff6040c0u, 0xcc1e90ffu})
            for (const bool onPanel : {true, false})
                EXPECT_EQ (skinColourFor (skin, juce::Colour (blue), onPanel).getARGB(), blue) << getSkin (skin).name;
}

TEST (SkinColour, SkinIdsOutsideTheRegistryStillGiveAColour)
{
    ASSERT_EQ (userSkinCount(), 0);
    QuavHardwareLookAndFeel look;
    const juce::Colour grey (0xff808080);

    look.skinIndex = skinSnowfall;
    const auto snowfall = look.skinColour (grey, true);
    for (const int beyond : {14, 15, 1000, std::numeric_limits<int>::max()})
    {
        look.skinIndex = beyond;
        EXPECT_EQ (look.skinColour (grey, true), snowfall) << beyond;
    }
    look.skinIndex = std::numeric_limits<int>::min();
    EXPECT_EQ (look.skinColour (juce::Colour (0x80123456), true).getARGB(), 0x80123456u); // DARK

    // A user skin is used while registered, and the id falls back once it is gone.
    SkinDescriptor red;
    red.colours.fill (0xffff0000);
    {
        const ScopedUserSkin user (red);
        look.skinIndex = user.id;
        EXPECT_EQ (hex (look.skinColour (grey, true)), "ffff0000");
    }
    EXPECT_EQ (look.skinColour (grey, true), snowfall);
}

TEST (SkinColour, SidePanelLookupFollowsTheSkinInForce)
{
    QuavHardwareLookAndFeel look;
    const auto panel = look.colourLookup (true);
    const auto control = look.colourLookup (false);
    EXPECT_EQ (panel (0xff1a1917).getARGB(), 0xff1a1917u);
    look.skinIndex = skinOriginal;
    EXPECT_EQ (hex (panel (0xff1a1917)), "ffe7e5dc");
    EXPECT_EQ (hex (control (0xff1a1917)), "ff262626");
}
