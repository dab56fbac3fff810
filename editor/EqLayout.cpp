#include "editor/EditorLayoutRows.h"
#include "editor/PluginEditor.h"

// Where the EQ controls sit: above the graph on the EQ page, and in the corner left of the
// smaller graph on the MASTER page, under the echo and space knobs. The band keys, FLAT, the
// EQ switch, the shape / slope key and the captions move with the page; the track knobs
// belong to the EQ page and the master knobs to the MASTER page. Only the selected band's
// knobs get a place in the FREQ, GAIN and Q columns; the others wait with no room.
namespace quav::layout
{
namespace
{
struct EqColumns
{
    View view;
    juce::Rectangle<int> captions[5]; // BAND, FREQ, GAIN, Q (WIDTH), SHAPE
    juce::Rectangle<int> knobs[3];    // FREQ, GAIN, Q
    juce::Rectangle<int> shapeKey, flatKey, onKey;
    juce::Point<int> bandKeys;
    int bandKeyWidth, bandKeyHeight, bandsPerRow;
};

const EqColumns kEqPage {
    View::eq,
    { { 28, 470, 120, 14 }, { 470, 470, 80, 14 }, { 556, 470, 80, 14 }, { 642, 470, 80, 14 }, { 736, 470, 100, 14 } },
    { { 470, 484, 80, 54 }, { 556, 484, 80, 54 }, { 642, 484, 80, 54 } },
    { 736, 496, 100, 24 },
    { 28, 512, 72, 22 },
    { 104, 512, 72, 22 },
    { 28, 486 },
    68,
    22,
    6
};

const EqColumns kMasterPage {
    View::master,
    { { 28, 560, 120, 12 }, { 236, 560, 70, 12 }, { 312, 560, 70, 12 }, { 388, 560, 70, 12 }, { 466, 560, 110, 12 } },
    { { 236, 574, 70, 60 }, { 312, 574, 70, 60 }, { 388, 574, 70, 60 } },
    { 474, 590, 96, 22 },
    { 28, 614, 62, 20 },
    { 96, 614, 62, 20 },
    { 28, 574 },
    62,
    18,
    3
};

// The column of each of the 18 knobs (0 FREQ, 1 GAIN, 2 Q), -1 for the shapes and slopes.
constexpr int kKnobColumn[] = { 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, -1, -1, 0, -1, 0, -1 };
// The band each knob belongs to (0 LOW CUT .. 5 HIGH CUT), -1 for the shapes and slopes.
constexpr int kKnobBand[] = { 1, 1, 2, 2, 3, 3, 4, 4, 1, 2, 3, 4, -1, -1, 0, -1, 5, -1 };

void addKnobs (Table& t, const juce::String& name, std::array<juce::Slider, 18>& knobs, const EqColumns& c, int band)
{
    t.addEach (name, knobs, c.view,
               [&c, band] (int k)
               {
                   const int column = kKnobColumn[k];
                   return column >= 0 && kKnobBand[k] == band ? c.knobs[column] : juce::Rectangle<int>();
               });
}
} // namespace

void addEqPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const auto& c = e.currentPage == pageMaster ? kMasterPage : kEqPage;
    const int band = juce::jlimit (0, 5, e.eqSelectedBand);
    t.addEach ("eqLabels", e.eqLabels, c.view, [&c] (int i) { return c.captions[i]; });
    t.addEach ("eqBandKeys", e.eqBandKeys, c.view,
               [&c] (int b)
               {
                   return juce::Rectangle<int> (c.bandKeys.x + (b % c.bandsPerRow) * (c.bandKeyWidth + 4),
                                                c.bandKeys.y + (b / c.bandsPerRow) * (c.bandKeyHeight + 3),
                                                c.bandKeyWidth, c.bandKeyHeight);
               });
    t.add ("eqFlatKey", e.eqFlatKey, c.flatKey, c.view);
    t.add ("eqOnKey", e.eqOnKey, c.onKey, c.view);
    t.add ("eqShapeKey", e.eqShapeKey, c.shapeKey, c.view);
    addKnobs (t, "eqKnobs", e.eqKnobs, kEqPage, band);
    addKnobs (t, "masterEqKnobs", e.masterEqKnobs, kMasterPage, band);
}
} // namespace quav::layout
