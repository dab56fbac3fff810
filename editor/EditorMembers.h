// The data members of QUAVAudioProcessorEditor, in declaration order. Included once, inside
// the class body (editor/PluginEditor.h); not a header of its own.
//
// Member construction only makes objects and sets plain values; nothing here reads the
// processor. Captions, ranges, colours, callbacks and visibility come from the constructor
// body. Panels made on demand are null owning pointers until their view first opens.

// The look-and-feel comes first so that it outlives every component that draws with it.
QuavHardwareLookAndFeel lookAndFeel;
juce::TextButton skinButton;
quav::thanks::Page thanksPage{"QUAV"};
std::unique_ptr<QuavBackPanel> backPanel;
juce::TextButton flipButton;
bool backPanelShown = false;
std::array<std::unique_ptr<RandomMixSnapshot>, 3> randomMixSnapshots;
float randomMix = 1.0f;
float lastRandomMix = 1.0f;
// The scene lit when the ORIGINAL was taken (-1 none): ORIGINAL and RANDOM MIX act only
// while it is lit, so one scene's steps never blend into another.
int randomMixScene = -1;
juce::TextButton originalKey;
juce::Slider randomMixSlider;
std::unique_ptr<QuavRandomDock> randomDockPanel;
int randomDockTrack = -1;
// Where a roll draws from: empty gives a generator seeded from the clock; tests put a
// seeded one here.
std::function<juce::Random()> makeRollRandom;
ChangeFlash changeFlash;
std::unique_ptr<QuavBrowser> browser;
// The track the browser's load keys were last captioned for, -1 before the first time.
int browserTargetShown = -1;
juce::TextButton browseButton;
juce::TextButton mainButton{"MAIN"};
juce::TextButton mixerButton{"MIXER"};
std::unique_ptr<QuavMixer> mixer;
std::unique_ptr<QuavSampleIn> sampleInPanel;
juce::TextButton sampleInButton{"SAMPLE IN"};
juce::TextButton liveInButton;
juce::TextButton keysButton{"KEYS"};
quav::sampler::ui::IconKey randomIconKey{
    "RANDOM: open / close the RANDOM dock (any view). Tick what changes, ROLL - every change lights up."};
std::unique_ptr<QuavPlayView> playView;
std::unique_ptr<juce::XmlElement> padClipboard;
int padClipboardTrack = -1;
juce::TextButton chokeKey;
juce::Slider poolKnob;
juce::TextButton poolPickKey;
juce::TextButton warpKey;
juce::TextButton warpHalfKey{"/2"};
juce::TextButton warpDoubleKey{"x2"};
juce::TextButton warpBeatsKey;
juce::Label warpInfoLabel;
float uiScale = 1.0f, hostScale = 1.0f;
int stateLoadSeen = 0;
FlipOverlay flipOverlay;
std::unique_ptr<quav::platform::FileDialog> skinPhotoChooser;
juce::Image backgroundCache;
juce::Image skinPhotoImage;
juce::String skinPhotoPath;
// Panel paint layers: the grain laid over the live parts, and the picture they are painted
// into before it (the face's size, kept between paints).
quav::look::GrainLayer panelGrain;
juce::Image panelScratch;
QUAVAudioProcessor& audioProcessor;
bool assistantInfo = true;
bool assistantPopups = false;
std::unique_ptr<juce::TooltipWindow> tooltipWindow;

