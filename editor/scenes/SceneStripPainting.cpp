/*
 * Draws the scene strip in two stages: paintSceneStrip() gathers what it needs from the editor and
 * processor into a StripView and a set of skinned colours, then the helpers draw the pads, the
 * chips and the SONG box from those two alone. The song list is thus the same copy for the chips,
 * the transition marks and the part count in the SONG box. The flags are separate atomic loads, so
 * an entry index can be out of step with that copy; the helpers compare indices with it and never
 * index by the playing entry. Geometry comes partly from SceneStripGeometry.h and partly from
 * fixed pixel rows here.
 */
#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"
#include "editor/scenes/SceneStripGeometry.h"
#include "editor/scenes/SceneStripTexts.h"
#include "editor/refresh/StatusTexts.h"

#include "look/Fonts.h"
#include "look/TextPictures.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The strip at the foot of the panel: the sixteen scene pads with a miniature of the
// selected track's stored pattern, the song list's chips, and the SONG box with LOOP and
// REC. Read whole at every paint; the song list is copied once, the take's size is read
// under the song-record lock.

using namespace quav::scenestrip;

namespace
{
constexpr int kMiniCells = 16;
constexpr int kTitleTop = 800;
// Alphas on the 0..255 scale, so 0x99 is 60 % and 0x66 is 40 %. The juce::uint8 type matters: it
// picks the Colour::withAlpha() overload for that scale, not the float one for 0..1.
constexpr juce::uint8 kLitWash = 0x29, kPlayingWash = 0x2e, kEmptyLetter = 0x99, kBeyondLength = 0x66;
constexpr juce::uint32 kLightSkinTitle = 0xff20211f, kLightSkinHint = 0xff666860;

// Filled by position in paintSceneStrip(), so reordering these members silently swaps colours
// unless the initialiser there is reordered too.
struct StripColours
{
    juce::Colour text, label, used, empty, outline, orange, lime, key, alarm;
};

// The defaults are what an unused scene keeps. A used scene with no track selected keeps them too,
// apart from the used flag, and so shows sixteen cells with no step on.
struct ScenePad
{
    bool used = false;
    int length = kMiniCells;
    std::array<bool, kMiniCells> on {};
};

// What one paint shows, taken from the processor and the editor before anything is drawn.
struct StripView
{
    int width = 0, height = 0;
    // For the scene and entry indices here, -1 means none and matches no pad or chip in the
    // helpers' comparisons.
    int litScene = -1, nextScene = -1;
    int playingEntry = -1, nextEntry = -1;
    bool running = false, loop = false, recording = false, songRunMode = false, lightSkin = false;
    float progress = 0.0f;
    // The list index drawn in the leftmost chip slot, so slot = index - first.
    int takeEvents = 0, first = 0, cycle = 1;
    std::vector<quav::SongEntry> entries;
    std::array<ScenePad, quav::kNumScenes> pads {};
};

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box, juce::Colour colour, float height,
           bool bold, juce::Justification just)
{
    quav::look::drawText (g, s, quav::panelFont (height, bold), colour, box.toFloat(), just, true);
}

void paintPad (juce::Graphics& g, const StripView& v, const StripColours& c, int s)
{
    const auto& pad = v.pads[(size_t)s];
    const auto box = padBounds (s, v.width);
    const int x = box.getX(), pw = box.getWidth();
    const bool lit = s == v.litScene;
    g.setColour (pad.used ? c.used : c.empty);
    g.fillRect (box);
    if (lit)
    {
        g.setColour (c.lime.withAlpha (kLitWash));
        g.fillRect (box);
        g.setColour (c.lime);
        g.fillRect (x, 845, pw, 3);
    }
    // Lit is tested before next, so a pad that is both gets the lime frame.
    g.setColour (lit ? c.lime : s == v.nextScene ? c.orange : c.outline);
    g.drawRect (box, lit || s == v.nextScene ? 2 : 1);
    text (g, quav::status::sceneLetter (s), { x + 6, 820, 16, 24 },
          pad.used ? c.text : c.label.withAlpha (kEmptyLetter), 14.0f, true, juce::Justification::centredLeft);
    if (! pad.used)
        return;

    // The 28 pixels taken off are 22 on the left for the letter and 6 on the right. A pad 76 wide
    // leaves 48, so cells sit 3 apart and are drawn 2 wide, with a 1 pixel gap.
    const float cell = (float)(pw - 28) / (float)kMiniCells;
    for (int i = 0; i < kMiniCells; ++i)
    {
        // With a length of 12, cells 0 to 11 are 10 high and cells 12 to 15 are faint marks 3
        // high. A length of 16 or more makes all sixteen full height.
        const bool inside = i < pad.length;
        g.setColour (! inside            ? c.outline.withAlpha (kBeyondLength)
                     : pad.on[(size_t)i] ? (lit ? c.orange : c.text)
                                         : c.outline);
        g.fillRect (juce::Rectangle<float> ((float)(x + 22) + cell * (float)i, 827.0f, std::max (cell - 1.0f, 1.0f),
                                            inside ? 10.0f : 3.0f));
    }
}

