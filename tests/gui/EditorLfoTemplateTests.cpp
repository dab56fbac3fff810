// Guards an LFO strip's TEMPLATES and RANDOM keys on a real panel: a template that keeps
// old start, fade, follow source or drawn shape, that leaves its destinations silent or
// does not say what it switched on, a roll that rolls the wrong LFOs, in the wrong order,
// more than once or as several undo steps, status lines that misreport, and a TEMPLATES key
// that does not name the setup in use.
#include "editor/sound/LfoStripTexts.h"
#include "pages/LfoTemplates.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Zero-based, and not the track a fresh panel selects, so ModPage has to select it before the
// strips show these LFOs.
constexpr int kTrack = 4;
// Two generators built from the same seed give the same stream, so a roll made through the panel
// can be compared with a direct randomiseLfo call.
constexpr juce::int64 kSeed = 0x5eed1234;

// Start, fade, follower and drawn shape hold values that a template must replace with 0, 0, -1 and
// zeros, and the LFO is off, so anything left over from before a choice shows up in a comparison.
LfoSettings busy()
{
    LfoSettings s;
    s.wave = waveDesign;
    s.trig = trigHold;
    s.sync = false;
    s.rate = 7.0f;
    s.start = 0.3f;
    s.fade = 0.5f;
    s.follower = 6;
    s.design.fill (0.4f);
    // Each destination pairs with the depth at the same index. The -1 in the third slot is an
    // unused destination between used ones, and it still carries a depth of 0.3.
    s.param = { tpVolume, tpGrainSize, -1, tpCutoff };
    s.depth = { 0.1f, 0.2f, 0.3f, 0.4f };
    s.on = false;
    return s;
}

struct ModPage
{
    QUAVAudioProcessor p;
    // Declared after the processor it refers to, so it is destroyed first and the editor never
    // outlives its processor.
    std::unique_ptr<EditorHarness> h;

    // The settings go in before the editor is built, so the panel opens on them. The history is
    // armed last, after the track and page are chosen, and the tests then count one entry for each
    // choice they make.
    ModPage()
    {
        for (int l = 0; l < kLfosPerTrack; ++l)
            p.setLfoSettings (kTrack, l, busy());
        h = std::make_unique<EditorHarness> (p);
        h->editor().selectTrack (kTrack);
        h->click (h->editor().pageTab (pageMod));
        h->editor().armHistory();
    }

    QUAVAudioProcessorEditor& e() { return h->editor(); }
    // Reads the processor and not the strip, so the tests check what was stored apart from what
    // the keys show.
    LfoSettings lfo (int i) const { return p.getLfoSettings (kTrack, i); }
    juce::String status() { return e().statusLabel.getText(); }

    bool choose (juce::Component& key, const juce::String& item) { return quav::test::clickKeyAndPick (*h, key, item); }
};

// Returns the texts in menu order, heading included, without going into submenus. Ticked entries
// are reported by item ID, not by position, and are appended, so a caller that reuses the vector
// must clear it first.
std::vector<juce::String> textsOf (const juce::PopupMenu& menu, std::vector<int>* ticked = nullptr)
{
    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        texts.push_back (item.text);
        if (ticked != nullptr && item.isTicked)
            ticked->push_back (item.itemID);
    }
    return texts;
}
} // namespace

// The heading at index 0 and CLEAR THIS LFO at index 14 leave 13 entries between them. The setup
// at index 6 is ticked as ID 7: IDs run one above the index, because a popup menu keeps 0 for
// being dismissed.
TEST (EditorLfoTemplates, MenuListsTheSetupsAndTicksTheOneInUse)
{
    ModPage f;
    f.p.setLfoSettings (kTrack, 1, lfo::lfoFromTemplate (&lfo::factoryLfoTemplates()[6]));
    std::vector<int> ticked;
    const auto texts = textsOf (f.e().lfoTemplatesMenu (1), &ticked);
    ASSERT_EQ (texts.size(), 15u);
    EXPECT_EQ (texts.front(), "LFO 2  |  TEMPLATES");
    EXPECT_EQ (texts[1], "WOBBLE  (cutoff, 1/8)");
    EXPECT_EQ (texts[13], "STEREO SPARKLE  (1/16T)");
    EXPECT_EQ (texts.back(), "CLEAR THIS LFO");
    EXPECT_EQ (ticked, std::vector<int> { 7 });

    // Without this the 7 from the first menu would still be in the vector. LFO 1 still holds
    // busy(), which matches no setup.
    ticked.clear();
    textsOf (f.e().lfoTemplatesMenu (0), &ticked);
    EXPECT_TRUE (ticked.empty());
}

TEST (EditorLfoTemplates, ClearThisLfoLeavesAFreshLfoThatIsOnAsOneUndoStep)
{
    ModPage f;
    ASSERT_TRUE (f.choose (f.e().lfoStrips[2].templatesKey, "CLEAR THIS LFO"));
    EXPECT_EQ (f.lfo (2), LfoSettings());
    EXPECT_EQ (f.lfo (1), busy()) << "another LFO changed";
    EXPECT_EQ (f.status(), "LFO 3  |  CLEARED  |  UNDO TAKES IT BACK");
    // busy() is off, so ON here shows that the strip took over the cleared settings as well as the
    // processor.
    EXPECT_EQ (f.e().lfoStrips[2].lfoOnButton.getButtonText(), "ON");
    EXPECT_EQ (f.e().undoHistory.size(), 1u);
    f.e().undoStep();
    EXPECT_EQ (f.lfo (2), busy());
}

