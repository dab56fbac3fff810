#pragma once

#include "processor/samples/AudioDecoding.h"

#include <memory>

class QUAVAudioProcessor;

// The browser's preview in two halves, so that the decoding can run on a thread of its own
// and only the swap happens where the preview is shown.
namespace quav
{
struct PreviewRecord;

// Any thread: the first 30 s of a file as a preview record ready to be armed (its step set
// for the processor's current rate), and the file's rate in `rateOut`. Null when the file
// is unreadable or empty, or when `shouldStop` asked to give up. Takes no lock.
std::unique_ptr<PreviewRecord> decodePreviewRecord (QUAVAudioProcessor& processor, const juce::String& path,
                                                    double& rateOut, const StopCheck& shouldStop = {});

// Replaces the processor's preview with `record` (nothing happens for null) and arms it;
// only the pointers are swapped under the preview lock, and the old record is freed after
// it, on the calling thread.
void armPreview (QUAVAudioProcessor& processor, std::unique_ptr<PreviewRecord> record);
} // namespace quav
