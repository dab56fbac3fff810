// Guards the shared parsers against hostile input: truncated and mutated lane blobs, lock
// and lane lists, XY pad lines and LFO elements must never read out of bounds, never hand
// an index outside its range to the caller, and never give settings outside their clamps.
// Run the suite under -DQUAV_SANITIZE=address to catch memory errors these cannot see.
#include "state/StateElements.h"
#include "state/StateEncoding.h"
#include "state/XyPadText.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::state;

namespace
{
constexpr int kRounds = 1500;

// Applies one to six random edits to a copy of text. Each edit draws from rng, so a caller with a
// fixed seed gets the same series of inputs on each run, and adding or removing a draw changes the
// inputs that follow.
juce::String mutate (const juce::String& text, juce::Random& rng)
{
    // Holds the separators, signs and digits that the list formats use, so edits often land on
    // structure. fromUTF8 is needed for the last two bytes to become one non-ASCII character.
    static const auto alphabet = juce::String::fromUTF8 (":;,|=B-+.0123456789eE nx\t\r\n<>\"/\xc3\xa9");
    auto s = text;
    const int edits = 1 + rng.nextInt (6);
    for (int e = 0; e < edits; ++e)
    {
        // An earlier truncation at 0 can empty the string, and nextInt needs a bound above zero.
        const int at = s.isEmpty() ? 0 : rng.nextInt (s.length());
        switch (rng.nextInt (4))
        {
            case 0: s = s.substring (0, at); break; // truncate
            case 1: s = s.replaceSection (at, 1, juce::String::charToString (alphabet[rng.nextInt (alphabet.length())])); break;
            case 2: s = s.substring (0, at) + alphabet.substring (rng.nextInt (alphabet.length())) + s.substring (at); break;
            // Cuts out 0 to 39 characters; jmin stops the cut at the end of the text.
            default: s = s.substring (0, at) + s.substring (juce::jmin (s.length(), at + rng.nextInt (40))); break;
        }
    }
    return s;
}

LaneCells someCells()
{
    LaneCells cells {};
    // Cells run from -8 to 8 and then start over: index 16 gives 8, index 17 gives -8 again.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float> (i % 17) - 8.0f;
    return cells;
}
} // namespace

TEST (StateParserFuzz, LaneAndLockListsOnlyHandOutCheckedEntries)
{
    juce::Random rng (0x5155);
    const auto blob = encodeLaneBlob (someCells());
    const auto lanes = "0:5:" + blob + ";15:62:" + blob + ";";
    const auto globals = "3:13:16:" + blob + ";";
    const auto locks = juce::String ("0:5:0.50000;63:62:-1.00000;7:1:3.00000;");

    for (int round = 0; round < kRounds; ++round)
    {
        LaneCells out {};
        parseLaneBlob (mutate (blob, rng), out);

        // The callback runs only for entries the parser hands over, so a text from which nothing
        // can be read passes.
        parseLaneList (mutate (lanes, rng), [] (int lane, int param, const LaneCells&)
                       {
                           EXPECT_TRUE (lane >= 0 && lane < kNumLanes);
                           EXPECT_TRUE (param >= 0 && param < kNumTrackParams);
                       });
        parseGlobalLaneList (mutate (globals, rng), [] (int lane, int param, int, const LaneCells&)
                             {
                                 EXPECT_TRUE (lane >= 0 && lane < kNumLanes);
                                 EXPECT_TRUE (param >= 0 && param < kNumGlobalParams);
                             });
        int lockEntries = 0;
        parseLockList (mutate (locks, rng), [&] (int, int, float) { ++lockEntries; });
        EXPECT_LE (lockEntries, 64);

        // Step 3 appears twice and 70 is in the list; whatever is handed over must pass validStep.
        parseStepPairs (mutate ("3:5,3:7,70:2,9:1.5", rng), [] (int step, const juce::String&) { EXPECT_TRUE (validStep (step)); });
        parseKeyMap (mutate ("5:12;7:9;2047:1;", rng), [] (int, int) {});
    }
}

TEST (StateParserFuzz, XyPadSettingsStayInsideTheirClamps)
{
    juce::Random rng (0x5859);
    const juce::String track = "1|0|1|0,1,2,3|4,5,62,7|1010|3,4,0.5";
    const juce::String master = "0|1|1|-1,-2,-3,-39|-5,-6,-7,-8|0001|5,0,1";
    juce::StringArray lines;
    for (int i = 0; i < 16; ++i)
        lines.add (track);
    lines.add (master);
    const auto text = lines.joinIntoString ("\n");

    for (int round = 0; round < kRounds; ++round)
    {
        // The joined text is mutated, so line breaks can vanish or appear and move a line to
        // another pad's place.
        const auto mutated = mutate (text, rng);
        for (int pad = 0; pad < kNumXyPads; pad += 4)
        {
            // Picks one pad out of each group of four: pad 4 gives 4 to 7. Pad 16 is used as it
            // is, because the master line stands alone at index 16 after the sixteen track lines.
            const auto s = parseXyPad (mutated, pad == 16 ? 16 : pad + rng.nextInt (4));
            EXPECT_TRUE (s.driveShape >= 0 && s.driveShape <= kXyDriveChoiceMax);
            EXPECT_TRUE (s.driveRate >= 0 && s.driveRate <= kXyDriveChoiceMax);
            // A NaN fails both comparisons, so this also catches a non-finite amount.
            EXPECT_TRUE (s.driveAmount >= 0.1f && s.driveAmount <= 1.0f);
            for (const int id : s.axisTargets)
                EXPECT_TRUE (id >= kXyTargetMin && id <= kXyTargetMax);
            for (const int id : s.cornerTargets)
                EXPECT_TRUE (id >= kXyTargetMin && id <= kXyTargetMax);
        }
    }
}

TEST (StateParserFuzz, MutatedLfoElementsParseWithoutHarm)
{
    juce::Random rng (0x4c46);
    LfoTriple lfos;
    for (auto& l : lfos)
    {
        l.wave = 9;
        l.param = { 5, 6, -1, 62 };
    }
    juce::XmlElement track ("TRACK");
    appendLfoElements (track, lfos);
    // Adds a MOD child that carries nothing but an index, so the parser also meets an element
    // whose other attributes are absent.
    track.createNewChildElement ("MOD")->setAttribute ("index", 1);
    const auto xml = track.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    int parsed = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const auto el = juce::parseXML (mutate (xml, rng));
        if (el == nullptr)
            continue;
        ++parsed;
        LfoTriple out;
        parseLfoElements (*el, out);
    }
    EXPECT_GT (parsed, 0); // the mutations must leave some documents readable
}
