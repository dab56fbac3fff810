// Guards what the track pad menu's paste and swap write into the state: a paste that
// brings the wrong side's pattern keys or sound, loses child elements or the track's place
// in the state, or keeps the copied track's index; a swap that misses a TRACK or touches
// a third one.
#include "editor/tracks/TrackClipboard.h"

#include <gtest/gtest.h>

namespace
{
using namespace quav::trackclip;

// Every value is derived from the track's index, so a single read tells which track it came from:
// track 2 has cutoff 300, pattern "2222" and an LFO child whose owner is 2. Keep the values
// distinct when adding attributes, or a mix-up between tracks would pass unseen.
std::unique_ptr<juce::XmlElement> makeState()
{
    auto state = std::make_unique<juce::XmlElement> ("QUAV");
    for (int t = 0; t < 4; ++t)
    {
        auto* track = state->createNewChildElement ("TRACK");
        track->setAttribute ("index", t);
        track->setAttribute ("cutoff", 100 * (t + 1)); // sound
        track->setAttribute ("sample", "/s/" + juce::String (t) + ".wav");
        track->setAttribute ("pattern", juce::String::repeatedString (juce::String (t), 4)); // sequence
        track->setAttribute ("swing", t);
        track->createNewChildElement ("LFO")->setAttribute ("owner", t);
    }
    return state;
}

TEST (TrackClipboard, PasteKindsTakeSoundAndPatternFromTheRightSide)
{
    const struct
    {
        Paste kind;
        // Both are track indices: 1 means the value must come from the clipboard, 3 that the
        // target must keep its own. For `soundOnly`, cutoff 200 therefore goes with pattern
        // "3333".
        int soundFrom, patternFrom;
    } cases[] = {
        { Paste::wholeTrack, 1, 1 },
        { Paste::soundOnly, 1, 3 },
        { Paste::patternOnly, 3, 1 },
    };
    for (const auto& c : cases)
    {
        auto state = makeState();
        // The copy constructor clones the element with its children, so the clipboard holds no
        // link to the state that is changed below.
        const juce::XmlElement clipboard (*findTrack (*state, 1));
        auto* target = findTrack (*state, 3);
        ASSERT_NE (target, nullptr);
        // The new element is built from the target before the replacement happens. Afterwards
        // `target` is no longer used, and the track is looked up in the state again.
        ASSERT_TRUE (replaceTrack (*state, *target, pastedTrack (c.kind, clipboard, *target, 3)));

        ASSERT_EQ (state->getNumChildElements(), 4);
        auto* pasted = state->getChildElement (3);
        ASSERT_EQ (pasted, findTrack (*state, 3)) << "the pasted track keeps its place";
        EXPECT_EQ (pasted->getIntAttribute ("index"), 3);
        EXPECT_EQ (pasted->getIntAttribute ("cutoff"), 100 * (c.soundFrom + 1)) << (int)c.kind;
        EXPECT_EQ (pasted->getStringAttribute ("sample"), "/s/" + juce::String (c.soundFrom) + ".wav");
        EXPECT_EQ (pasted->getStringAttribute ("pattern"),
                   juce::String::repeatedString (juce::String (c.patternFrom), 4));
        EXPECT_EQ (pasted->getIntAttribute ("swing"), c.patternFrom);
        ASSERT_NE (pasted->getChildByName ("LFO"), nullptr);
        EXPECT_EQ (pasted->getChildByName ("LFO")->getIntAttribute ("owner"), c.soundFrom)
            << "children come with the sound";
        EXPECT_EQ (findTrack (*state, 1)->getIntAttribute ("cutoff"), 200) << "the source stays as it was";
    }
}

TEST (TrackClipboard, SwapExchangesIndicesOfTwoTracksOnly)
{
    auto state = makeState();
    // The tracks are told apart by their cutoff: the one that began as index 0 with cutoff 100
    // must now be found under index 2, and the one with 300 under index 0.
    swapTracks (*state, 0, 2);
    EXPECT_EQ (findTrack (*state, 2)->getIntAttribute ("cutoff"), 100);
    EXPECT_EQ (findTrack (*state, 0)->getIntAttribute ("cutoff"), 300);
    EXPECT_EQ (findTrack (*state, 1)->getIntAttribute ("cutoff"), 200);
    EXPECT_EQ (findTrack (*state, 3)->getIntAttribute ("cutoff"), 400);
    // An index that no track carries gives null, not the nearest track.
    EXPECT_EQ (findTrack (*state, 7), nullptr);
}

TEST (TrackClipboard, ReplaceRefusesAnElementOutsideTheState)
{
    auto state = makeState();
    // This element has the right tag but is not a child of the state, so the refusal has to rest
    // on which element it is and not on its name. The count of 4 shows that the replacement was
    // not appended instead.
    juce::XmlElement stranger ("TRACK");
    EXPECT_FALSE (replaceTrack (*state, stranger, std::make_unique<juce::XmlElement> ("TRACK")));
    EXPECT_EQ (state->getNumChildElements(), 4);
}
} // namespace
