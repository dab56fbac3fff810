// Guards the idea card's actions on the processor: an action that writes the wrong field or
// the wrong steps, a result text that names another step or length than the one changed, a
// one-click undo that is missing, puts back the wrong value or touches another track, and
// lengths that leave the 1..64 a track can hold.
#include "random/IdeaActions.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "random/IdeaTable.h"
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;
using namespace quav::ideas;

namespace
{
// A track other than 0 makes a forgotten track offset show: a write to the bare step index would
// land on track 0 and the checks below would fail.
constexpr int kTrack = 2;
// The tests hand this seed to the action and replay it in their expectations, so both sides draw
// the same numbers.
constexpr juce::int64 kSeed = 4242;
// Zero-based steps, picked so that each rule has something to keep and something to drop: 0 and 4
// lie on a beat, 6, 10 and 14 halfway between beats, 13 and 14 in the last quarter, and 3 and 13
// have odd indexes.
const std::vector<int> kOnSteps { 0, 3, 4, 6, 10, 13, 14 }; // of a 16-step track

// The per-step arrays are flat, with kNumSteps entries for each track, so step s of this track
// lies behind those of tracks 0 and 1.
size_t at (int s)
{
    return (size_t)(kTrack * kNumSteps + s);
}

void prepare (QUAVAudioProcessor& p)
{
    p.sequenceLength[(size_t)kTrack].store (16);
    for (int s = 0; s < kNumSteps; ++s)
    {
        // Steps past the length of 16 are reset as well, so no hit or setting beyond it can mix
        // into a result.
        p.pattern[at (s)].store (false);
        p.accents[at (s)].store (false);
        p.probabilities[at (s)].store (1.0f);
        p.microtiming[at (s)].store (0.0f);
        p.ratchets[at (s)].store (1);
    }
    for (int s : kOnSteps)
        p.pattern[at (s)].store (true);
    // The expected values in actionRows follow from these. Pitch 5 less 12 semitones gives -7.
    // Fine 97 plus 7 would be 104 and stops at 100, and the high EQ gain of 10 plus 4 would be 14
    // and stops at 12. Changing a value here means working out its row again.
    p.setTrackParam (kTrack, tpPitch, 5.0f);
    p.setTrackParam (kTrack, tpFine, 97.0f);
    p.setTrackParam (kTrack, tpCutoff, 1000.0f);
    p.setTrackParam (kTrack, tpReso, 5.5f);
    p.setTrackParam (kTrack, tpEqHighGain, 10.0f);
    p.setTrackParam (kTrack, tpVolume, 1.0f);
    p.setTrackParam (kTrack, tpSendSpace, 0.01f);
}

// One step of the on-steps list, as the action's own generator would choose it.
int chosen (const std::vector<int>& from)
{
    // A fresh generator with the action's seed repeats the action's first draw. This holds only
    // while the action draws nothing earlier and lists its candidates in the same ascending order.
    // The list must not be empty, because nextInt needs a range above zero.
    juce::Random r (kSeed);
    return from[(size_t)r.nextInt ((int)from.size())];
}

std::vector<int> onSteps (const QUAVAudioProcessor& p)
{
    std::vector<int> on;
    for (int s = 0; s < 16; ++s)
        if (p.pattern[at (s)].load())
            on.push_back (s);
    return on;
}

// Both members are functions, so nothing is worked out until the row's turn comes, and the text of
// a random action can replay the seed.
struct Row
{
    int action;
    std::function<juce::String()> text;
    // What must stand on the track after the action.
    std::function<void (const QUAVAudioProcessor&)> check;
};

juce::String txt (const char* s)
{
    return s;
}

// Every row assumes the state left by prepare and a generator started from kSeed.
std::vector<Row> actionRows()
{
    using P = const QUAVAudioProcessor;
    // Gives a reader for one parameter row. The checks outlive this function inside the returned
    // vector, so they must capture it by copy, as [=] does; a reference would dangle.
    const auto row = [] (int r) { return [r] (P& p) { return p.getTrackParam (kTrack, r); }; };
    return {
        { 1, [] { return txt ("MUTED"); }, [] (P& p) { EXPECT_TRUE (p.mute[kTrack].load()); } },
        { 2, [] { return txt ("REVERSED"); }, [] (P& p) { EXPECT_TRUE (p.reverse[kTrack].load()); } },
        { 3, [] { return txt ("DOWN AN OCTAVE"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpPitch) (p), -7.0f); } },
        { 4, [] { return txt ("+7 CENTS"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpFine) (p), 100.0f); } },
        { 5, [] { return txt ("LOOPING"); }, [] (P& p) { EXPECT_TRUE (p.loop[kTrack].load()); } },
        { 6, [] { return txt ("GRAIN WANDERING"); },
          [=] (P& p)
          {
              EXPECT_TRUE (p.grainOn[kTrack].load());
              EXPECT_FLOAT_EQ (row (tpGrainMix) (p), 0.5f);
              EXPECT_FLOAT_EQ (row (tpGrainSpray) (p), 0.6f);
          } },
        { 7, [] { return txt ("SPACE SEND 50%"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpSendSpace) (p), 0.5f); } },
        { 8, [] { return txt ("ECHO SEND 40%"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpSendEcho) (p), 0.4f); } },
        { 9, [] { return txt ("SPACE FROZEN"); },
          [=] (P& p)
          {
              EXPECT_TRUE (p.spaceFreeze.load());
              EXPECT_FLOAT_EQ (row (tpSendSpace) (p), 0.5f);
          } },
        { 10, [] { return "STEP " + juce::String (chosen (kOnSteps) + 1) + " SILENT"; },
          [] (P& p) { EXPECT_FALSE (p.pattern[at (chosen (kOnSteps))].load()); } },
        { 11, [] { return "STEP " + juce::String (chosen (kOnSteps) + 1) + " LATE"; },
          [] (P& p) { EXPECT_FLOAT_EQ (p.microtiming[at (chosen (kOnSteps))].load(), 0.1f); } },
        { 12, [] { return txt ("LAST QUARTER 50%"); },
          [] (P& p)
          {
              // The last quarter of 16 steps starts at index 12, so of the hits only 13 and 14
              // drop to 0.5 and the rest keep the 1.0 from prepare.
              for (int s : kOnSteps)
                  EXPECT_FLOAT_EQ (p.probabilities[at (s)].load(), s >= 12 ? 0.5f : 1.0f) << s;
          } },
        { 13, [] { return txt ("OFFBEATS ACCENTED"); },
          [] (P& p)
          {
              // The offbeats are indexes 2, 6, 10 and 14. Step 2 is off in this pattern and must
              // stay without an accent.
              for (int s = 0; s < 16; ++s)
                  EXPECT_EQ (p.accents[at (s)].load(), s == 6 || s == 10 || s == 14) << s;
          } },
        { 14, [] { return txt ("STUTTER IN FX1"); },
          [=] (P& p)
          {
              // Each track has two neighbouring insert slots, so track 2 owns indexes 4 and 5, and
              // FX1 is the first of them.
              EXPECT_EQ (p.insert[kTrack * 2].load(), 8);
              EXPECT_FLOAT_EQ (row (tpFx1A) (p), 0.5f);
              EXPECT_FLOAT_EQ (row (tpFx1B) (p), 0.3f);
              EXPECT_FLOAT_EQ (row (tpFx1Mix) (p), 1.0f);
          } },
        { 15, [] { return txt ("TAPE STOP IN FX1"); }, [] (P& p) { EXPECT_EQ (p.insert[kTrack * 2].load(), 10); } },
        { 16, [] { return txt ("PANNED HARD"); },
          [=] (P& p)
          {
              juce::Random r (kSeed);
              EXPECT_FLOAT_EQ (row (tpPan) (p), r.nextBool() ? -1.0f : 1.0f);
          } },
        { 17, [] { return txt ("SHORTER"); },
          [=] (P& p)
          {
              EXPECT_FLOAT_EQ (row (tpAmpDecay) (p), 0.12f);
              EXPECT_FLOAT_EQ (row (tpAmpSustain) (p), 0.0f);
          } },
        { 18,
          []
          {
              // Replays the action's draws: one float for each hit after the first, which is
              // spared and uses no draw. A value below 0.34 takes the hit away. If none of the six
              // draws does, one hit still goes, hence the minimum of 1.
              juce::Random r (kSeed);
              int c = 0;
              for (size_t k = 1; k < kOnSteps.size(); ++k)
                  c += r.nextFloat() < 0.34f ? 1 : 0;
              c = std::max (c, 1);
              return juce::String (c) + (c == 1 ? " STEP" : " STEPS") + " TAKEN AWAY";
          },
          [] (P& p)
          {
              EXPECT_TRUE (p.pattern[at (0)].load()) << "the first hit stays";
              EXPECT_LT (onSteps (p).size(), kOnSteps.size());
          } },
        { 19, [] { return txt ("EVERY OTHER HIT GONE"); },
          [] (P& p) {
              // Counted by place in the list of hits, not by step number: the second, fourth and
              // sixth hits (3, 6 and 13) go.
              EXPECT_EQ (onSteps (p), (std::vector<int> { 0, 4, 10, 14 }));
          } },
        { 20, [] { return txt ("ODD STEPS ONLY"); },
          [] (P& p) {
              // Odd as the user counts, from 1, so the even indexes stay and only 3 and 13 go.
              EXPECT_EQ (onSteps (p), (std::vector<int> { 0, 4, 6, 10, 14 }));
          } },
        { 21, [] { return txt ("STEPS 1, 5, 9, 13 ..."); },
          [] (P& p) {
              // This action writes a new pattern instead of thinning the old one: 8 was off before
              // and 12 too, and both are now on.
              EXPECT_EQ (onSteps (p), (std::vector<int> { 0, 4, 8, 12 }));
          } },
        { 22, [] { return txt ("SWING LEANS"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpSwing) (p), 0.35f); } },
        { 23, [] { return txt ("DARKER"); },
          [=] (P& p)
          {
              EXPECT_FLOAT_EQ (row (tpCutoff) (p), 300.0f);
              EXPECT_TRUE (p.filterOn[kTrack].load());
          } },
        { 24, [] { return txt ("RESONANCE UP"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpReso) (p), 6.0f); } },
        { 25, [] { return txt ("DRIVE 60%"); }, [=] (P& p) { EXPECT_FLOAT_EQ (row (tpDrive) (p), 0.6f); } },
        { 26, [] { return txt ("THE PATTERN MOVED ONE STEP LATER"); },
          [] (P& p) {
              // Every hit moves up by one, and since the last is 14, none has to wrap round the
              // end.
              EXPECT_EQ (onSteps (p), (std::vector<int> { 1, 4, 5, 7, 11, 14, 15 }));
          } },
        { 27, [] { return txt ("LENGTH 12"); }, [] (P& p) { EXPECT_EQ (p.sequenceLength[kTrack].load(), 12); } },
        { 28, [] { return txt ("LENGTH 15 (ODD)"); }, [] (P& p) { EXPECT_EQ (p.sequenceLength[kTrack].load(), 15); } },
        { 29, [] { return txt ("RINGS OUT (RELEASE 1.5 s, BLEED)"); },
          [=] (P& p)
          {
              EXPECT_FLOAT_EQ (row (tpAmpRelease) (p), 1.5f);
              EXPECT_TRUE (p.bleed[kTrack].load());
          } },
        { 30, [] { return "STEP " + juce::String (chosen (kOnSteps) + 1) + " x3"; },
          [] (P& p) { EXPECT_EQ (p.ratchets[at (chosen (kOnSteps))].load(), 3); } },
        { 31, [] { return "STEP " + juce::String (chosen (kOnSteps) + 1) + " x4"; },
          [] (P& p) { EXPECT_EQ (p.ratchets[at (chosen (kOnSteps))].load(), 4); } },
        { 32, [] { return txt ("THE STEPS SLIP"); },
          [] (P& p)
          {
              // One draw for each hit in ascending order, giving offsets from -0.07 up to just
              // under 0.07. A draw spent on a silent step would shift all the later values.
              juce::Random r (kSeed);
              for (int s : kOnSteps)
                  EXPECT_FLOAT_EQ (p.microtiming[at (s)].load(), (r.nextFloat() - 0.5f) * 0.14f) << s;
          } },
        { 33, [] { return txt ("HIGHS +4 dB, LEVEL -2 dB"); },
          [=] (P& p)
          {
              EXPECT_FLOAT_EQ (row (tpEqHighGain) (p), 12.0f);
              EXPECT_FLOAT_EQ (row (tpVolume) (p), 0.8f);
          } },
        { 34, [] { return txt ("LFO 1 SLOWED"); },
          [] (P& p)
          {
              // prepare does not touch the LFO, so the check follows whichever mode it is in: a
              // synced LFO is slowed through its division, a free one through its rate.
              const auto lfo = p.getLfoSettings (kTrack, 0);
              if (lfo.sync)
                  EXPECT_EQ (lfo.division, 13);
              else
                  EXPECT_FLOAT_EQ (lfo.rate, 0.2f);
          } },
        { 35,
          []
          {
              // Candidates: the step after each hit, when it is off and inside the length.
              return "GHOST ON STEP " + juce::String (chosen ({ 1, 5, 7, 11, 15 }) + 1) + " (50%)";
          },
          [] (P& p)
          {
              // Hits 0, 4, 6, 10 and 14 are followed by a silent step. Hits 3 and 13 are followed
              // by 4 and 14, which already play, so they offer no place.
              const int s = chosen ({ 1, 5, 7, 11, 15 });
              EXPECT_TRUE (p.pattern[at (s)].load());
              EXPECT_FLOAT_EQ (p.probabilities[at (s)].load(), 0.5f);
          } },
        { 36, [] { return txt ("STEP 1 ACCENTED"); }, [] (P& p) { EXPECT_TRUE (p.accents[at (0)].load()); } },
    };
}
} // namespace