// The index must lie inside the entries; paintChips() checks that before it calls. A single
// looping part is both playing and next, and the playing colours win.
void paintEntryChip (juce::Graphics& g, const StripView& v, const StripColours& c, int index, juce::Rectangle<int> box,
                     const std::array<bool, quav::kNumScenes>& used)
{
    const auto& e = v.entries[(size_t)index];
    const int x = box.getX();
    const bool playing = index == v.playingEntry, next = index == v.nextEntry;
    g.setColour (playing ? c.lime.withAlpha (kPlayingWash) : c.used);
    g.fillRect (box);
    if (playing && v.running)
    {
        g.setColour (c.orange);
        // Half progress gives a bar 35 wide. repaintSongProgress() invalidates only a strip at y
        // 883, 3 high, so moving or thickening the bar here means changing that strip as well.
        g.fillRect (juce::Rectangle<float> ((float)x, 883.0f, 70.0f * std::clamp (v.progress, 0.0f, 1.0f), 3.0f));
    }
    g.setColour (playing ? c.lime : next ? c.orange : c.outline);
    g.drawRect (box, playing || next ? 2 : 1);

    // The range is tested before the array is indexed. An entry whose scene is out of range or not
    // saved gets an orange letter.
    const bool known = e.scene >= 0 && e.scene < quav::kNumScenes && used[(size_t)e.scene];
    text (g, quav::status::sceneLetter (e.scene), { x + 6, 854, 18, 32 }, known ? c.text : c.orange, 15.0f, true,
          juce::Justification::centredLeft);
    text (g, juce::String::charToString ((juce::juce_wchar)0x00d7) + juce::String (e.cycles), { x + 22, 854, 30, 32 },
          c.label, 10.0f, true, juce::Justification::centredLeft);
    // The mark stands for the step to the following part, so the last part has one only when the
    // list loops back to the first.
    if (index + 1 < (int)v.entries.size() || v.loop)
        text (g, e.morph ? "~" : ">", { x + 54, 854, 12, 32 }, e.morph ? c.lime : c.label, 12.0f, true,
              juce::Justification::centred);
}

void paintChips (juce::Graphics& g, const StripView& v, const StripColours& c)
{
    std::array<bool, quav::kNumScenes> used {};
    for (size_t s = 0; s < used.size(); ++s)
        used[s] = v.pads[s].used;
    const int count = (int)v.entries.size();
    // Index count is the add chip, one past the last part. Three parts give parts at 0 to 2 and
    // the add chip at 3; a list of kNumSongEntries parts leaves no room for it, and the cap drops
    // it.
    const int last = std::min (count, quav::kNumSongEntries - 1);
    const int slots = chipSlots (v.width);
    for (int index = v.first; index <= last && index - v.first < slots; ++index)
    {
        const auto box = chipBounds (index - v.first);
        if (index < count)
        {
            paintEntryChip (g, v, c, index, box, used);
            continue;
        }
        g.setColour (c.key);
        g.fillRect (box);
        g.setColour (c.outline);
        g.drawRect (box, 1);
        if (count == 0)
            text (g, "+ SONG", box, c.lime, 10.0f, true, juce::Justification::centred);
        else
            text (g, "+", box, c.text, 16.0f, true, juce::Justification::centred);
    }
    const int w = v.width;
    // The +1 counts the add chip. The hint also stays once the list is scrolled, since parts are
    // then hidden on the left.
    if (v.first > 0 || (count - v.first + 1) * kChipPitch > w - 132)
        text (g, "SCROLL = MORE", { w - 194, 888, 80, 10 }, c.label, 9.5f, false, juce::Justification::centredRight);
}

void paintSongBox (juce::Graphics& g, const StripView& v, const StripColours& c)
{
    // At a width of 1400, w - 104 is 1296, the left edge of the fixed area
    // repaintSongRecordWhileArmed() refreshes while a take runs. The take count must stay inside
    // that area to keep up.
    const int w = v.width, h = v.height;
    const auto box = songKeyBounds (w, h);
    g.setColour (v.songRunMode ? c.lime : c.key);
    g.fillRect (box);
    const auto ink = v.songRunMode ? juce::Colours::black : c.text;
    text (g, "SONG", { w - 104, 824, 86, 18 }, ink, 14.0f, true, juce::Justification::centred);
    SongBoxState state;
    state.songRunMode = v.songRunMode;
    state.playingEntry = v.playingEntry;
    state.entryCount = (int)v.entries.size();
    state.recording = v.recording;
    state.takeEvents = v.takeEvents;
    text (g, songBoxStatus (state), { w - 104, 844, 86, 14 }, ink, 10.0f, true, juce::Justification::centred);

    const auto loop = loopKeyBounds (w, h), rec = recKeyBounds (w, h);
    g.setColour (v.loop ? c.lime : c.key);
    g.fillRect (loop);
    text (g, "LOOP", loop, v.loop ? juce::Colours::black : c.label, 10.0f, true, juce::Justification::centred);
    g.setColour (v.recording ? c.alarm : c.key);
    g.fillRect (rec);
    // The dot is not ASCII, so it goes through utf8Text() instead of a plain juce::String literal.
    text (g, v.recording ? quav::utf8Text (u8"\u25cf REC") : juce::String ("REC"), rec,
          v.recording ? juce::Colours::black : c.label, 10.0f, true, juce::Justification::centred);
}
} // namespace

