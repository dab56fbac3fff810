/*
 * Connects the DRIVE controls to the processor's pads. A choice of shape, rate or size changes the
 * edited pad's copy in xyEditDrive, and saveXyDriveSettings then writes it to the settings and the
 * pads text. setXyDrive stores that text and asks the processor to start from the dot's place,
 * while followXyDrives copies position and state back under xyPadLock and stops the timer once no
 * pad runs. setupXyDriveKeys has to run first, as it gives the keys, slider and timer their
 * callbacks.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "pages/XyPadLines.h"
#include "processor/PluginProcessor.h"

// DRIVE: the edited pad moves by itself in the processor's drive clock, so a drive goes on
// with the window closed and every pad can drive at once. Here the editor's side: the DRIVE
// key starting and stopping the edited pad, the shape and rate menus, the SIZE slider, the
// last drive settings in the UI settings file, and the 16 ms follow tick that mirrors the
// processor's pads and moves the dot on screen.

namespace
{
constexpr int kFollowPeriodMs = 16;
constexpr double kDefaultSize = 0.7;
const char* const kShapeNames[] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
const char* const kRateNames[] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
const juce::Rectangle<int> kPadRepaint { 326, 472, 608, 164 };
const juce::Rectangle<int> kPadInside { 330, 476, 600, 156 };

juce::PopupMenu choiceMenu (const char* header, const char* const (&names)[6], int current)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (header);
    // Ids start at 1 because JUCE returns 0 for a menu closed without a choice; the callbacks take
    // the 1 off again.
    for (int i = 0; i < 6; ++i)
        menu.addItem (i + 1, names[i], true, i == current);
    return menu;
}

// Asks the processor, not the editor's copy, which can lag by a tick. The answer is a snapshot:
// the lock is released on return.
bool padRuns (QUAVAudioProcessor& p, int pad)
{
    if (pad < 0 || pad >= quav::kXyPadCount)
        return false;
    const juce::ScopedLock lock (p.xyPadLock);
    return p.xyPads[(size_t)pad].engaged;
}
} // namespace

void QUAVAudioProcessorEditor::setupXyDriveKeys()
{
    driveKey.setTooltip ("DRIVE: the pad moves by itself in a shape, in time with the music. With REC + PLAY it writes "
                         "the moves as TRACE automation. Touch the pad any time: your hand takes over, let go and the "
                         "drive carries on from there.");
    driveKey.onClick = [this] { setXyDrive (! xyEditDrive.driveOn); };
    driveShapeKey.setTooltip (
        "The shape the dot draws: CIRCLE, FIGURE 8, SWEEP (left / right), BOUNCE, SQUARE (corner to "
        "corner), DRIFT (wanders)");
    driveShapeKey.onClick = [this] { showXyDriveShapeMenu(); };
    driveRateKey.setTooltip ("How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars");
    driveRateKey.onClick = [this] { showXyDriveRateMenu(); };

    xySizeSlider.setName ("DRIVE SIZE");
    xySizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    xySizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    xySizeSlider.setDoubleClickReturnValue (true, kDefaultSize);
    xySizeSlider.setTooltip ("SIZE: how far the dot travels (small = a gentle wobble, big = the whole pad). "
                             "Double-click = 70%.");
    // The size reaches the processor only when the drag ends, with the pad's line.
    xySizeSlider.onValueChange = [this]
    {
        xyEditDrive.driveSize = (float)xySizeSlider.getValue();
        const auto b = xySizeSlider.getBounds();
        // The SIZE label and percentage are painted from 14 px above the slider, so the area grows
        // upwards by 16 to redraw them too.
        repaintPanelArea (b.withTop (b.getY() - 16));
    };
    xySizeSlider.onDragEnd = [this] { saveXyDriveSettings(); };

    xyDriveTimer.onTick = [this] { followXyDrives(); };
    // Drives outlive the editor: a new one follows those already running.
    for (int pad = 0; pad < quav::kXyPadCount; ++pad)
        if (padRuns (audioProcessor, pad))
        {
            xyDriveTimer.startTimer (kFollowPeriodMs);
            break;
        }
}

void QUAVAudioProcessorEditor::setXyDrive (bool on)
{
    const int p = xyEditIndex;
    // The key toggles the editor's copy, which may be behind the processor. If the pad is already
    // in the wanted state, only that copy and the controls are brought in line.
    if (padRuns (audioProcessor, p) == on)
    {
        xyEditDrive.driveOn = on;
        refreshXyDriveControls();
        return;
    }

    if (! on)
    {
        xyEditDrive.driveRecorded = audioProcessor.stopXyDrive (p);
        xyEditDrive.driveOn = false;
        // A press on a driven pad sets this flag but reads no rest values. Left set, it would send
        // the coming mouse up to releaseXyTargets, which could write back the rests of an older
        // touch.
        xyEditPad.touched = false;
        showStatusLine (xyEditDrive.driveRecorded
                            ? "XY  |  DRIVE OFF  |  ITS MOVES WERE RECORDED (REC WAS ON) AND KEEP PLAYING  |  CLEAR "
                              "(ON THE PAD) OR UNDO REMOVES THEM"
                            : "XY  |  DRIVE OFF");
        refreshSamplePage();
        refreshFxInserts();
        repaint();
        refreshXyDriveControls();
        return;
    }

    // Checked only on the way to a start, so a pad switched off while it drives can still be
    // stopped.
    if (! xyEditPad.on)
    {
        showStatusLine ("XY  |  THE PAD IS OFF  |  TURN IT ON TO DRIVE IT");
        return;
    }
    // The hand's touch must end before driveOn is set: after that the mouse up goes to
    // endXyDriveHandOver, which would leave this touch's held bits and host gestures open.
    if (xyEditPad.touched)
        releaseXyTargets();
    // The processor drives from the pad's stored line, so the line carries the shape, rate
    // and size in use before the drive starts.
    storeXyPadState();
    if (! audioProcessor.startXyDrive (p, xyEditPad.axisValues[0], xyEditPad.axisValues[1], selectedTrack))
        return;
    xyEditDrive.driveOn = true;
    xyEditDrive.driveRecorded = false;
    if (! xyDriveTimer.isTimerRunning())
        xyDriveTimer.startTimer (kFollowPeriodMs);
    // The limits keep the number inside the name tables: a shape of 9 would show as DRIFT.
    showStatusLine (juce::String ("XY  |  DRIVE  |  ") + kShapeNames[juce::jlimit (0, 5, xyEditDrive.driveShape)] +
                    ", ONE TURN = " + kRateNames[juce::jlimit (0, 5, xyEditDrive.driveRate)] +
                    "  |  REC + PLAY WRITES IT AS AUTOMATION  |  TOUCH THE PAD TO TAKE OVER  |  IT KEEPS GOING WITH "
                    "THE WINDOW CLOSED");
    refreshXyDriveControls();
}

void QUAVAudioProcessorEditor::showXyDriveShapeMenu()
{
    // The menu answers later, when the editor may be gone; the SafePointer then reads as null.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    choiceMenu ("DRIVE SHAPE", kShapeNames, xyEditDrive.driveShape)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&driveShapeKey).withMousePosition(),
                        [self] (int result)
                        {
                            if (self == nullptr || result <= 0)
                                return;
                            // FIGURE 8 is item 2 and is stored as 1. The choice goes to whichever
                            // pad is edited when the menu answers.
                            self->xyEditDrive.driveShape = juce::jlimit (0, 5, result - 1);
                            self->refreshXyDriveControls();
                            self->saveXyDriveSettings();
                            // The pad's line carries it: a menu choice ends no mouse gesture on
                            // the panel, so it records its own undo step.
                            self->pushHistory();
                        });
}

void QUAVAudioProcessorEditor::showXyDriveRateMenu()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    choiceMenu ("ONE TURN TAKES", kRateNames, xyEditDrive.driveRate)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&driveRateKey).withMousePosition(),
                        [self] (int result)
                        {
                            if (self == nullptr || result <= 0)
                                return;
                            self->xyEditDrive.driveRate = juce::jlimit (0, 5, result - 1);
                            self->refreshXyDriveControls();
                            // Comes before the history step, so the processor's pads text already
                            // has the new rate when the step is recorded.
                            self->saveXyDriveSettings();
                            self->pushHistory();
                        });
}

void QUAVAudioProcessorEditor::saveXyDriveSettings()
{
    quav::writeUiSetting (quav::uiKeys::xyDrive, quav::xy::formatXyDriveDefaults (xyEditDrive));
    // Also keeps the written string in xyPadsText, so refreshXyPage finds no change and does not
    // read it back over the edited pad.
    storeXyPadState();
}

void QUAVAudioProcessorEditor::followXyDrives()
{
    bool changed = false;
    for (int j = 0; j < quav::kXyPadCount; ++j)
    {
        // Both flags are copied under one lock, so they belong to the same moment, and the lock is
        // free again before any interface work.
        bool running = false, recorded = false;
        {
            const juce::ScopedLock lock (audioProcessor.xyPadLock);
            running = audioProcessor.xyPads[(size_t)j].engaged;
            recorded = audioProcessor.xyPads[(size_t)j].recorded;
        }
        // The edited pad lives in xyEditDrive; its slot in xyDrives may be older.
        auto& d = j == xyEditIndex ? xyEditDrive : xyDrives[(size_t)j];
        if (running && (! d.driveOn || d.driveRecorded != recorded))
        {
            d.driveOn = true;
            d.driveRecorded = recorded;
            changed = true;
        }
        else if (! running && d.driveOn)
        {
            if (j == xyEditIndex)
            {
                xyEditPad.touched = false;
                refreshSamplePage();
                refreshFxInserts();
            }
            d.driveOn = false;
            d.driveRecorded = false;
            changed = true;
        }
    }

    // While the hand holds the pad, dragXyPad sets the dot and the trail, so the processor's
    // position is not copied over them.
    if (xyEditDrive.driveOn && ! xyEditPad.touched)
    {
        float x = 0.5f, y = 0.5f;
        {
            const juce::ScopedLock lock (audioProcessor.xyPadLock);
            x = audioProcessor.xyPads[(size_t)xyEditIndex].x;
            y = audioProcessor.xyPads[(size_t)xyEditIndex].y;
        }
        auto& pad = xyEditPad;
        pad.axisValues[0] = x;
        pad.axisValues[1] = y;
        // The trail is a ring: the new point, with fade 0, replaces the one at trailHead, and the
        // head wraps to 0 after the last slot.
        pad.trail[(size_t)pad.trailHead] = { x, y, 0.0f };
        pad.trailHead = (pad.trailHead + 1) % quav::kXyTrailPoints;
        // The position is mirrored on other pages too, so the dot is in place on return; only the
        // painting is skipped.
        if (currentPage == quav::pageXy)
            repaintPanelArea (kPadRepaint);
    }
    if (changed)
        refreshXyDriveControls();

    bool anyRunning = false;
    for (int j = 0; j < quav::kXyPadCount && ! anyRunning; ++j)
        anyRunning = padRuns (audioProcessor, j);
    if (! anyRunning)
        xyDriveTimer.stopTimer();
    // Needed even when the edited pad stands still: its description lists the other pads that
    // drive.
    if (changed && currentPage == quav::pageXy)
        repaintPanelArea (kPadInside);
}
