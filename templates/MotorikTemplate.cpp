/*
 * Lays out one song as constant tables and hands them to fillTemplate, which copies them into the
 * caller's record. The figure rows pick their parts by number and their track by its 1-based
 * label, so these tables depend on each other's order. A figure's character count also decides how
 * it runs: sixteen characters are expanded to 64 steps, while the 12- and 10-step rows on track 5
 * keep their own length and drift against the bar. No track has two figures in the same part here,
 * so nothing is layered.
 */
#include "templates/TemplateTables.h"

// 130 BPM: a rumble under the kick, a rolling bass, a 12-step percussion figure and an etch line,
// in eleven parts.

namespace quav
{
namespace
{
using namespace templatedata;

// clang-format off
const TemplateHead head {
    "MOTORIK",
    "130 BPM  |  rumble, rolling bass, 12-step perc, etch line  |  11 parts, ~6:50",
    130.0, true
};

// role, volume, pan, sendEcho, sendSpace, swing
const TrackRow tracks[kNumTracks] = {
    { "KICK", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "CLAP", 0.75f, 0.0f, 0.1f, 0.25f, 0.0f },
    { "HAT", 0.6f, 0.1f, 0.0f, 0.05f, 0.06f },
    { "OPEN HAT", 0.6f, -0.1f, 0.0f, 0.1f, 0.06f },
    { "PERC", 0.65f, -0.35f, 0.2f, 0.2f, 0.06f },
    { "SHAKER", 0.45f, 0.35f, 0.0f, 0.1f, 0.06f },
    { "RIDE", 0.5f, 0.2f, 0.0f, 0.15f, 0.06f },
    { "FILL", 0.7f, 0.0f, 0.1f, 0.2f, 0.0f },
    { "BASS", 0.85f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "STAB", 0.65f, 0.0f, 0.4f, 0.45f, 0.0f },
    { "ETCH / SYNTH", 0.65f, 0.0f, 0.25f, 0.2f, 0.0f },
    { "ATMOS", 0.6f, 0.0f, 0.0f, 0.5f, 0.0f },
    { "TEXTURE", 0.55f, 0.0f, 0.15f, 0.45f, 0.0f },
    { "VOX", 0.6f, 0.15f, 0.35f, 0.4f, 0.0f },
    { "FX / RISER", 0.65f, 0.0f, 0.15f, 0.4f, 0.0f },
    { "RUMBLE", 0.75f, 0.0f, 0.0f, 0.35f, 0.0f },
};

// A row's position is its part number, counted from 1: BUILD is the sixth row, so inParts ({ 6 })
// means BUILD. Inserting, removing or moving a row renumbers the rows after it, and the sets in
// the figure table must be changed to match. The second value is the part's length in cycles of 64
// steps, which the writer keeps to 1..64.
const PartRow parts[] = {
    { "INTRO", 4, false },
    { "INTRO 2", 4, false },
    { "BODY", 8, false },
    { "TENSION", 6, false },
    { "BREAK", 4, false },
    { "BUILD", 2, false },
    { "PEAK", 8, false },
    { "BODY 2", 8, false },
    { "PEAK 2", 6, false },
    { "OUTRO", 4, false },
    { "END", 2, false },
};

// track, steps, lastBar, hitPitches, barShift, the parts it plays in
const FigureRow figures[] = {
    { 1, "x...x...x...x...", "", "", "", inParts ({ 1, 2, 3, 4, 7, 8, 9, 10 }) },
    { 1, "................................x...x...x...x...x...x...x.......", "", "", "", inParts ({ 6 }) },
    { 1, "x...x...x...x...x...x...x...x...x...x...x...x...x...............", "", "", "", inParts ({ 11 }) },
    { 2, "........x.......", "", "", "", inParts ({ 2 }) },
    { 2, "....x.......x...", "", "", "", inParts ({ 3, 4, 7, 8, 9 }) },
    { 2, "........x...........x.......x.....x.x.x.x.x.x.x.xxxx2222333344..", "", "", "", inParts ({ 6 }) },
    { 3, "..x...x...x...x.", "", "", "", inParts ({ 1, 5, 11 }) },
    { 3, "xoXoxoXoxoXoxoXo", "", "", "", inParts ({ 2, 3, 4, 6, 7, 8, 9, 10 }) },
    { 4, "..x...x...x...x.", "", "", "", inParts ({ 3, 4, 7, 8, 9 }) },
    { 5, "x..x..x.x...", "", "", "", inParts ({ 2, 3, 4, 7, 9, 10 }) },
    { 5, "x..x.x....", "", "", "", inParts ({ 8 }) },
    { 6, "xoxoxoxoxoxoxoxo", "", "", "", inParts ({ 3, 7, 8, 9 }) },
    { 7, "x.x.x.x.x.x.x.x.", "", "", "", inParts ({ 4, 7, 9 }) },
    { 8, "................", "........x.x2x2x4", "", "", inParts ({ 3, 7, 8, 9 }) },
    { 9, ".xxx.xxx.xxx.xxx", "", "", "", inParts ({ 3, 4, 7, 9 }) },
    { 9, ".xxx.xxx.xxx.xxx", "", "", "0 0 3 -2", inParts ({ 8 }) },
    { 10, "...x.....o......", "", "0 -2", "", inParts ({ 4, 5, 7, 9 }) },
    { 11, "x.xXx.x.xx.X.xx.", "", "0 0 12 0 3 0 0 15 0 7", "", inParts ({ 7 }) },
    { 11, "x.2Xx.x.3x.X.x2.", "", "0 0 12 0 3 0 0 15 0 7", "", inParts ({ 9 }) },
    { 12, "x...............................................................", "", "", "", inParts ({ 5, 6, 9 }) },
    { 13, "........x.......................................................", "", "", "", inParts ({ 1, 4, 5, 10 }) },
    { 13, "x...............................................................", "", "", "", inParts ({ 11 }) },
    { 14, "............o...", "", "", "", inParts ({ 5, 8 }) },
    { 15, "................................x...............................", "", "", "", inParts ({ 5 }) },
    { 15, "x...............................................................", "", "", "", inParts ({ 6, 7 }) },
    { 16, ".xx..xx..xx..xx.", "", "", "", inParts ({ 1, 2, 3, 4, 7, 8, 9, 10 }) },
};
// clang-format on
} // namespace

// Overwrites the record it is given. The role pointers are stored as they are, so the roles in the
// track table must stay string literals or other static text.
void makeMotorikTemplate (SongTemplate& t)
{
    // Hit pitches count sounding steps, not positions. Both track 11 figures have ten hits and ten
    // pitches, so the list starts again with each bar and the hit on step 3 gets 12; adding or
    // dropping one hit would move every later pitch.
    fillTemplate (t, head, tracks, parts, figures);
}
} // namespace quav
