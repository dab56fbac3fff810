// Guards the fixed layout: a child placed outside the panel, a control placed twice or
// never, two controls of the same view on top of each other, a step page that moves its
// keys, and the state-dependent placements (BLEED on the SLICER page, the signal summary
// hidden on MASTER, with a side panel or with the back panel).
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;
using quav::layout::Placement;
using quav::layout::View;
using quav::test::EditorHarness;

namespace
{
const juce::Rectangle<int> kPanel (0, 0, 1400, 900);

bool isOneOf (const juce::String& name, std::initializer_list<const char*> names)
{
    for (auto* n : names)
        if (name == n)
            return true;
    return false;
}

// Overlaps the panel is designed with. Bounds that meet by at most 2 px count as touching:
// captions reach 2 px into the knobs they name, knobs and keys of a row touch their
// neighbours, and none of these draw out to the edge of their bounds.
bool overlapAllowed (const Placement& a, const Placement& b)
{
    const auto common = a.bounds.getIntersection (b.bounds);
    if (common.getWidth() <= 2 || common.getHeight() <= 2)
        return true;

    const auto either = [&] (auto&& test) { return test (a, b) || test (b, a); };
    return either (
        [] (const Placement& x, const Placement& y)
        {
            // The hidden file keys keep their places under the keys that replaced them.
            if (x.view == View::hiddenFileKeys &&
                isOneOf (y.name, {"menuButton", "playButton", "recButton", "bpmSlider", "statusLabel", "titleLabel"}))
                return true;
            if (x.name == "signalLabel" && y.name == "infoPanel")
                return true;
            // The title's box reaches under MENU; its text ends well before.
            if (x.name == "titleLabel" && y.name == "menuButton")
                return true;
            // The FILTER captions' boxes are 104 wide at a 92 pitch; their centred texts do not meet.
            if (x.name.startsWith ("soundCaptions[") && y.name.startsWith ("soundCaptions["))
                return true;
            // The EQ knobs of one column, of both sets, share its place; only the selected
            // band's knob of the set the page edits shows.
            const auto eqKnob = [] (const Placement& k)
            { return k.name.startsWith ("eqKnobs[") || k.name.startsWith ("masterEqKnobs["); };
            if (eqKnob (x) && eqKnob (y))
                return x.bounds == y.bounds;
            // An LFO strip's follower key takes the place of its trigger and SYNC keys.
            return x.name.endsWith (".followKey") && (y.name.endsWith (".trigKey") || y.name.endsWith (".syncButton")) &&
                   x.name.upToFirstOccurrenceOf (".", false, false) == y.name.upToFirstOccurrenceOf (".", false, false);
        });
}

bool checkedTogether (View a, View b)
{
    // The hidden file keys are checked against the header they sit under.
    const auto header = [] (View v) { return v == View::hiddenFileKeys ? View::everyPage : v; };
    return layout::visibleTogether (header (a), header (b)) || (a == View::hiddenFileKeys && b == View::hiddenFileKeys);
}

const Placement* find (const std::vector<Placement>& rows, const juce::String& name)
{
    for (const auto& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}
} // namespace

TEST (EditorLayout, EveryChildOnceInsideThePanelAndNoOverlapWithinAView)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    for (int page = 0; page < kNumEditorPages; ++page)
    {
        SCOPED_TRACE ("page " + juce::String (page));
        e.currentPage = page;
        e.resized();
        const auto rows = e.layoutPlacements();

        std::set<juce::Component*> seen;
        std::set<juce::String> names;
        for (const auto& r : rows)
        {
            EXPECT_TRUE (seen.insert (r.component).second) << r.name << " is placed twice";
            EXPECT_TRUE (names.insert (r.name).second) << r.name << " names two rows";
            EXPECT_TRUE (kPanel.contains (r.bounds)) << r.name << " lies outside the panel: " << r.bounds.toString();
            EXPECT_EQ (r.component->getBounds(), r.bounds) << r.name << " was not placed by resized";
        }
        for (auto* child : e.getChildren())
            EXPECT_TRUE (kPanel.contains (child->getBounds())) << child->getName() << " lies outside the panel";

        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
            {
                const auto &a = rows[i], &b = rows[j];
                if (!checkedTogether (a.view, b.view) || !a.bounds.intersects (b.bounds))
                    continue;
                EXPECT_TRUE (overlapAllowed (a, b))
                    << a.name << " " << a.bounds.toString() << " overlaps " << b.name << " " << b.bounds.toString();
            }
    }
}

