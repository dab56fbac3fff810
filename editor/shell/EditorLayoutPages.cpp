/*
 * Supplies the rectangles of the sound pages' controls as table rows. The functions keep no state
 * and do not depend on each other's order; they share the Table they append to and the band of the
 * panel the pages take turns in, so rows of different pages may overlap freely. Only BLEED's place
 * depends on which page is shown. Where controls are listed in a local array, their names,
 * captions or rectangles are matched by index, so those lists must keep the same order and length.
 */
#include "editor/shell/EditorLayoutRows.h"
#include "editor/PluginEditor.h"

// The layout rows of the sound pages (all within y 470..630), the MOD page's LFO strips and
// the FX page. Every page's children are placed on every pass, shown or not.
namespace quav::layout
{
namespace
{
// Keys of one row: (x, width) pairs at a common top and height.
void addRow (Table& t, View v, int y, int height, std::initializer_list<std::tuple<const char*, juce::Component*, int, int>> keys)
{
    // The pointers are used without a null test, so a row may list only controls that exist; the
    // callers pass addresses of editor members.
    for (const auto& [name, c, x, width] : keys)
        t.add (name, *c, {x, y, width, height}, v);
}
} // namespace

// The first row forms groups: 4 px between neighbours, 20 px between SMOOTH (ends at 256) and
// SHIFT (276), and 8 px before STOP. STOP ends at 608, just before the envelope block at 610, so
// this row has no room to grow. The left edge at 276 returns in the FINE, live input and warp info
// rows below.
void addSamplePage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::sample;
    addRow (t, v, 484, 27,
            {{"revButton", &e.revButton, 28, 48},
             {"loopButton", &e.loopButton, 80, 50},
             {"onceButton", &e.onceButton, 134, 52},
             {"smoothButton", &e.smoothButton, 190, 66},
             {"shiftButton", &e.shiftButton, 276, 58},
             {"scatterButton", &e.scatterButton, 338, 72},
             {"previousTransientButton", &e.previousTransientButton, 414, 30},
             {"nextTransientButton", &e.nextTransientButton, 448, 30},
             {"snapButton", &e.snapButton, 482, 60},
             {"stopButton", &e.stopButton, 550, 58}});
    // BLEED moves under the slicer's PLAY key while the SLICER page shows.
    if (e.currentPage == pageSlicer)
        t.add ("bleedKey", e.bleedKey, {445, 492 + 26, 110, 22}, View::slicer);
    else
        t.add ("bleedKey", e.bleedKey, {28, 516, 62, 27}, v);
    // CHOKE keeps its place at x 94, 4 px after BLEED's end at 90, even while BLEED is placed on
    // the SLICER page.
    addRow (t, v, 516, 27, {{"chokeKey", &e.chokeKey, 94, 76}, {"sampleInButton", &e.sampleInButton, 174, 92}});
    // Ends at 316 + 226 = 542, in line with the right edge of SNAP above.
    t.add ("fineKnob", e.fineKnob, {316, 513, 226, 32}, v);
    t.add ("fineLabel", e.fineLabel, {276, 517, 40, 24}, v);
    addRow (t, v, 552, 22,
            {{"poolKnob", &e.poolKnob, 28, 172}, {"poolPickKey", &e.poolPickKey, 204, 62}, {"liveInButton", &e.liveInButton, 276, 126}});
    addRow (t, v, 582, 22,
            {{"warpKey", &e.warpKey, 28, 96},
             {"warpHalfKey", &e.warpHalfKey, 128, 30},
             {"warpBeatsKey", &e.warpBeatsKey, 162, 74},
             {"warpDoubleKey", &e.warpDoubleKey, 240, 30},
             {"warpInfoLabel", &e.warpInfoLabel, 276, 300}});