// busy() aims at both cutoff and grain size, and both sections are switched off first. The
// template keeps only cutoff as a reason to switch something on, so a grain section that came on
// would mean the old destinations were consulted.
TEST (EditorLfoTemplates, ATemplateResetsWhatItHasNoFieldForAndSwitchesOnWhatItsDestinationsNeed)
{
    ModPage f;
    f.p.filterOn[kTrack].store (false);
    f.p.grainOn[kTrack].store (false);
    ASSERT_TRUE (f.choose (f.e().lfoStrips[0].templatesKey, "WOBBLE  (cutoff, 1/8)"));
    const auto l = f.lfo (0);
    EXPECT_EQ (juce::String (lfo::matchingTemplateName (l)), "WOBBLE  (cutoff, 1/8)");
    EXPECT_EQ (l.start, 0.0f);
    EXPECT_EQ (l.fade, 0.0f);
    EXPECT_EQ (l.follower, -1);
    EXPECT_EQ (l.design, (std::array<float, kLfoDesignPoints> {}));
    EXPECT_TRUE (l.on);
    EXPECT_TRUE (f.p.filterOn[kTrack].load());
    EXPECT_FALSE (f.p.grainOn[kTrack].load()) << "only what the destinations need";
    EXPECT_EQ (f.status(), "LFO 1  |  WOBBLE  (CUTOFF, 1/8)  |  ADDED FILTER ON  |  UNDO TAKES IT BACK");
    EXPECT_EQ (f.e().undoHistory.size(), 1u);

    // The filter is already on from the first template, so this status has no ADDED part. The
    // second choice adds its own history entry.
    ASSERT_TRUE (f.choose (f.e().lfoStrips[0].templatesKey, "AUTOPAN  (1/2)"));
    EXPECT_EQ (f.status(), "LFO 1  |  AUTOPAN  (1/2)  |  UNDO TAKES IT BACK") << "nothing to add, nothing unheard";
    EXPECT_EQ (f.e().undoHistory.size(), 2u);
}

// Covers a dismissed menu twice: through real clicks on both keys, and by passing the result 0
// straight to the two apply methods.
TEST (EditorLfoTemplates, DismissedMenusChangeNothing)
{
    ModPage f;
    f.e().statusLabel.setText ("BEFORE", juce::dontSendNotification);
    for (auto* key : { &f.e().lfoStrips[0].templatesKey, &f.e().lfoStrips[0].randomKey })
    {
        const auto centre = f.e().getLocalArea (key, key->getLocalBounds()).getCentre();
        f.h->mouseDown (centre);
        f.h->mouseUp (centre);
        // Returns true only if a menu was open, so this also proves that the click opened one. The
        // pump afterwards lets the menu's late result arrive before anything is checked.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        f.h->pump (20);
    }
    juce::Random random (kSeed);
    f.e().applyLfoRandomChoice (0, 0, random);
    f.e().applyLfoTemplateChoice (0, 0);
    EXPECT_EQ (f.lfo (0), busy());
    EXPECT_EQ (f.status(), "BEFORE");
    EXPECT_TRUE (f.e().undoHistory.empty());
}

// A roll is an action and not a state, so nothing is ticked. With the heading at index 0, the rows
// at 4 and 5 are the choices 4 and 5 that later tests pass in directly.
TEST (EditorLfoRandom, MenuOffersFiveRollsAndRollAll)
{
    ModPage f;
    std::vector<int> ticked;
    const auto texts = textsOf (f.e().lfoRandomMenu (2), &ticked);
    const std::vector<juce::String> expected { "LFO 3  |  RANDOM",
                                               "ROLL EVERYTHING  (shape, rate, destinations, depths)",
                                               "NEW SHAPE + RATE  (keep where it goes)",
                                               "NEW DESTINATIONS  (keep shape + rate)",
                                               "NEW DEPTHS ONLY",
                                               "NUDGE  (a little of everything, 30%)",
                                               "ROLL ALL 3 LFOs" };
    EXPECT_EQ (texts, expected);
    EXPECT_TRUE (ticked.empty());
}

