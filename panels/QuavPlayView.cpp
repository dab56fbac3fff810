/*
 * Sets up the play view's keys and on-screen keyboard, switches its six modes and holds a copy of
 * the selected track's slices, peaks and filled pool slots. setMode shows the controls that belong
 * to a mode and ends in refreshTrack, which fetches that copy anew. While the view is visible its
 * timer calls refreshTrack again when the selection or the data has changed. The pad geometry is
 * computed from that copy on request, so padCount and padBounds follow it without a layout step.
 */
#include "panels/QuavPlayView.h"

#include "editor/tracks/DragDescriptions.h"
#include "editor/shell/EditorClock.h"
#include "panels/HeldChords.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// Construction, layout, modes and the track's data of the play view.

namespace
{
// What a mode key says: its label, its tooltip, and the hint that setMode sends to the status
// line.
struct ModeKey
{
    const char* text;
    const char* tooltip;
    const char* hint;
};

// The order must match PlayMode: the constructor casts the index to a mode, and setMode uses the
// mode as an index here.
const ModeKey kModeKeys[6] = {
    { "SLICES",
      "SLICES: a pad per slice of the selected track. Click = play, drag onto a step = that step plays it. Keys 1-0 / "
      "Q-P.",
      "SLICES  |  CLICK A PAD TO PLAY, DRAG IT ONTO A STEP  |  1-0 / Q-P = SLICES 1-20  |  REC + PLAY WRITES STEPS" },
    { "KEYS", "KEYS: play the selected track at pitch (C3 = as it is). Computer keys A W S E D ...; Z / X = octave.",
      "KEYS  |  PLAY THE TRACK AT PITCH  |  A W S E D ... = NOTES, Z / X = OCTAVE  |  REC + PLAY WRITES STEPS" },
    { "SLOTS",
      "SLOTS: a pad per POOL sample. The selected track plays it; REC + PLAY writes a POOL lock on the step. Keys 1-0 "
      "/ Q-P.",
      "SLOTS  |  A PAD PER POOL SAMPLE  |  TOP OF A PAD = ACCENT  |  REC + PLAY WRITES POOL LOCKS" },
    { "DRUMS",
      "DRUMS: 16 pads = the 16 tracks, each with its own sound - finger-drum a beat. Keys 1-8 / Q-I. REC + PLAY writes "
      "the steps.",
      "DRUMS  |  16 PADS = 16 TRACKS  |  1-8 / Q-I  |  TOP OF A PAD = ACCENT  |  REC + PLAY WRITES THE STEPS" },
    { "CHORDS",
      "CHORDS: pick a KEY and MAJOR / MINOR; 8 pads play that scale's chords on the selected track. 7THS = four-note "
      "chords. Keys 1-8.",
      "CHORDS  |  KEY + MAJOR / MINOR  |  1-8 = CHORDS  |  REC + PLAY WRITES PITCH + CHORD ON THE STEPS" },
    { "SCRUB",
      "SCRUB: drag across the waveform - the needle plays the sample like a record (speed and direction follow your "
      "hand).",
      "SCRUB  |  DRAG ACROSS THE WAVEFORM  |  LET GO = STOP  |  TO KEEP IT: SAMPLE IN > QUAV RECORDS WHAT YOU PLAY" },
};

constexpr juce::uint32 kKeyOn = 0xffc8db45, kKeyOff = 0xff2d2c28, kKeyText = 0xffe6e4dd;
// The pad limits bound what is laid out: refreshTrack cuts the slice list to 64, and padCount
// stops at 32 pool pads even when more slots are filled.
constexpr int kMaxSlicePads = 64, kMaxSlotPads = 32, kPeakColumns = 1024;
} // namespace

