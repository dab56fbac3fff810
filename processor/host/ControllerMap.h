#pragma once

#include "processor/ParamTables.h"
#include "processor/QuavConstants.h"

#include <array>
#include <cstdint>

// The two tables that tell the render what an incoming control change does, both indexed
// by channel (0..15) × 128 + controller number: the control-surface map of a Launch Control
// XL 3 and the MIDI learn table. Entries are packed 32-bit codes so that the audio thread
// reads one atomic per message.
namespace quav
{
//==============================================================================
// Control-surface map entries: byte 0 action, byte 1 track slot (1..8 within the bank,
// 0 = the selected track), byte 2 a TrackParam or GlobalParam row.
enum ControllerAction : int
{
    caNone = 0,
    caTrackParam = 1,
    caGlobalParam = 2,
    caMute = 3,
    caSolo = 4,
    caSelectTrack = 5,
    caBank = 6,
    caTransport = 7,
    caRec = 8,
    caNextTemplate = 9
};

constexpr int controllerCode (int action, int slot, int param) noexcept
{
    return (action & 0xff) | ((slot & 0xff) << 8) | ((param & 0xff) << 16);
}
constexpr int controllerAction (int code) noexcept { return code & 0xff; }
constexpr int controllerSlot (int code) noexcept { return (code >> 8) & 0xff; }
constexpr int controllerParam (int code) noexcept { return (code >> 16) & 0xff; }

constexpr int midiTableIndex (int channel0, int number) noexcept { return channel0 * kMidiNumbers + number; }

// The control surface has six taught rows of eight controls; each row is stored as its
// channel (1..16) and the number of its first control, the rest follow consecutively.
enum ControllerRow : int { crFaders, crTopKnobs, crMiddleKnobs, crBottomKnobs, crTopButtons, crBottomButtons };
inline constexpr int kControllerRows = 6;
inline constexpr int kControlsPerRow = 8;
inline constexpr int kControllerTemplates = 4; // 0 OFF, 1 MIX, 2 SOUND, 3 FX

struct ControllerRowLayout
{
    int channel = 1;
    int firstNumber = 0;
    bool operator== (const ControllerRowLayout&) const = default;
};

using ControllerLayout = std::array<ControllerRowLayout, kControllerRows>;

// The surface's own custom-mode layout: channel 1, faders from 5, knobs from 13, 21, 29,
// buttons from 37 and 45; the four extra controls sit at fader first + 48..51.
inline constexpr ControllerLayout kDefaultControllerLayout { { { 1, 5 }, { 1, 13 }, { 1, 21 }, { 1, 29 }, { 1, 37 }, { 1, 45 } } };

// Status-line names of the templates.
inline constexpr const char* kControllerTemplateNames[kControllerTemplates] = { "OFF", "MIX", "SOUND", "FX" };

//==============================================================================
// MIDI learn entries: byte 0 scope kind, byte 1 bound track + 1 (kind 2), byte 2 target.
enum LearnScope : int
{
    lsSelectedTrack = 1, // follows the selected track
    lsFixedTrack = 2,    // bound to one track
    lsGlobal = 3         // master parameters, and switches on the selected track
};

// Targets beside the TrackParam rows: the track's volume and pan over their plain ranges,
// and the switches 200..228.
inline constexpr int kLearnTargetVolume = 250;
inline constexpr int kLearnTargetPan = 251;
inline constexpr int kFirstSwitchCode = 200;
inline constexpr int kLastSwitchCode = 228;
inline constexpr int kFirstGlobalSwitchCode = 220;

enum SwitchCode : int
{
    swMute = 200, swSolo, swReverse, swLoop, swOnce, swSmooth, swBleed, swSnap, swFilterOn, swTextureOn,
    swInsert1On, swInsert2On, swLfo1On, swLfo2On, swLfo3On, swEqOn, swEchoSendOn, swSpaceSendOn,
    swUnused218, swUnused219,
    swMasterInsert1On = 220, swMasterInsert2On, swSpaceFreeze, swPlay, swRec, swEchoOn, swSpaceOn, swMasterEqOn,
    swMasterBusOn
};

constexpr int learnCode (int scopeKind, int trackPlusOne, int target) noexcept
{
    return (scopeKind & 0xff) | ((trackPlusOne & 0xff) << 8) | ((target & 0xff) << 16);
}
constexpr int learnCodeKind (int code) noexcept { return code & 0xff; }
constexpr int learnCodeTrackByte (int code) noexcept { return (code >> 8) & 0xff; }
constexpr int learnCodeTarget (int code) noexcept { return (code >> 16) & 0xff; }

// The code the editor's learn request stands for: learnTrack −1 follows the selected
// track, −2 is global, 0..15 binds that track.
constexpr int learnCodeForRequest (int requestTrack, int target) noexcept
{
    if (requestTrack == -1)
        return learnCode (lsSelectedTrack, 0, target);
    if (requestTrack < -1)
        return learnCode (lsGlobal, 0, target);
    return learnCode (lsFixedTrack, (requestTrack < kNumTracks ? requestTrack : kNumTracks - 1) + 1, target);
}

//==============================================================================
// Values a controller (0..127 as x = v / 127) gives a row: along the track row's curve, or
// linearly over a global row's range.
float controllerToTrackValue (int row, float x) noexcept;
float controllerToGlobalValue (int row, float x) noexcept;
} // namespace quav
