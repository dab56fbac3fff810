// Guards the drop hint over the waveform: a hint that names a track that does not exist
// ("T17") when no track is selected.
#include "editor/waveform/WaveformView.h"

#include <gtest/gtest.h>

TEST (WaveformText, TheDropHintNamesOnlyARealTrack)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "DROP TO LOAD ON T1" }, { 15, "DROP TO LOAD ON T16" }, { 16, "DROP ON A PAD" },
        { 99, "DROP ON A PAD" },     { -1, "DROP ON A PAD" },
    };
    for (const auto& [track, hint] : cases)
        EXPECT_EQ (quav::painting::dropHintText (track), hint) << track;
}