    // AMP ENVELOPE: heading, then captions over their knobs; GAIN and START to the right.
    t.add ("soundCaptions[4]", e.soundCaptions[4], {610, 470, 150, 16}, v);
    // Slider i belongs to envelopeNames[i] and to caption 5 + i; soundCaptions[0] to [3] are used
    // by the FILTER page and [4] is the heading here.
    juce::Slider* envelope[] = {&e.ampAttackSlider, &e.ampDecaySlider, &e.ampSustainSlider, &e.ampReleaseSlider};
    const char* envelopeNames[] = {"ampAttackSlider", "ampDecaySlider", "ampSustainSlider", "ampReleaseSlider"};
    for (int i = 0; i < 4; ++i)
    {
        // The captions stand 76 px apart, at 610, 686, 762 and 838; the fixed last value continues
        // the same step.
        const int x = i < 3 ? 610 + 76 * i : 838;
        t.add ("soundCaptions[" + juce::String (5 + i) + "]", e.soundCaptions[(size_t)(5 + i)], {x, 488, 66, 14}, v);
        // Knobs sit 4 px left of their captions, as GAIN and START do below: 928 for the caption,
        // 924 for the knob.
        t.add (envelopeNames[i], *envelope[i], {x - 4, 500, 66, 62}, v);
    }
    t.add ("sampleGainLabel", e.sampleGainLabel, {928, 488, 66, 14}, v);
    t.add ("sampleGainSlider", e.sampleGainSlider, {924, 500, 66, 62}, v);
    t.add ("startLabel", e.startLabel, {1018, 488, 66, 14}, v);
    t.add ("startSlider", e.startSlider, {1014, 500, 66, 62}, v);

    // The LOCK-mode keys sit over the first row; their mode shows them.
    addRow (t, View::lockMode, 484, 27,
            {{"lockButton", &e.lockButton, 104, 60},
             {"windowButton", &e.windowButton, 170, 58},
             {"clearButton", &e.clearButton, 234, 62},
             {"sliceButton", &e.sliceButton, 376, 68}});
}

void addFilterPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::filter;
    t.add ("soundCaptions[0]", e.soundCaptions[0], {28, 470, 100, 16}, v);
    t.add ("filterButton", e.filterButton, {28, 492, 66, 26}, v);
    // The position in this list is the filter kind that refreshFilterTypeKeys lights, so swapping
    // two rectangles moves the keys but not their meaning. Five kinds fill the first row and two
    // the second.
    const juce::Rectangle<int> kinds[] = {{100, 492, 38, 26}, {142, 492, 38, 26}, {184, 492, 38, 26}, {228, 492, 60, 26},
                                          {294, 492, 60, 26}, {100, 524, 56, 24}, {160, 524, 56, 24}};
    // addEach asks for one rectangle per key and the lookup has no bounds check, so kinds needs an
    // entry for every key in the array.
    t.addEach ("filterKindKeys", e.filterKindKeys, v, [&kinds] (int i) { return kinds[i]; });
    juce::Slider* knobs[] = {&e.cutoffSlider, &e.resoSlider, &e.driveSlider};
    const char* knobNames[] = {"cutoffSlider", "resoSlider", "driveSlider"};
    // Caption and knob share a centre line: for i = 0 the caption is centred at 352 + 52 = 404 and
    // the knob at 370 + 34 = 404. The captions are wider than the 92 px step, so neighbouring
    // caption boxes overlap by 12 px.
    for (int i = 0; i < 3; ++i)
    {
        t.add ("soundCaptions[" + juce::String (1 + i) + "]", e.soundCaptions[(size_t)(1 + i)], {352 + 92 * i, 470, 104, 16}, v);
        t.add (knobNames[i], *knobs[i], {370 + 92 * i, 486, 68, 76}, v);
    }
    t.add ("filterEnvCaptions[0]", e.filterEnvCaptions[0], {650, 470, 200, 16}, v);
    juce::Slider* envelope[] = {&e.filterEnvAmountSlider, &e.filterAttackSlider, &e.filterDecaySlider, &e.filterSustainSlider,
                                &e.filterReleaseSlider};
    const char* envelopeNames[] = {"filterEnvAmountSlider", "filterAttackSlider", "filterDecaySlider", "filterSustainSlider",
                                   "filterReleaseSlider"};
    // Caption 0 is the heading, so knob i takes caption 1 + i. The 72 px step leaves 2 px between
    // knobs, and their 70 px width is also the width resized gives their text boxes.
    for (int i = 0; i < 5; ++i)
    {
        t.add ("filterEnvCaptions[" + juce::String (1 + i) + "]", e.filterEnvCaptions[(size_t)(1 + i)], {650 + 72 * i, 488, 70, 14}, v);
        t.add (envelopeNames[i], *envelope[i], {650 + 72 * i, 500, 70, 62}, v);
    }
}

