/*
 * Passes four constant tables, with the caller's SongTemplate, to fillTemplate. The arrangement is
 * a matter of which figures name which parts: track 16 is the one track present in all seven, part
 * 1 has just three figure rows and part 4 has nine. Tracks and parts are numbered from 1 in table
 * order, so moving a row in either table changes what the figures refer to.
 */
#include "templates/TemplateTables.h"

// 72 BPM: drones and pads with plucks and bells that play by chance, in seven parts; every
// song entry morphs, so each part glides into the next.

namespace quav
{
namespace
{
using namespace templatedata;

// clang-format off
const TemplateHead head {
    "FJORD",
    "72 BPM  |  drones, pads, plucks + bells by chance, parts glide into each other  |  7 parts, ~6:25",
    72.0, false
};

// role, volume, pan, sendEcho, sendSpace, swing
const TrackRow tracks[kNumTracks] = {
    { "PULSE", 0.6f, 0.0f, 0.1f, 0.3f, 0.0f },
    { "CLICK", 0.45f, 0.2f, 0.3f, 0.45f, 0.0f },
    { "TICK", 0.4f, -0.3f, 0.3f, 0.4f, 0.0f },
    { "AIR", 0.45f, 0.3f, 0.2f, 0.5f, 0.0f },
    { "BELL", 0.55f, -0.35f, 0.4f, 0.6f, 0.0f },
    { "GRAIN", 0.45f, 0.35f, 0.3f, 0.5f, 0.0f },
    { "SWELL", 0.55f, 0.0f, 0.1f, 0.6f, 0.0f },
    { "CHIME", 0.5f, 0.25f, 0.45f, 0.65f, 0.0f },
    { "BASS", 0.7f, 0.0f, 0.0f, 0.15f, 0.0f },
    { "CHORD", 0.65f, 0.0f, 0.3f, 0.55f, 0.0f },
    { "PLUCK", 0.65f, -0.15f, 0.45f, 0.55f, 0.0f },
    { "PAD", 0.75f, 0.0f, 0.1f, 0.6f, 0.0f },
    { "TEXTURE", 0.65f, 0.0f, 0.2f, 0.6f, 0.0f },
    { "VOICE", 0.6f, 0.15f, 0.35f, 0.55f, 0.0f },
    { "FIELD REC", 0.6f, 0.0f, 0.15f, 0.5f, 0.0f },
    { "DRONE", 0.8f, 0.0f, 0.0f, 0.4f, 0.0f },
};

// The counts add up to 29. Taken as four 4/4 bars each they give 116 bars, and at 72 BPM, with
// 3.33 s to a bar, about 387 s, in line with the ~6:25 in the heading. A changed count makes that
// text wrong, as it is typed by hand.
const PartRow parts[] = {
    { "DAWN", 3, true },
    { "RISE", 4, true },
    { "BLOOM", 5, true },
    { "PULSE", 6, true },
    { "DRIFT", 4, true },
    { "SWELL", 4, true },
    { "DUSK", 3, true },
};

// track, steps, lastBar, hitPitches, barShift, the parts it plays in
const FigureRow figures[] = {
    { 1, "x.......o.......", "", "", "", inParts ({ 4, 6 }) },
    { 2, "............q...", "", "", "", inParts ({ 4 }) },
    { 3, "..q...q...q...q.", "", "", "", inParts ({ 4, 6 }) },
    { 4, "................q...............................................", "", "", "", inParts ({ 4 }) },
    { 5, "x....o....", "", "12 7 19", "", inParts ({ 2, 3, 5 }) },
    { 6, "q..q....q", "", "", "", inParts ({ 2, 3 }) },
    { 7, "x...............................................................", "", "", "", inParts ({ 6 }) },
    { 8, "o.....q......", "", "24 19 12", "", inParts ({ 3, 6 }) },
    { 9, "x...............................x...............................", "", "0 -5", "", inParts ({ 4, 6 }) },
    { 10, "x...............", "", "", "0 -5 -3 -7", inParts ({ 3, 4, 6 }) },
    { 11, "x..o..x...o..o..", "", "0 3 7 10 7", "0 -5 -3 -7", inParts ({ 3, 4, 6 }) },
    { 11, "x.....o.......q.", "", "7 3 0", "0 -5 -3 -7", inParts ({ 5 }) },
    { 12, "x...............................x...............................", "", "0 -5", "", inParts ({ 2, 3, 4, 5, 6, 7 }) },
    { 13, "........x.......................................................", "", "", "", inParts ({ 1, 2, 5, 6, 7 }) },
    { 14, "........................o.......................................", "", "", "", inParts ({ 5, 6 }) },
    { 15, "........................................x.......................", "", "", "", inParts ({ 1, 7 }) },
    { 16, "x...............................................................", "", "", "", inParts ({ 1, 2, 3, 4, 5, 6, 7 }) },
};
// clang-format on
} // namespace

// Two columns carry the harmony in the figures. Tracks 10 and 11 have the barShift 0 -5 -3 -7,
// while tracks 9 and 12 leave it empty and give their two hits, 32 steps apart, the pitches 0 and
// -5. Someone changing the chords has to edit both columns.
void makeFjordTemplate (SongTemplate& t)
{
    // The tables sit in an unnamed namespace, so these names mean this song's own tables although
    // other templates use the same ones.
    fillTemplate (t, head, tracks, parts, figures);
}
} // namespace quav
