#pragma once

#include "processor/StateRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Small records the editor keeps as members: clipboards, drag and press states and the
// registrations made by the control wiring. Plain values; each is filled by the part of
// the editor named in its comment.
namespace quav
{
struct PoolSample;

// The sound pages in the order of their ids (the tabs show SLICER second).
enum EditorPage : int
{
    pageSample,
    pageFilter,
    pageTexture,
    pageMod,
    pageGen,
    pageFx,
    pageSlicer,
    pageEq,
    pageMaster,
    pageXy
};
inline constexpr int kNumEditorPages = 10;

// One step as copied and pasted.
struct StepRecord
{
    bool on = false;
    int slice = -1;
    float pitch = 0.0f;
    float probability = 1.0f;
    float microTiming = 0.0f;
    int ratchet = 1;
    bool accent = false;
    int chord = 0;
    float gate = 0.0f;
    int velocity = 0;
    int condition = 0;
    // Parameter locks in slot order. The step keys' clipboards leave them empty (their
    // pastes keep the target's locks); the back panel's row clipboard carries them.
    std::vector<StepLock> locks {};

    bool operator== (const StepRecord&) const = default;
};

// PROB, MICRO and RATCH write modes: a value that clicked steps take.
template <typename Value> struct StepWriteMode
{
    bool active = false;
    Value value{};
    bool placePending = false;
    int placeTrack = -1;
};

// Painting steps on or off by dragging across the step keys.
struct StepDrag
{
    bool active = false;
    bool value = false;
    bool moved = false;
    int startStep = -1;
    std::array<bool, 64> painted{};
};

// A file dropped while still downloading from a cloud folder.
struct PendingDrop
{
    juce::String path;
    int x = 0, y = 0;
    double droppedMs = 0.0;
};

struct SlicePitchDrag
{
    int slice = -1;
    int startPosition = 0;
    float startPitch = 0.0f;
};

// A knob held with the mouse: the slider, its parameter and its track (-1 = selected track).
struct HeldKnob
{
    juce::Slider* slider = nullptr;
    int param = -1;
    int track = -1;
};

// The mouse handlers' drag state.
struct DragState
{
    int kind = 0;
    bool moved = false;
    juce::int64 startValue = 0;
    int index = -1;
    int placeSlice = -1;
    int placeTrack = -1;
    float a = 0.0f, b = 0.0f, c = 1.0f;
};

// The waveform overview of the selected track's sample, or of the pool sample it plays.
// The columns are made from the sample data only when the shown sample changed: another
// track, pool slot, sample (its load number or pool sample) or other peaks.
struct WaveformOverview
{
    std::vector<float> minima, maxima, rms; // per column, in sample units
    std::vector<float> peaks;               // 320 peaks (0..1) of the latest refresh; empty = no sample
    int track = -1;                         // the track the columns were made for
    int poolSlot = 0;                       // pool slot shown, 0 = the track's own sample
    uint64_t sampleGeneration = 0;          // the track sample the columns were made from
    std::weak_ptr<const PoolSample> poolSample; // or the pool sample they were made from
    int version = 0;                            // rises whenever the columns are made again
};

// What the waveform display draws beside the columns, and where.
struct WaveformMarks
{
    int sliceCount = 0;
    std::vector<float> previous;           // the peaks the columns were made with
    std::vector<float> transientPositions; // 0..1 of the sample; empty for a pool sample
    std::vector<float> sliceMarkers;       // slice starts 0..1; empty when slicing is off
    juce::Rectangle<int> area;
};

// The parameter last touched with the mouse.
struct LastTouched
{
    int target = -1, track = -1, stepTarget = -1, step = -1;
    float position = 0.0f;
    bool isGlobal = false;
    float value = 0.0f;
};

// A knob or fader registered as a step-lock or TRACE target.
struct LockTarget
{
    juce::Slider* slider = nullptr;
    int param = -1;
    int track = -1; // -1: the knob follows the selected track
};
} // namespace quav

namespace quav
{
// A key registered for MIDI switch learn: the component and its switch id (200..228).
struct SwitchTarget
{
    juce::Component* component = nullptr;
    int switchId = -1;
    int track = -1;
};

// What a learn menu links: the control id (a TrackParam, a GlobalParam, a switch 200..228,
// or 250/251 for a fader), the track it acts on (0..15) or -2 for a global control, and
// its name as menus and status lines show it.
struct LearnControl
{
    int id = -1;
    int track = -2;
    juce::String name;
    bool global = true;
    bool isSwitch = false;
};
} // namespace quav

namespace quav
{
// A press on the waveform overview and what it drags: 0 nothing, 1 the QUAV window's start
// edge, 2 the whole window, 3 its end edge, 4 a slice marker (the editor's
// draggedSliceMarker). A press that may become a click remembers where it went down and
// the slice under it.
struct WaveformDrag
{
    int mode = 0;
    bool pressed = false;
    juce::Point<int> pressPoint;
    int pressSlice = -1;
    float grab = 0.0f, startAtGrab = 0.0f, endAtGrab = 1.0f;
};
} // namespace quav
