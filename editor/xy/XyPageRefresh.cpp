/*
 * Copies the edited XY pad's state into the page's controls and places them. refreshXyMode is the
 * full pass: it sets visibility and captions, has refreshXyTargetKeys write the four target
 * captions, then lays the page out again because the widths depend on the mode. Layout goes
 * through a table that addXyPage fills and layoutXyPageControls applies. The drive keys have a
 * refresh of their own, and refreshXyKeysOnEighthTick repeats just the template key and the target
 * captions while the page is open.
 */
#include "editor/shell/EditorLayoutRows.h"
#include "editor/PluginEditor.h"

#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The XY page's keys brought into line with the edited pad: the mode key, the corner keys,
// the target keys' captions and colours, the drive keys, their places, and the TEMPLATES
// key's check mark. Refreshing never edits: everything is set without notification.

namespace
{
constexpr juce::uint32 kKey = 0xff2d2c28, kLit = 0xffc8db45, kLabel = 0xffe6e4dd, kSilent = 0xffe55c2b;
constexpr juce::uint32 kSliderTrack = 0xffc8db45, kSliderBack = 0xff3e3d38, kSliderThumb = 0xffefeee9;
// Rows start at y 476, 502, 528 and 554. With keys 23 high that leaves 3 px between rows, and the
// last one ends at 577, just above the key row at 582.
constexpr int kTargetRowTop = 476, kTargetRowStep = 26;
// The bytes past ASCII need fromUTF8; the plain char constructor of juce::String expects ASCII
// text.
const juce::String kRecordingDot = juce::String::fromUTF8 ("DRIVE \xe2\x97\x8f REC");
const juce::String kCheck = juce::String::fromUTF8 ("\xe2\x9c\x93 ");

// Indexed by driveShape, and kRateNames by driveRate. Both hold six names, which the 0..5 clamps
// in refreshXyDriveControls rely on.
const char* const kShapeNames[] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
const char* const kRateNames[] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
} // namespace

namespace quav::layout
{
void addXyPage (Table& t, QUAVAudioProcessorEditor& e)
{
    // The mode is read while the table is built, so a mode change takes effect on screen only
    // after a new layout.
    const bool corners = e.xyEditPad.mode;
    for (int i = 0; i < 4; ++i)
    {
        const int y = kTargetRowTop + kTargetRowStep * i;
        // Both modes end at the same right edge: 52 + 250 = 302 in AXES mode, and in CORNERS mode
        // 52 + 222 = 274, a 4 px gap, then a corner key from 278 to 302.
        t.add ("xyPageKeys[" + juce::String (i) + "]", e.xyPageKeys[(size_t)i], { 52, y, corners ? 222 : 250, 23 },
               View::xy);
        // In AXES mode the wider target keys take the room of the corner keys, which that
        // mode does not show.
        if (corners)
            t.add ("cornerPolarityKeys[" + juce::String (i) + "]", e.cornerPolarityKeys[(size_t)i], { 278, y, 24, 23 },
                   View::xy);
    }
    using namespace quav::xykeys;
    // The two bottom key rows both fill x 28 to 320 with 4 px gaps, so widening one key means
    // narrowing another in the same row.
    const struct
    {
        const char* name;
        juce::Component& c;
        juce::Rectangle<int> r;
    } rows[] = {
        { "xyPageKeys[on]", e.xyPageKeys[on], { 28, 582, 38, 21 } },
        { "xyPageKeys[mode]", e.xyPageKeys[mode], { 70, 582, 92, 21 } },
        { "xyPageKeys[hold]", e.xyPageKeys[hold], { 166, 582, 46, 21 } },
        { "xyPageKeys[reset]", e.xyPageKeys[reset], { 216, 582, 50, 21 } },
        { "xyPageKeys[clear]", e.xyPageKeys[clear], { 270, 582, 50, 21 } },
        { "xyPageKeys[templates]", e.xyPageKeys[templates], { 28, 607, 92, 21 } },
        { "masterPadKey", e.masterPadKey, { 124, 607, 88, 21 } },
        { "xyPageKeys[random]", e.xyPageKeys[random], { 216, 607, 104, 21 } },
        { "driveKey", e.driveKey, { 940, 476, 130, 30 } },
        { "driveShapeKey", e.driveShapeKey, { 940, 512, 130, 24 } },
        { "driveRateKey", e.driveRateKey, { 940, 540, 130, 24 } },
        { "xySizeSlider", e.xySizeSlider, { 940, 584, 130, 22 } },
    };
    for (const auto& row : rows)
        t.add (row.name, row.c, row.r, View::xy);
}
} // namespace quav::layout