TEST (IdeaActions, EveryActionWritesItsFieldsSaysSoAndKnowsItsUndo)
{
    const auto rows = actionRows();
    ASSERT_EQ (rows.size(), (size_t)kActionCount);
    for (const auto& row : rows)
    {
        // The checks run inside lambdas shared by no loop variable, so without this trace a
        // failure would not tell which action it belongs to.
        SCOPED_TRACE ("action " + std::to_string (row.action));
        // A new processor for each row keeps one action's changes out of the next row's
        // comparison.
        QUAVAudioProcessor p;
        prepare (p);
        const auto before = quav::test::blobOf (p);
        juce::Random random (kSeed);
        auto result = runAction (p, kTrack, row.action, random);
        EXPECT_EQ (result.text, row.text());
        row.check (p);
        // Actions up to 17 return their own undo; from 18 on the caller has to take a snapshot
        // before running them.
        EXPECT_EQ (takesSnapshotUndo (row.action), row.action >= 18);
        if (takesSnapshotUndo (row.action))
        {
            EXPECT_FALSE ((bool)result.undo) << "the whole state is the caller's to keep";
            continue;
        }
        // Stops here when the undo is empty, because calling an empty std::function throws.
        ASSERT_TRUE ((bool)result.undo);
        // Without this, an action that did nothing would pass the undo check below.
        EXPECT_NE (quav::test::blobOf (p), before) << "the action changed something";
        result.undo (p);
        // Comparing the whole saved state also catches an undo that disturbs another track or
        // field.
        EXPECT_EQ (quav::test::blobOf (p), before) << "the undo puts back exactly what changed";
    }
}