TEST (EditorLayout, RightAnchoredRowsResolveToTheirPlacesAtTheFixedSize)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    const auto rows = h.editor().layoutPlacements();
    const std::pair<const char*, juce::Rectangle<int>> expected[] = {
        { "statusLabel", { 572, 4, 804, 17 } },      { "ideaLabel", { 1126, 31, 188, 24 } },
        { "applyButton", { 1318, 33, 58, 20 } },     { "signalLabel", { 1126, 478, 250, 148 } },
        { "keysButton", { 1080, 21, 44, 22 } },      { "mainButton", { 907, 21, 48, 22 } },
        { "randomMixSlider", { 782, 50, 140, 20 } }, { "followButton", { 1300, 225, 78, 20 } },
        { "quantKey", { 982, 422, 62, 18 } },        { "nudgeRightButton", { 1292, 422, 82, 18 } },
        { "trackPads[15]", { 1288, 112, 81, 30 } },  { "soloButtons[0]", { 69, 166, 40, 18 } },
        { "panSliders[1]", { 161, 187, 32, 10 } },   { "stepKeys[15]", { 1288, 345, 80, 36 } },
        { "changeFlash", { 0, 0, 1400, 900 } },      { "masterFxKnobs[1][2]", { 1322, 598, 48, 34 } },
    };
    for (const auto& [name, rect] : expected)
    {
        const auto* row = find (rows, name);
        ASSERT_NE (row, nullptr) << name;
        EXPECT_EQ (row->bounds, rect) << name;
    }
}

TEST (EditorLayout, EveryStepPageUsesTheSameSixteenPlaces)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto firstPage = e.layoutPlacements();
    for (int page = 1; page < 4; ++page)
    {
        e.stepPage = page;
        e.resized();
        const auto rows = e.layoutPlacements();
        for (int i = 0; i < 16; ++i)
        {
            const auto* shown = find (rows, "stepKeys[" + juce::String (16 * page + i) + "]");
            const auto* pageZero = find (firstPage, "stepKeys[" + juce::String (i) + "]");
            ASSERT_NE (shown, nullptr);
            EXPECT_EQ (shown->bounds, pageZero->bounds);
            EXPECT_EQ (find (rows, "stepKeys[" + juce::String (i) + "]"), nullptr) << "keys of another page are not placed";
        }
    }
}

TEST (EditorLayout, BleedMovesUnderTheSlicerPlayKeyAndBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.currentPage = pageSlicer;
    e.resized();
    EXPECT_EQ (e.bleedKey.getBounds(), juce::Rectangle<int> (445, 518, 110, 22));
    e.currentPage = pageSample;
    e.resized();
    EXPECT_EQ (e.bleedKey.getBounds(), juce::Rectangle<int> (28, 516, 62, 27));
}

TEST (EditorLayout, SignalSummaryHidesOnMasterWithASidePanelOrTheBackPanel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto shownAfterLayout = [&e]
    {
        e.resized();
        return e.signalLabel.isVisible();
    };

    EXPECT_TRUE (shownAfterLayout());
    e.currentPage = pageMaster;
    EXPECT_FALSE (shownAfterLayout());
    e.infoPanel.setVisible (true);
    e.resized();
    EXPECT_FALSE (e.infoPanel.isVisible()) << "the INFO box hides on MASTER too";
    e.currentPage = pageFx;
    EXPECT_TRUE (shownAfterLayout());

    e.mixer = std::make_unique<QuavMixer> (p);
    e.addAndMakeVisible (*e.mixer);
    EXPECT_FALSE (shownAfterLayout());
    EXPECT_EQ (e.mixer->getBounds(), juce::Rectangle<int> (18, 416, 1364, 376));
    e.mixer->setVisible (false);
    EXPECT_TRUE (shownAfterLayout());

    e.backPanel = std::make_unique<QuavBackPanel> (p);
    e.backPanelShown = true;
    EXPECT_FALSE (shownAfterLayout());
    EXPECT_EQ (e.backPanel->getBounds(), juce::Rectangle<int> (0, 88, 1400, 812));
    e.backPanelShown = false;
    EXPECT_TRUE (shownAfterLayout());

    // Shown again, it sits in front of the page's controls it covers.
    const auto children = e.getChildren();
    EXPECT_GT (children.indexOf (&e.signalLabel), children.indexOf (&e.titleLabel));
}
