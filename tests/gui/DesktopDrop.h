#pragma once

// A drop of files from another program as the window system delivers it: a drag move over
// the panel point, then the drop, through the window's peer. No mouse press or release
// reaches the panel, as in a real drag from the desktop.
#include "tests/gui/EditorHarness.h"

namespace quav::test
{
inline void dropFromDesktop (EditorHarness& h, const juce::StringArray& files, juce::Point<int> panelPoint)
{
    auto& e = h.editor();
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = e.getParentComponent()->getLocalPoint (&e, panelPoint);
    h.peer().handleDragMove (info);
    h.peer().handleDragDrop (info);
    h.pump (30);
}
} // namespace quav::test
