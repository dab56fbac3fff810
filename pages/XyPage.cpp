/*
 * Wires the XY page's controls to their handlers and then brings the pad state to life in a fixed
 * order. The saved drive defaults are read first, because they set the size slider and seed the
 * drive of each pad. Next the pad records, lists and edit copies are filled, and only then does
 * refreshXyPage run on them. An empty processor text is replaced by the editor's state at the end,
 * before setupXyDriveKeys finishes the drive controls.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "pages/XyPadLines.h"
#include "processor/PluginProcessor.h"

// The XY page's keys, built once with the editor: four target slots, HOLD, the drive keys,
// four corner polarity keys, MODE, ON, RESET, TEMPLATES, RANDOM, CLEAR and MASTER PAD. Every
// key starts hidden; the page switch shows them. The pads' caches are seeded here and the
// processor's XY pads text is read into them (or, when it has none, written from them).

namespace
{
constexpr juce::uint32 kKey = 0xff2d2c28, kLit = 0xffc8db45, kLabel = 0xffe6e4dd;
constexpr double kDriveSizeMin = 0.1, kDriveSizeMax = 1.0;

// The pointers refer to string literals, which live as long as the program, so the entries own
// nothing.
struct KeyText
{
    const char* caption;
    const char* help;
};

const KeyText kTarget { "", "Choose what this axis / corner moves" };
const KeyText kHold { "HOLD", "Off: let go and X / Y spring back.  On: they stay where you leave them." };
const KeyText kCorner { "+", "+ : this corner pulls its parameter up   - : down.  Put PITCH on a + corner and a - "
                             "corner to bend both ways." };
const KeyText kMode { "MODE: AXES", "AXES: X left / right, Y down / up, Z on the scroll wheel.  CORNERS: one parameter "
                                    "on each corner (W X Y Z) - drag toward a corner to bring it in." };
const KeyText kOn { "ON", "Pad on / off. Off: touching the pad changes nothing (recorded pad moves still play)." };
const KeyText kReset { "RESET", "Start the pad over: every parameter it controls back to its default, its recorded "
                                "movement erased, the dot back in the middle" };
const KeyText kTemplates { "TEMPLATES", "Ready-made pad setups (FILTER SWEEP, FOG ECHO, PITCH BEND ...) and your own: "
                                        "save what the pad controls now, load it any time" };
const KeyText kRandom { "RANDOM", "Give the pad 4 new things to control (keeps the mode).  Like it? TEMPLATES > SAVE "
                                  "CURRENT keeps it." };
const KeyText kClear { "CLEAR", "Erase the recorded movement (TRACE) of the parameters the pad controls" };
const KeyText kMasterPad { "MASTER PAD",
                           "MASTER PAD: a pad for the whole mix (ECHO, SPACE, MASTER FX, the bus).  Off: the selected "
                           "track's own pad - every track has one, with its own targets and DRIVE, and they can all "
                           "drive at once." };
} // namespace

void QUAVAudioProcessorEditor::setupXyPage()
{
    using namespace quav;
    // Keys that light get all four colours; the target, corner and MODE keys never light.
    const auto build = [this] (juce::TextButton& key, const KeyText& text, bool lights, bool toggles)
    {
        key.setButtonText (text.caption);
        key.setTooltip (text.help);
        key.setClickingTogglesState (toggles);
        setSkinnedColour (key, juce::TextButton::buttonColourId, kKey);
        setSkinnedColour (key, juce::TextButton::textColourOffId, kLabel);
        if (lights)
        {
            setSkinnedColour (key, juce::TextButton::buttonOnColourId, kLit);
            setFixedColour (key, juce::TextButton::textColourOnId, juce::Colours::black);
        }
        addChildComponent (key);
    };

    for (int i = 0; i < 4; ++i)
    {
        // The four target keys must sit next to each other in xyPageKeys, starting at target0. The
        // slot index is captured by value, so each key keeps its own.
        auto& key = xyPageKeys[xykeys::target0 + (size_t)i];
        build (key, kTarget, false, false);
        key.onClick = [this, i] { showXyTargetMenu (i); };
    }
    build (xyPageKeys[xykeys::hold], kHold, true, true);
    xyPageKeys[xykeys::hold].onClick = [this] { applyXyHold(); };

    // Starts with the record's built-in values, which remain if the saved setting does not have
    // three parts.
    XyDriveRecord driveDefaults;
    xy::readXyDriveDefaults (readUiSettings().xyDrive, driveDefaults);
    for (auto* key : { &driveKey, &driveShapeKey, &driveRateKey })
        addChildComponent (*key);
    xySizeSlider.setSliderStyle (juce::Slider::LinearBar);
    xySizeSlider.setRange (kDriveSizeMin, kDriveSizeMax, 0.01);
    // Set without a notification, since this is only the starting value and not a change by the
    // user.
    xySizeSlider.setValue (driveDefaults.driveSize, juce::dontSendNotification);
    addChildComponent (xySizeSlider);
    refreshXyDriveControls();

    for (int c = 0; c < 4; ++c)
    {
        auto& key = cornerPolarityKeys[(size_t)c];
        build (key, kCorner, false, false);
        key.onClick = [this, c] { flipXyCorner (c); };
    }
    build (xyPageKeys[xykeys::mode], kMode, false, false);
    xyPageKeys[xykeys::mode].onClick = [this] { toggleXyMode(); };

    auto& onKey = xyPageKeys[xykeys::on];
    build (onKey, kOn, true, true);
    // Lit without a notification, and before onClick is assigned, so applyXyOn cannot run while
    // the pad caches below are still unfilled.
    onKey.setToggleState (true, juce::dontSendNotification);
    onKey.onClick = [this] { applyXyOn(); };

    build (xyPageKeys[xykeys::reset], kReset, true, false);
    xyPageKeys[xykeys::reset].onClick = [this] { resetXyPad(); };
    build (xyPageKeys[xykeys::templates], kTemplates, true, false);
    xyPageKeys[xykeys::templates].onClick = [this] { showXyTemplates(); };
    build (xyPageKeys[xykeys::random], kRandom, true, false);
    xyPageKeys[xykeys::random].onClick = [this] { randomiseXyPad (juce::Random::getSystemRandom()); };
    build (xyPageKeys[xykeys::clear], kClear, true, false);
    xyPageKeys[xykeys::clear].onClick = [this] { clearXyPad(); };
    build (masterPadKey, kMasterPad, true, true);
    masterPadKey.onClick = [this] { applyXyMasterPad(); };

    // Covers the master pad as well. The drives have to be seeded before any text is read, because
    // readXyPadsText keeps a pad's drive when its line has no usable drive field.
    for (int pad = 0; pad < kXyPadCount; ++pad)
    {
        xyPadRecords[(size_t)pad] = xy::makeDefaultXyPad (pad);
        xyDrives[(size_t)pad] = driveDefaults;
        xyLists[(size_t)pad].clear();
    }
    // Limited to the track pads, 0 to 15, so the page starts on a track's pad and never on the
    // master pad; a selection of -1 would give pad 0.
    xyEditIndex = juce::jlimit (0, kXyMasterPad - 1, selectedTrack);
    xyEditPad = xyPadRecords[(size_t)xyEditIndex];
    xyEditDrive = xyDrives[(size_t)xyEditIndex];
    xyEditList.clear();
    // formatXyPadsText cannot produce "-", and it differs from an empty text as well, so the
    // cached text matches neither when refreshXyPage runs.
    xyPadsText = "-";

    refreshXyPage();
    bool noText = false;
    {
        // The lock is held only to look at the text and is released before storeXyPadState is
        // called.
        const juce::ScopedLock lock (audioProcessor.xyTextLock);
        noText = audioProcessor.xyPadsText.isEmpty();
    }
    // refreshXyPage has given an empty text the defaults; the processor gets them as its text.
    if (noText)
        storeXyPadState();
    setupXyDriveKeys();
}
