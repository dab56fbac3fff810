/*
 * Builds the table that gives the panel's children their rectangles and view tags, and applies it.
 * The add functions append rows to one Table, layoutPlacements runs them in turn, and resized
 * walks the result before it settles which of the overlapping children lie on top. Some rows
 * depend on the editor's state at that moment (shown page, step page, back panel, which panels
 * exist), so the layout has to run again after such a change. Placing a child neither shows nor
 * hides it.
 */
#include "editor/shell/EditorLayoutRows.h"
#include "editor/PluginEditor.h"

// The panel's fixed layout: the header, the track columns, the step strip and the tabs,
// the side panels and overlays, and resized, which walks the table.
namespace quav::layout
{
View viewOfPage (int page)
{
    // Indexed by page id, not by the order of the tabs on screen: id 6 gives slicer although its
    // tab sits second. An id out of range is clamped, so -1 gives sample.
    static constexpr View views[] = {View::sample, View::filter, View::texture, View::mod,    View::gen,
                                     View::fx,     View::slicer, View::eq,      View::master, View::xy};
    return views[juce::jlimit (0, kNumEditorPages - 1, page)];
}

// The answer does not depend on the argument order, because the one-way rule below is tried both
// ways round. Views without a rule of their own, such as sidePanel or lockMode, go only with
// themselves, even though a side panel leaves the header in sight.
bool visibleTogether (View a, View b)
{
    if (a == b)
        return true;
    // Relies on the enum listing the sound pages without a break from sample to xy; a new page
    // view has to go between those two.
    const auto isPage = [] (View v) { return v >= View::sample && v <= View::xy; };
    const auto seenWith = [&] (View fixed, View other)
    {
        if (fixed == View::everyPage)
            return other == View::signal || isPage (other);
        // MASTER is left out because its insert slots use the same corner as the signal summary.
        if (fixed == View::signal)
            return isPage (other) && other != View::master;
        return false;
    };
    return seenWith (a, b) || seenWith (b, a);
}

void addTopBar (Table& t, QUAVAudioProcessorEditor& e, int w)
{
    t.add ("titleLabel", e.titleLabel, {24, 13, 320, 38}, View::everyPage);
    // The file keys share their space with MENU, PLAY, REC and the tempo bar: this one starts at x
    // 274 just as MENU does. They must stay hidden, or they would overlap those keys.
    t.add ("loadButton", e.loadButton, {274, 19, 54, 26}, View::hiddenFileKeys);
    t.add ("saveButton", e.saveButton, {334, 19, 54, 26}, View::hiddenFileKeys);
    t.add ("saveAsButton", e.saveAsButton, {394, 19, 72, 26}, View::hiddenFileKeys);
    t.add ("findButton", e.findButton, {472, 19, 52, 26}, View::hiddenFileKeys);
    t.add ("locateButton", e.locateButton, {530, 19, 66, 26}, View::hiddenFileKeys);
    t.add ("skinButton", e.skinButton, {602, 19, 52, 26}, View::hiddenFileKeys);
    t.add ("menuButton", e.menuButton, {274, 19, 64, 26}, View::everyPage);
    t.add ("playButton", e.playButton, {346, 19, 64, 26}, View::everyPage);
    t.add ("recButton", e.recButton, {414, 19, 48, 26}, View::everyPage);
    // Spans PLAY and REC above it: 346 + 116 = 462, where REC ends.
    t.add ("fillButton", e.fillButton, {346, 50, 116, 18}, View::everyPage);
    t.add ("bpmSlider", e.bpmSlider, {468, 21, 96, 22}, View::everyPage);
    // The band above the CPU meter and the UNDO ... KEYS keys (which start at y 21): a line
    // placed over them ran under the keys wherever it was long.
    t.add ("statusLabel", e.statusLabel, { 572, 4, w - 596, 17 }, View::everyPage);
    // Two lines tall: a prompt too long for one line wraps rather than being cut; a short
    // one stays on one line, centred where the card always sat.
    t.add ("ideaLabel", e.ideaLabel, {w - 274, 31, 188, 24}, View::everyPage);
    t.add ("applyButton", e.applyButton, {w - 82, 33, 58, 20}, View::everyPage);

    // Keys that follow each other, 3 px apart; MAIN keeps 8 px from FLIP.
    struct ChainKey
    {
        const char* name;
        juce::Component& key;
        int width, gapBefore;
    };
    const ChainKey chain[] = {{"undoButton", e.undoButton, 54, 0},       {"redoButton", e.redoButton, 54, 3},
                              {"historyButton", e.historyButton, 64, 3}, {"flipButton", e.flipButton, 46, 3},
                              {"mainButton", e.mainButton, 48, 8},       {"mixerButton", e.mixerButton, 54, 3},
                              {"browseButton", e.browseButton, 62, 3},   {"keysButton", e.keysButton, 44, 3}};
    // The first gap is taken off here because the loop adds it back, so UNDO starts at x 672
    // whatever its gap. From there REDO lands at 729, MAIN at 907 and KEYS at 1080, ending at
    // 1124. That is 2 px short of the idea card at 1126, so a wider key anywhere in the chain
    // would run into the card.
    int x = 672 - chain[0].gapBefore;
    for (const auto& k : chain)
    {
        x += k.gapBefore;
        t.add (k.name, k.key, {x, 21, k.width, 22}, View::everyPage);
        x += k.width;
    }
    t.add ("randomIconKey", e.randomIconKey, {672, 50, 26, 20}, View::everyPage);
    t.add ("originalKey", e.originalKey, {672 + 26 + 6, 50, 74, 20}, View::everyPage);
    t.add ("randomMixSlider", e.randomMixSlider, {672 + 26 + 6 + 74 + 4, 50, 140, 20}, View::everyPage);
    t.add ("followButton", e.followButton, {w - 100, 225, 78, 20}, View::everyPage);
}

void addTrackColumns (Table& t, QUAVAudioProcessorEditor& e, int w)
{
    // 101 is two 28 px margins plus fifteen 3 px gaps. At width 1400 a pad is 1299 / 16 = 81 px,
    // so columns repeat every 84 px and the last one ends at 1369; the division's remainder is
    // left at the right edge.
    const int pad = (w - 101) / 16;
    // SOLO takes what MUTE and a 2 px gap leave, so an odd pixel is not lost: 39 + 2 + 40 = 81.
    // Volume and pan share the pad the same way, 47 + 2 + 32.
    const int mute = std::max (16, (pad - 2) / 2);
    const int pan = std::max (18, 2 * pad / 5);
    const auto column = [pad] (int k) { return 28 + k * (pad + 3); };
    t.addEach ("trackPads", e.trackPads, View::everyPage, [&] (int k) { return juce::Rectangle<int> (column (k), 112, pad, 30); });
    t.addEach ("padLoadButtons", e.padLoadButtons, View::everyPage,
               [&] (int k) { return juce::Rectangle<int> (column (k), 145, pad, 18); });
    t.addEach ("muteButtons", e.muteButtons, View::everyPage, [&] (int k) { return juce::Rectangle<int> (column (k), 166, mute, 18); });
    t.addEach ("soloButtons", e.soloButtons, View::everyPage,
               [&] (int k) { return juce::Rectangle<int> (column (k) + mute + 2, 166, pad - 2 - mute, 18); });
    t.addEach ("volumeSliders", e.volumeSliders, View::everyPage,
               [&] (int k) { return juce::Rectangle<int> (column (k), 187, pad - 2 - pan, 10); });
    t.addEach ("panSliders", e.panSliders, View::everyPage,
               [&] (int k) { return juce::Rectangle<int> (column (k) + pad - pan, 187, pan, 10); });
}

void addStepStrip (Table& t, QUAVAudioProcessorEditor& e, int w)
{
    t.addEach ("stepPageKeys", e.stepPageKeys, View::everyPage, [] (int i) { return juce::Rectangle<int> (28 + 77 * i, 304, 72, 24); });

    // Only the sixteen keys of the shown step page are placed, at the same sixteen places.
    const int key = (w - 116) / 16;
    // The clamp keeps the index inside keys 0 to 63. Step page 2 places keys 32 to 47; the others
    // get no row and keep the bounds they had.
    const int first = 16 * juce::jlimit (0, 3, e.stepPage);
    for (int i = 0; i < 16; ++i)
        t.add ("stepKeys[" + juce::String (first + i) + "]", e.stepKeys[(size_t)(first + i)], {28 + i * (key + 4), 345, key, 36},
               View::everyPage);

    t.add ("probButton", e.probButton, {392, 304, 58, 24}, View::everyPage);
    t.add ("probabilitySlider", e.probabilitySlider, {454, 304, 150, 24}, View::everyPage);
    t.add ("microButton", e.microButton, {630, 304, 62, 24}, View::everyPage);
    t.add ("microSlider", e.microSlider, {696, 304, 150, 24}, View::everyPage);
    t.add ("ratchButton", e.ratchButton, {872, 304, 58, 24}, View::everyPage);
    t.add ("ratchetSlider", e.ratchetSlider, {934, 304, 120, 24}, View::everyPage);
    t.add ("lengthDownButton", e.lengthDownButton, {350, 422, 18, 18}, View::everyPage);
    t.add ("lengthSlider", e.lengthSlider, {372, 424, 78, 14}, View::everyPage);
    t.add ("lengthUpButton", e.lengthUpButton, {454, 422, 18, 18}, View::everyPage);
    // An empty rectangle: the label keeps its row in the table but takes no room on the panel.
    t.add ("lengthLabel", e.lengthLabel, {}, View::captionOnly);
    t.add ("swingSlider", e.swingSlider, {572, 423, 58, 16}, View::everyPage);
    t.add ("accentSlider", e.accentSlider, {688, 423, 58, 16}, View::everyPage);
    t.add ("gainBarSlider", e.gainBarSlider, {796, 423, 72, 16}, View::everyPage);
    t.add ("pitchBarSlider", e.pitchBarSlider, {922, 423, 58, 16}, View::everyPage);
    t.add ("resetButton", e.resetButton, {w - 276, 422, 72, 18}, View::everyPage);
    t.add ("randomButton", e.randomButton, {w - 276 - 78, 422, 72, 18}, View::everyPage);
    // Right of the PITCH value box (which ends at 980) and 2 px short of RANDOM: at 72 px
    // wide, 78 px left of RANDOM, the key covered the box's right end.
    t.add ("quantKey", e.quantKey, { w - 276 - 142, 422, 62, 18 }, View::everyPage);
    t.add ("nudgeLeftButton", e.nudgeLeftButton, {w - 194, 422, 82, 18}, View::everyPage);
    t.add ("nudgeRightButton", e.nudgeRightButton, {w - 108, 422, 82, 18}, View::everyPage);
}

void addPageTabs (Table& t, QUAVAudioProcessorEditor& e)
{
    // Screen order differs from the page ids: SLICER sits second.
    struct Tab
    {
        int page, x, width;
    };
    // Each entry carries its page id, so the tabs can be reordered on screen without touching
    // pageTabs, which stays indexed by id. Tabs are 4 px apart; MASTER ends at 728 and XY follows
    // at 732.
    static constexpr Tab tabs[] = {{pageSample, 28, 76},   {pageSlicer, 108, 76}, {pageFilter, 188, 76},
                                   {pageTexture, 268, 76}, {pageMod, 348, 76},    {pageGen, 428, 76},
                                   {pageFx, 508, 76},      {pageEq, 588, 60},     {pageMaster, 652, 76}};
    for (const auto& tab : tabs)
        t.add ("pageTabs[" + juce::String (tab.page) + "]", e.pageTabs[(size_t)tab.page], {tab.x, 443, tab.width, 25}, View::everyPage);
    t.add ("xyTab", e.xyTab, {732, 443, 52, 25}, View::everyPage);
}

// The panels held by pointer get a row only once they exist. The constructor's setSize already
// triggers a layout pass before the later setup phases run, so these null checks are needed.
void addPanelsAndOverlays (Table& t, QUAVAudioProcessorEditor& e, int w, int h)
{
    t.add ("signalLabel", e.signalLabel, {w - 274, 478, 250, 148}, View::signal);
    t.add ("infoPanel", e.infoPanel, {w - 274, 478, 250, 148}, View::signal);
    if (e.randomDockPanel != nullptr)
        t.add ("randomDockPanel", *e.randomDockPanel, {18, h - 96, w - 36, 84}, View::sidePanel);
    // Covers the panel from just above the LENGTH row down to y 792, which leaves 12 px before the
    // random dock at 804 when the height is 900.
    const juce::Rectangle<int> lowerArea (18, 416, w - 36, 376);
    if (e.sampleInPanel != nullptr)
        t.add ("sampleInPanel", *e.sampleInPanel, lowerArea, View::sidePanel);
    if (e.mixer != nullptr)
        t.add ("mixer", *e.mixer, lowerArea, View::sidePanel);
    if (e.browser != nullptr)
        t.add ("browser", *e.browser, lowerArea, View::sidePanel);
    // Starts at 442, below the LENGTH and SWING row that ends at 440, so those controls stay in
    // reach while the play view covers the tabs and the sound page.
    if (e.playView != nullptr)
        t.add ("playView", *e.playView, {18, 442, w - 36, 196}, View::sidePanel);
    // Without the shown flag there is no row, and the panel keeps its last bounds. The height test
    // stops a very low editor from giving a negative height.
    if (e.backPanel != nullptr && e.backPanelShown)
        t.add ("backPanel", *e.backPanel, {0, 88, w, h < 89 ? 0 : h - 88}, View::backPanel);
    t.add ("changeFlash", e.changeFlash, {0, 0, w, h}, View::overlay);
}
} // namespace quav::layout

