#pragma once

#include "editor/sound/EqCurveShapes.h"
#include "editor/shell/FacePicture.h"

namespace quav::painting
{
// The panel's still pictures (the waveform under its played part, the whole waveform while
// nothing plays, the MASTER page's frame and captions, the EQ graph's grid) and the EQ
// curve's shapes. One set serves every open panel: each picture is keyed on the face image
// it was made over and each shape on everything it is made from, so a panel never draws
// what another made for itself; two panels showing different things at once only make
// their pictures again more often. Message thread only.
struct PaintCaches
{
    FacePicture waveformBase, waveformStill, eqGrid;
    // The MASTER page's frame is a rounded rectangle.
    FacePicture masterPage { true };
    EqCurveShapes eqCurve;

    void clear();
};

PaintCaches& paintCaches();
} // namespace quav::painting
