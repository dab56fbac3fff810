/*
 * Turns mouse gestures into steps from dot to dot. A press on a new dot steps there at once;
 * dragging inside the frame only notes the dot under the pointer in pendingDot, and surfPacing or
 * the final release turns that into a step. A press on the current dot waits: released in place it
 * plays again, moved far enough it becomes a drag out of the map. pressedCurrent and draggingOut
 * carry that decision from mouseDown through mouseDrag to mouseUp, and mouseDown clears both.
 */
#include "browser/SonicMap.h"

#include "browser/DragText.h"
#include "browser/SampleTypes.h"
#include "browser/SonicMapNavigation.h"
#include "editor/shell/EditorClock.h"
#include "platform/RevealFiles.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The mouse on the map: hovering, pressing a dot to hear it, surfing by dragging, the type
// chips, dragging a dot out, the dot menu and + POOL.

using namespace quav::sonic;

namespace
{
constexpr float kHoverReach = 18.0f;
// A press reaches further than a hover, in pixels: 30 pixels from a dot nothing lights up, yet a
// press there still takes it.
constexpr float kPressReach = 40.0f;
constexpr int kDragOutPixels = 6;
constexpr float kTriggerVelocity = 0.85f;

juce::String upperName (const juce::String& path)
{
    return juce::File (path).getFileNameWithoutExtension().toUpperCase();
}
} // namespace

void QuavSonicMap::mouseMove (const juce::MouseEvent& e)
{
    const int h = dotAt (e.position, kHoverReach);
    // Repaints only when the hovered dot changes, as a move arrives far more often than that.
    if (h != hoveredDot)
    {
        hoveredDot = h;
        repaint();
    }
}

void QuavSonicMap::mouseExit (const juce::MouseEvent&)
{
    hoveredDot = -1;
    repaint();
}

void QuavSonicMap::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    pressedCurrent = draggingOut = false;
    // Chips are tested before dots, against the rectangles stored by the last paint, so a click on
    // a chip does not also step to a dot within reach.
    for (const auto& chip : typeChips)
        if (juce::Rectangle<int> (chip.x, chip.y, chip.width, chip.height).contains (e.getPosition()))
        {
            // Pressing the chosen chip again sets the filter back to 0, which lets every type
            // through.
            onlyType = chip.type == onlyType ? 0 : chip.type;
            if (onlyType != 0)
                setMessage (juce::String ("ONLY ") +
                            quav::sampleTypeNames[(size_t)quav::clampSampleTypeIndex (onlyType)] +
                            "  |  CLICK IT AGAIN = ALL");
            else
                setMessage ("EVERY TYPE");
            return;
        }

    const int d = dotAt (e.position, kPressReach);
    if (e.mods.isPopupMenu())
    {
        showDotMenu (d);
        return;
    }
    if (d < 0)
        return;
    flashDot = d;
    flashUntilMs = quav::editorNowMs() + kFlashMs;
    // Nothing plays yet, because this press may still become a drag out; mouseUp queues the
    // trigger if it does not.
    if (d == currentDot)
    {
        pressedCurrent = true;
        repaint();
        return;
    }
    // The step comes first, so the trigger is queued after the track has been asked to change.
    stepTo (d, false);
    if (processor.transportRunning.load())
        processor.queueTrackTrigger (targetTrack(), kTriggerVelocity);
}

void QuavSonicMap::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || draggingOut)
        return;
    if (pressedCurrent)
    {
        if (juce::roundToInt (e.getDistanceFromDragStart()) >= kDragOutPixels)
            dragDotOut();
        return;
    }
    // Only a note of where the pointer is. When no dot is within reach, pendingDot keeps the last
    // one found, and the release goes there.
    if (MapGeometry (getWidth(), getHeight()).frame().contains (e.position))
    {
        hoveredDot = dotAt (e.position, kPressReach);
        if (hoveredDot >= 0)
        {
            pendingDot = hoveredDot;
            repaint();
        }
        return;
    }
    // Leaving the frame during a surf turns the gesture into a drag out.
    dragDotOut();
}