// Divides the page into eight columns of 135 px starting at x 28: the GRAIN key is centred in the
// first and the knobs take the other seven. The SLICER page uses the same columns.
void addTexturePage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::texture;
    t.add ("grainButton", e.grainButton, {43, 500, 104, 34}, v);
    // Knobs left to right with their captions: SIZE, POSITION, SPRAY, DENSITY, PITCH, STEREO, MIX.
    const std::tuple<const char*, juce::Slider*, const char*, juce::Label*> knobs[] = {
        {"grainSizeSlider", &e.grainSizeSlider, "textureCaptions[0]", &e.textureCaptions[0]},
        {"grainPositionSlider", &e.grainPositionSlider, "textureCaptions[1]", &e.textureCaptions[1]},
        {"grainSpraySlider", &e.grainSpraySlider, "textureCaptions[2]", &e.textureCaptions[2]},
        {"grainDensitySlider", &e.grainDensitySlider, "grainCaptions[0]", &e.grainCaptions[0]},
        {"grainPitchSlider", &e.grainPitchSlider, "grainCaptions[1]", &e.grainCaptions[1]},
        {"grainStereoSlider", &e.grainStereoSlider, "grainCaptions[2]", &e.grainCaptions[2]},
        {"grainMixSlider", &e.grainMixSlider, "textureCaptions[3]", &e.textureCaptions[3]},
    };
    int x = 196;
    // A caption box is as wide as the step, so the boxes meet edge to edge. The first runs from
    // 163 to 298 and the last ends at 1108, short of the signal summary at 1126. Captions come
    // from two arrays, so each is paired with its knob by hand and not by index.
    for (const auto& [knobName, knob, captionName, caption] : knobs)
    {
        t.add (knobName, *knob, {x, 490, 68, 72}, v);
        t.add (captionName, *caption, {x - 33, 476, 135, 14}, v);
        x += 135;
    }
    // Keeps its row with an empty rectangle, so the label has a place in the table but no room on
    // the page.
    t.add ("textureCaptions[4]", e.textureCaptions[4], {}, View::captionOnly); // GRAIN
}

// Keys and knobs are centred in the 135 px columns: MODE at 40 + 55 = 95, and the RANDOM knob at
// 601 + 34 = 635. A control of another width needs a new x to stay under its caption.
void addSlicerPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::slicer;
    addRow (t, v, 500, 32,
            {{"sliceModeButton", &e.sliceModeButton, 40, 110},
             {"sliceCountButton", &e.sliceCountButton, 175, 110},
             {"fillStepsButton", &e.fillStepsButton, 310, 110},
             {"placeButton", &e.placeButton, 985, 110}});
    // Higher and lower in height than the other keys of the row, ending at y 514 so that BLEED
    // fits under it at 518 while this page shows.
    t.add ("slicePlayButton", e.slicePlayButton, {445, 492, 110, 22}, v);
    addRow (t, v, 490, 58,
            {{"sliceRandomKnob", &e.sliceRandomKnob, 601, 68},
             {"sliceReverseKnob", &e.sliceReverseKnob, 736, 68},
             {"sliceGapKnob", &e.sliceGapKnob, 871, 68}});
    // Captions MODE, SLICES, ORDER, PLAY, RANDOM, REVERSE, GAP, PLACE.
    t.add ("slicerLabel", e.slicerLabel, {28, 476, 135, 14}, v);
    // slicerLabel takes the first column, so sliceCaptions[0] belongs to the second, at 163, and
    // index 6 lands on PLACE at 973.
    t.addEach ("sliceCaptions", e.sliceCaptions, v, [] (int i) { return juce::Rectangle<int> (163 + 135 * i, 476, 135, 14); });
}

void addGenPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::gen;
    // Listed down each column before the next one: labels 0 and 1 are at x 300, 2 and 3 at x 610.
    // Each sits 18 px above its knob. The list has four points and no bounds check, so a fifth
    // label would need a fifth point.
    const juce::Point<int> labels[] = {{300, 500}, {300, 554}, {610, 500}, {610, 554}};
    t.addEach ("genLabels", e.genLabels, v, [&labels] (int i) { return juce::Rectangle<int> (labels[i].x, labels[i].y, 70, 16); });
    t.add ("mutateAmountLabel", e.mutateAmountLabel, {900, 500, 70, 16}, v);
    t.add ("euclidPulsesKnob", e.euclidPulsesKnob, {300, 518, 210, 30}, v);
    t.add ("euclidRotateKnob", e.euclidRotateKnob, {300, 572, 210, 30}, v);
    t.add ("euclidAccentsKnob", e.euclidAccentsKnob, {610, 518, 190, 30}, v);
    t.add ("accentRotateKnob", e.accentRotateKnob, {610, 572, 190, 30}, v);
    t.add ("mutateAmountKnob", e.mutateAmountKnob, {900, 518, 210, 30}, v);
    t.add ("generateButton", e.generateButton, {300, 604, 210, 26}, v);
    // Two rows of three, filled left to right: tick 4 goes to x 900 + 72 = 972, y 574. Three ticks
    // span 210 px, the width of the knob above and the key below. A seventh tick would land on top
    // of tick 3.
    t.addEach ("mutateTicks", e.mutateTicks, v,
               [] (int i) { return juce::Rectangle<int> (900 + 72 * (i % 3), i < 3 ? 548 : 574, 66, 26); });
    t.add ("mutateButton", e.mutateButton, {900, 604, 210, 26}, v);
}

void addMasterPage (Table& t, QUAVAudioProcessorEditor& e, int w)
{
    const View v = View::master;
    // Takes a block's left edge and returns the function that places its knobs. The edge is
    // captured by value because the returned function is used after the outer call has ended.
    const auto knobBlock = [] (int x0) { return [x0] (int i) { return juce::Rectangle<int> (x0 + 52 * i, 498, 50, 54); }; };
    // Up to five knobs fit here: the fifth would end at 88 + 208 + 50 = 346, before PING at 352.
    t.addEach ("echoKnobs", e.echoKnobs, v, knobBlock (88));
    t.addEach ("spaceKnobs", e.spaceKnobs, v, knobBlock (432));
    t.addEach ("busKnobs", e.busKnobs, v, knobBlock (792));
    t.add ("echoSyncButton", e.echoSyncButton, {28, 502, 52, 20}, v);
    t.add ("echoDivisionButton", e.echoDivisionButton, {28, 526, 52, 20}, v);
    t.add ("pingButton", e.pingButton, {352, 502, 50, 20}, v);
    t.add ("echoTypeButton", e.echoTypeButton, {352, 526, 62, 20}, v);
    t.add ("freezeButton", e.freezeButton, {696, 502, 62, 22}, v);
    t.add ("spaceTypeButton", e.spaceTypeButton, {696, 528, 62, 20}, v);
    t.add ("echoOnButton", e.echoOnButton, {376, 470, 36, 16}, v);
    t.add ("spaceOnButton", e.spaceOnButton, {736, 470, 36, 16}, v);
    t.add ("busOnButton", e.busOnButton, {830, 470, 36, 16}, v);
    for (int s = 0; s < 2; ++s)
    {
        // The second slot repeats the first 47 px lower. Both hang from the right edge, from x
        // 1132 at width 1400, inside the rectangle of the signal summary, which is why that
        // summary is hidden on MASTER.
        const int r = 47 * s;
        const auto slot = "[" + juce::String (s) + "]";
        t.add ("masterFxTypeButtons" + slot, e.masterFxTypeButtons[(size_t)s], {w - 268, 558 + r, 78, 22}, v);
        t.add ("masterFxOnKeys" + slot, e.masterFxOnKeys[(size_t)s], {w - 211, 542 + r, 28, 15}, v);
        t.addEach ("masterFxKnobs" + slot, e.masterFxKnobs[(size_t)s], v,
                   [w, r] (int j) { return juce::Rectangle<int> (w - 182 + 52 * j, 551 + r, 48, 34); });
    }
}