QuavPlayView::QuavPlayView (QUAVAudioProcessor& p)
    : processor (p)
{
    isKeyDown = [] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); };
    for (int m = 0; m < 6; ++m)
    {
        auto& key = modeKeys[(size_t)m];
        key.setButtonText (kModeKeys[m].text);
        key.setTooltip (kModeKeys[m].tooltip);
        key.getProperties().set ("quavRole", "tab");
        // setMode alone decides which key is lit, so a click on the current mode's key cannot
        // switch it off.
        key.setClickingTogglesState (false);
        // A click on a key must not take the keyboard focus, since the computer keys play the pads
        // and notes.
        key.setWantsKeyboardFocus (false);
        key.onClick = [this, m] { setMode ((PlayMode)m); };
        addAndMakeVisible (key);
    }
    closeKey.setTooltip ("Close the play view (Esc)");
    closeKey.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    keyKey.setTooltip ("KEY of the chords. The sample as it is counts as C.");
    scaleKey.setTooltip ("MAJOR or MINOR scale for the chord pads");
    seventhsKey.setTooltip ("7THS: four-note chords (MAJ7, MIN7, 7) instead of triads");
    octaveDownKey.onClick = [this] { changeOctave (-1); };
    octaveUpKey.onClick = [this] { changeOctave (1); };
    keyKey.onClick = [this] { showKeyMenu(); };
    scaleKey.onClick = [this]
    {
        minor = ! minor;
        refreshButtons();
        repaint();
    };
    seventhsKey.onClick = [this]
    {
        sevenths = ! sevenths;
        refreshButtons();
        repaint();
    };
    addAndMakeVisible (closeKey);
    // These are added hidden; setMode shows the octave pair in KEYS and the other three in CHORDS.
    for (auto* key : { &octaveDownKey, &octaveUpKey, &keyKey, &scaleKey, &seventhsKey })
    {
        key->setWantsKeyboardFocus (false);
        addChildComponent (*key);
    }
    closeKey.setWantsKeyboardFocus (false);

    keyboard.setAvailableRange (24, 108);
    keyboard.setLowestVisibleKey (36);
    keyboard.setScrollButtonsVisible (true);
    // Names note 60 C3, as the KEYS tooltip does. The base octave below is octave + 2: with octave
    // 3 that is 5, and 12 x 5 = 60, so the A key plays C3.
    keyboard.setOctaveForMiddleC (3);
    keyboard.setKeyPressBaseOctave (octave + 2);
    addChildComponent (keyboard);
    keyboardState.addListener (this);

    setWantsKeyboardFocus (true);
    setOpaque (true);
    // Comes last because it touches the keys and the keyboard set up above. The callbacks are
    // still empty here, so the first refresh takes track 0 and no hint is shown.
    setMode (slices);
}

QuavPlayView::~QuavPlayView()
{
    // The processor goes on without this view, so whatever the view may have left running there is
    // ended here: chords held by key or by pad, the scrub and the keyboard mode.
    quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::key);
    quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::pad);
    keyboardState.removeListener (this);
    processor.scrubTrack (track, -1.0f);
    processor.keyboardMode.store (0);
}

juce::Colour QuavPlayView::colour (juce::uint32 design) const
{
    return getColour ? getColour (design) : juce::Colour (design);
}

void QuavPlayView::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bh = std::min (24, std::max (0, h - 12));
    int x = 8;
    int right = std::max (x, w - 8);
    // Grants at most the space left between the two cursors and never less than 0, so in a narrow
    // view the keys shrink to nothing instead of overlapping.
    const auto take = [&] (int want) { return std::max (0, std::min (want, right - x)); };
    for (auto& key : modeKeys)
    {
        const int kw = take (72);
        key.setBounds (x, 6, kw, bh);
        x += kw;
        x += take (4);
    }
    const int cw = take (70);
    right -= cw;
    closeKey.setBounds (right, 6, cw, bh);
    right -= take (8);
    // Lays a group out from the right edge inwards, the first entry rightmost, with gaps of 4 px.
    // It works on its own copy of the edge, so both groups below can start at the same place; they
    // are never visible together.
    const auto placeRightToLeft = [&] (std::initializer_list<std::pair<juce::TextButton*, int>> keysAndWidths)
    {
        int r = right;
        bool first = true;
        for (auto [key, want] : keysAndWidths)
        {
            if (! first)
                r -= std::max (0, std::min (4, r - x));
            first = false;
            const int kw = std::max (0, std::min (want, r - x));
            r -= kw;
            key->setBounds (r, 6, kw, bh);
        }
    };
    // At a width of 800 the mode keys end at 464 and the group's right edge is 714, which puts OCT
    // + at 654 and OCT - at 590.
    placeRightToLeft ({ { &octaveUpKey, 60 }, { &octaveDownKey, 60 } });
    placeRightToLeft ({ { &seventhsKey, 56 }, { &scaleKey, 70 }, { &keyKey, 70 } });

    const int uw = std::max (0, w - 16);
    const int rest = std::max (0, h - 12) - bh;
    const int gap = std::min (6, rest);
    // With 36 px of height or more the top is 6 + 24 + 6 = 36, the same as in padArea, so keyboard
    // and pads fill the same space.
    keyboard.setBounds (8, 6 + bh + gap, uw, rest - gap);
    // Fits about 22 white keys into the width, but never makes one narrower than 14 px. The lowest
    // key is then set again, to the C an octave below note 60.
    keyboard.setKeyWidth ((float)std::max (14, uw / 22));
    keyboard.setLowestVisibleKey (48);
}

