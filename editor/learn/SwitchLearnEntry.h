#pragma once

#include "editor/EditorRecords.h"

#include <optional>

class QUAVAudioProcessorEditor;

namespace quav
{
// The switch entry a right-click on `key` learns for: the key's own entry of the switch
// list, except that the EQ key stands for MASTER EQ ON (global) while the MASTER page
// shows, as the EQ controls then edit the master EQ. Nothing for a key not in the list.
std::optional<SwitchTarget> switchLearnEntry (const QUAVAudioProcessorEditor& editor, const juce::Component& key);
} // namespace quav
