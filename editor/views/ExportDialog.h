#pragma once

class QUAVAudioProcessorEditor;

namespace quav
{
// Message thread: closes and deletes every export window the editor opened, so none is
// left holding the editor's look-and-feel or colours once the editor goes. Each window's
// panel cancels its pass and waits for its thread as it is deleted.
void closeExportWindowsOf (const QUAVAudioProcessorEditor& editor);
} // namespace quav