juce::Rectangle<int> QuavPlayView::padArea() const
{
    return { 8, 36, std::max (0, getWidth() - 16), std::max (30, getHeight() - 12) - 30 };
}

// The modes without pads give 0, and padBounds then returns an empty rectangle for any index.
int QuavPlayView::padCount() const
{
    switch (mode)
    {
        case slices: return (int)sliceStarts.size();
    case slots: return std::min ((int)poolPads.size(), kMaxSlotPads);
        case drums: return 16;
        case chordPads: return 8;
        case keys:
        case scrub:
        default: return 0;
    }
}

// Up to 8 pads make one row, up to 16 use eight columns, and more use sixteen. With 20 slices
// there are (20 + 15) / 16 = 2 rows, and pad 17 is the second in the lower one. In a view 800 wide
// a column is 784 / 16 = 49, so that pad starts at x = 49 + 8 + 3 = 60 and is 43 wide, which
// leaves 6 px between neighbours. The index test also keeps a count of 0 away from the divisions.
juce::Rectangle<int> QuavPlayView::padBounds (int i) const
{
    const int n = padCount();
    if (i < 0 || i >= n)
        return {};
    const int columns = n <= 8 ? n : n <= 16 ? 8 : 16;
    const int rows = (n + columns - 1) / columns;
    const auto area = padArea();
    const double cw = area.getWidth() / (double)columns, ch = area.getHeight() / (double)rows;
    const auto even = [] (double v) { return (int)std::nearbyint (v); };
    return { even ((i % columns) * cw + 8 + 3), even ((i / columns) * ch + 36 + 3), even (std::max (0.0, cw - 6)),
             even (std::max (0.0, ch - 6)) };
}

float QuavPlayView::velocityInPad (float y, float padTop, float padHeight)
{
    // A quarter of the way down gives 0.75 x 0.6 + 0.4 = 0.85. The limits matter for a y outside
    // the pad: above it the result stays at 1.0, and below it can sink to 0.3. A height under 1
    // counts as 1, so there is no division by zero.
    return juce::jlimit (0.3f, 1.0f, (1.0f - (y - padTop) / std::max (padHeight, 1.0f)) * 0.6f + 0.4f);
}

int QuavPlayView::parseSliceDragDescription (const juce::DragAndDropTarget::SourceDetails& details)
{
    return quav::drag::parseSliceDragDescription (details.description);
}