std::vector<quav::layout::Placement> QUAVAudioProcessorEditor::layoutPlacements()
{
    using namespace quav::layout;
    const int w = getWidth(), h = getHeight();
    Table t;
    addTopBar (t, *this, w);
    addPanelsAndOverlays (t, *this, w, h);
    addPageTabs (t, *this);
    addSamplePage (t, *this);
    addFilterPage (t, *this);
    addTexturePage (t, *this);
    addSlicerPage (t, *this);
    addGenPage (t, *this);
    addMasterPage (t, *this, w);
    addTrackColumns (t, *this, w);
    addStepStrip (t, *this, w);
    addLfoStrips (t, *this);
    addFxPage (t, *this);
    addEqPage (t, *this);
    addXyPage (t, *this);
    // rows is a member of a local object, so a plain return would copy the whole vector.
    return std::move (t.rows);
}

// The random dock is not asked, though it shares the sidePanel view: it lies along the bottom
// edge, clear of the signal summary this answer is used for.
bool QUAVAudioProcessorEditor::sidePanelOpen() const
{
    const auto shows = [] (const juce::Component* c) { return c != nullptr && c->isVisible(); };
    return shows (browser.get()) || shows (mixer.get()) || shows (playView.get()) || shows (sampleInPanel.get());
}

