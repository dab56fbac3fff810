#pragma once

#include "templates/SongTemplate.h"

class QUAVAudioProcessor;

namespace quav
{
// The most parts a template writes: one scene each.
inline constexpr int kMaxTemplateParts = kNumScenes;

// How many parts of the template become scenes.
int templatePartsWritten (const SongTemplate& t) noexcept;

// The tempo the template writes: its bpm kept to 30..300.
double templateBpm (const SongTemplate& t) noexcept;

// Writes a template into the processor: every track's role, mute and solo off, lanes
// unbound, the starting mix unless `patternsOnly`, the tempo, one scene per part (A, B, ...)
// from its figures, the song list with looping off, and scene A recalled. The steps' chords,
// holds, velocities and conditions stay as they were; scenes after the last part keep their
// content. Returns the number of scenes written.
//
// Message thread. The render keeps running meanwhile and may play a partly written pattern
// for a block, as with any edit.
int writeSongTemplate (QUAVAudioProcessor& p, const SongTemplate& t, bool patternsOnly);
} // namespace quav