void addLfoStrips (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::mod;
    for (int s = 0; s < 3; ++s)
    {
        auto& strip = e.lfoStrips[(size_t)s];
        // An anchor inside the strip, not its left edge: 133, 423 and 713. A strip reaches from a
        // - 108 to a + 176, so the first ends at 309 and the second begins at 315. Anything wider
        // than that cuts into the next strip.
        const int a = 133 + 290 * s;
        // Builds names such as lfoStrips[1].waveKey; for arrays addEach appends the index, giving
        // lfoStrips[1].destKeys[0].
        const auto name = [s] (const char* field) { return "lfoStrips[" + juce::String (s) + "]." + field; };
        t.add (name ("waveKey"), strip.waveKey, {a - 106, 486, 64, 20}, v);
        t.add (name ("trigKey"), strip.trigKey, {a - 40, 486, 46, 20}, v);
        t.add (name ("syncButton"), strip.syncButton, {a + 8, 486, 40, 20}, v);
        t.add (name ("divisionKey"), strip.divisionKey, {a + 50, 486, 50, 20}, v);
        t.add (name ("drawKey"), strip.drawKey, {a + 102, 486, 74, 20}, v);
        // 88 px wide to cover both keys and the 2 px between them: from a - 40 to a + 48, where
        // SYNC ends.
        t.add (name ("followKey"), strip.followKey, {a - 40, 486, 88, 20}, v); // in place of the trigger and SYNC keys
        t.add (name ("lfoOnButton"), strip.lfoOnButton, {a - 106, 596, 40, 18}, v);
        t.add (name ("randomKey"), strip.randomKey, {a - 62, 596, 58, 18}, v);
        t.add (name ("templatesKey"), strip.templatesKey, {a, 596, 76, 18}, v);
        juce::Slider* knobs[] = {&strip.lfoRateSlider, &strip.lfoStartSlider, &strip.lfoFadeSlider};
        const char* knobNames[] = {"lfoRateSlider", "lfoStartSlider", "lfoFadeSlider"};
        // The knobs are 50 px wide on a 48 px step, so neighbours overlap by 2 px. The third ends
        // at a + 38, before the destination keys at a + 44.
        for (int j = 0; j < 3; ++j)
            t.add (name (knobNames[j]), *knobs[j], {a - 108 + 48 * j, 512, 50, 58}, v);
        // Destination i and depth i share a line, 22 px below the one before.
        t.addEach (name ("destKeys"), strip.destKeys, v, [a] (int i) { return juce::Rectangle<int> (a + 44, 512 + 22 * i, 80, 19); });
        t.addEach (name ("depthSliders"), strip.depthSliders, v,
                   [a] (int i) { return juce::Rectangle<int> (a + 126, 512 + 22 * i, 50, 19); });
    }
}

void addFxPage (Table& t, QUAVAudioProcessorEditor& e)
{
    const View v = View::fx;
    // The second insert slot is the first moved down by 70 px, so its knobs start at y 568, 16 px
    // below the end of the first slot's knobs.
    for (int s = 0; s < 2; ++s)
    {
        const auto slot = "[" + juce::String (s) + "]";
        t.add ("insertTypeButtons" + slot, e.insertTypeButtons[(size_t)s], {27, 504 + 70 * s, 78, 22}, v);
        t.add ("insertOnButtons" + slot, e.insertOnButtons[(size_t)s], {27, 530 + 70 * s, 78, 17}, v);
        // Three knobs would end at x 260, 10 px before the echo send; a fourth would cover that
        // knob.
        t.addEach ("insertKnobs" + slot, e.insertKnobs[(size_t)s], v,
                   [s] (int j) { return juce::Rectangle<int> (110 + 50 * j, 498 + 70 * s, 50, 54); });
    }
    t.add ("sendEchoKnob", e.sendEchoKnob, {270, 498, 50, 54}, v);
    t.add ("sendSpaceKnob", e.sendSpaceKnob, {320, 498, 50, 54}, v);
    // Centred under its knob: 276 + 19 and 270 + 25 both give 295. The space send repeats this 50
    // px to the right.
    t.add ("sendEchoButton", e.sendEchoButton, {276, 566, 38, 15}, v);
    t.add ("sendSpaceButton", e.sendSpaceButton, {326, 566, 38, 15}, v);
    t.add ("fxTemplatesKey", e.fxTemplatesKey, {400, 498, 140, 24}, v);
    t.add ("fxRandomButton", e.fxRandomButton, {546, 498, 66, 24}, v);
    t.addEach ("trackSpaceKnobs", e.trackSpaceKnobs, v, [] (int j) { return juce::Rectangle<int> (640 + 56 * j, 498, 54, 54); });
}
} // namespace quav::layout
