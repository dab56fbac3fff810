/*
 * Describes one song as four constant tables and passes them, with the caller's SongTemplate, to
 * fillTemplate. A figure row refers to the other tables by number: its first column counts the
 * track rows from 1, and inParts counts the part rows the same way. A track may have several
 * figure rows, but no two of them name the same part. The length of a step string matters: padding
 * a short one to 16 would end its polymeter.
 */
#include "templates/TemplateTables.h"

// 96 BPM: broken beats with ratchets and chance; hat, percussion, shaker and texture run as
// polymeters of 15, 7, 11 and 13 steps against 64-step tracks, in eight parts.

namespace quav
{
namespace
{
using namespace templatedata;

// clang-format off
const TemplateHead head {
    "AUTOMATA",
    "96 BPM  |  broken beats, ratchets, chance, 7 / 11 / 13 / 15-step polymeters  |  8 parts, ~6:20",
    96.0, false
};

// role, volume, pan, sendEcho, sendSpace, swing
const TrackRow tracks[kNumTracks] = {
    { "KICK", 0.95f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "SNARE", 0.85f, 0.0f, 0.1f, 0.2f, 0.0f },
    { "HAT", 0.6f, 0.25f, 0.1f, 0.1f, 0.0f },
    { "OPEN HAT", 0.55f, -0.25f, 0.0f, 0.1f, 0.0f },
    { "PERC / BELL", 0.65f, -0.4f, 0.3f, 0.3f, 0.0f },
    { "SHAKER", 0.5f, 0.4f, 0.1f, 0.15f, 0.0f },
    { "CRASH", 0.5f, 0.0f, 0.0f, 0.2f, 0.0f },
    { "GLITCH", 0.6f, 0.2f, 0.25f, 0.2f, 0.0f },
    { "BASS", 0.85f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "CHORD", 0.7f, 0.0f, 0.2f, 0.35f, 0.0f },
    { "LEAD", 0.7f, -0.15f, 0.35f, 0.3f, 0.0f },
    { "PAD", 0.7f, 0.0f, 0.0f, 0.5f, 0.0f },
    { "TEXTURE", 0.6f, 0.0f, 0.2f, 0.45f, 0.0f },
    { "VOX CHOP", 0.6f, 0.2f, 0.3f, 0.3f, 0.0f },
    { "FX / RISER", 0.6f, 0.0f, 0.2f, 0.45f, 0.0f },
    { "SUB", 0.75f, 0.0f, 0.0f, 0.0f, 0.0f },
};

// The figures name parts by position, so order matters: a row put in after INTRO would turn ENTER
// from part 2 into part 3, and each inParts number from 2 up would have to follow. The counts add
// up to 38. At 96 BPM a 4/4 bar lasts 2.5 s, so the 6:20 in the heading, 380 s, is 152 bars, or
// four bars to a count.
const PartRow parts[] = {
    { "INTRO", 3, false },
    { "ENTER", 4, false },
    { "FIGURE", 6, false },
    { "GLITCH", 6, false },
    { "DRIFT", 4, false },
    { "BROKEN", 6, false },
    { "PEAK", 5, false },
    { "OUTRO", 4, false },
};

// track, steps, lastBar, hitPitches, barShift, the parts it plays in
const FigureRow figures[] = {
    { 1, "x.....x...x.....", "", "", "", inParts ({ 3 }) },
    { 1, "x..x..x..2x..x..", "", "", "", inParts ({ 4, 6, 7 }) },
    { 2, "....x..q....x.q.", "", "", "", inParts ({ 3 }) },
    { 2, "....x.2q..x.x3q.", "", "", "", inParts ({ 4, 6, 7 }) },
    { 3, "x2x.xox3x.xo2.x", "", "", "", inParts ({ 2, 3, 4, 6, 7 }) },
    { 4, "......o.......o.", "", "", "", inParts ({ 7 }) },
    { 5, "x..x.x.", "", "0 7 12", "", inParts ({ 1, 2, 3, 5, 8 }) },
    { 5, "x..x.x.", "", "0 7 12 3", "", inParts ({ 6, 7 }) },
    { 6, "xo.xo.xoo.x", "", "", "", inParts ({ 2, 3, 4, 6, 7 }) },
    { 7, "x...............................................................", "", "", "", inParts ({ 5, 7 }) },
    { 8, "................", "4444....3333.2.2", "0 12 7", "", inParts ({ 4, 6, 7 }) },
    { 9, "x.....x.x...x...", "", "0 0 -5 3", "0 -3 -5 -7", inParts ({ 3, 4, 7 }) },
    { 9, "x..x..x.x...x.2.", "", "0 0 -5 3 0 7", "0 -3 -5 -7", inParts ({ 6 }) },
    { 10, "x.......x.......", "", "", "0 -3 -5 -7", inParts ({ 4, 5, 7 }) },
    { 11, "x.o..x.<..x..o.>", "", "12 7 3 10 5 15 0", "", inParts ({ 2, 3, 5, 7 }) },
    { 12, "x...............", "", "", "0 -3 -5 -7", inParts ({ 1, 2, 3, 5, 7, 8 }) },
    { 13, "x.....o......", "", "", "", inParts ({ 1, 5, 8 }) },
    { 14, "x2..o...3..x....", "", "0 0 5 -2", "", inParts ({ 4, 6, 7 }) },
    { 15, "o...............................o...............................", "", "", "", inParts ({ 7 }) },
    { 15, "................................o...............................", "", "", "", inParts ({ 8 }) },
    { 16, "x...............................x...............................", "", "", "", inParts ({ 6, 7 }) },
};
// clang-format on
} // namespace

// In the figures a digit stands among the hits when pitches are counted: track 9's row for part 6
// has five x and one 2 against six pitches. Track 8 has only dots in its steps, and its pattern is
// in the lastBar column.
void makeAutomataTemplate (SongTemplate& t)
{
    fillTemplate (t, head, tracks, parts, figures);
}
} // namespace quav
