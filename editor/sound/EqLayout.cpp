#include "editor/shell/EditorLayoutRows.h"
#include "editor/PluginEditor.h"

// Where the EQ controls sit: above the graph on the EQ page, and lower, with narrower
// columns, left of the smaller graph on the MASTER page. The layout follows the page shown,
// for every control of the section: the band keys, the captions, FLAT, the EQ switch, the
// shape / slope key and both knob sets. All knobs of one column share its place (knob i of
// the track set and of the master set alike); only the selected band's knob of the shown set
// is visible there.
namespace quav::layout
{
namespace
{
struct EqColumns
{
    juce::Rectangle<int> captions[5]; // BAND, FREQ, GAIN, Q (WIDTH), SHAPE
    juce::Rectangle<int> knobs[3];    // FREQ, GAIN, Q
    juce::Rectangle<int> shapeKey, flatKey, onKey;
    juce::Rectangle<int> bandKeys[6]; // LOW CUT, LOW, LOW MID, HIGH MID, HIGH, HIGH CUT
};

constexpr int kBandKeyWidth = 72, kBandKeyHeight = 21, kKnobWidth = 56, kKnobHeight = 50;

const EqColumns kEqPage {
    { { 28, 474, 120, 13 }, { 280, 474, 90, 13 }, { 380, 474, 90, 13 }, { 480, 474, 90, 13 }, { 590, 474, 110, 13 } },
    { { 297, 486, kKnobWidth, kKnobHeight },
      { 397, 486, kKnobWidth, kKnobHeight },
      { 497, 486, kKnobWidth, kKnobHeight } },
    { 590, 496, 110, 26 },
    { 1044, 510, 58, 22 },
    { 994, 510, 44, 22 },
    { { 28, 490, kBandKeyWidth, kBandKeyHeight },
      { 104, 490, kBandKeyWidth, kBandKeyHeight },
      { 180, 490, kBandKeyWidth, kBandKeyHeight },
      { 28, 514, kBandKeyWidth, kBandKeyHeight },
      { 104, 514, kBandKeyWidth, kBandKeyHeight },
      { 180, 514, kBandKeyWidth, kBandKeyHeight } },
};

const EqColumns kMasterPage {
    { { 28, 558, 120, 13 }, { 262, 558, 70, 13 }, { 330, 558, 70, 13 }, { 398, 558, 70, 13 }, { 474, 558, 110, 13 } },
    { { 269, 570, kKnobWidth, kKnobHeight },
      { 337, 570, kKnobWidth, kKnobHeight },
      { 405, 570, kKnobWidth, kKnobHeight } },
    { 474, 572, 110, 22 },
    { 522, 598, 62, 21 },
    { 474, 598, 44, 21 },
    { { 28, 572, kBandKeyWidth, kBandKeyHeight },
      { 104, 572, kBandKeyWidth, kBandKeyHeight },
      { 180, 572, kBandKeyWidth, kBandKeyHeight },
      { 28, 596, kBandKeyWidth, kBandKeyHeight },
      { 104, 596, kBandKeyWidth, kBandKeyHeight },
      { 180, 596, kBandKeyWidth, kBandKeyHeight } },
};

// The column of knob i: Q for the four Q knobs, GAIN for the odd knobs below 8, FREQ for
// the rest (the frequencies and the shape, slope and cut knobs).
int columnOf (int knob) noexcept
{
    if (knob >= 8 && knob <= 11)
        return 2;
    if (knob < 8 && knob % 2 == 1)
        return 1;
    return 0;
}
} // namespace

void addEqPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const bool master = e.currentPage == pageMaster;
    const auto& c = master ? kMasterPage : kEqPage;
    const View view = master ? View::master : View::eq;
    t.addEach ("eqLabels", e.eqLabels, view, [&c] (int i) { return c.captions[i]; });
    t.addEach ("eqBandKeys", e.eqBandKeys, view, [&c] (int b) { return c.bandKeys[b]; });
    t.add ("eqFlatKey", e.eqFlatKey, c.flatKey, view);
    t.add ("eqOnKey", e.eqOnKey, c.onKey, view);
    t.add ("eqShapeKey", e.eqShapeKey, c.shapeKey, view);
    const auto knobPlace = [&c] (int k) { return c.knobs[columnOf (k)]; };
    t.addEach ("eqKnobs", e.eqKnobs, view, knobPlace);
    t.addEach ("masterEqKnobs", e.masterEqKnobs, view, knobPlace);
}
} // namespace quav::layout