// Track rows and step keys.
std::array<juce::TextButton, 16> trackPads, padLoadButtons, muteButtons, soloButtons;
std::array<juce::Slider, 16> volumeSliders, panSliders;
std::array<juce::TextButton, 64> stepKeys;
std::array<juce::TextButton, 4> stepPageKeys;
juce::TextButton nudgeLeftButton, nudgeRightButton;
int stepPage = 0;
bool stepFollowEnabled = true;
juce::TextButton followButton{"FOLLOW"};
juce::TextButton quantKey{"QUANT"};
std::vector<quav::PendingDrop> pendingDrops;
quav::StepRecord stepClipboard;
bool stepClipboardFull = false;
std::array<quav::StepRecord, 16> pageClipboard;
bool pageClipboardFull = false;
std::array<quav::StepRecord, 64> patternClipboard;
bool patternClipboardFull = false;
double stepPressTime = 0.0;
int pressedStepKey = -1, ignoredClickStep = -1;
quav::StepDrag stepDrag;

// Step strip and step options.
juce::Slider fineKnob;
juce::Label fineLabel;
juce::Slider swingSlider, accentSlider;
juce::Label lengthLabel;
juce::Slider lengthSlider;
juce::Slider probabilitySlider;
juce::TextButton probButton;
quav::StepWriteMode<float> probWriteMode{false, 1.0f, false, -1};
juce::Slider microSlider;
juce::TextButton microButton;
quav::StepWriteMode<float> microWriteMode{false, 0.0f, false, -1};
juce::Slider ratchetSlider;
juce::TextButton ratchButton;
quav::StepWriteMode<int> ratchWriteMode{false, 1, false, -1};
std::array<juce::TextButton, 9> pageTabs; // SAMPLE, FILTER, TEXTURE, MOD, GEN, FX, SLICER, EQ, MASTER

// XY page.
quav::XyPadRecord xyEditPad;
juce::TextButton xyTab;
std::array<juce::TextButton, 11> xyPageKeys;
quav::XyDriveRecord xyEditDrive;
juce::TextButton driveKey, driveShapeKey, driveRateKey;
juce::Slider xySizeSlider;
XyDriveTimer xyDriveTimer;
std::vector<quav::XyFxChange> xyEditList;
bool xyApplying = false;
std::array<quav::XyPadRecord, 17> xyPadRecords;
std::array<quav::XyDriveRecord, 17> xyDrives;
std::array<std::vector<quav::XyFxChange>, 17> xyLists;
int xyEditIndex = 0;
bool xyMasterPad = false;
juce::String xyPadsText;
juce::TextButton masterPadKey;
std::array<juce::TextButton, 4> cornerPolarityKeys;
bool xyTargetHasTrace = false;

// Meters.
std::array<float, 4> outputMeter{}; // level left, level right, peak left, peak right
std::array<float, 2> loadMeter{};   // load, peak load (shares of the block time)
std::array<int, 3> peakHoldTicks{}; // load peak, output peak left, output peak right

// EQ page.
std::array<juce::Slider, 18> eqKnobs;
std::array<juce::Slider, 18> masterEqKnobs;
std::array<juce::Label, 5> eqLabels;
std::array<juce::TextButton, 6> eqBandKeys; // LOW CUT, LOW, LOW MID, HIGH MID, HIGH, HIGH CUT
juce::TextButton eqFlatKey, eqShapeKey, eqOnKey;
int eqSelectedBand = 1;
bool eqShowsMaster = false;
int eqDragBand = -1;
juce::dsp::FFT spectrumFft{11};
std::array<float, 4096> spectrumFftData{};
std::array<float, 200> spectrumLevels{};

// SLICER page.
juce::TextButton sliceModeButton, sliceCountButton, fillStepsButton{"FILL STEPS"}, slicePlayButton, placeButton{"PLACE"};
juce::Label slicerLabel;
bool slicePlaceMode = false;
quav::SlicePitchDrag slicePitchDrag;
juce::Slider sliceRandomKnob, sliceReverseKnob, sliceGapKnob;
std::array<juce::Label, 7> sliceCaptions;
std::array<float, 32> sliceFlash{};
int sliceFlashCountSeen = 0;
std::optional<juce::StringArray> xyUserTemplatesCache;
std::optional<juce::StringArray> fxUserTemplatesCache;
int refreshTick = 0;
int stepKeysShownLength = -1, stepKeysShownTrack = -1;
double paramSignature = -1.0;

