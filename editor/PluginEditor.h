#pragma once

#include "browser/QuavBrowser.h"
#include "editor/EditorHelpers.h"
#include "editor/shell/EditorLayout.h"
#include "editor/EditorRecords.h"
#include "editor/learn/KnobLockRecords.h"
#include "editor/menus/MainMenuModel.h"
#include "editor/scenes/LitScene.h"
#include "editor/sound/MasterKnobRecords.h"
#include "editor/sound/SampleKeyTexts.h"
#include "editor/steps/StepMenuItems.h"
#include "editor/steps/StepPressWatcher.h"
#include "editor/waveform/OverviewColumns.h"
#include "editor/shell/PanelPalette.h"
#include "editor/waveform/WaveformLayers.h"
#include "look/GrainLayer.h"
#include "look/IconKey.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "look/ThanksPage.h"
#include "pages/FxTemplates.h"
#include "pages/XyRecords.h"
#include "pages/XyTemplates.h"
#include "panels/QuavBackPanel.h"
#include "panels/QuavMixer.h"
#include "panels/QuavPlayView.h"
#include "panels/QuavSampleIn.h"
#include "processor/SettingsRecords.h"
#include "processor/TrackRollParts.h"
#include "processor/host/ControllerMap.h"
#include "project/FileDialogs.h"
#include "project/HistoryEntry.h"
#include "project/MissingSampleSearch.h"
#include "random/QuavRandomDock.h"
#include "random/RandomMixSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QUAVAudioProcessor;