void QuavPlayView::setMode (PlayMode m)
{
    if (m != scrub && mode == scrub)
        stopScrub();
    mode = m;
    processor.keyboardMode.store (m == keys ? 1 : 0);
    // Without a notification, because JUCE would otherwise run the key's onClick and so call
    // setMode again.
    for (int k = 0; k < 6; ++k)
        modeKeys[(size_t)k].setToggleState (k == (int)m, juce::dontSendNotification);
    keyboard.setVisible (m == keys);
    octaveDownKey.setVisible (m == keys);
    octaveUpKey.setVisible (m == keys);
    keyKey.setVisible (m == chordPads);
    scaleKey.setVisible (m == chordPads);
    seventhsKey.setVisible (m == chordPads);
    // JUCE expects a component to be showing when it grabs the focus. In KEYS the focus goes to
    // the on-screen keyboard, which turns computer keys into notes itself; in the other modes this
    // view takes them.
    if (isShowing())
    {
        if (m == keys)
            keyboard.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
    refreshButtons();
    if (showStatus)
        showStatus (kModeKeys[(int)m].hint);
    refreshTrack();
}

// A negative position means no scrub, both to the processor and in scrubPosition.
void QuavPlayView::stopScrub()
{
    processor.scrubTrack (track, -1.0f);
    scrubPosition = -1.0f;
}

void QuavPlayView::refreshTrack()
{
    const int t = juce::jlimit (0, 15, getSelectedTrack ? getSelectedTrack() : 0);
    // Has to run before track changes, because stopScrub addresses the track that is still stored
    // and the old one would otherwise never be told to stop.
    if (t != track && scrubPosition >= 0.0f)
        stopScrub();
    track = t;
    sliceStarts = processor.getSliceStarts (t);
    if ((int)sliceStarts.size() > kMaxSlicePads)
        sliceStarts.resize (kMaxSlicePads);
    const int slot = juce::jlimit (0, 64, processor.activePoolSlot[(size_t)t].load());
    peaks = processor.getWaveformPeaks (t, kPeakColumns, slot);
    poolPads.clear();
    // Pool slots count from 1. Empty ones are skipped, so a pad's index is not its slot: with
    // names in slots 1, 4 and 9, pad 1 stands for slot 4.
    for (int s = 1; s <= 64; ++s)
        if (processor.getPoolSlotName (s).isNotEmpty())
            poolPads.push_back (s);
    refreshButtons();
    repaint();
}

void QuavPlayView::refreshButtons()
{
    for (int k = 0; k < 6; ++k)
    {
        auto& key = modeKeys[(size_t)k];
        const bool on = k == (int)mode;
        key.setColour (juce::TextButton::buttonColourId, colour (on ? kKeyOn : kKeyOff));
        key.setColour (juce::TextButton::buttonOnColourId, colour (kKeyOn));
        key.setColour (juce::TextButton::textColourOffId, colour (kKeyText));
        key.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    }
    for (auto* key : { &closeKey, &octaveDownKey, &octaveUpKey, &keyKey, &scaleKey, &seventhsKey })
    {
        key->setColour (juce::TextButton::buttonColourId, colour (kKeyOff));
        key->setColour (juce::TextButton::textColourOffId, colour (kKeyText));
    }
    refreshChordKeys();
}

void QuavPlayView::visibilityChanged()
{
    if (isVisible())
    {
        refreshTrack();
        // Hiding the view cleared this flag while mode was kept, so it is set again on return.
        processor.keyboardMode.store (mode == keys ? 1 : 0);
        startTimer (33);
        if (isShowing())
        {
            if (mode == keys)
                keyboard.grabKeyboardFocus();
            else
                grabKeyboardFocus();
        }
        return;
    }
    stopTimer();
    processor.keyboardMode.store (0);
    stopScrub();
    // Channel 0 means all channels to JUCE; notes still down are reported to the listener, this
    // view, as note-offs.
    keyboardState.allNotesOff (0);
    // A hidden view sees no key go up or mouse let go: what it holds is let go now.
    chordKeyCode = 0;
    quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::key);
    quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::pad);
    heldPad = dragPad = -1;
}

void QuavPlayView::timerCallback()
{
    // A click elsewhere on the panel (a track pad) takes the keyboard focus, and the key-up
    // of a held chord then never reaches this view: the key's state is watched here too.
    if (chordKeyCode != 0 && ! (isKeyDown && isKeyDown (chordKeyCode)))
    {
        // An empty isKeyDown counts as the key being up, so the chord is let go rather than left
        // sounding.
        chordKeyCode = 0;
        quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::key);
    }
    const int s = getSelectedTrack ? getSelectedTrack() : 0;
    if (s != track)
    {
        refreshTrack();
        return;
    }
    // The count is capped here as in refreshTrack: 80 slices compare as 64 against the 64 kept.
    // Without the cap such a track would be fetched again on every tick.
    bool due = mode == slices &&
               std::min (processor.getSliceStarts (track).size(), (size_t)kMaxSlicePads) != sliceStarts.size();
    // No peaks although the track has frames or a pool slot means that a sample has turned up
    // since the last fetch.
    if (! due && peaks.empty() && track <= 15)
        due = processor.getTrackSampleFrames (track) > 0 || processor.activePoolSlot[(size_t)track].load() > 0;
    if (due)
    {
        refreshTrack();
        return;
    }
    if (mode == drums)
        for (int i = 0; i < 16; ++i)
        {
            // The exchange reads and clears in one step, so a peak stored by another thread in
            // between is not lost.
            const float level = std::min (processor.trackPeak[(size_t)i].exchange (0.0f), 1.0f);
            // A louder peak lifts the level at once; otherwise it falls by 18 % a tick, from 1.0
            // to 0.82, 0.67 and 0.55, which halves it in a little over 0.1 s.
            drumLevels[(size_t)i] = std::max (level, drumLevels[(size_t)i] * 0.82f);
        }
    // Only the pads need a fresh picture on each tick, so the row of keys above them is not
    // invalidated.
    if (mode == drums || mode == slices || mode == slots)
        repaint (padArea());
}
