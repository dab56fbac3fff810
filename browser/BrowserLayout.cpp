#include "browser/QuavBrowser.h"

#include "browser/SonicMap.h"

#include <algorithm>

// Where every child of the browser sits: the mode keys on top, the places column on the
// left, the file list in the middle with the pool column beside it in SAMPLES and KITS,
// and the preview column on the right. Fixed pixels; only the three column widths move.

using namespace quav::browser;

void QuavBrowser::applyColumnRules()
{
    applyWidthRules (columnWidths, getWidth(), poolColumnShown (mode));
}

void QuavBrowser::resized()
{
    // Before the panel gives the browser its size there is nothing to lay out, and the width
    // rules would squeeze every column to its minimum for good.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const int W = getWidth(), H = getHeight();
    samplesKey.setBounds (12, 10, 86, 22);
    soundsKey.setBounds (102, 10, 80, 22);
    kitsKey.setBounds (186, 10, 60, 22);
    poolKey.setBounds (250, 10, 60, 22);
    mapKey.setBounds (314, 10, 56, 22);
    if (sonicMap != nullptr)
    {
        const int stored = columnWidths[0], mapWidth = W - stored - 36;
        sonicMap->setBounds (stored + 24, 40, mapWidth >= 101 ? mapWidth : 100, std::max (0, H - 52));
    }
    closeKey.setBounds (W - 82, 10, 70, 22);

    applyColumnRules();
    const int c0 = columnWidths[0], c1 = columnWidths[1], c2 = columnWidths[2];
    const bool poolShown = poolColumnShown (mode);

    placesList.setBounds (12, 40, c0, std::max (0, H - 82));
    addFolderKey.setBounds (12, H - 36, c0, 24);
    upKey.setBounds (c0 + 24, 40, 44, 22);

    const int t = poolShown ? c1 : 0;
    const int u = W - c2 - t - 20 + (t == 0 ? 8 : 0);
    const int v = u - c0 - 24;

    const int half = v / 2;
    const int searchWidth = std::min (half >= 149 ? half - 48 : 100, 220);
    searchBox.setBounds (c0 + 72, 40, searchWidth, 22);
    int a = searchBox.getRight() + 6;
    if (mode == modeSamples)
    {
        typeKey.setBounds (a, 40, 92, 22);
        favouritesKey.setBounds (typeKey.getRight() + 4, 40, 26, 22);
        a = favouritesKey.getRight() + 6;
    }
    summaryLabel.setBounds (a, 40, std::max (0, u - a), 22);

    fileList.setBounds (c0 + 24, 68, std::max (0, v), std::max (0, H - 80));
    poolList.setBounds (W - c2 - 12 - t, 68, t, std::max (0, H - 80));

    dividers[0].setBounds (c0 + 13, 40, 10, std::max (0, H - 52));
    dividers[1].setVisible (t > 0);
    dividers[1].setBounds (u - 1, 68, 10, std::max (0, H - 80));
    dividers[2].setBounds (W - c2 - 11, 40, 10, std::max (0, H - 52));

    const int x = W - c2, wide = c2 - 12;
    playKey.setBounds (x, 198, 60, 24);
    autoKey.setBounds (x + 64, 198, 56, 24);
    auditionLevel.setBounds (x + 126, 202, std::max (0, std::min (c2 - 182, 120)), 16);
    loadKey.setBounds (x, 232, wide, 30);
    loadKeepMasterKey.setBounds (x, 266, wide, 24);
    loadSamplesOnlyKey.setBounds (x, 294, wide, 24);
    if (mode == modeKits)
        saveKey.setBounds (x + 110, H - 36, c2 - 122, 24);
    else
        saveKey.setBounds (x, H - 36, wide, 24);
    newKitKey.setBounds (x, H - 36, 104, 24);
    const int h = (c2 - 16) / 2;
    addToPoolKey.setBounds (x, H - 36, h, 24);
    removeFromPoolKey.setBounds (x, H - 36, h, 24);
    addFolderToPoolKey.setBounds (x + h + 4, H - 36, wide - h - 4, 24);
    clearPoolKey.setBounds (x + h + 4, H - 36, wide - h - 4, 24);
}