void QUAVAudioProcessorEditor::paintSceneStrip (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Most repaints are a meter or a key: they skip the song list copy and the scene reads.
    if (! songKeysAnswer (h) || ! g.clipRegionIntersects ({ 0, kTitleTop, w, h - kTitleTop }))
        return;

    const auto& lf = lookAndFeel;
    const auto col = [&lf] (juce::uint32 design, bool onPanel)
    { return lf.skinColour (juce::Colour (design), onPanel); };
    const StripColours c { col (0xffefeee9, true),  col (0xff9e9c94, true),  col (0xff2e2e2a, true),
                           col (0xff21201e, true),  col (0xff3e3d38, true),  col (0xffe55c2b, false),
                           col (0xffc8db45, false), col (0xff262626, false), col (0xffe0582a, false) };

    auto& p = audioProcessor;
    StripView v;
    v.width = w;
    v.height = h;
    v.lightSkin = quav::painting::isLightSkin (lf.skinIndex);
    v.running = p.songPlaying.load();
    v.progress = p.songProgress.load();
    // The lit pad is the scene playing: a pad clicked while the song runs or waits armed is
    // lit at once, and the song's own part shows on its chip and progress bar.
    v.litScene = selectedScene;
    // The morph target is read only while the song plays; otherwise no pad gets the orange frame.
    v.nextScene = v.running ? p.morphToScene.load() : -1;
    v.songRunMode = songRunning;
    v.loop = p.songLoop.load();
    v.recording = p.songRecording.load();
    v.first = std::max (songScroll, 0);
    v.entries = p.getSongEntries();
    v.playingEntry = songRunning ? p.songCurrentEntry.load() : -1;
    // With three parts and entry 2 playing, the next index is 3, past the end, so it becomes 0
    // when looping and -1 when not.
    if (songRunning && v.running)
    {
        v.nextEntry = v.playingEntry + 1;
        if (v.nextEntry >= (int)v.entries.size())
            v.nextEntry = v.loop ? 0 : -1;
    }
    {
        // The inner block keeps the lock just long enough to read the size; nothing is drawn while
        // it is held.
        const juce::ScopedLock lock (p.songRecordLock);
        v.takeEvents = (int)p.songTake.size();
    }

    std::array<int, quav::kNumTracks> lengths {};
    std::array<bool, quav::kNumTracks> stepped {};
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        // The clamp keeps the step loop below inside the pattern, whatever length is stored.
        const int length = std::clamp (p.sequenceLength[(size_t)t].load(), 1, quav::kNumSteps);
        lengths[(size_t)t] = length;
        // Stops at the first step that is on. Steps beyond the track's length are not looked at,
        // so a track with only such steps counts as having none.
        for (int s = 0; s < length && ! stepped[(size_t)t]; ++s)
            stepped[(size_t)t] = p.pattern[(size_t)quav::stepIndex (t, s)].load();
    }
    v.cycle = cycleSteps (lengths, stepped);

    const int track = trackSelected() ? selectedTrack : -1;
    // The callback takes from each scene only what its pad needs: the used flag, and for the
    // selected track the length and the first sixteen steps. It returns early without a track
    // because -1 must not index the tracks.
    for (int s = 0; s < quav::kNumScenes; ++s)
        p.scenes.read (s,
                       [&pad = v.pads[(size_t)s], track] (const quav::Scene& scene)
                       {
                           pad.used = scene.used;
                           if (! scene.used || track < 0)
                               return;
                           const auto& st = scene.tracks[(size_t)track];
                           pad.length = std::clamp (st.sequenceLength, 1, quav::kNumSteps);
                           for (size_t i = 0; i < pad.on.size(); ++i)
                               pad.on[i] = st.steps[i].on;
                       });

    text (g, "05 / SONG", { 18, 800, 200, 14 }, v.lightSkin ? juce::Colour (kLightSkinTitle) : c.text, 10.0f, true,
          juce::Justification::centredLeft);
    // Shares its row with the title: one is set left and the other right, so a longer hint grows
    // towards the title.
    text (g, hintText (v.cycle), { 18, 800, w - 36, 14 }, v.lightSkin ? juce::Colour (kLightSkinHint) : c.label, 10.0f,
          false, juce::Justification::centredRight);
    for (int s = 0; s < quav::kNumScenes; ++s)
        paintPad (g, v, c, s);
    paintChips (g, v, c);
    paintSongBox (g, v, c);
}