TEST (IdeaActions, ActionsThatFindNothingSaySoAndOnlyTwoGiveNoUndo)
{
    struct Case
    {
        int action;
        const char* text;
        bool undo;
    };
    // Actions 12 and 13 return an undo even when no step matched, while 10 and 11 return none.
    // From 18 on the undo is the caller's, so it is empty here too.
    const Case cases[] = {
        { 10, "NOTHING TO SILENCE", false },  { 11, "NO STEP TO NUDGE", false },   { 12, "NO FILL STEPS", true },
        { 13, "NO OFFBEATS PLAYING", true },  { 18, "0 STEPS TAKEN AWAY", false }, { 30, "NO STEP TO REPEAT", false },
        { 35, "NO ROOM FOR A GHOST", false }, { 20, "EVERY ODD STEP ON", false },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        prepare (p);
        for (int s = 0; s < kNumSteps; ++s)
            p.pattern[at (s)].store (false);
        juce::Random random (kSeed);
        const auto result = runAction (p, kTrack, c.action, random);
        EXPECT_EQ (result.text, c.text) << c.action;
        EXPECT_EQ ((bool)result.undo, c.undo) << c.action;
    }
}

TEST (IdeaActions, LengthRulesStayWithinTheTrack)
{
    struct Case
    {
        int action, length, expected;
        const char* text;
    };
    // Action 27 takes four steps off but stops at 2: 9 gives 5, 3 gives 2. Action 28 turns an even
    // length into the odd one below and moves an odd one up by two, never under 3: 16 gives 15, 15
    // gives 17, 2 gives 3.
    const Case cases[] = {
        { 27, 1, 2, "LENGTH 2" },
        { 27, 2, 2, "LENGTH 2" },
        { 27, 3, 2, "LENGTH 2" },
        { 27, 9, 5, "LENGTH 5" },
        { 27, 64, 60, "LENGTH 60" },
        { 28, 1, 3, "LENGTH 3 (ODD)" },
        { 28, 2, 3, "LENGTH 3 (ODD)" },
        { 28, 4, 3, "LENGTH 3 (ODD)" },
        { 28, 16, 15, "LENGTH 15 (ODD)" },
        { 28, 15, 17, "LENGTH 17 (ODD)" },
        { 28, 64, 63, "LENGTH 63 (ODD)" },
        // 63 + 2 does not fit: the next odd length below it is set, and named.
        { 28, 63, 61, "LENGTH 61 (ODD)" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        p.sequenceLength[(size_t)kTrack].store (c.length);
        juce::Random random (kSeed);
        EXPECT_EQ (runAction (p, kTrack, c.action, random).text, c.text) << c.action << " on " << c.length;
        EXPECT_EQ (p.sequenceLength[(size_t)kTrack].load(), c.expected) << c.action << " on " << c.length;
    }
}

TEST (IdeaActions, TheSecondInsertSlotIsTakenWhenTheFirstIsBusy)
{
    QUAVAudioProcessor p;
    // Any value but 0 marks the slot as taken, so the action must leave it alone and use the next
    // one.
    p.insert[(size_t)(kTrack * 2)].store (3);
    juce::Random random (kSeed);
    auto result = runAction (p, kTrack, 14, random);
    EXPECT_EQ (result.text, "STUTTER IN FX2");
    EXPECT_EQ (p.insert[(size_t)(kTrack * 2)].load(), 3);
    EXPECT_EQ (p.insert[(size_t)(kTrack * 2 + 1)].load(), 8);
    result.undo (p);
    EXPECT_EQ (p.insert[(size_t)(kTrack * 2 + 1)].load(), 0);
}

TEST (IdeaActions, TurningTheFilterOnAsksTheRenderToClearIt)
{
    QUAVAudioProcessor p;
    p.filterOn[kTrack].store (false);
    p.trackFilterClearRequest[kTrack].store (false);
    ensureFilterOn (p, kTrack);
    EXPECT_TRUE (p.filterOn[kTrack].load());
    EXPECT_TRUE (p.trackFilterClearRequest[kTrack].load());
    // Reset by hand, so that a request seen after the second call could only come from that call.
    p.trackFilterClearRequest[kTrack].store (false);
    ensureFilterOn (p, kTrack);
    EXPECT_FALSE (p.trackFilterClearRequest[kTrack].load()) << "a running filter keeps its memories";
}

TEST (IdeaTable, CardsCarryThirtySixActionsOnFiftyOneCards)
{
    std::set<int> actions;
    int cards = 0;
    for (const auto& idea : ideaTable)
    {
        const juce::String text (idea.text);
        EXPECT_TRUE (text.endsWithChar ('.') || text.endsWithChar ('?')) << idea.text;
        EXPECT_EQ (text, text.toUpperCase());
        // Action 0 marks a card that only carries text.
        if (idea.action != 0)
        {
            actions.insert (idea.action);
            ++cards;
        }
    }
    EXPECT_EQ (cards, 51);
    // Together with the lowest being 1 and the highest 36, 36 different numbers mean that no
    // action in between lacks a card.
    EXPECT_EQ (actions.size(), 36u);
    EXPECT_EQ (*actions.begin(), 1);
    EXPECT_EQ (*actions.rbegin(), 36);
    EXPECT_STREQ (ideaTable[0].text, "LEAVE A GAP.");
}
