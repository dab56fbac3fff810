/*
 * Connects the key row and the computer keyboard to the same few actions, so a click on DARKER and
 * the left arrow both end in walk(), which finds a neighbour and steps to it. Hovering a walking
 * key only records its number in hoveredKey, which paint() reads to preview the target. Layout
 * takes its row from MapGeometry and shares out the width from both ends.
 */
#include "browser/SonicMap.h"

#include "browser/SonicMapGeometry.h"

#include <algorithm>

// The map's eight keys (their row along the bottom, the hover that previews a direction)
// and the keyboard: arrows walk, Return keeps, Escape takes a trial back, L finds more like
// this. Showing the map starts its timer; hiding it keeps what is on trial.

namespace
{
// Pairs a key with its tooltip through a member pointer, so that one static table can serve each
// instance of the map.
struct KeySpec
{
    juce::TextButton QuavSonicMap::*key;
    const char* tooltip;
};

const KeySpec kKeys[] = {
    { &QuavSonicMap::darkerKey, "The nearest sample that is darker (left arrow)" },
    { &QuavSonicMap::brighterKey, "The nearest sample that is brighter (right arrow)" },
    { &QuavSonicMap::punchierKey, "The nearest sample that is punchier (up arrow)" },
    { &QuavSonicMap::softerKey, "The nearest sample that is softer (down arrow)" },
    { &QuavSonicMap::moreLikeThisKey, "The closest-sounding sample you have not tried yet (L)" },
    { &QuavSonicMap::keepKey, "Keep this sound on the track (Enter)" },
    { &QuavSonicMap::backKey, "Back to the sound the track had before (Esc)" },
    { &QuavSonicMap::plusPoolKey,
      "+ POOL: put the sample you are on into a free POOL slot. Or drag a dot off the map onto a QUAV pad, the POOL "
      "key, a kit pad or the DAW; right-click a dot for more." },
};

// Rank-space directions of the four walking keys: DARKER, BRIGHTER, PUNCHIER, SOFTER.
constexpr float kDirections[4][2] = { { -1.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } };

// `direction` indexes kDirections, so the click handlers in setupKeys and the arrow table in
// keyPressed must keep that order. With no dot that way the target is negative and nothing
// happens.
void walk (QuavSonicMap& map, int direction)
{
    const int target = map.findNeighbourInDirection (kDirections[direction][0], kDirections[direction][1]);
    if (target >= 0)
        map.stepOnce (target, true);
}
} // namespace

void QuavSonicMap::setupKeys()
{
    for (const auto& spec : kKeys)
    {
        auto& key = this->*spec.key;
        key.setTooltip (spec.tooltip);
        addAndMakeVisible (key);
    }
    darkerKey.onClick = [this] { walk (*this, 0); };
    brighterKey.onClick = [this] { walk (*this, 1); };
    punchierKey.onClick = [this] { walk (*this, 2); };
    softerKey.onClick = [this] { walk (*this, 3); };
    moreLikeThisKey.onClick = [this] { findMoreLikeThis(); };
    keepKey.onClick = [this] { keepTrial(); };
    backKey.onClick = [this] { undoTrial(); };
    plusPoolKey.onClick = [this] { plusPool(); };

    juce::Button* directionKeys[] = { &darkerKey, &brighterKey, &punchierKey, &softerKey };
    // Hover i belongs to direction i. keyHovers may hold no more entries than directionKeys, as
    // its size bounds the loop.
    for (size_t i = 0; i < keyHovers.size(); ++i)
        directionKeys[i]->addMouseListener (&keyHovers[i], false);
}

void QuavSonicMap::KeyHover::mouseEnter (const juce::MouseEvent&)
{
    owner.hoveredKey = key;
    owner.repaint();
}

void QuavSonicMap::KeyHover::mouseExit (const juce::MouseEvent&)
{
    // If the pointer has already entered another key, hoveredKey holds that key's number and must
    // not be wiped by this late exit.
    if (owner.hoveredKey == key)
        owner.hoveredKey = -1;
    owner.repaint();
}

void QuavSonicMap::resized()
{
    const int W = getWidth();
    const quav::sonic::MapGeometry geo (W, getHeight());
    const int h = geo.keyRowHeight();
    const int y = geo.keyRowTop();
    int left = 8;
    int right = 8 + std::max (0, W - 16);

    // Both helpers give a key its wanted width or whatever is left between the two edges, never
    // less than 0. At W = 600 the five left keys end at 512 and BACK fits at 522 to 592, but KEEP
    // gets 2 pixels and + POOL none. From W = 750 each key has its full width.
    auto fromLeft = [&] (juce::Component& key, int width)
    {
        const int w = std::max (0, std::min (width, right - left));
        key.setBounds (left, y, w, h);
        left += w + 4;
    };
    auto fromRight = [&] (juce::Component& key, int width)
    {
        const int w = std::max (0, std::min (width, right - left));
        key.setBounds (right - w, y, w, h);
        right -= w + 4;
    };
    fromLeft (darkerKey, 92);
    fromLeft (brighterKey, 92);
    // On screen SOFTER comes before PUNCHIER, unlike the direction order, which is fixed by index
    // and not by position.
    fromLeft (softerKey, 92);
    fromLeft (punchierKey, 92);
    fromLeft (moreLikeThisKey, 120);
    fromRight (backKey, 70);
    fromRight (keepKey, 70);
    fromRight (plusPoolKey, 78);
}

bool QuavSonicMap::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    const int code = key.getKeyCode();
    if (plain)
    {
        const int arrows[] = { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey,
                               juce::KeyPress::downKey };
        for (int i = 0; i < 4; ++i)
            if (code == arrows[i])
            {
                walk (*this, i);
                return true;
            }
        if (code == juce::KeyPress::returnKey)
        {
            keepTrial();
            return true;
        }
        // Escape is taken only while a trial is on. Otherwise the method returns false, so that
        // the key can still reach a parent component.
        if (code == juce::KeyPress::escapeKey && trialActive)
        {
            undoTrial();
            return true;
        }
    }
    const auto c = key.getTextCharacter();
    // This test is outside the check for plain keys, so Shift+L works as well as L.
    if (c == 'l' || c == 'L' || code == 'L')
    {
        findMoreLikeThis();
        return true;
    }
    return false;
}

void QuavSonicMap::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (kTimerMs);
        return;
    }
    // The hold is released before the trial is kept, the same order as in mouseUp.
    stopTimer();
    releaseMapRec();
    if (trialActive)
        keepTrial();
}
