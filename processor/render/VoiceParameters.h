#pragma once

#include "processor/render/Voices.h"

class QUAVAudioProcessor;

namespace quav
{
// Which parts of a track read their rows in this control period; the rows of a part that
// is off are left as they were, since nothing reads them.
struct VoiceParamNeeds
{
    bool filter = true;
    bool grains = true;
    bool insert1 = true;
    bool insert2 = true;
    bool insertSpace = true; // an insert slot of the track runs SPACE
};

// Audio thread: one control period's values of a track (the processor's
// updateVoiceParameters reads them all).
void readVoiceParameters (QUAVAudioProcessor& processor, int track, VoiceParams& params, bool audible,
                          const VoiceParamNeeds& needs) noexcept;
} // namespace quav
