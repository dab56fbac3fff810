// Guards the DRIVE keys of the XY page: a drive started from a stale pad line (the shape,
// rate or size just chosen not reaching the processor), a pad that is off driving anyway,
// a stop that does not release the pad, the SIZE slider writing the processor on every
// step of a drag instead of once at its end, and a follow tick that leaves the dot where it
// was or never stops.
#include "editor/shell/UiSettings.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
void showXyPage (EditorHarness& h)
{
    h.click (h.editor().xyTab);
    ASSERT_EQ (h.editor().currentPage, pageXy);
}

bool driving (QUAVAudioProcessor& p, int pad)
{
    const juce::ScopedLock lock (p.xyPadLock);
    return p.xyPads[(size_t)pad].engaged;
}
} // namespace

TEST (EditorXyDrive, TheKeyStartsFromTheStoredLineAndStopsWithASpringBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    e.xyEditDrive.driveShape = 4; // chosen, not yet written into the pad's line
    e.xyEditDrive.driveRate = 1;
    e.xyEditPad.axisValues[0] = 0.05f;
    e.xyEditPad.axisValues[1] = 0.95f;
    const float cutoff = p.getTrackParam (0, tpCutoff);

    h.click (e.driveKey);
    ASSERT_TRUE (driving (p, 0));
    {
        const juce::ScopedLock lock (p.xyPadLock);
        EXPECT_EQ (p.xyPads[0].settings.driveShape, 4);
        EXPECT_EQ (p.xyPads[0].settings.driveRate, 1);
        EXPECT_FLOAT_EQ (p.xyPads[0].centre[0], 0.15f);
        EXPECT_FLOAT_EQ (p.xyPads[0].centre[1], 0.85f);
    }
    EXPECT_TRUE (juce::StringArray::fromLines (p.getXyPadsText())[0].endsWith ("|4,1,0.70"));
    EXPECT_EQ (e.statusLabel.getText(),
               "XY  |  DRIVE  |  SQUARE, ONE TURN = 1/2  |  REC + PLAY WRITES IT AS AUTOMATION  |  TOUCH THE PAD TO "
               "TAKE OVER  |  IT KEEPS GOING WITH THE WINDOW CLOSED");
    EXPECT_EQ (e.driveKey.getButtonText(), "DRIVE ON");

    h.click (e.driveKey);
    EXPECT_FALSE (driving (p, 0));
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  DRIVE OFF");
    EXPECT_EQ (e.driveKey.getButtonText(), "DRIVE");
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), cutoff) << "the targets spring back";
}

TEST (EditorXyDrive, APadThatIsOffDoesNotDriveAndARunningDriveOnlyLightsTheKey)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    h.click (e.xyPageKeys[xykeys::on]);
    ASSERT_FALSE (e.xyEditPad.on);
    h.click (e.driveKey);
    EXPECT_FALSE (driving (p, 0));
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  THE PAD IS OFF  |  TURN IT ON TO DRIVE IT");

    // A drive the processor runs already (a panel closed and opened again).
    h.click (e.xyPageKeys[xykeys::on]);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    e.statusLabel.setText ("-", juce::dontSendNotification);
    h.click (e.driveKey);
    EXPECT_TRUE (e.xyEditDrive.driveOn);
    EXPECT_EQ (e.statusLabel.getText(), "-");
    p.stopXyDrive (0);
}

TEST (EditorXyDrive, SizeReachesThePadsLineOnlyWhenTheDragEnds)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    const auto textBefore = p.getXyPadsText();
    const auto b = e.xySizeSlider.getBounds();

    PanelPointer mouse (h);
    mouse.press (b.getCentre());
    mouse.drag ({ b.getX() + 3, b.getCentreY() });
    const float dragged = e.xyEditDrive.driveSize;
    EXPECT_LT (dragged, 0.2f);
    EXPECT_EQ (p.getXyPadsText(), textBefore) << "nothing reaches the processor during the drag";
    mouse.release ({ b.getX() + 3, b.getCentreY() });

    const auto size = juce::String (dragged, 2);
    EXPECT_TRUE (juce::StringArray::fromLines (p.getXyPadsText())[0].endsWith ("|0,2," + size));
    EXPECT_EQ (readUiSettings().xyDrive, "0 2 " + size);
}

TEST (EditorXyDrive, FollowTickMovesTheDotAndStopsWithTheLastDrive)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    h.click (e.driveKey);
    ASSERT_TRUE (e.xyDriveTimer.isTimerRunning());
    {
        const juce::ScopedLock lock (p.xyPadLock);
        p.xyPads[0].handOnPad = true; // keep the drive clock from moving it under the test
        p.xyPads[0].x = 0.3f;
        p.xyPads[0].y = 0.7f;
    }
    e.followXyDrives();
    EXPECT_FLOAT_EQ (e.xyEditPad.axisValues[0], 0.3f);
    EXPECT_FLOAT_EQ (e.xyEditPad.axisValues[1], 0.7f);
    const int newest = (e.xyEditPad.trailHead + kXyTrailPoints - 1) % kXyTrailPoints;
    EXPECT_FLOAT_EQ (e.xyEditPad.trail[(size_t)newest].x, 0.3f);

    // Another pad's drive shows as driving in its cache slot.
    ASSERT_TRUE (p.startXyDrive (5, 0.5f, 0.5f, 0));
    e.followXyDrives();
    EXPECT_TRUE (e.xyDrives[5].driveOn);

    p.stopXyDrive (0);
    p.stopXyDrive (5);
    e.followXyDrives();
    EXPECT_FALSE (e.xyEditDrive.driveOn);
    EXPECT_FALSE (e.xyDrives[5].driveOn);
    EXPECT_FALSE (e.xyDriveTimer.isTimerRunning());
}