// The reference processor rolls LFOs 0, 1 and 2 from one shared stream. Each roll goes on where
// the last one stopped, so another order would hand the LFOs different numbers. The choice is made
// on strip 1, yet all three must change.
TEST (EditorLfoRandom, RollAllRollsTheThreeLfosInOrderAsOneUndoStep)
{
    ModPage f;
    QUAVAudioProcessor reference;
    for (int l = 0; l < kLfosPerTrack; ++l)
        reference.setLfoSettings (kTrack, l, busy());
    // One generator for each side: a shared one would give the panel the numbers that follow the
    // reference's.
    juce::Random expectedStream (kSeed), stream (kSeed);
    const LfoRandomParts all { true, true, true, true };
    for (int l = 0; l < kLfosPerTrack; ++l)
        reference.randomiseLfo (kTrack, l, all, 1.0f, expectedStream);

    f.e().applyLfoRandomChoice (1, lfo::kRollAllId, stream);
    for (int l = 0; l < kLfosPerTrack; ++l)
        EXPECT_EQ (f.lfo (l), reference.getLfoSettings (kTrack, l)) << "LFO " << l + 1;
    // The next numbers agree only if both sides drew equally often, which also catches an extra
    // roll whose result was overwritten.
    EXPECT_EQ (stream.nextInt64(), expectedStream.nextInt64()) << "rolled a different number of times";
    EXPECT_TRUE (f.status().startsWith ("ALL 3 LFOs  |  ROLLED  |  ")) << f.status();
    EXPECT_TRUE (f.status().endsWith ("  |  UNDO TAKES IT BACK"));
    EXPECT_EQ (f.e().undoHistory.size(), 1u);
    EXPECT_EQ (f.e().lfoStrips[0].waveKey.getButtonText(), lfotext::waveName (f.lfo (0).wave));

    f.e().undoStep();
    for (int l = 0; l < kLfosPerTrack; ++l)
        EXPECT_EQ (f.lfo (l), busy()) << "one undo took all three back";
}

// The 30% of the menu text is the amount 0.3 here, with all four parts rolled. The other two LFOs
// must still equal busy().
TEST (EditorLfoRandom, NudgeRollsOnceAtThreeTenths)
{
    ModPage f;
    QUAVAudioProcessor reference;
    reference.setLfoSettings (kTrack, 2, busy());
    juce::Random expectedStream (kSeed), stream (kSeed);
    reference.randomiseLfo (kTrack, 2, { true, true, true, true }, 0.3f, expectedStream);

    f.e().applyLfoRandomChoice (2, 5, stream);
    EXPECT_EQ (f.lfo (2), reference.getLfoSettings (kTrack, 2));
    EXPECT_EQ (stream.nextInt64(), expectedStream.nextInt64());
    EXPECT_EQ (f.lfo (0), busy());
    EXPECT_EQ (f.lfo (1), busy());
    EXPECT_TRUE (f.status().startsWith ("LFO 3  |  NUDGED  |  ")) << f.status();
}

// Rolls only depths, so shape, rate and destinations stay known and the whole status line can be
// compared word for word.
TEST (EditorLfoRandom, StatusNamesShapeRateAndDestinationsAndWhatIsNotHeard)
{
    ModPage f;
    auto s = busy();
    s.param = { -1, -1, -1, -1 };
    f.p.setLfoSettings (kTrack, 0, s);
    juce::Random stream (kSeed);
    f.e().applyLfoRandomChoice (0, 4, stream);
    EXPECT_EQ (f.status(), "LFO 1  |  NEW DEPTHS  |  DESIGN 7.00 Hz  |  UNDO TAKES IT BACK")
        << "no destinations: no arrow part";

    // With sync on, the status names the division, 1 BAR, where the first case showed 7.00 Hz.
    // Empty slots are left out of the list, and only F.ATTACK is reported unheard, since PAN does
    // not depend on the filter.
    s.param = { -1, tpFilterAttack, -1, tpPan };
    s.sync = true;
    s.division = 9;
    f.p.setLfoSettings (kTrack, 1, s);
    f.p.filterOn[kTrack].store (false);
    f.e().applyLfoRandomChoice (1, 4, stream);
    EXPECT_EQ (f.lfo (1).param, s.param) << "NEW DEPTHS keeps the destinations";
    EXPECT_EQ (f.status(), "LFO 2  |  NEW DEPTHS  |  DESIGN 1 BAR  ->  F.ATTACK, PAN  |  FILTER OFF: F.ATTACK is not "
                           "heard yet  |  UNDO TAKES IT BACK");
}

// The settings are written straight to the processor, past the menu, so the key can learn of them
// only from the panel's own ticks.
TEST (EditorLfoTemplates, EveryEighthTickTheTemplatesKeyNamesTheSetupInUse)
{
    ModPage f;
    auto& key = f.e().lfoStrips[1].templatesKey;
    f.h->tick (8);
    EXPECT_EQ (key.getButtonText(), "TEMPLATES");

    auto vibrato = lfo::lfoFromTemplate (&lfo::factoryLfoTemplates()[3]);
    f.p.setLfoSettings (kTrack, 1, vibrato);
    f.h->tick (8);
    EXPECT_EQ (key.getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93 ")) + "VIBRATO");
    EXPECT_EQ (f.e().lfoStrips[0].templatesKey.getButtonText(), "TEMPLATES");

    // Changing the rate alone is enough to lose the name, so the key goes by the current values
    // and not by the last template chosen.
    vibrato.rate = 5.52f;
    f.p.setLfoSettings (kTrack, 1, vibrato);
    f.h->tick (8);
    EXPECT_EQ (key.getButtonText(), "TEMPLATES");
}