// The instrument's one panel: 1400 x 900 logical pixels drawn like a hardware unit, the
// standalone program's window content and the plug-in's view. Closing the view deletes the
// editor; the processor lives on. The editor registers no listener on the processor: it
// reads and writes the processor's atomics and polls it from its own timer. Message thread
// only.
//
// Members are public: pages, panels and tests reach the controls directly, as the editor's
// own source files do.
class QUAVAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::FileDragAndDropTarget,
                                 public juce::DragAndDropContainer,
                                 public juce::DragAndDropTarget,
                                 public juce::Timer
{
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;
    static constexpr float kMinUiScale = 0.5f;
    static constexpr float kMaxUiScale = 2.0f;

    using ChangeFlash = quav::editorparts::ChangeFlash;
    using FlipOverlay = quav::editorparts::FlipOverlay;
    using XyDriveTimer = quav::editorparts::XyDriveTimer;
    using QuavInfoPanel = quav::editorparts::QuavInfoPanel;
    using TeachBox = quav::editorparts::TeachBox;
    using SmoothMenuListener = quav::editorparts::SmoothMenuListener;
    using VoiceClickListener = quav::editorparts::VoiceClickListener;
    using InfoWatcher = quav::editorparts::InfoWatcher;
    using LearnWatcher = quav::editorparts::LearnWatcher;
    using SwitchLearnWatcher = quav::editorparts::SwitchLearnWatcher;
    using UndoWatcher = quav::editorparts::UndoWatcher;
    using OneShotTimer = quav::editorparts::OneShotTimer;
    using OriginalMenu = quav::editorparts::OriginalMenu;
    using SwitchTarget = quav::SwitchTarget;

    // Called only from the processor's createEditor, on the message thread.
    explicit QUAVAudioProcessorEditor (QUAVAudioProcessor& processor);
    ~QUAVAudioProcessorEditor() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    // juce::AudioProcessorEditor: the host's or window's display scale. Any value that is not
    // a positive finite number counts as 1.
    void setScaleFactor (float newScale) override;

    // juce::FileDragAndDropTarget, juce::DragAndDropTarget, juce::DragAndDropContainer: audio
    // files from the desktop load onto the pad under the mouse (the selected track
    // elsewhere); internal drags bring files onto pads or the waveform and slices onto step
    // keys; internal file drags leave the window as operating-system files.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDropFilesWhenDraggedExternally (const SourceDetails& details, juce::StringArray& files,
                                               bool& canMoveFiles) override;

    // The user's zoom, clamped to 0.5..2; the applied scale is always hostScale x uiScale.
    void setUiScale (float zoom);
    float appliedScale() const noexcept { return hostScale * uiScale; }

    // Sets one colour of a component from a design colour through the skin in force and
    // records the design colour (quavCanonical + id) and the applied one (quavApplied + id), so
    // a later skin switch can map it again. Text on a label is panel colour; everything
    // else is control colour.
    void setSkinnedColour (juce::Component& component, int colourId, juce::uint32 design);

    // Every child the layout places, with its rectangle in panel coordinates and the views
    // in which it can be seen.
    std::vector<quav::layout::Placement> layoutPlacements();

    // The signal summary shows unless a side panel, the MASTER page or the back panel does.
    bool signalSummaryWanted() const;
    bool sidePanelOpen() const;

    // Drops the painter's cached pictures; the next paint draws them again.
    void invalidatePanelCaches();

    // Undo history. Every edit ends with pushHistory, which records the change since the
    // last snapshot as one step (nothing before the history is armed, 800 ms after opening,
    // nor when nothing changed). Gestures on the panel's own controls need no call: a
    // release or wheel move schedules a snapshot that the refresh timer takes.
    void pushHistory();
    void scheduleHistorySnapshot (int delayMs);
    void armHistory();
    void undoStep();
    void redoStep();
    // Undoes row + 1 steps at once (row 0 is the newest step).
    void undoBackTo (int row);
    // UNDO and REDO captions, help texts and alpha from the lists; tells historyListener.
    void refreshUndoButtons();

    // Brings every view into line with the processor after a change of much of the state
    // (undo, redo, a kit or sound load). Sets controls without notification, so it writes
    // nothing back and pushes no undo step.
    void refreshAll();

    // SMOOTH's right-click menu of fade lengths, and what choosing item 1..4 does (any other
    // choice, such as a dismissed menu, does nothing).
    void showSmoothLengthMenu();
    void applySmoothLength (int choice);

    // Drops the random roll's ORIGINAL and the blend's working states.
    void forgetOriginal();

    // The selected track is one of the sixteen (a larger value means none).
    bool trackSelected() const noexcept;

    // Built-in song templates (index into quav::getSongTemplates, clamped). The box asks
    // first and returns at once; confirming writes the template as one undo step. Applying
    // writes it without asking; `templatePatternsOnly` keeps the mix as it is.
    void askToApplySongTemplate (int index);
    void applySongTemplate (int index);

    // Track rows. Each handler ignores a track outside 0..15 for its processor write.
    // selectTrack shows track 0..15 on the step keys and makes it the processor's
    // sequencerTrack; it writes no status line.
    void selectTrack (int track);
    void applyMuteKey (int track);
    void applySoloKey (int track);
    void applyVolumeSlider (int track);
    void applyPanSlider (int track);

    // Step keys. handleStepClick is a key's click (the key has already flipped itself).
    // syncStepKeys shows the first step page with the selected track's states and captions.
    // refreshStepKeys sets the keys' colours from the playing step and the skin.
    // showStepPageKeys makes the sixteen keys of a page (0..3) the visible ones, without a
    // status line.
    void handleStepClick (int step);
    void syncStepKeys();
    void refreshStepKeyCaptions();
    void refreshStepKeys();
    void showStepPageKeys (int page);
    bool stepIsOn (int step) const;
    juce::String stepCaptionFor (int step) const;

    // Transport keys: PLAY (also the space bar in the standalone program), REC, FILL held
    // or Shift-latched, the tempo bar.
    void togglePlay();
    void refreshPlayButton();
    void toggleRecord();
    void holdFill();
    void latchFill();
    void applyBpmSlider();

    // The keyboard shortcuts; true when the key was used.
    bool keyPressed (const juce::KeyPress& key) override;
    void copySelectedScene();
    void pasteCopiedScene();

    // Sets a colour that stays the same in every skin (no design colour is recorded).
    void setFixedColour (juce::Component& component, int colourId, juce::Colour colour);

    // Track pads: caption and help text of one pad or all (what the track plays), their
    // colours (selected, drop target), and the selected track's sample line in the status
    // line with the keys that follow it. A selectedTrack above 15 leaves the line as it is.
    void refreshTrackPad (int track);
    void refreshTrackPads();
    // Tick: the pads read again, one a tick in turn, what their tracks play; a sample file
    // deleted (or put back) under a loaded track changes its pad within half a second.
    void followPadCaptions();
    void refreshPadColours();
    void refreshTrackStatus();
    // The keys that follow the selected track's sample (FIND, LOCATE, REV, LOOP, ONCE,
    // BLEED, SMOOTH), without the status line: selecting a track writes no status line.
    void refreshTrackStatusKeys();

    // Copies the selected track's step data into the step keys' properties and help texts,
    // and ticks the knobs whose parameter is locked on some step. Writes nothing back.
    void refreshStepTooltips();

    // Dressing at construction: a bold caption, a bar slider with its value box on the right.
    void styleLabel (juce::Label& label, const juce::String& text, float height);
    void styleSlider (juce::Slider& slider);
    // Lights the key of the selected track's filter kind.
    void refreshFilterTypeKeys();

    // Gives the listed controls their help texts and the unbound knobs their names; a text
    // or name a control already has is kept. Run once, at the end of construction.
    void applyTooltips();

    // Sound pages and the track strip. showPage makes the controls of currentPage the shown
    // ones and colours the tabs; refreshSamplePage sets every control of the sound pages and
    // the strip from the selected track without notification, so nothing is written back
    // and no undo step is recorded. A tab click sets currentPage, shows it and repaints.
    void showPage();
    void refreshSamplePage();
    void clickPageTab (int page);
    juce::TextButton& pageTab (int page);
    // What the sound-page controls do when moved or clicked. Each changes the processor only
    // while a track is selected; the status line is written as the control's own.
    void applyFilterKey();
    void applyFilterKind (int kind);
    void applyCutoffKnob();
    void applyResoKnob();
    void applyDriveKnob();
    void applyFilterEnvAmount();
    void applyAmpAttack();
    void applyAmpDecay();
    void applyAmpSustain();
    void applyAmpRelease();
    void applySampleGainKnob();
    void applyStartKnob();
    void applyFineSlider();
    void applyGrainKey();
    // A knob that only stores its row (filter envelope times and level, the grain knobs):
    // the knob's value divided by `scale` (100 for knobs that show percent).
    void applyPlainSoundKnob (juce::Slider& knob, int row, double scale);
    void applySwingSlider();
    void applyAccentSlider();
    void applyLengthSlider();
    void applyStripGainSlider();
    void applyStripPitchSlider();
    void stepLength (int delta);

    // Step write modes, SAMPLE page keys, track source keys and step pages.
    // Step write modes: PROB, MICRO and RATCH keys and their value sliders. A key click
    // takes the key's new state; a slider move stores its value and switches its mode on.
    void toggleStepWriteMode (quav::StepWrite mode);
    void setStepWriteValue (quav::StepWrite mode);
    // REV, LOOP, ONCE, BLEED, SMOOTH and SNAP store the key's new state into the selected
    // track; STOP silences it; SHIFT, SCATTER, SNAP, "<" and ">" move its QUAV window.
    void setTrackPlaybackFlag (quav::PlaybackFlag flag);
    void stopTrack();
    void shiftQuavWindow();
    void scatterTrack();
    void jumpToTransient (int direction);
    // The selected track's transients (0..1 of its sample, ascending), read under the
    // sample lock.
    std::vector<float> selectedTransients() const;
    // CHOKE menu and its result, LIVE IN, SAMPLE IN, the POOL slider and the pool pick key.
    juce::PopupMenu chokeMenu() const;
    void showChokeMenu();
    void applyChokeChoice (int id);
    void cycleLiveMode();
    void toggleSampleIn();
    void applyPoolSlider();
    juce::String poolSliderText (double value) const;
    void cyclePoolPick();
    // WARP, "/2", "x2" and the beats menu. chooseAutoWarpMode is BEATS for a sample with at
    // least 3 transients and 1.2 per second, else TONES.
    int chooseAutoWarpMode (int track) const;
    void cycleWarpMode();
    void scaleWarpBeats (float factor);
    juce::PopupMenu warpBeatsMenu();
    void showWarpBeatsMenu();
    void applyWarpBeatsChoice (int id);
    // Captions and colours of keys that show a setting of the selected track. The sound
    // page refresh and the page switch call these; none writes the processor.
    void styleOnOffKey (juce::TextButton& key, bool on);
    void refreshChokeButton();
    void refreshPoolPickButton();
    void refreshWarpButton();
    void refreshQuantButton();
    void refreshLiveInButton();
    // The SAMPLE page's keys and toggles for the selected track, without notification.
    void refreshSampleKeys();
    // Step pages: setStepPage shows page 0..3 (clamped) and, unless told to stay quiet,
    // writes "STEPS a-b". A page picked by hand while the transport plays turns FOLLOW off
    // for this panel only; the FOLLOW key turns it on or off and stores the setting.
    void setStepPage (int page, bool writeStatus = true);
    void pickStepPage (int page);
    void toggleStepFollow();
    void nudgePattern (int direction);

    // Waveform overview, meters, pattern map, signal summary, GEN page and autosave.
    // refreshWaveformOverview takes the selected track's 320 peaks and, only when the shown
    // sample changed, its columns; refreshInfoPanel rewrites the signal summary. Both belong
    // after every change of the selected track, its sample or its steps.
    void refreshWaveformOverview();
    void refreshInfoPanel();
    // GENERATE and MUTATE of the GEN page, on the selected track.
    void applyEuclid();
    void mutateSteps();

    // MOD and SLICER pages, and why a modulation target is silent.
    // refreshLfoPanel copies the selected track's three LFOs into lfoEdit and sets the strips'
    // captions, values and visibility; refreshSlicerPage sets the slicer keys and knobs. Both
    // set controls without notification and write nothing to the processor.
    void refreshLfoPanel();
    void refreshSlicerPage();
    // One LFO edit: reads LFO 0..2 of the selected track from the processor, lets `change` set
    // its one field and writes the whole record back, so that a change made behind the panel
    // (a scene recall, a program change) survives. Does nothing without a selected track.
    void editLfo (int lfo, const std::function<void (quav::LfoSettings&)>& change);
    void applyLfoSync (int lfo);
    void applyLfoOn (int lfo);
    // The slicer's keys and menus, on the selected track (nothing without one). A menu
    // choice of 0 (dismissed) does nothing.
    juce::PopupMenu sliceModeMenu() const;
    void showSliceModeMenu();
    void applySliceModeChoice (int id);
    void cycleSliceCount();
    juce::PopupMenu evenFreeSlicesMenu() const;
    void applyEvenFreeSlices (int count);
    void toggleSliceFlow();
    void togglePlaceMode();
    // MOD page tools: the strip menus, TEMPLATES, RANDOM and the LFO designer, on LFO 0..2 of
    // the selected track. lfoMenu is what showLfoMenu shows (kind 0 shape, 1 trigger,
    // 2 division, 3 follow source, 4 destination of slot 0..3); each apply is a menu's
    // result: 0 (dismissed) or an id the menu does not hold changes nothing, and a result
    // that changes the state is one undo step of its own.
    void connectLfoStrip (int lfo);
    juce::PopupMenu lfoMenu (int lfo, int kind, int slot) const;
    void showLfoMenu (int lfo, int kind, int slot);
    void applyLfoMenuChoice (int lfo, int kind, int slot, int id);
    juce::PopupMenu lfoTemplatesMenu (int lfo) const;
    void showLfoTemplates (int lfo);
    void applyLfoTemplateChoice (int lfo, int id);
    juce::PopupMenu lfoRandomMenu (int lfo) const;
    void showLfoRandomMenu (int lfo);
    // Rolls draw from `random` (the menu passes the editor's per-thread generator).
    void applyLfoRandomChoice (int lfo, int id, juce::Random& random);
    // Tick, every eighth while the MOD page shows: each TEMPLATES key names its template.
    void refreshLfoTemplateKeys();
    // DRAW: the 16-point designer in a call-out box at the DRAW key, bound to the track
    // selected when it opens. storeLfoDesign writes drawn points into that track's LFO;
    // endLfoDesignStroke records the stroke as one undo step.
    void showLfoDesigner (int lfo);
    void storeLfoDesign (int track, int lfo, const std::array<float, quav::kLfoDesignPoints>& points);
    void endLfoDesignStroke();
    // FILL STEPS: the menu and its result. The shuffle's generator is seeded with
    // `shuffleSeed` (the menu passes the millisecond counter at the choice).
    juce::PopupMenu fillStepsMenu() const;
    void showFillStepsMenu();
    void applyFillStepsChoice (int id, juce::uint32 shuffleSeed);
    // Empty when the target (TrackParam 0..62, GlobalParam g as -1 - g) is heard now, else the
    // short reason it is not ("FILTER OFF", "NO SLICES" ...). Takes the sample lock briefly.
    juce::String inactiveTargetReason (int target, int track) const;
    // EQ page, effect controls, spectrum analyser and MASTER page.
    // refreshEqPage sets both EQ knob sets, the band keys and the shape / slope key from the
    // processor, points the analyser at the signal the page shows and clears its bands.
    // refreshFxInserts brings the FX and MASTER pages' effect controls into line, shows,
    // enables and dims them; controls not yet children of the panel are left alone. Neither
    // writes the processor's settings. The EQ actions act on the EQ the page shows: the
    // master EQ while eqShowsMaster, else the selected track's.
    void refreshEqPage();
    void refreshFxInserts();
    void selectEqBand (int band);
    void flattenShownEq();
    void stepEqShape();
    void toggleShownEq();
    juce::Slider& shownEqKnob (int knob);
    // Lit: the design colour given and black text; unlit: the dark key face.
    void styleLitKey (juce::TextButton& key, bool lit, juce::uint32 litFace = 0xffc8db45);

    // XY page: the seventeen pads' records and text, their targets, templates and keys.
    // The working copy (xyEditPad, xyEditDrive, xyEditList) is the edited pad; its cache
    // slot is written only by selectXyPad and storeXyPadState.
    void setupXyPage();
    void selectXyPad (int pad);
    void storeXyPadState();
    void refreshXyPage();
    void refreshXyMode();
    void refreshXyTargetKeys();
    void layoutXyPageControls();
    void refreshXyDriveControls();
    // The track the edited pad acts on: the touch's track, else the pad's own track, else
    // (MASTER PAD) the selected track.
    int xyPadTrack() const;
    // A touch of the edited pad: held bits, host gestures, the filter its targets need and
    // the values to spring back to. releaseXyTargets lets go and springs back unless HOLD.
    void beginXyTouch();
    void releaseXyTargets();
    void rebaseXyTouch();
    // The XY page keys.
    void showXyTargetMenu (int slot);
    void applyXyTargetChoice (int slot, int menuId);
    void toggleXyMode();
    void flipXyCorner (int corner);
    void applyXyHold();
    void applyXyOn();
    void resetXyPad();
    void clearXyPad();
    void randomiseXyPad (juce::Random& random);
    // New targets for the edited pad (a template, a random pick): the touch let go, the new
    // targets set by `setTargets`, switched on and read; returns the note of what had to be
    // switched on.
    juce::String replaceXyTargets (const std::function<void (quav::XyPadRecord&)>& setTargets);
    void applyXyMasterPad();
    // Templates: the menu, applying one, and the user's own in the UI settings file.
    void showXyTemplates();
    void applyXyTemplateChoice (int id, const std::vector<quav::xy::XyTemplate>& factory,
                                const std::vector<quav::xy::XyTemplate>& mine);
    void applyXyTemplate (const quav::xy::XyTemplate& t);
    void saveXyTemplateAs (const juce::String& typedName);
    void deleteXyTemplatesNamed (const juce::String& name);
    std::vector<quav::xy::XyTemplate> loadXyUserTemplates();
    void saveXyUserTemplates (const std::vector<quav::xy::XyTemplate>& list);
    juce::String matchingXyTemplateName();
    // What targets need in order to be heard: switched on (and, while recordingXyFxChanges,
    // remembered in xyEditList so restoreXyFx can put it back) or named in a note.
    juce::String makeTargetsHeard (const std::vector<int>& ids, int track);
    int restoreXyFx();
    juce::String prepareXyTargets();
    juce::String unheardTargetNote (const std::vector<int>& ids, int track);
    // A TEMPLATES key: "✓ " and the matching template's name, lit, or its default caption.
    void refreshSetupButton (juce::TextButton& key, const juce::String& templateName,
                             const juce::String& defaultText);
    // Refresh tick: the template key and target keys every eighth tick; the pad that
    // follows the selected track.
    void refreshXyKeysOnEighthTick();
    void followSelectedTrackPad();
    bool recordingXyFxChanges = false;

    // XY pad by mouse, drive, lane following and painting. The press, drag, release and
    // wheel handlers answer true when the event was the XY pad's.
    bool xyPadMouseDown (const juce::MouseEvent& e);
    bool xyPadMouseDrag (const juce::MouseEvent& e);
    bool xyPadMouseUp (const juce::MouseEvent& e);
    bool xyPadMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    void dragXyPad (juce::Point<int> panelPoint);
    void setXyAxisValueA (float v);
    void setXyAxisValueB (float v);
    // One target set from a pad value 0..1 (recorded while REC and PLAY run).
    void setXyTargetValue (int id, int track, float v);
    // The track a move writes: the touch's, else the pad's own, else the selected track.
    int xyMoveTrack() const;
    // The hand leaves a driven pad: the drive goes on around the point where it let go.
    void endXyDriveHandOver();
    // Teardown: a touch still on the pad lets go of its holds, gestures and the drive.
    void letGoOfXyPadOnClose();
    void setupXyDriveKeys();
    void setXyDrive (bool on);
    void saveXyDriveSettings();
    void showXyDriveShapeMenu();
    void showXyDriveRateMenu();
    void followXyDrives(); // the 16 ms drive follow tick
    // The play position in 16ths, extrapolated from the last block by at most 200 ms.
    double lanePlayPosition() const;
    // A target's lane value at the play position as a pad value 0..1, or the stored
    // value's while the transport stops or no lane drives it.
    float automatedControlPosition (int id, int track) const;
    void followXyLanes();   // tick, XY page: the trail, a held pad's recording, the lanes
    void followKnobLanes(); // tick: knobs whose parameter a lane drives
    void paintXyPage (juce::Graphics& g);

    // Step menu. showStepMenu is a step key's state-change callback: it notes when the key
    // is pressed and, when a right press is let go over the key, opens that step's menu
    // (the click that follows the release is swallowed). swallowReleasedClick is asked
    // first by the click: true when this click is the one to ignore. applyStepMenuChoice
    // carries out an item id on the step of the track selected when the choice arrives;
    // 0 (a dismissed menu) does nothing.
    void setupStepMenu();
    void showStepMenu (int step);
    bool swallowReleasedClick (int step);
    quav::stepmenu::StepFacts stepMenuFacts (int step) const;
    void applyStepMenuChoice (int step, int id);
    void applyStepResetChoice (int step, int id);
    void applyStepClipboardChoice (int step, int id);
    void applyStepHold (int step, float hold);
    void applyStepVelocity (int step, int velocity);
    void applyStepCondition (int step, int condition);
    void showStepsRewritten (int step);

    // Knob locks, motion recording, the lock view and the Shift-click writer.
    // registerLockTarget wraps a knob's drag-start, value-change and drag-end callbacks
    // (installed before it) so that the knob becomes the last touched control, holds its
    // row and host gesture while dragged, edits the open lock view's step instead of the
    // track, and records its moves while REC and PLAY run: into a TRACE lane, or in LOCKS
    // mode onto the playing step. param -1 registers a step-property slider (PROB 0,
    // MICRO 1, RATCH 2) that only becomes the last touched control.
    void registerLockTarget (juce::Slider& knob, int param, int stepProperty, int track);
    void registerLockTargets();
    // Opens the lock view of step 0..63 of the selected track: its knobs show the step's
    // locks (the track's value where the step has none). closeLockView puts every
    // lock-target knob back on its track's value; nothing happens when no view is open.
    void showLockViewHint (int step);
    void closeLockView();
    // Shift-click on a step: writes the last touched step-property slider's value, or locks
    // the last turned knob's value onto the step.
    void handleStepWriteClick (int step);
    juce::String restoreKnobDragStart (float lockedValue);
    // View switching. The lower area shows one side panel at a time (browser, sample input,
    // play view, mixer) or the main view; closeOverlay returns to the main view.
    // showBrowserView shows or hides the browser for track k (selecting it first).
    void showBrowserView (bool show, int track);
    // The browser's target is the selected track: its load keys, and while it shows the
    // status line, name the track a load goes to. Runs with every sample-page refresh, so a
    // click on another pad changes them; does nothing while the target stays.
    void followBrowserTarget();
    void closeOverlay();
    // Lights the RANDOM keys while the random dock shows.
    void refreshRandomKey();
    // Shows the sample input panel (made on first use) or hides it.
    void showSampleIn (bool show);
    // The sample input panel's callbacks (each captures only the editor), and what a
    // written take becomes: pool only, or a load onto the track (one undo step brings the
    // old sample back), sliced in 16 after a good load, also into the pool when asked.
    // Every failed load is reported on the status line.
    void connectSampleIn (QuavSampleIn& panel);
    void fileSampleInTake (const juce::File& file, int track, bool toPool, bool slice16, bool alsoPool);
    // Opens the export window; returns at once.
    void showExportPanel();

    // Randomiser. A random action (a roll, MUTATE) runs between ensureOriginal and
    // storeRandomResult; the ORIGINAL is the state before the first one, and RANDOM MIX
    // blends the live state between it and the latest result. Slots of randomMixSnapshots:
    // quav::randommix::Slot.
    void takeRandomSnapshot (RandomMixSnapshot& snapshot) const;
    void ensureOriginal();
    void storeRandomResult();
    // No undo step and no status line; nothing while no ORIGINAL is kept or while another
    // scene than the ORIGINAL's is lit.
    void blendRandomMix (float mix);
    // False, with the status line saying whose ORIGINAL it is, while another scene is lit.
    bool originalBelongsHere();
    // ORIGINAL and RANDOM MIX show while an ORIGINAL is kept (not on the back panel).
    void refreshRandomMixControls();
    void clickOriginalKey();
    void showOriginalMenu();
    // 1 makes what is heard the new ORIGINAL, 2 forgets it; anything else only refreshes.
    void applyOriginalMenuChoice (int choice);
    void moveRandomMixSlider();
    void setupRandomMix();
    // One roll as one undo step, then shows every change (flashes, knob glides, texts).
    void rollRandom (bool allTracks, const quav::RandomParts& parts, bool master, float amount);
    void describeRoll (const RandomMixSnapshot& before, const RandomMixSnapshot& after,
                       const std::vector<int>& rolled, bool master);
    // Opens the RANDOM dock, or with false closes an open one (the RANDOM key toggles it);
    // true also sets its scope to ALL TRACKS.
    void showRandomPanel (bool allTracksScope);
    void closeRandomPanel();
    void saveRandomDockSettings();
    void followRandomDockTrack();

    // Idea card: a click draws a new card (Shift goes back); APPLY does the card's action on
    // the selected track and then reads UNDO until the card changes.
    void setupIdeaCard();
    void stepIdeaHistory (bool back);
    void onIdeaCardClick (const juce::MouseEvent& event);
    void applyVoiceAction();
    void updateIdeaApplyButton();
    // Drops the pending undo, as a card change does, once other tracks than the ones the idea
    // changed are live (another scene lit, a scene recalled, another state taken): taken
    // back there it would write into a scene the idea never touched. An undo of single
    // values goes too once an edit in place (a sound, kit or pasted pad) rewrote the track
    // the idea changed, or the master an idea changed: its values would land on a sound
    // that never had them. True when it dropped the undo.
    bool dropStaleIdeaUndo();
    // Lets go of the pending undo: the key reads APPLY again, and a status line still
    // offering the UNDO no longer does.
    void forgetIdeaUndo();

    // INFO box: the control under the mouse, described over the signal summary.
    void onHoverChanged (juce::Component* component);
    void describeHoveredControl();
    void forgetHover();

    // Views: the mixer and the play view (each made on first use), the turn to the back
    // panel and back, and the bookkeeping every show or hide ends with: the lit view keys,
    // the signal summary and the INFO box, and the overlays' order (browser, sample input,
    // play view, mixer, random dock, change flash, the later on top).
    void showMixer (bool show);
    void showPlayView (bool show);
    void flipToBackPanel (bool toBack);
    void updateOverlayVisibility();
    void raiseVisibleOverlays();
    // The mixer's callbacks: a strip's name (the sample's name, the track's role or
    // "EMPTY"), and after a gesture the main view's rows follow and one undo step is pushed.
    void connectMixer (QuavMixer& panel);
    juce::String mixerTrackName (int track) const;
    void mirrorMixerEdit();

    // History and reset panels: modal windows over the panel. applyReset resets the chosen
    // parts of one track (the selected one) or of all sixteen, the master and its lanes on
    // request, as one undo step.
    void showHistoryPanel();
    void showResetPanel (bool allTracks);
    void applyReset (bool allTracks, const quav::ResetParts& parts, bool masterSettings, bool masterAutomation);

    // Back panel and play view wiring. connectBackPanel and connectPlayView hand a panel the
    // editor's callbacks (each captures only the editor); applyBackPanelSkin gives the back
    // panel its colours from the skin in force; handleBackPanelStepClick is the back panel's
    // Shift-click: it selects the track when needed, then writes onto the step as a
    // Shift-click on that step key does.
    void connectBackPanel (QuavBackPanel& panel);
    void connectPlayView (QuavPlayView& view);
    void applyBackPanelSkin();
    void handleBackPanelStepClick (int track, int step);
    // Lets go of every hold and host gesture the knobs began (the panel closing mid-drag).
    void releaseKnobHolds();
    // Scene pads, song strip, song take and EQ graph by mouse. The panel's mouse routing
    // asks each region handler in turn; a handler returns true when the event was its
    // region's, which ends the search (events in panel coordinates).
    bool sceneStripMouseDown (const juce::MouseEvent& e);
    bool sceneStripMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    bool eqGraphMouseDown (const juce::MouseEvent& e);
    bool eqGraphMouseDrag (const juce::MouseEvent& e);
    bool eqGraphMouseUp (const juce::MouseEvent& e);
    bool eqGraphMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    // A scene pad pressed with these modifiers: Ctrl pastes, Alt copies, Shift saves, else GO.
    void pressScenePad (int pad, juce::ModifierKeys mods);
    void pressSongKey();
    void keepSceneOnScreen();
    // Stores the live tracks into the lit scene (when `onlyUnused`, only when that slot holds
    // nothing yet), reading the lit scene and the tracks as one under a LiveTracksHold.
    // Returns the lit scene, -1 when none is lit.
    int storeLitScene (bool onlyUnused = false);
    void pressSongRecKey();
    void pressSongLoopKey();
    // A SONG REC take became the song list: keeps the scene on screen, pushes one undo
    // step and reads the new list back in the status line.
    void reportSongTake();
    void paintSceneStrip (juce::Graphics& g);
    // Panel mouse routing, track pads, waveform and slice gestures, their menus and drops.
    // The editor's own handlers answer the panel and, as their mouse listener, the track
    // pads and step keys; each event goes to the first region that owns it.
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void listenToPadsAndStepKeys();
    bool handleStepKeyMouseDown (int step, const juce::MouseEvent& event);
    bool handleStepKeyMouseDrag (const juce::MouseEvent& event);
    bool handleStepKeyMouseUp (const juce::MouseEvent& event);
    // Track pads: the pad under a panel point (-1 none), the file a pad drags out (its pool
    // slot's sample, else its own; empty when neither is an existing file), the drag-out and
    // the double-click audition.
    int trackPadAt (juce::Point<int> panelPoint) const;
    juce::String padDragFile (int track) const;
    void dragPadOut (int track, const juce::MouseEvent& event);
    void auditionPad (int track);
    // Loads the file onto the track (clamped to 0..15) as if dropped on its pad, then takes
    // one undo step. True when the file was loaded.
    bool loadFileOntoTrack (const juce::File& file, int track);
    // The external drop: loads the first audio file the track accepts, or puts one cloud
    // placeholder on the wait list. Returns the track loaded, -1 for none. No undo step.
    int dropFilesAt (const juce::StringArray& files, juce::Point<int> panelPoint);
    // Timer: files that were still downloading load once they are here, or are given up.
    void followCloudWaits();
    // Waveform overview: the marker under a point, and the press, drag, release and
    // double-click of the QUAV window, slice markers and slices.
    int sliceMarkerAt (juce::Point<int> panelPoint, bool alt) const;
    void pressWaveform (const juce::MouseEvent& event);
    void dragWaveform (const juce::MouseEvent& event);
    void releaseWaveform (const juce::MouseEvent& event);
    bool resetSlicesAtMarker (const juce::MouseEvent& event);
    void addFreeSliceAt (juce::Point<int> panelPoint);
    void repaintWaveformDrag();
    // Slice cards of the SLICER page: click to hear (and pick for PLACE), Shift-drag for a
    // slice's pitch, Shift-double-click for pitch 0.
    void pressSliceCard (const juce::MouseEvent& event);
    void dragSlicePitch (const juce::MouseEvent& event);
    void releaseSlicePitch (const juce::MouseEvent& event);
    void zeroSlicePitchAt (juce::Point<int> panelPoint);
    // The track pad menu (right-click) and the slice marker menu; a choice of 0 or less, or
    // a track or marker out of range, does nothing.
    juce::PopupMenu trackPadMenu (int track) const;
    // The selected track's sample as the strip of bars names it, and the waveform's title
    // after "04 / QUAV" while the track's own sample is shown.
    juce::String trackStripName() const;
    juce::String waveformSampleTitle() const;
    void showTrackPadMenu (int track);
    void applyTrackPadChoice (int track, int id);
    juce::PopupMenu sliceMenu (int marker) const;
    void showSliceMenu (int marker);
    void applySliceMenuChoice (int marker, int id);
    // Song part menu: the menu of the chip showing list entry `part` (a part, or the add
    // chip past the last part), shown at the chip, and what choosing item `id` does to the
    // song list (one undo step; 0 or less does nothing). The timer step keeps the playing
    // chip's progress bar moving.
    juce::PopupMenu songEntryMenu (int part) const;
    void showSongEntryMenu (int part);
    void applySongEntryChoice (int part, int id);
    void repaintSongProgress();

    // Skins and the thanks page. showSkinMenu opens the SKIN key's menu; applySkinMenuChoice
    // carries out its result (2000 + skin, 1000 new from a photo, 1001 delete; 0 nothing);
    // pickSkin applies a skin and stores it. deleteCurrentSkin removes the current user skin
    // (and its photo copy) and falls back to NOSTALGIA. createSkinFromPhoto opens the photo
    // chooser; deriveSkinFromPhoto turns a chosen image into a pending skin, keeps a copy of
    // it and asks for a name. showThanksPage shows the full-panel thanks page.
    void showSkinMenu();
    void applySkinMenuChoice (int result);
    void pickSkin (int skin);
    void deleteCurrentSkin();
    void createSkinFromPhoto();
    void deriveSkinFromPhoto (const juce::File& photo);
    void showThanksPage();

    // The main menu. showConfigMenu builds it from mainMenuFacts at the click and shows it at
    // the MENU key; handleConfigMenuResult carries out a chosen id (0 or less, or an id the
    // menu cannot hold, does nothing). Each choice that changes the instrument is one undo
    // step. A factory project is loaded by the path the menu listed, not by a position in a
    // list read again later.
    quav::mainmenu::Facts mainMenuFacts() const;
    juce::PopupMenu mainMenu();
    void showConfigMenu();
    void handleConfigMenuResult (int id);
    void loadFactoryProject (const juce::File& file);
    void clearTraceFromMenu (int id);
    void forgetAllMidiLearn();
    void useCustomControllerLayout();
    void selectMidiOutDevice (int device);
    void toggleTemplatePatternsOnly();
    void applyUiSizeChoice (int id);
    void toggleAssistantChoice (int id);
    void showAboutBox();
    // The usable area of the display that holds most of the panel, none without one.
    std::optional<juce::Rectangle<int>> displayAreaForFit() const;

    // Construction finish. readSettingsAtStart applies the UI settings file's user skins,
    // skin, controller layout and template, zoom and assistant switches (it writes nothing
    // back); takeProcessorCounters makes the refresh timer react only to what happens after
    // the panel opened. applySkin re-colours every stored colour, the popup menus and the
    // state-coloured keys for skin id 0..13 + user skins (clamped); the callers store the id.
    // setAssistantPopups applies the two assistant flags, and writes them when store is true.
    void readSettingsAtStart();
    void takeProcessorCounters();
    void applySkin (int skin);
    void setAssistantPopups (bool store);
    // Double-click (and Alt+click) values: a parameter knob returns to its parameter's
    // default, every other slider to the value it was built with.
    void applyDoubleClickDefaults();
    void wireMidiLearn();
    void setComponentRoles();
    // The keys a controller button can switch, each guarded so that the click following the
    // right-click that opens its learn menu neither runs nor flips it.
    void registerSwitchTargets();
    // Teardown: the learn watchers leave the knobs and keys they were added to, and a teach
    // still open is disarmed in the processor.
    void removeLearnWatchers();
    void switchRightClicked (juce::Component& key);
    void showSwitchLearnMenu (const quav::SwitchTarget& target);
    // The back panel, FLIP, ORIGINAL, RANDOM MIX, BROWSE, KEYS, the dock icon, MAIN, MIXER.
    void setupBackPanel();
    void setupViewKeys();

    // QUANTIZE menu: the amounts of the track selected when it opened, or of all tracks, and
    // making the pull permanent. applyQuantizeChoice ignores ids of 0 or less.
    juce::PopupMenu quantizeMenu (int track) const;
    void showQuantizeMenu();
    void applyQuantizeChoice (int track, int id);

    // MIDI learn. The knob and switch menus (built apart from showing them, so their items
    // can be read), the choices they lead to, and the link marks on knobs and faders.
    // learnControlFor names the knob or fader a right-click reached, or nothing when it is
    // in no learn list.
    std::optional<quav::LearnControl> learnControlFor (const juce::Slider& slider) const;
    juce::PopupMenu midiLearnMenu (const quav::LearnControl& control) const;
    void showMidiLearnMenu (juce::Slider& slider);
    void applyMidiLearnChoice (const quav::LearnControl& control, juce::Slider* slider, int choice);
    void applySwitchLearnChoice (const quav::LearnControl& control, int choice);
    quav::LearnControl switchLearnControl (const quav::SwitchTarget& target) const;
    void refreshMidiLinks();
    void markMidiLink (juce::Component& component, int scope, int id, int alsoId = -1);

    // MIDI feedback on the refresh tick: a teach capture, the MIDI IN line, a learn result,
    // the armed knob's pulse and the control surface's template button.
    void takeTeachCapture();
    void showMidiMonitor();
    void reportMidiLearn();
    void repaintArmedLearnControl();
    void takeControllerTemplateRequest();

    // Control-surface templates and the teach flow: one control of each of the six rows is
    // moved in turn; finishTeach (true) stores the taught layout, (false) leaves it alone.
    void selectControllerTemplate (int templateIndex);
    void setControllerLayout (const quav::ControllerLayout& layout);
    void startControllerTeach();
    void showTeachPrompt();
    void skipTeachRow();
    void finishTeach (bool apply);

    // Project files, missing samples, the track sample dialog, autosave opening, NEW
    // PROJECT, sounds and kits. Every dialog and box completes in a finish... (or start...,
    // save...) function that takes the answer, so each also runs without its dialog; a
    // cancelled dialog passes an empty File and changes nothing.
    void setupProjectKeys();
    void openProjectChooser();
    void finishProjectLoad (const juce::File& file);
    void saveProjectToCurrentFile();
    void openSaveAsChooser();
    void finishSaveAs (const juce::File& file);
    // The save itself, once nothing is replaced unasked: `target` has the project extension.
    void writeProjectAs (const juce::File& target);
    // The folder both project dialogs start in.
    juce::File projectDialogFolder() const;
    // The project record (projectPath, projectFolder, projectName) as one value: what an
    // undo step of a whole-state replacement keeps and gives back.
    quav::project::ProjectIdentity currentProject() const;
    void setCurrentProject (const quav::project::ProjectIdentity& project);
    // The controls a project load brings into line with the loaded state.
    void showLoadedProject();
    void locateMissingSample();
    void finishLocate (const juce::File& file, int track, float windowStart, float windowEnd);
    void findMissingSamples();
    void finishMissingSampleSearch (const quav::missing::SearchResult& result);
    // Track t holds the re-linked file: its old window, selection, refreshes; the status
    // line is `head` plus the count still missing.
    void showRelinkedTrack (int track, float windowStart, float windowEnd, const juce::String& head);
    void openSampleChooserForTrack (int track);
    void finishTrackSampleChoice (const juce::File& file, int track);
    void openAutosave();
    void finishAutosaveOpen (const juce::File& file);
    void askForNewProject();
    void startNewProject (int result);
    void askNameAndSave (bool isKit, const juce::File& folder);
    // The name prompt's answer: `typedName` as typed, the track selected when it opened.
    void saveSoundOrKit (int result, const juce::String& typedName, bool isKit, const juce::File& folder, int track);
    void writeSoundOrKit (const juce::File& file, const juce::String& name, bool isKit, int track);
    void loadSound (const juce::File& file);
    void loadKit (const juce::File& file, bool withMaster, bool samplesOnly);
    void usePoolSlot (int slot);
    // Both give the keyboard back to the panel when the dialog or box closes, before `done`.
    void openFileDialog (std::unique_ptr<quav::platform::FileDialog>& slot,
                         const quav::project::FileDialogRequest& request, quav::project::FileDialogDone done);
    void askQuestion (const quav::project::QuestionBox& box, juce::Component* owner, quav::project::QuestionDone done);

    // Members in declaration order: constructed in this order, destroyed in reverse.
