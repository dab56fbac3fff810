// Guards where the EQ section sits on the EQ and MASTER pages: a control left at the other
// page's place after a page switch, a knob outside its column, the two knob sets apart, and
// a resize that loses the page's layout.
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
using R = juce::Rectangle<int>;

// One control with its bounds on both pages. The control is given as a function of the editor,
// because the table is built without one and each test makes its own.
struct Expected
{
    const char* name;
    std::function<juce::Component&(QUAVAudioProcessorEditor&)> control;
    R onEq, onMaster;
};

// Rectangles are x, y, width, height as getBounds() returns them, so they are relative to the
// control's parent. A control moved on purpose needs both of its places updated here.
std::vector<Expected> sectionPlaces()
{
    using E = QUAVAudioProcessorEditor;
    return {
        { "BAND", [] (E& e) -> juce::Component& { return e.eqLabels[0]; }, { 28, 474, 120, 13 }, { 28, 558, 120, 13 } },
        { "LOW CUT",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[0]; },
          { 28, 490, 72, 21 },
          { 28, 572, 72, 21 } },
        { "LOW",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[1]; },
          { 104, 490, 72, 21 },
          { 104, 572, 72, 21 } },
        { "LOW MID",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[2]; },
          { 180, 490, 72, 21 },
          { 180, 572, 72, 21 } },
        { "HIGH MID",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[3]; },
          { 28, 514, 72, 21 },
          { 28, 596, 72, 21 } },
        { "HIGH",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[4]; },
          { 104, 514, 72, 21 },
          { 104, 596, 72, 21 } },
        { "HIGH CUT",
          [] (E& e) -> juce::Component& { return e.eqBandKeys[5]; },
          { 180, 514, 72, 21 },
          { 180, 596, 72, 21 } },
        { "FREQ", [] (E& e) -> juce::Component& { return e.eqLabels[1]; }, { 280, 474, 90, 13 }, { 262, 558, 70, 13 } },
        { "GAIN", [] (E& e) -> juce::Component& { return e.eqLabels[2]; }, { 380, 474, 90, 13 }, { 330, 558, 70, 13 } },
        { "Q (WIDTH)",
          [] (E& e) -> juce::Component& { return e.eqLabels[3]; },
          { 480, 474, 90, 13 },
          { 398, 558, 70, 13 } },
        { "SHAPE",
          [] (E& e) -> juce::Component& { return e.eqLabels[4]; },
          { 590, 474, 110, 13 },
          { 474, 558, 110, 13 } },
        { "SHAPE key",
          [] (E& e) -> juce::Component& { return e.eqShapeKey; },
          { 590, 496, 110, 26 },
          { 474, 572, 110, 22 } },
        { "FLAT", [] (E& e) -> juce::Component& { return e.eqFlatKey; }, { 1044, 510, 58, 22 }, { 522, 598, 62, 21 } },
        { "EQ ON", [] (E& e) -> juce::Component& { return e.eqOnKey; }, { 994, 510, 44, 22 }, { 474, 598, 44, 21 } },
    };
}

// The column of each of the 18 knobs: FREQ 0, GAIN 1, Q 2.
constexpr int kColumn[18] = { 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0 };
// Each knob is centred under its column's label. FREQ here starts at 280 and is 90 wide, so its
// centre is 325, and the knob's is 297 + 28 = 325. Moving a label means moving the matching knob
// place too.
const R kKnobOnEq[3] = { { 297, 486, 56, 50 }, { 397, 486, 56, 50 }, { 497, 486, 56, 50 } };
// The same centring with the narrower labels of this page: FREQ is 262 + 35 = 297, and the knob is
// 269 + 28 = 297.
const R kKnobOnMaster[3] = { { 269, 570, 56, 50 }, { 337, 570, 56, 50 }, { 405, 570, 56, 50 } };
} // namespace

TEST (EditorEqLayout, EverySectionControlTakesThePlaceOfThePageShown)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Each page twice, so a control that stays behind after a switch is caught.
    for (const int page : { pageEq, pageMaster, pageEq, pageMaster })
    {
        openPage (h, page);
        const bool master = page == pageMaster;
        SCOPED_TRACE (master ? "MASTER page" : "EQ page");
        // The table is walked after each switch, so a control that was placed once and then
        // forgotten shows up under its own name.
        for (const auto& x : sectionPlaces())
            EXPECT_EQ (x.control (e).getBounds(), master ? x.onMaster : x.onEq) << x.name;
        for (int k = 0; k < 18; ++k)
        {
            // Knobs of one column share a single rectangle, and so do the track and master sets.
            // The bounds are therefore checked for hidden knobs as well; which of the stacked
            // knobs may be seen is the next test's subject.
            const auto& place = (master ? kKnobOnMaster : kKnobOnEq)[kColumn[k]];
            EXPECT_EQ (e.eqKnobs[(size_t)k].getBounds(), place) << "track knob " << k;
            EXPECT_EQ (e.masterEqKnobs[(size_t)k].getBounds(), place) << "master knob " << k;
        }
        EXPECT_TRUE (e.eqFlatKey.isShowing());
        EXPECT_TRUE (e.eqOnKey.isShowing());
    }

    // A resize keeps the layout of the page shown.
    e.resized();
    // The loop above ended on the MASTER page, so the resize has to give FLAT its master place.
    // FLAT differs between the pages in position and size, which makes it a good probe.
    EXPECT_EQ (e.eqFlatKey.getBounds(), R (522, 598, 62, 21));
    openPage (h, pageEq);
    // Run once more on the other page, so a resize that lays out one fixed page fails in one of
    // the two checks.
    e.resized();
    EXPECT_EQ (e.eqFlatKey.getBounds(), R (1044, 510, 58, 22));
}

TEST (EditorEqLayout, OnlyTheSelectedBandsKnobsOfTheShownSetAreVisible)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A cut shows just its frequency knob (14 or 16); the other bands show frequency, gain and Q.
    // Knobs 12, 13, 15 and 17 are in no row and must stay hidden for each band: 15 and 17 hold the
    // cut slopes, which the shape key steps.
    const struct
    {
        int band;
        std::vector<int> shown;
    } bands[] = { { 0, { 14 } },       { 1, { 0, 1, 8 } },  { 2, { 2, 3, 9 } },
                  { 3, { 4, 5, 10 } }, { 4, { 6, 7, 11 } }, { 5, { 16 } } };
    for (const int page : { pageEq, pageMaster })
    {
        openPage (h, page);
        for (const auto& b : bands)
        {
            h.click (e.eqBandKeys[(size_t)b.band]);
            for (int k = 0; k < 18; ++k)
            {
                const bool wanted = std::find (b.shown.begin(), b.shown.end(), k) != b.shown.end();
                // The sets swap roles with the page. The other set has to be hidden completely,
                // since its knobs lie at the same places and would cover the shown ones or take
                // their clicks.
                auto& shownSet = page == pageMaster ? e.masterEqKnobs : e.eqKnobs;
                auto& otherSet = page == pageMaster ? e.eqKnobs : e.masterEqKnobs;
                EXPECT_EQ (shownSet[(size_t)k].isVisible(), wanted)
                    << "page " << page << " band " << b.band << " knob " << k;
                EXPECT_FALSE (otherSet[(size_t)k].isVisible()) << "page " << page << " knob " << k;
            }
        }
    }
}
