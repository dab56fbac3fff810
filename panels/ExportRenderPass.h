#pragma once

#include "panels/ExportRecords.h"
#include "processor/PluginProcessor.h"

#include <atomic>

namespace quav::exportpass
{
// The song message when the song list cannot start.
extern const char* const kSongMessage;
// A track counts as sounding from this peak on (inclusive).
inline constexpr float kSilence = 0.00001f;
inline bool isSounding (float peak) noexcept
{
    return peak >= kSilence;
}

// Render thread: one export pass on a processor readied by offline::prepareProcessor and
// used by nothing else meanwhile: the mix (with dry stems when the job asks) when the
// job's stemTrack is −1, else the stem of that one track through its echo, SPACE and the
// master bus. Writes its files into the job's folder and returns what it wrote. Reads
// `cancel` and writes `progress` once per block; nothing else is shared.
ExportResult renderPass (QUAVAudioProcessor& p, const ExportSettings& job, const std::atomic<bool>& cancel,
                         std::atomic<float>& progress);
} // namespace quav::exportpass