#include "editor/EditorMembers.h"

private:
    // juce::Timer: the 33 ms refresh, started by the panel's first refresh.
    void timerCallback() override;

    // Construction phases in the order they run.
    void installLookAndFeel(); // phase 3
    void fixPanelSize();       // phase 4
    void setupHeaderLabels();  // phase 5
    void firstRefresh();       // takes the processor's state, colours the rows, starts the timer
    void setupHistoryKeys();   // RANDOM, QUANT, UNDO, REDO, HISTORY, RESET and the undo watcher
    void startRefreshTimer();
    void colourTrackRows();
    void colourStepKeys();
    void colourPopupMenus();
    void setupToolKey (juce::TextButton& key, const juce::String& caption, const juce::String& help);
    void setupTopBar();        // project keys (hidden), MENU, PLAY, REC, FILL, tempo bar
    void setupTrackRows();     // pads, LOAD, M, S, level and pan of the sixteen tracks
    void setupStepKeys();      // the 64 step keys
    void setupOverlays();      // the flip overlay and change flash as hidden children

    // The sample browser: one, built hidden with the panel and shown as a view of its own.
    void setupBrowser();
    void setupSoundPages();    // page tabs, FILTER, TEXTURE and SAMPLE page knobs, track strip

    // Parts of the sound pages, in the order they are built.
    void setupPageTabs();
    void setupFilterPage();
    void setupFilterKnobs();
    void setupTexturePage();
    void setupSoundCaptions();
    void setupSampleKnobs();
    void setupAmpEnvelope();
    void setupFilterEnvelope();
    void setupFineSlider();
    void setupTrackStrip();
    void setupStripBars();
    void setupSoundKnob (juce::Slider& knob, int boxWidth, int boxHeight);
    void followControlSurfacePage();
    void showEqControls(); // EQ keys, band knobs, EQ switch and analyser feed for currentPage

    void setupSampleKeys();    // the four groups below, shown for the page and filled
    void setupStepWriteKeys(); // PROB, MICRO, RATCH and their sliders
    void setupPlaybackKeys();  // REV .. CHOKE, SMOOTH, SNAP, "<" and ">"
    void setupSourceKeys();    // SAMPLE IN, LIVE IN, POOL, pool pick and the warp keys
    void setupStepPageKeys();  // page keys, FOLLOW and NUDGE
    void refreshWarpOnTicks();
    void turnToPlayingPage (int shownStep);
    void repaintWaveformArea();
    void auditionSelectedTrack();
    void snapWindowToTransient();
    void colourFollowKey();
    bool warpResultCurrent (int track) const;
    juce::TextButton& playbackKey (quav::PlaybackFlag flag);
    std::array<std::atomic<bool>, 16>& playbackField (quav::PlaybackFlag flag);

    // Parts of the top bar and track rows.
    void setupBpmBar();
    void setupRowToggle (juce::TextButton& key, const juce::String& caption, bool state, juce::uint32 onColour);
    void setupPanFader (int track);
    void applyFillLook (bool on);

    // What a step click writes, by the modifiers and step modes.
    void writeStepOnOff (int step);
    void toggleStepAccent (int step);
    void writeStepRatchet (int step);
    void writeStepMicro (int step);
    void writeStepProbability (int step);
    void placeSliceOnStep (int step);

    // Undo history helpers.
    // Takes scene recalls made from outside the panel (the song moving on, a program change)
    // into the history once each, the scene pads following first; true when there were any.
    bool takeOutsideSceneChanges();
    void showStatusLine (const juce::String& text);

    // Steps of the refresh tick, in the order the tick runs them.
    void writeEditedScene();
    void repaintSongRecordWhileArmed();
    void followControllerChanges();
    void forgetWorkOfAnEarlierState();
    void followSceneRecall();
    void showLiveScene();
    void followHostAutomation();
    void advanceTickCounter();
    void refreshEveryEighthTick();
    void refreshStepMarksAfterLockWrites();
    void hideInfoBoxAfterLeaving();
    void showRecordedSteps();
    void refreshTrackSummary();
    void repaintTextureWhileShown();
    void takeDeferredUndoStep();
    void followMixer();
    void reportSliceReady();
    void followProgramChange();
    void followSceneChain();
    void followOutsideChangesInHistory();
    void showSongRunLine();
    void followSongTake();

    // Knob locks and the lock view: the wrapped callbacks and the refresh steps.
    void touchLockKnob (int param, int stepProperty);
    void startLockKnobDrag (juce::Slider& knob, int param, int track, quav::KnobDragHold& hold);
    void lockKnobMoved (int param, int track);
    void endLockKnobDrag (juce::Slider& knob, int param, quav::KnobDragHold& hold);
    void holdKnobRow (int track, int param);
    void releaseKnobRow (int track, int param);
    void lockKnobInLockView (int param, int track);
    void recordKnobMove (int param, int track);
    int lockTargetTrack (int registeredTrack) const noexcept;
    void showLockTargetValues (bool stepLocks);
    bool closeLockViewByKey (const juce::KeyPress& key);
    void recordHeldTrackKnob();
    void recordHeldMasterKnob();
    void openLockViewAfterPress();
    bool closeLockViewByClick (int step);
    void writeStepProperty (int step, int property);
    void writeKnobLock (int step, int param);

    // What the steps share.
    bool knobHeld() const noexcept;
    int shownSequenceLength() const;
    void repaintPanelArea (juce::Rectangle<int> area);
    void showMixerState();
    void showMuteSoloKeys();
    void showStepStates();
    double hostParameterChecksum() const;
    juce::String trackSummaryKey() const;
    int sceneOfSongEntry (int entry) const;
    void takeControllerTrackRequest();
    void showPlayingStep();

    // Waveform overview, meters, pattern map, signal summary, GEN page and autosave.
    void setupGenPage();
    void showStepEdited(); // the signal summary and the pattern map after a step click
    void startMeterFollowers();
    void followWaveformOverview();  // tick: the pool slot shown changed
    void followSlicesAndOutput();   // tick: slice flashes and output meters
    void autosaveIfDue();           // tick
    void followLoadAndPads();       // tick: CPU meter and pad pulses
    int overviewSlotOfSelectedTrack() const;
    quav::overview::Columns scanTrackColumns (int track);
    juce::Rectangle<int> waveformPaintArea() const;
    void paintPatternMap (juce::Graphics& g);
    void paintWaveformOverview (juce::Graphics& g);
    void paintWaveformBody (juce::Graphics& g, const quav::painting::PanelPalette& p, juce::Rectangle<int> area);
    void paintWaveformMarks (juce::Graphics& g, const quav::painting::PanelPalette& p, juce::Rectangle<int> area,
                             float play, float start, float end);
    void paintGrainCloud (juce::Graphics& g);
    void paintSlicePads (juce::Graphics& g);

    // MOD and SLICER pages.
    void setupModPage();
    void setupLfoKeys (int lfo);
    void setupLfoKnobs (int lfo);
    void setupSlicerPage();
    void makeSlicerKnob (juce::Slider& knob, int row);
    void makeSlicerCaption (juce::Label& label, const juce::String& text);
    void followLfoMeters(); // tick: the MOD page's output meters
    void paintSoundPageCaptions (juce::Graphics& g);
    void paintLfoStrips (juce::Graphics& g);

    // Layout and painting.
    void placeSignalSummary();
    void placeTopBarSecondGroup();
    void rebuildPanelCaches (float pixelScale);
    void paintStaticFace (juce::Graphics& g);
    void paintCpuMeter (juce::Graphics& g);
    void paintTrackStrip (juce::Graphics& g);

    // EQ page, effect controls, spectrum analyser and MASTER page.
    void setupEqPage();
    void setupEqKnob (juce::Slider& knob, int value);
    void applyTrackEqKnob (int knob);
    void applyMasterEqKnob (int knob);
    void holdMasterEqKnob (int knob);
    void releaseMasterEqKnob (int knob);
    bool globalLanesFullFor (int param) const;
    void repaintEqGraph();
    void refreshTrackFxControls();
    void styleInsertOnKey (juce::TextButton& key, bool on);
    void feedSpectrum(); // tick, on the EQ and MASTER pages
    void paintEqGraph (juce::Graphics& g);
    void paintMasterPage (juce::Graphics& g);
    // Scene strip and EQ graph by mouse.
    // True when the copied scene was pasted.
    bool pasteSceneOntoPad (int pad);
    void copySceneOfPad (int pad);
    void goToScene (int pad);
    void stopSongFromKey();
    void repaintSceneStrip();
    bool eqGraphShown() const noexcept;
    // Master EQ rows whose held bit a knob drag set (and so may clear), bit = GlobalParam.
    std::uint64_t masterEqHeldByDrag = 0;

    // FX and MASTER pages: the effect controls, their menus and toggles, the FX templates
    // and the master knobs' TRACE recording. A menu's choice arrives in its apply method,
    // which pushes one undo step when it changed the instrument.
    void setupFxPage();
    void setupFxTrackControls();
    void setupMasterSection();
    void setupMasterEffectSlots();
    void makeEffectKey (juce::TextButton& key, const juce::String& caption = {}, const juce::String& help = {});
    void makeFxKnob (juce::Slider& knob, double minimum, double maximum, double defaultValue);
    void makeMasterKnob (juce::Slider& knob, std::function<void (quav::FxSettings&, float)> setter, int param);
    void makeFxToggle (juce::TextButton& key, std::function<void (quav::FxSettings&, bool)> setter);
    void makeFxKindKey (juce::TextButton& key, const juce::String& title, int count,
                        std::function<juce::String (int)> names, int quav::FxSettings::*field);
    void showInsertTypeMenu (int slot); // slot 1 or 2
    void applyInsertTypeChoice (int slot, int menuId);
    void toggleInsert (int slot);
    void toggleSend (int send); // 0 ECHO, 1 SPACE
    void randomiseFxInserts (juce::Random& random);
    void moveMasterKnob (int param, float value, const std::function<void (quav::FxSettings&, float)>& setter);
    void grabMasterKnob (juce::Slider& knob, int param);
    void releaseMasterKnob (juce::Slider& knob, int param);
    void releaseMasterKnobHolds();
    void applyFxKindChoice (int quav::FxSettings::*field, int menuId);
    void showEchoDivisionMenu();
    void applyEchoDivisionChoice (int menuId);
    void showMasterFxTypeMenu (int slot); // slot 1 or 2
    void applyMasterFxTypeChoice (int slot, int menuId);
    void toggleMasterFx (int slot);
    void toggleMasterModule (int module); // 0 ECHO, 1 SPACE, 3 BUS
    void selectFxSection (int section);
    // FX templates. The user's list is read from the UI settings once and cached; a save or a
    // delete reads the stored list again and changes only its own entry, so another panel's
    // templates survive it.
    std::vector<quav::fx::FxTemplate> loadFxUserTemplates();
    void saveFxUserTemplates (const std::vector<quav::fx::FxTemplate>& list);
    quav::fx::FxTemplate selectedTrackFxSetup() const;
    bool fxTemplateMatches (const quav::fx::FxTemplate& t) const;
    juce::String matchingFxTemplateName();
    void applyFxTemplate (const quav::fx::FxTemplate& t);
    void showFxTemplates();
    void applyFxTemplateChoice (int id, const std::vector<quav::fx::FxTemplate>& factory,
                                const std::vector<quav::fx::FxTemplate>& mine);
    void askFxTemplateName (int userCount);
    void saveCurrentAsFxTemplate (const juce::String& typedName);
    void deleteFxUserTemplate (const quav::fx::FxTemplate& t);
    void refreshFxKeysOnEighthTick();

    // Panel paint layers: the face, the parts painted over it, and the grain laid over the
    // live parts through a scratch copy of the face.
    void paintPanelParts (juce::Graphics& g);
    juce::RectangleList<int> grainedAreas (const juce::Graphics& g) const;
    void paintGrainedParts (juce::Graphics& g, const juce::RectangleList<int>& areas);
    juce::AffineTransform panelToCache() const;

    float cachedPixelScale = 0.0f;
    int cachedSkin = -1;
    juce::Rectangle<int> cachedPanelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QUAVAudioProcessorEditor)
};