// Builds the table afresh on each call. In AXES mode the corner keys have no row and keep their
// old bounds, which does not show because refreshXyMode hides them.
void QUAVAudioProcessorEditor::layoutXyPageControls()
{
    quav::layout::Table t;
    quav::layout::addXyPage (t, *this);
    for (const auto& row : t.rows)
        row.component->setBounds (row.bounds);
}

void QUAVAudioProcessorEditor::refreshXyMode()
{
    const bool shown = currentPage == quav::pageXy;
    for (int i = 0; i < 4; ++i)
        xyPageKeys[quav::xykeys::target0 + (size_t)i].setVisible (shown);
    masterPadKey.setVisible (shown);
    masterPadKey.setToggleState (xyEditIndex == quav::kXyMasterPad, juce::dontSendNotification);
    refreshXyTargetKeys();

    auto& modeKey = xyPageKeys[quav::xykeys::mode];
    modeKey.setVisible (shown);
    const juce::String modeText = xyEditPad.mode ? "MODE: CORNERS" : "MODE: AXES";
    if (modeKey.getButtonText() != modeText)
        modeKey.setButtonText (modeText);
    for (size_t c = 0; c < cornerPolarityKeys.size(); ++c)
    {
        auto& key = cornerPolarityKeys[c];
        // Corner keys need both the XY page and CORNERS mode; the other keys set here depend on
        // the page alone.
        key.setVisible (shown && xyEditPad.mode);
        const juce::String sign = xyEditPad.cornerMinus[c] ? "-" : "+";
        if (key.getButtonText() != sign)
            key.setButtonText (sign);
    }
    // Needed even when only the mode changed, since the target keys switch between 222 and 250 px
    // wide.
    layoutXyPageControls();
    xyPageKeys[quav::xykeys::hold].setToggleState (xyEditPad.hold, juce::dontSendNotification);
    repaint();
}

void QUAVAudioProcessorEditor::refreshXyTargetKeys()
{
    // A track pad's index is its track number. The master pad has no track of its own, so its
    // track targets are judged against the selected track.
    const int track = xyEditIndex < quav::kXyMasterPad ? xyEditIndex : selectedTrack;
    const auto& ids = xyEditPad.mode ? xyEditPad.cornerTargets : xyEditPad.axisTargets;
    for (size_t i = 0; i < 4; ++i)
    {
        const int id = ids[i];
        // The reason is compared by its exact text below, so rewording "FILTER OFF" where it is
        // produced would end the exception for filter targets.
        auto reason = inactiveTargetReason (id, track);
        // Touching the pad switches the filter on for these, so they are not silent.
        if (reason == "FILTER OFF" && quav::xy::isXyFilterTarget (id))
            reason = {};
        // A negative id is a master target. Its name loses "MASTER " because the caption's own
        // prefix already says it.
        const auto name = id >= 0 ? quav::xy::xyTargetName (id) : quav::xy::xyTargetName (id).replace ("MASTER ", "");
        auto caption = juce::String (id >= 0 ? "TRACK  " : "MASTER  ") + name;
        if (reason.isNotEmpty())
            caption << "  -  " << reason;
        auto& key = xyPageKeys[quav::xykeys::target0 + i];
        if (key.getButtonText() != caption)
            key.setButtonText (caption);
        setSkinnedColour (key, juce::TextButton::textColourOffId, reason.isNotEmpty() ? kSilent : kLabel);
    }
}

