/*
 * Hands out one shared cache set, built on the first call, and empties it whole.
 */
#include "editor/shell/PaintCaches.h"

namespace quav::painting
{
void PaintCaches::clear()
{
    for (auto* picture : { &waveformBase, &waveformStill, &masterPage, &eqGrid })
        picture->clear();
    eqCurve = {};
}

PaintCaches& paintCaches()
{
    static PaintCaches caches;
    return caches;
}
} // namespace quav::painting
