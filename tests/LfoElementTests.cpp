// Guards the LFO children of TRACK and SCENE_TRACK: a written LFO that reads back
// differently, an older MOD element mapped onto the wrong wave or destination, or an LFO
// lost because its tag differs in letter case would change how old and new projects move.
#include "state/StateElements.h"

#include "processor/ParamTables.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::state;

namespace
{
std::unique_ptr<juce::XmlElement> parse (const char* xml)
{
    return juce::parseXML (juce::String (xml));
}

// Parses one parent element into LFOs that start at their defaults. The parse result is used
// unchecked, and JUCE returns null for malformed XML, so the text must be well formed.
LfoTriple read (const char* xml)
{
    const auto el = parse (xml);
    LfoTriple lfos;
    lfos.fill ({});
    lfos[0].wave = 99; // must be replaced by the default or the element's value
    parseLfoElements (*el, lfos);
    return lfos;
}
} // namespace

// Sends three LFOs that differ from one another through the writer and the parser, then compares
// them whole, so a field that is dropped or swapped between LFOs shows up.
TEST (LfoElements, WrittenLfosReadBackUnchanged)
{
    LfoTriple written;
    for (int l = 0; l < kLfosPerTrack; ++l)
    {
        auto& lfo = written[static_cast<size_t> (l)];
        lfo.wave = 3 + l;
        lfo.trig = l;
        lfo.sync = l != 1;
        lfo.division = 2 + l;
        lfo.rate = 0.37f * static_cast<float> (l + 1);
        lfo.start = 0.25f;
        lfo.fade = -0.5f;
        lfo.follower = l == 2 ? 7 : -1;
        lfo.on = l != 0;
        // The points are multiples of 1/8, from -1 upwards. They fit the four decimals written to
        // the file, so they return exactly.
        for (int i = 0; i < kLfoDesignPoints; ++i)
            lfo.design[static_cast<size_t> (i)] = static_cast<float> (i - 8) / 8.0f;
        // The second destination is unused, with -1 and depth 0. The writer still emits four
        // children, so the slots after it keep their places.
        lfo.param = { tpCutoff, -1, tpPan, tpStart };
        lfo.depth = { 0.5f, 0.0f, -0.125f, 1.0f };
    }

    juce::XmlElement track ("TRACK");
    appendLfoElements (track, written);
    ASSERT_EQ (track.getNumChildElements(), 3);
    const auto* first = track.getChildElement (0);
    EXPECT_EQ (first->getTagName(), "LFO");
    EXPECT_EQ (first->getNumChildElements(), 4);
    EXPECT_EQ (first->getStringAttribute ("design").upToFirstOccurrenceOf (",", false, false), "-1.0000");

    // XML gives attribute order no meaning, but the saved text depends on it, so the order is held
    // fixed here.
    const juce::StringArray order { "index", "wave", "trig", "sync", "division", "rate", "start", "fade", "follower", "on", "design" };
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (first->getAttributeName (i), order[i]);

    LfoTriple back;
    parseLfoElements (track, back);
    EXPECT_EQ (back, written);
}

TEST (LfoElements, MissingLfosKeepTheDefaultAndAMissingDesignIsFlat)
{
    const auto lfos = read ("<TRACK><LFO index=\"1\" wave=\"4\"/></TRACK>");
    // LFO 0 was given wave 99 before parsing, so equality here also shows that the parser resets
    // LFOs that have no element.
    EXPECT_EQ (lfos[0], LfoSettings {});
    EXPECT_EQ (lfos[2], LfoSettings {});
    EXPECT_EQ (lfos[1].wave, 4);
    EXPECT_EQ (lfos[1].design, (std::array<float, kLfoDesignPoints> {}));
    EXPECT_EQ (lfos[1].param, (std::array<int, kLfoDestinations> { -1, -1, -1, -1 }));
}

