/*
 * Turns mouse presses, drags and computer keys into calls on the processor, according to the
 * current mode. Pads and pad keys meet in triggerPad, which sends the sound and starts the flash;
 * the on-screen keyboard reports through handleNoteOn and handleNoteOff, and scrubbing is done by
 * the mouse alone. A chord is noted as held by a pad or by a key, and mouseUp or keyStateChanged
 * releases it under the same mark. heldPad, dragPad, scrubPosition and chordKeyCode carry the
 * state from press to release.
 */
#include "panels/QuavPlayView.h"

#include "editor/tracks/DragDescriptions.h"
#include "editor/shell/EditorClock.h"
#include "panels/ChordTypes.h"
#include "panels/HeldChords.h"
#include "processor/PluginProcessor.h"

// What the play view's pads, mouse and computer keys play: pad triggers per mode, the
// slice drag, scrubbing, the keyboard's notes, the chord pads and their keys.

namespace
{
constexpr double kFlashMs = 140.0;
constexpr float kSliceVelocity = 0.9f;
constexpr int kDragThreshold = 7;
constexpr int kFirstSliceNote = 48;
} // namespace

void QuavPlayView::triggerPad (int i, float v)
{
    if (mode == keys || mode == scrub || i < 0 || i >= padCount())
        return;
    switch (mode)
    {
        case slices:
            // handleNoteOn stores 1 here and feeds the same queue, so the value has to be set
            // again on each slice press. Pad 3 plays note 51, at a fixed velocity whatever v is.
            processor.keyboardMode.store (0);
            processor.queueLiveNote (kFirstSliceNote + i, kSliceVelocity);
            break;
    case slots: processor.queuePoolTrigger (track, poolPads[(size_t)i], v); break;
        case drums: processor.queueTrackTrigger (i, v); break;
        case chordPads: triggerChord (i, v); break;
        case keys:
        case scrub:
        default: break;
    }
    flashPad = i;
    // There is one flashPad, so a new press ends the flash of the pad before it.
    flashEnd = quav::editorNowMs() + kFlashMs;
    repaint();
}

void QuavPlayView::triggerChord (int i, float v)
{
    const auto chord = quav::chords::chordForDegree (chordKey, minor, sevenths, i);
    processor.queueChordTrigger (track, chord.pitch, chord.type, juce::jlimit (0.0f, 1.0f, v));
    if (showStatus)
        showStatus ("CHORDS  |  " + chord.name + "  |  " + quav::chords::chordType (chord.type).longName);
}

int QuavPlayView::padAt (juce::Point<int> p) const
{
    for (int i = 0; i < padCount(); ++i)
        if (padBounds (i).contains (p))
            return i;
    return -1;
}

float QuavPlayView::scrubAt (int x) const
{
    const int aw = padArea().getWidth();
    // Position 0 lies at x = 16 and position 1 at x = aw: with an area 416 wide, x = 216 gives
    // 0.5. The inner limits keep the divisor at 1 or more in a very narrow view.
    return juce::jlimit (0.0f, 1.0f, (float)(x - 16) / (float)std::max (1, std::max (0, aw - 16)));
}

void QuavPlayView::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    grabKeyboardFocus();
    const auto p = e.getPosition();
    if (mode == scrub)
    {
        const auto area = padArea();
        const bool inside =
            p.x >= 8 && p.x < area.getWidth() + 8 && p.y >= 36 && p.y < std::max (30, getHeight() - 12) + 6;
        // mouseDrag and mouseUp take a scrubPosition of 0 or more as a running scrub, so a press
        // outside the area, or with no peaks to show, must leave it alone.
        if (inside && ! peaks.empty())
        {
            scrubPosition = scrubAt (p.x);
            processor.scrubTrack (track, scrubPosition);
            repaint (area);
        }
        return;
    }
    heldPad = dragPad = -1;
    if (mode == keys)
        return;
    if (const int i = padAt (p); i >= 0)
    {
        heldPad = dragPad = i;
        const auto r = padBounds (i);
        // The velocity comes from how high in the pad the press lands.
        triggerPad (i, velocityInPad ((float)p.y, (float)r.getY(), (float)r.getHeight()));
        // Marked as held by the pad, so that mouseUp releases it and letting go of a computer key
        // does not.
        if (mode == chordPads)
            quav::chords::noteChordHeld (*this, quav::chords::HeldBy::pad, track);
    }
}

void QuavPlayView::mouseDrag (const juce::MouseEvent& e)
{
    if (mode == scrub && scrubPosition >= 0.0f)
    {
        scrubPosition = scrubAt (e.x);
        processor.scrubTrack (track, scrubPosition);
        repaint (padArea());
        return;
    }
    // Only slices can be dragged, and dragging lets a press start one drag at most. A distance of
    // 7 pixels still counts as a press; 8 starts the drag.
    if (mode != slices || dragPad < 0 || dragging || juce::roundToInt (e.getDistanceFromDragStart()) <= kDragThreshold)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    dragging = true;
    const auto area = padBounds (dragPad);
    // The description carries the pad's index from 0, while the status line below counts from 1.
    // The picture under the mouse is a snapshot of the pad.
    container->startDragging (juce::String (quav::drag::kSlicePrefix) + juce::String (dragPad), this,
                              juce::ScaledImage (createComponentSnapshot (area, true, 1.0f)), true);
    if (showStatus)
        showStatus ("SLICE " + juce::String (dragPad + 1) + "  |  DROP IT ON A STEP");
}