// FX page and MASTER blocks.
std::array<juce::TextButton, 2> insertTypeButtons;
std::array<std::array<juce::Slider, 3>, 2> insertKnobs; // A, B, MIX of insert 1 and 2
juce::Slider sendEchoKnob, sendSpaceKnob;
std::array<juce::TextButton, 3> fxPageKeys;
int fxPageMode = 0;
juce::TextButton echoSyncButton, echoDivisionButton, pingButton, freezeButton, echoTypeButton, spaceTypeButton;
std::array<juce::Slider, 5> echoKnobs, spaceKnobs, busKnobs;
std::array<juce::TextButton, 2> masterFxTypeButtons;
std::array<std::array<juce::Slider, 3>, 2> masterFxKnobs;
std::array<juce::TextButton, 2> insertOnButtons, masterFxOnKeys;
juce::TextButton sendEchoButton, sendSpaceButton, echoOnButton, spaceOnButton, busOnButton;
juce::TextButton fxTemplatesKey, fxRandomButton;
std::array<juce::Slider, 3> trackSpaceKnobs; // SPACE PRE, SPACE LOW, SPACE HIGH
// Master knobs: what each one's drag began (its held bit, its host gesture), by GlobalParam,
// so its end undoes only that.
std::array<quav::MasterKnobHold, 39> masterKnobHolds{};

// GEN page.
juce::Slider euclidPulsesKnob, euclidRotateKnob, euclidAccentsKnob, accentRotateKnob;
juce::TextButton generateButton{"GENERATE"};
std::array<juce::Label, 4> genLabels;
juce::Slider mutateAmountKnob;
std::array<juce::ToggleButton, 6> mutateTicks; // RHYTHM, ACCENT, PITCH, PROB, MICRO, RATCH
juce::TextButton mutateButton{"MUTATE"};
juce::Label mutateAmountLabel;

// TEXTURE, FILTER and SAMPLE pages.
juce::TextButton grainButton;
juce::Slider grainSizeSlider, grainPositionSlider, grainSpraySlider, grainMixSlider;
std::array<juce::Label, 5> textureCaptions;
juce::Slider grainDensitySlider, grainPitchSlider, grainStereoSlider;
std::array<juce::Label, 3> grainCaptions;
juce::TextButton filterButton;
std::array<juce::TextButton, 7> filterKindKeys; // LP, HP, BP, COMB+, COMB-, LP24, HP24
juce::Slider cutoffSlider, resoSlider, driveSlider;
juce::Slider ampAttackSlider, ampDecaySlider, ampSustainSlider, ampReleaseSlider;
juce::Slider filterEnvAmountSlider, filterAttackSlider, filterDecaySlider, filterSustainSlider, filterReleaseSlider;

// MOD page: one strip per LFO.
struct LfoStrip
{
    juce::TextButton waveKey, trigKey, syncButton, divisionKey, drawKey, followKey, lfoOnButton, randomKey, templatesKey;
    juce::Slider lfoRateSlider, lfoStartSlider, lfoFadeSlider;
    std::array<juce::TextButton, 4> destKeys;
    std::array<juce::Slider, 4> depthSliders;
};
std::array<LfoStrip, 3> lfoStrips;
std::array<quav::LfoSettings, 3> lfoEdit;

std::array<juce::Label, 9> soundCaptions; // FILTER page captions, then AMP ENVELOPE captions
juce::Slider sampleGainSlider;
juce::Label sampleGainLabel;
juce::Slider startSlider;
juce::Label startLabel;
std::array<juce::Label, 6> filterEnvCaptions;
int currentPage = quav::pageSample;
juce::TextButton revButton, loopButton, stopButton, shiftButton, scatterButton, onceButton, bleedKey;
juce::TextButton smoothButton;
SmoothMenuListener smoothMenuListener{*this};
bool smoothClickConsumed = false;
bool templatePatternsOnly = false;
juce::TextButton snapButton, previousTransientButton{"<"}, nextTransientButton{">"}, lockButton, windowButton;
juce::TextButton clearButton, sliceButton;
bool sliceLockMode = false;
juce::int64 clearLocksArmedTime = 0;
bool lockTargetIsWindow = false;