TEST (LfoElements, TagsIgnoreCaseAndBadIndexesAreSkipped)
{
    // Indexes run from 0 to 2 for LFOs and 0 to 3 for slots. "+2" counts as 2, while a missing
    // index is not taken as 0: otherwise the LFO with wave 2 and the slot with param 7 would land
    // in the first place.
    const auto lfos = read ("<SCENE_TRACK><lfo index=\"+2\" rate=\"3.5\" design=\"0.5,,1\">"
                            "<Slot index=\"3\" param=\"5\" depth=\"0.25\"/><SLOT index=\"4\" param=\"6\"/>"
                            "<SLOT param=\"7\"/></lfo><LFO wave=\"2\"/><LFO index=\"3\" wave=\"2\"/></SCENE_TRACK>");
    EXPECT_EQ (lfos[0], LfoSettings {});
    EXPECT_FLOAT_EQ (lfos[2].rate, 3.5f);
    EXPECT_EQ (lfos[2].design[0], 0.5f);
    // The empty entry between the commas reads as 0 and keeps its place, so the 1 stays the third
    // point.
    EXPECT_EQ (lfos[2].design[1], 0.0f);
    EXPECT_EQ (lfos[2].design[2], 1.0f);
    EXPECT_EQ (lfos[2].param, (std::array<int, kLfoDestinations> { -1, -1, -1, 5 }));
    EXPECT_FLOAT_EQ (lfos[2].depth[3], 0.25f);
}

TEST (LfoElements, OlderModChildrenCountOnlyWhenNoLfoWasAccepted)
{
    // The only LFO child has an index out of range, so the MOD child gives LFO 0.
    auto lfos = read ("<TRACK><LFO index=\"5\" wave=\"3\"/><MOD index=\"0\" shape=\"2\" rate=\"4\"/></TRACK>");
    // Shape 2 maps to wave 3, which the rejected LFO also carries. The rate of 4 is what shows
    // that the values came from the MOD child.
    EXPECT_EQ (lfos[0].wave, 3);
    EXPECT_FLOAT_EQ (lfos[0].rate, 4.0f);

    // Beside an accepted LFO the MOD child is ignored.
    lfos = read ("<TRACK><LFO index=\"0\"/><MOD index=\"0\" shape=\"6\" destination=\"2\" depth=\"0.5\"/></TRACK>");
    // An LFO with nothing but a valid index is enough to be accepted. The MOD child would have
    // given wave 5.
    EXPECT_EQ (lfos[0], LfoSettings {});
}

TEST (LfoElements, OlderShapesAndDestinationsMapThroughTheirTables)
{
    // Shape 6 gives trig 3 whatever retrigger says, while shape 9 follows it. An unknown shape
    // falls back to wave 1, as a missing one does. Depth is scaled by destination: 0.5 becomes 0.2
    // for 2, and 0.8 becomes 0.4 for 12. Without a usable destination, param is -1 and the depth
    // is dropped to 0.
    const struct
    {
        const char* xml;
        int wave, trig, param;
        float depth;
    } cases[] = {
        { "<TRACK><MOD index=\"0\" shape=\"6\" retrigger=\"0\" destination=\"2\" depth=\"0.5\"/></TRACK>", 5, 3, tpReso, 0.2f },
        { "<TRACK><MOD index=\"0\" shape=\"6\" retrigger=\"1\"/></TRACK>", 5, 3, -1, 0.0f },
        { "<TRACK><MOD index=\"0\" shape=\"9\" retrigger=\"1\"/></TRACK>", 8, 1, -1, 0.0f },
        { "<TRACK><MOD index=\"0\" shape=\"9\"/></TRACK>", 8, 0, -1, 0.0f },
        { "<TRACK><MOD index=\"0\" shape=\"-4\"/></TRACK>", 1, 0, -1, 0.0f },
        { "<TRACK><MOD index=\"0\" shape=\"1\" destination=\"12\" depth=\"0.8\"/></TRACK>", 0, 0, tpQuavScan, 0.4f },
        { "<TRACK><MOD index=\"0\" destination=\"3\" depth=\"1\"/></TRACK>", 1, 0, tpVolume, 0.67f },
        { "<TRACK><MOD index=\"0\" destination=\"0\" depth=\"1\"/></TRACK>", 1, 0, -1, 0.0f },
        { "<TRACK><MOD index=\"0\" destination=\"-2\" depth=\"1\"/></TRACK>", 1, 0, -1, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto lfos = read (c.xml);
        EXPECT_EQ (lfos[0].wave, c.wave) << c.xml;
        EXPECT_EQ (lfos[0].trig, c.trig) << c.xml;
        // The older element names a single destination, which goes into the first slot.
        EXPECT_EQ (lfos[0].param[0], c.param) << c.xml;
        EXPECT_FLOAT_EQ (lfos[0].depth[0], c.depth) << c.xml;
        // What the older element never carried stays at the default.
        EXPECT_EQ (lfos[0].start, 0.0f);
        EXPECT_TRUE (lfos[0].on);
    }
}