void QuavPlayView::mouseUp (const juce::MouseEvent&)
{
    if (mode == scrub && scrubPosition >= 0.0f)
        stopScrub();
    // Called whatever the mode is now, so a mode change while the mouse is down does not skip the
    // release.
    quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::pad);
    heldPad = dragPad = -1;
    repaint();
}

void QuavPlayView::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    processor.keyboardMode.store (1);
    processor.queueLiveNote (note, velocity);
}

void QuavPlayView::handleNoteOff (juce::MidiKeyboardState*, int, int note, float)
{
    // A velocity of 0 marks the release in the live note queue; the keyboard's own release
    // velocity is dropped.
    processor.queueLiveNote (note, 0.0f);
}

void QuavPlayView::changeOctave (int delta)
{
    // The range of -1 to 6 becomes a base octave of 1 to 8 for the computer keys.
    octave = juce::jlimit (-1, 6, octave + delta);
    keyboard.setKeyPressBaseOctave (octave + 2);
    repaint();
}

void QuavPlayView::showKeyMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("KEY  (the sample as it is = C)");
    // Item ids start at 1 because a menu closed without a choice reports 0; the callback takes the
    // 1 off again.
    for (int k = 0; k < 12; ++k)
        menu.addItem (k + 1, quav::chords::noteName (k), true, k == chordKey);
    // The menu returns at once and answers later, when this view may already be gone; the weak
    // reference is then null and the answer is dropped.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&keyKey),
                        [safe = juce::WeakReference<QuavPlayView> (this)] (int id)
                        {
                            if (safe == nullptr || id <= 0)
                                return;
                            safe->chordKey = id - 1;
                            safe->refreshButtons();
                            safe->repaint();
                        });
}

void QuavPlayView::refreshChordKeys()
{
    keyKey.setButtonText ("KEY " + quav::chords::noteName (chordKey));
    scaleKey.setButtonText (minor ? "MINOR" : "MAJOR");
    seventhsKey.setColour (juce::TextButton::buttonColourId, colour (sevenths ? 0xffc8db45 : 0xff2d2c28));
    seventhsKey.setColour (juce::TextButton::textColourOffId,
                           sevenths ? juce::Colour (0xff000000) : colour (0xffe6e4dd));
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, colour (0xffe6e4dd));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, colour (0xff21201e));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, colour (0xff57564f));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                        colour (0xffc8db45).withAlpha ((juce::uint8)0x59));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId,
                        colour (0xffe55c2b).withAlpha ((juce::uint8)0xd9));
    keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, colour (0xff57564f));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId,
                        juce::Colours::black.withAlpha ((juce::uint8)0x59));
}

int QuavPlayView::keyPadIndex (const juce::KeyPress& key) const
{
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    // The digits come first and the letter row carries on from them, so Q is index 8 with the 16
    // drum keys and index 10 in the other pad modes.
    const juce::String first = mode == drums ? "12345678" : "1234567890";
    const juce::String second = mode == drums ? "qwertyui" : "qwertyuiop";
    // A key that types no character gives c = 0, which must not count as a match.
    if (const int at = first.indexOfChar (c); c != 0 && at >= 0)
        return at;
    if (const int at = second.indexOfChar (c); c != 0 && at >= 0)
        return first.length() + at;
    // With Shift held a digit key usually types a symbol, so the text search above misses it and
    // the key code is used: '1' gives 0 and '0' gives 9.
    if (key.getModifiers().isShiftDown())
    {
        const int code = key.getKeyCode();
        if (code == '0')
            return 9;
        if (code >= '1' && code <= '9')
            return code - '1';
    }
    return -1;
}

bool QuavPlayView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Tested before the modes, so plain Escape closes the view in each of them. It counts as
    // handled even when no onClose is set.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() &&
        ! mods.isAltDown() && ! mods.isCommandDown())
    {
        if (onClose)
            onClose();
        return true;
    }
    // Combinations with these modifiers are passed on, so shortcuts elsewhere still get them.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (mode == scrub)
        return false;
    if (mode == keys)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        if (c == 'z' || c == 'x')
        {
            (c == 'z' ? octaveDownKey : octaveUpKey).onClick();
            return true;
        }
        return false;
    }
    const float velocity = mods.isShiftDown() ? 1.0f : 0.8f;
    const int index = keyPadIndex (key);
    // Chord pads accept index 0 to 7, the keys 1 to 8; the other modes go up to their last pad.
    const int limit = mode == chordPads ? 7 : padCount() - 1;
    if (index < 0 || index > limit)
        return false;
    if (mode == chordPads)
    {
        if (key.getKeyCode() == chordKeyCode)
            return true; // key repeat: the chord already sounds
        // Only the latest chord key is remembered. When a second one is pressed while the first is
        // down, letting go of the first no longer ends the chord.
        chordKeyCode = key.getKeyCode();
        triggerPad (index, velocity);
        quav::chords::noteChordHeld (*this, quav::chords::HeldBy::key, track);
        return true;
    }
    // Chords filter out key repeat, but here a repeated key press triggers the pad again.
    triggerPad (index, velocity);
    return true;
}

bool QuavPlayView::keyStateChanged (bool keyWentDown)
{
    if (keyWentDown || chordKeyCode == 0)
        return false;
    // This call does not say which key changed, so the remembered one is asked for directly;
    // letting go of another key leaves the chord sounding. With no isKeyDown set, the key counts
    // as released.
    if (! (isKeyDown && isKeyDown (chordKeyCode)))
    {
        chordKeyCode = 0;
        quav::chords::releaseHeldChord (*this, processor, quav::chords::HeldBy::key);
    }
    // False in all cases, so other components still see the key change.
    return false;
}