void QuavSonicMap::mouseUp (const juce::MouseEvent& e)
{
    // keepTrial is not called here: after a drag out, dragDotOut has already undone the trial.
    if (draggingOut || e.mods.isPopupMenu())
    {
        releaseMapRec();
        pressedCurrent = draggingOut = false;
        return;
    }
    if (pressedCurrent)
    {
        releaseMapRec();
        pressedCurrent = false;
        processor.queueTrackTrigger (targetTrack(), kTriggerVelocity);
        return;
    }
    // The last dot surfed to is played before the hold ends, so that a MAP REC step it
    // makes is let go with the rest.
    goToPendingDot();
    releaseMapRec();
    keepTrial();
}

void QuavSonicMap::dragDotOut()
{
    const int dot = currentDot >= 0 ? currentDot : hoveredDot;
    // The path is copied before undoTrial runs, so the drag and the message do not depend on which
    // dot is current afterwards.
    const auto path = dotPath (dot);
    if (path.isEmpty())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    quav::drag::DragTextWriter writer;
    writer.addFile (path);
    const auto description = writer.description();
    if (description.isVoid())
        return;
    // Set only once a drag is sure to be tried. After an early return above it stays false, so
    // further drag events try again and mouseUp treats the gesture as an ordinary release.
    draggingOut = true;
    undoTrial();
    container->startDragging (description, this, juce::ScaledImage(), false);
    setMessage ("DROP " + upperName (path) + " ON A PAD, THE POOL KEY, A KIT PAD OR THE DAW");
}

juce::PopupMenu QuavSonicMap::makeDotMenu (int dot) const
{
    juce::PopupMenu menu;
    const auto path = dotPath (dot);
    if (path.isEmpty())
        return menu;
    const auto track = juce::String (targetTrack() + 1);
    menu.addSectionHeader (upperName (path));
    // The item numbers are matched by hand in applyDotMenuResult. 0 is left free because JUCE
    // returns it for a dismissed menu.
    menu.addItem (1, "HEAR IT ON T" + track);
    menu.addItem (2, "LOAD TO T" + track);
    menu.addItem (3, "ADD TO THE POOL");
    menu.addItem (4, "SHOW IN FILES");
    return menu;
}

void QuavSonicMap::showDotMenu (int dot)
{
    if (dotPath (dot).isEmpty())
        return;
    // The menu answers later, when the map may have been deleted; the safe pointer is then null
    // and the answer is dropped.
    juce::Component::SafePointer<QuavSonicMap> safe (this);
    makeDotMenu (dot).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                     [safe, dot] (int result)
                                     {
                                         if (safe != nullptr && result != 0)
                                             safe->applyDotMenuResult (result, dot);
                                     });
}

void QuavSonicMap::applyDotMenuResult (int result, int dot)
{
    const auto path = dotPath (dot);
    if (path.isEmpty())
        return;
    if (result == 1)
        stepOnce (dot, false);
    else if (result == 2)
    {
        // Loading is hearing made final: the step is requested, a pending one is carried out at
        // once, and the trial is kept.
        stepOnce (dot, false);
        goToPendingDot();
        keepTrial();
    }
    else if (result == 3)
        addDotToPool (dot);
    else if (result == 4)
        quav::platform::revealInFileManager (juce::File (path));
}

// Callers check that the dot has a path before coming here.
void QuavSonicMap::addDotToPool (int dot)
{
    const auto path = dotPath (dot);
    if (addFileToPool && addFileToPool (juce::File (path)))
        setMessage (upperName (path) + " IS IN THE POOL");
    else
        setMessage ("THE POOL IS FULL");
}

void QuavSonicMap::plusPool()
{
    const int dot = currentDot >= 0 ? currentDot : hoveredDot;
    if (dotPath (dot).isEmpty())
    {
        setMessage ("PRESS A DOT FIRST");
        return;
    }
    addDotToPool (dot);
}

void QuavSonicMap::surfPacing()
{
    // Limits how fast a surf steps. Dots crossed within the gap overwrite each other in
    // pendingDot, so only the latest is played.
    if (pendingDot >= 0 && pendingDot != currentDot && quav::editorNowMs() - lastStepMs > kSurfGapMs)
        goToPendingDot();
}