// Header, idea card and INFO box.
juce::Label titleLabel, statusLabel;
VoiceClickListener voiceClickListener;
int currentIdea = 0;
juce::Array<int> ideaHistory;
juce::Random ideaRandom;
juce::TextButton applyButton;
std::function<void()> ideaUndo;
// The live tracks the pending undo belongs to: the scene lit and the processor's count of
// live track replacements (quav::project::liveTrackReplacements) when the idea ran.
int ideaUndoScene = -1, ideaUndoTracks = 0;
// For an undo of single values: the track it writes and the counts of edits in place that
// rewrote that track and the master (quav::project::inPlaceRewritesOfTrack and
// inPlaceRewritesOfMaster) when the idea ran; -1 where the undo does not depend on them.
int ideaUndoTrack = -1, ideaUndoTrackRewrites = -1, ideaUndoMasterRewrites = -1;
// What APPLY wrote on the status line, before its offer of the UNDO.
juce::String ideaAppliedStatus;
juce::Label ideaLabel, signalLabel;
QuavInfoPanel infoPanel;
InfoWatcher infoWatcher;
juce::WeakReference<juce::Component> hoveredComponent;
double hoverStartTime = 0.0, hoverEndTime = 0.0;
LearnWatcher learnWatcher;
std::vector<SwitchTarget> switchTargets;
SwitchLearnWatcher switchLearnWatcher{*this};
juce::Component* switchLearnComponent = nullptr;
double switchLearnTime = 0.0;

// Top bar.
juce::TextButton loadButton, saveButton, saveAsButton, findButton, locateButton, menuButton, playButton, recButton, fillButton;
bool fillLatched = false;
juce::Slider bpmSlider;
// The project record: the processor's (it lives as long as the work does), named here as
// the project keys use it.
juce::String& projectName;
juce::String& projectPath;
juce::String& projectFolder;
// The lit scene pad (negative: none), the processor's own value.
LitScene selectedScene;
int copiedScene = -1, songPosition = -1;
bool songRunning = false;
juce::TextButton lengthDownButton, lengthUpButton;
juce::String stripKey;
// The pad followPadCaptions read last.
int padCaptionTurn = 0;
juce::Slider gainBarSlider, pitchBarSlider;
juce::TextButton resetButton, randomButton;

// History.
UndoWatcher undoWatcher;
juce::TextButton undoButton, redoButton, historyButton;
std::vector<HistoryEntry> undoHistory, redoHistory;
std::function<void()> historyListener;
juce::MemoryBlock lastSnapshot;
// The scene and the outside changes of lastSnapshot, the history's baseline.
HistoryContext historyContext;
// The processor's song-move and program-change counts the history last took in, and how
// many times it found them moved.
int historySongMovesSeen = 0, historyProgramChangesSeen = 0, outsideChangesTaken = 0;
double snapshotDueTime = 0.0;
bool historyReady = false;
OneShotTimer historyArmTimer;
double nextAutosaveTime = 0.0;
juce::MemoryBlock lastAutosaveState;
std::unique_ptr<quav::platform::FileDialog> autosaveChooser;