bool QUAVAudioProcessorEditor::signalSummaryWanted() const
{
    return currentPage != quav::pageMaster && !sidePanelOpen() && !backPanelShown;
}

// Signal summary and INFO box share one rectangle, so the order of the two toFront calls decides
// that INFO covers the summary. INFO is only ever hidden here, never shown. With a side panel open
// the method returns early, so neither box is raised over that panel.
void QUAVAudioProcessorEditor::placeSignalSummary()
{
    // Both come to the front without taking the keyboard focus: a key press on the panel
    // must keep reaching the panel.
    signalLabel.setVisible (signalSummaryWanted());
    if (sidePanelOpen())
    {
        infoPanel.setVisible (false);
        return;
    }
    if (signalLabel.isVisible())
        signalLabel.toFront (false);
    if (currentPage == quav::pageMaster)
        infoPanel.setVisible (false);
    infoPanel.toFront (false);
}

// The order matters: bounds first, then the idea card and the signal summary come forward, and
// only then the overlays, which would otherwise end up beneath them.
void QUAVAudioProcessorEditor::resized()
{
    for (const auto& row : layoutPlacements())
        row.component->setBounds (row.bounds);
    ideaLabel.toFront (false);
    placeSignalSummary();

    // Open panels stay above the page they cover, the change flash above everything.
    raiseVisibleOverlays();
    if (randomDockPanel != nullptr)
        randomDockPanel->setBounds (18, getHeight() - 96, getWidth() - 36, 84);
    refreshRandomMixControls();

    for (auto* knob : {&filterEnvAmountSlider, &filterAttackSlider, &filterDecaySlider, &filterSustainSlider, &filterReleaseSlider})
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 13);
    // A stored rectangle rather than a child, so it has no row in the table. At width 1400 it
    // spans x 42 to 1358 and y 678 to 770, below the sound pages.
    waveformMarks.area = {42, 678, getWidth() - 84, 92};
}