void QUAVAudioProcessorEditor::refreshXyDriveControls()
{
    const bool on = xyEditDrive.driveOn;
    // Recording shows only when the drive is on, recording is armed and the transport runs; an
    // armed but stopped transport still reads DRIVE ON.
    const bool recording = on && audioProcessor.recording.load() && audioProcessor.transportRunning.load();
    driveKey.setButtonText (recording ? kRecordingDot : on ? "DRIVE ON" : "DRIVE");
    setSkinnedColour (driveKey, juce::TextButton::buttonColourId, on ? kLit : kKey);
    // Black text goes with the lit key. The other branch has to set the label colour again, or the
    // text would stay black once the drive is off.
    if (on)
        setFixedColour (driveKey, juce::TextButton::textColourOffId, juce::Colours::black);
    else
        setSkinnedColour (driveKey, juce::TextButton::textColourOffId, kLabel);

    // The clamp keeps a stored value outside the table from reading past it: 9 shows DRIFT and -1
    // shows CIRCLE.
    driveShapeKey.setButtonText (kShapeNames[juce::jlimit (0, 5, xyEditDrive.driveShape)]);
    driveRateKey.setButtonText (kRateNames[juce::jlimit (0, 5, xyEditDrive.driveRate)]);
    for (auto* key : { &driveShapeKey, &driveRateKey })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kKey);
        setSkinnedColour (*key, juce::TextButton::textColourOffId, kLabel);
    }
    setSkinnedColour (xySizeSlider, juce::Slider::trackColourId, kSliderTrack);
    setSkinnedColour (xySizeSlider, juce::Slider::backgroundColourId, kSliderBack);
    setSkinnedColour (xySizeSlider, juce::Slider::thumbColourId, kSliderThumb);

    // The size's value is drawn above the slider, so that strip is repainted with it.
    const auto b = xySizeSlider.getBounds();
    // With the slider at 940, 584 and 130 by 22, this repaints y 564 to 606, starting right where
    // the rate key ends. It reads the current bounds, so the layout must have run first.
    repaintPanelArea ({ b.getX(), b.getY() - 20, b.getWidth(), b.getHeight() + 20 });
}

void QUAVAudioProcessorEditor::refreshSetupButton (juce::TextButton& key, const juce::String& templateName,
                                                   const juce::String& defaultText)
{
    const bool matches = templateName.isNotEmpty();
    // Drops a bracketed ending set off by two spaces, so "NAME  (MORE)" is shown as the check mark
    // and "NAME". The tooltip keeps the full name.
    const auto caption =
        matches ? kCheck + (templateName.contains ("  (") ? templateName.upToFirstOccurrenceOf ("  (", false, false)
                                                          : templateName)
                : defaultText;
    // The caption stands for the key's whole state here: colours and tooltip change only together
    // with it, which keeps the repeated tick cheap.
    if (caption == key.getButtonText())
        return;
    key.setButtonText (caption);
    setSkinnedColour (key, juce::TextButton::buttonColourId, matches ? kLit : kKey);
    if (matches)
        setFixedColour (key, juce::TextButton::textColourOffId, juce::Colours::black);
    else
        setSkinnedColour (key, juce::TextButton::textColourOffId, kLabel);
    key.setTooltip (matches ? "Template in use: " + templateName +
                                  ". Change anything and it becomes your own setup (save it from this menu)."
                            : juce::String ("Ready-made setups and your own saved ones"));
}

// The matching template and the reasons a target is silent can change through settings elsewhere
// in the editor, so they are looked up again here instead of only after pad edits.
void QUAVAudioProcessorEditor::refreshXyKeysOnEighthTick()
{
    if (currentPage != quav::pageXy)
        return;
    refreshSetupButton (xyPageKeys[quav::xykeys::templates], matchingXyTemplateName(), "TEMPLATES");
    refreshXyTargetKeys();
}

// Moves the editor to the selected track's pad, except while the master pad is being edited, the
// right pad is already open, or the pad is being touched, when a switch would swap it in
// mid-gesture.
void QUAVAudioProcessorEditor::followSelectedTrackPad()
{
    // With no track selected the pad stays: a track number past 15 would pick the master pad.
    if (! xyMasterPad && trackSelected() && selectedTrack != xyEditIndex && ! xyEditPad.touched)
        selectXyPad (selectedTrack);
}