// What the refresh timer last saw of the processor, and the editor's view state.
int songTakeSeen = 0;
int songScroll = 0;
int selectedTrack = 0;
int dropTargetTrack = -1;
bool dropOverWaveform = false;
int sceneSwitchSeen = 0;
int seenSceneChangeCount = 0;
int programChangeSeen = 0;
int playingStep = -1;
int triggerCountSeen = -1;
float playheadShown = -1.0f;
int draggedSliceMarker = -1;
bool locksDirty = false;
int lockViewStep = -1;
int controlSurfaceSeen = 0;
bool lockViewByHold = false, stepPressUsed = false;
std::vector<float> lockViewBaseValues;
bool recordMotionAsTrace = true;
quav::HeldKnob draggedLockKnob;
std::vector<quav::LockTarget> lockTargets, globalKnobTargets;
quav::HeldKnob draggedGlobalKnob; // slider, GlobalParam while dragged, GlobalParam touched last
std::array<int, 16> pulseCountSeen{};
std::array<float, 16> padPulse{};
quav::DragState dragState;
std::array<int, 16> hitCounterCache{};
std::array<int, 16> hitFlashTicks{};
quav::WaveformOverview waveformOverview;
int processorChangeSeen = 0;
int midiInSeen = 0;

// Controller teach.
TeachBox teachBox;
int teachStep = -1;
std::array<int, 6> teachChannels{1, 1, 1, 1, 1, 1};
std::array<int, 6> teachNumbers{5, 13, 21, 29, 37, 45};

// MIDI learn and teach feedback: the knob or fader waiting for a controller, the note
// warning the next teach prompt shows once, and the capture last taken into a row (a
// control still moving must not fill the next row too).
juce::Component::SafePointer<juce::Component> armedLearnControl;
juce::String teachNotice;
int teachLastCapture = 0;

quav::WaveformMarks waveformMarks;
std::unique_ptr<quav::platform::FileDialog> fileChooser;
quav::LastTouched lastTouched;
OriginalMenu originalMenu;

// Waveform overview: the play position the waveform display last drew, and its envelope
// pictures.
float waveformPlayheadDrawn = -1.0f;
quav::painting::WaveformLayers waveformLayers;

// MOD page: the LFO outputs the meters last drew, so a tick repaints them only when they move.
std::array<float, 3> lfoMetersDrawn{};

// Step menu: whether the latest step key press was a right press, noted by the watcher on
// the keys; the menu it opens consumes it.
bool rightPress = false;
quav::editorparts::StepPressWatcher stepPressWatcher { rightPress };

// Knob locks and motion recording: the last knob drag (for Shift-clicks), whether the held
// knob's drag holds its row (and so records while held), and the holds and host gestures
// the knobs began.
quav::KnobDragRecord knobDrag;
bool draggedLockKnobRecords = false;
quav::KnobHolds knobHolds;

// Panel mouse gestures: the waveform press and drag (the marker is draggedSliceMarker).
quav::WaveformDrag waveDrag;

// XY pad by mouse and lane following: where the pad press went (0 the pad, 1 the Z strip,
// 2 the W strip), whether a target of the edited pad follows its lane, and which
// registered knobs (lockTargets, globalKnobTargets by index) follow a lane now.
int xyPressStrip = 0;
bool xyPlayingRecording = false;
std::vector<bool> lockTargetsFollowing, globalKnobsFollowing;

// Song strip: the chip slot whose progress bar the panel last drew (-1 none) and the bar's
// length then (in quarter pixels), so the timer repaints the bar only when it moves.
int songProgressSlotDrawn = -1;
int songProgressWidthDrawn = -1;

// MOD page tools: the LFO designer while its call-out box is open (null otherwise).
juce::Component::SafePointer<juce::Component> lfoDesignerOpen;

// Project files: hooks a test puts in place of the real file dialogs and question boxes
// (empty: the real ones).
quav::project::FileDialogHook fileDialogHook;
quav::project::QuestionHook questionHook;

// Main menu: the factory projects the last menu listed (its items load these paths), and
// where "Fit to this screen" measures the display (empty: the real displays; tests give an
// area).
juce::Array<juce::File> menuFactoryProjects;
std::function<std::optional<juce::Rectangle<int>>()> fitDisplayArea;
