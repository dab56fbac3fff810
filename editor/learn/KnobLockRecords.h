#pragma once

#include <map>
#include <utility>

// Records of the lock-target knobs: the last knob drag that the Shift-click writer reads,
// and the holds and host gestures the knobs began.
namespace quav
{
// The last drag start of a lock-target knob. `used` is cleared at every drag start and set
// by the first Shift-click that locks this drag's value; later Shift-clicks lock
// `lockValue` until the next drag.
struct KnobDragRecord
{
    int param = -1;
    int track = -1; // resolved at the drag start
    float startValue = 0.0f;
    bool used = false;
    float lockValue = 0.0f;
};

// What one knob's current drag began: a held row and its host gesture on `track`, or
// nothing (a drag inside a step's lock view holds nothing).
struct KnobDragHold
{
    bool held = false;
    int track = -1;
};

// Holds and host gestures begun by the knobs, counted per track and row, so an end always
// answers a begin of its own: the first begin of a row sets its held bit and opens its
// gesture, the last end clears the bit and closes the gesture.
class KnobHolds
{
public:
    // True when this begin is the row's first.
    bool begin (int track, int row) { return ++counts[{ track, row }] == 1; }

    // True when this end closes the row's last begin; false for an end without a begin.
    bool end (int track, int row)
    {
        const auto found = counts.find ({ track, row });
        if (found == counts.end())
            return false;
        if (--found->second > 0)
            return false;
        counts.erase (found);
        return true;
    }

    // Forgets every open hold, calling `release` (track, row) once for each held row.
    template <typename Release> void releaseAll (Release&& release)
    {
        const auto open = std::move (counts);
        counts.clear();
        for (const auto& [key, count] : open)
            release (key.first, key.second);
    }

    bool empty() const noexcept { return counts.empty(); }

private:
    std::map<std::pair<int, int>, int> counts;
};
} // namespace quav
