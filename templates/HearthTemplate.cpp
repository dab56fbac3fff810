/*
 * Lays out a song as constant tables and passes them, with the caller's SongTemplate, to
 * fillTemplate. The figures do the arranging: each row gives a track, numbered from 1, a pattern
 * for the parts it lists. Where a track changes its pattern between parts it has one row per
 * pattern, and their part lists do not overlap. Tracks 1 and 9 have no row for parts 4 and 8, the
 * two breaks.
 */
#include "templates/TemplateTables.h"

// 124 BPM: four to the floor with swung hats, an offbeat bass, stabs and a pad, in eleven parts.

namespace quav
{
namespace
{
using namespace templatedata;

// clang-format off
const TemplateHead head {
    "HEARTH",
    "124 BPM  |  4/4, swung hats, offbeat bass, stabs + pad  |  11 parts, ~6:40",
    124.0, true
};

// role, volume, pan, sendEcho, sendSpace, swing
const TrackRow tracks[kNumTracks] = {
    { "KICK", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "CLAP", 0.85f, 0.0f, 0.0f, 0.2f, 0.0f },
    { "HAT", 0.65f, 0.15f, 0.0f, 0.05f, 0.18f },
    { "OPEN HAT", 0.65f, -0.15f, 0.0f, 0.1f, 0.18f },
    { "PERC", 0.7f, -0.3f, 0.15f, 0.15f, 0.18f },
    { "SHAKER", 0.5f, 0.3f, 0.0f, 0.1f, 0.18f },
    { "CRASH", 0.55f, 0.0f, 0.0f, 0.25f, 0.0f },
    { "FILL", 0.7f, 0.0f, 0.1f, 0.15f, 0.0f },
    { "BASS", 0.9f, 0.0f, 0.0f, 0.0f, 0.1f },
    { "CHORD", 0.75f, 0.0f, 0.25f, 0.3f, 0.1f },
    { "LEAD", 0.7f, 0.1f, 0.3f, 0.25f, 0.1f },
    { "PAD", 0.7f, 0.0f, 0.0f, 0.45f, 0.0f },
    { "TEXTURE", 0.6f, 0.0f, 0.1f, 0.4f, 0.0f },
    { "VOX", 0.7f, -0.1f, 0.35f, 0.35f, 0.1f },
    { "FX / RISER", 0.65f, 0.0f, 0.15f, 0.4f, 0.0f },
    { "SUB / EXTRA", 0.8f, 0.0f, 0.0f, 0.0f, 0.0f },
};

// The counts add up to 52. At four 4/4 bars each that is 208 bars, and with about 1.94 s to a bar
// at 124 BPM it comes to some 403 s, close to the ~6:40 in the heading. The figures use positions
// in this table, so a part added anywhere but at the end renumbers those after it.
const PartRow parts[] = {
    { "INTRO", 4, false },
    { "INTRO 2", 4, false },
    { "BODY", 8, false },
    { "BREAK", 4, false },
    { "BUILD", 2, false },
    { "PEAK", 8, false },
    { "BODY 2", 8, false },
    { "BREAK 2", 2, false },
    { "PEAK 2", 6, false },
    { "OUTRO", 4, false },
    { "END", 2, false },
};

// track, steps, lastBar, hitPitches, barShift, the parts it plays in
const FigureRow figures[] = {
    { 1, "x...x...x...x...", "", "", "", inParts ({ 1, 2, 3, 6, 7, 9, 10 }) },
    { 1, "................................x...x...x...x...x...x...x.......", "", "", "", inParts ({ 5 }) },
    { 1, "x...x...x...x...x...x...x...x...x...x...x...x...x...............", "", "", "", inParts ({ 11 }) },
    { 2, "....x.......x...", "", "", "", inParts ({ 2, 10 }) },
    { 2, "....x.......x...", "....x.......x.2x", "", "", inParts ({ 3, 6, 7, 9 }) },
    { 2, "....x.......x.....x.x...x.x.x...x.x.x.x.x.x.x.x.xxxxxxxx2222X...", "", "", "", inParts ({ 5 }) },
    { 3, "..x...x...x...x.", "", "", "", inParts ({ 1, 2, 4 }) },
    { 3, "x.xox.xox.xox.xo", "", "", "", inParts ({ 3, 5, 6, 7, 9, 10 }) },
    { 4, "..X...X...X...X.", "", "", "", inParts ({ 2, 3, 6, 7, 9, 10 }) },
    { 5, "...x..x....x.x..", "", "", "", inParts ({ 2, 3, 6, 9, 10 }) },
    { 5, ".x....x..x...x..", "", "", "", inParts ({ 7 }) },
    { 6, "xoxoxoxoxoxoxoxo", "", "", "", inParts ({ 1, 2, 3, 4, 6, 7, 9, 10, 11 }) },
    { 7, "x...............................................................", "", "", "", inParts ({ 3, 6, 9 }) },
    { 8, "................", ".......x..x.x2x2", "", "", inParts ({ 3, 6, 7, 9 }) },
    { 9, "..x...x...x..x.x", "", "0 0 0 0 12", "0 -4 -2 -5", inParts ({ 2, 3, 6, 9 }) },
    { 9, "..x...x.x.x..x.x", "", "0 0 3 0 0 12", "0 -4 -2 -5", inParts ({ 7 }) },
    { 10, "...x..x....x..x.", "", "", "0 -4 -2 -5", inParts ({ 3, 4, 6, 7, 8, 9 }) },
    { 11, "x..x..x...x.x...", "", "7 5 3 0 3", "0 -4 -2 -5", inParts ({ 6 }) },
    { 11, "x..x..x.x.x.x..o", "", "12 10 7 5 7 3 0", "0 -4 -2 -5", inParts ({ 9 }) },
    { 12, "x...............", "", "", "0 -4 -2 -5", inParts ({ 4, 5, 6, 8, 9 }) },
    { 13, "x...............................................................", "", "", "", inParts ({ 1, 4, 8, 11 }) },
    { 14, "........o.......", "", "", "", inParts ({ 4, 7, 8, 9 }) },
    { 15, "x...............................................................", "", "", "", inParts ({ 5, 6 }) },
    { 15, "................................x...............................", "", "", "", inParts ({ 8 }) },
};
// clang-format on
} // namespace

// Part 5 builds up inside its 64-step strings: track 2 has 2, 5, 8 and 13 hits in its four groups
// of 16 steps, and track 1 enters only at step 33. In part 11 track 1 stops after its hit on step
// 49. In the rows with hitPitches there is one pitch per hit, so adding a hit calls for another
// pitch: track 9's first row has five of each, with 12 on the last.
void makeHearthTemplate (SongTemplate& t)
{
    // The track table has a fixed size of kNumTracks, so a row left out would still compile and
    // leave the last track with default values. The part and figure tables take their size from
    // their rows.
    fillTemplate (t, head, tracks, parts, figures);
}
} // namespace quav
