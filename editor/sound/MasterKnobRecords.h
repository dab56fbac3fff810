#pragma once

// What one master knob's drag began, so its drag end undoes exactly that and no more: the
// held bit it set (the bit may already have been held by another hand) and the host gesture
// it opened.
namespace quav
{
struct MasterKnobHold
{
    bool gesture = false; // a drag start opened a host gesture that no end has closed yet
    bool heldBit = false; // that start set the parameter's held bit itself
};
} // namespace quav
