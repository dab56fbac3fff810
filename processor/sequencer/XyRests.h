#pragma once

#include "processor/QuavConstants.h"

#include <array>
#include <atomic>

class QUAVAudioProcessor;

namespace quav
{
// The values XY pads have moved the live tracks off, each with the rest it goes back to at
// let-go, and for each track the filter switch as it was before a pad turned it on (−1: as
// it is). A scene stored or a state written takes these, never what the pads play.
struct XyRests
{
    struct Value
    {
        int track = 0;
        int row = 0;
        const std::atomic<float>* field = nullptr;
        float rest = 0.0f;
    };
    static constexpr int kMaxValues = kNumXyPads * 4;
    std::array<Value, kMaxValues> values {};
    int count = 0;
    std::array<signed char, kNumTracks> filterOn {};

    XyRests() noexcept { filterOn.fill (-1); }

    // The field's rest while a pad holds it off it, else its live value.
    float of (const std::atomic<float>& field) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (values[static_cast<size_t> (i)].field == &field)
                return values[static_cast<size_t> (i)].rest;
        return field.load();
    }
    bool filterOf (int track, bool live) const noexcept
    {
        const auto f = filterOn[static_cast<size_t> (track)];
        return f < 0 ? live : f != 0;
    }
};

// The rests of every pad that holds the live tracks off them: each driven pad, and a pad the
// XY page's hand holds without the drive (its record's handOnPad set while not engaged).
// A pad on HOLD has none. Any thread but the audio thread; takes the XY pad lock briefly.
void readXyRests (const QUAVAudioProcessor& processor, XyRests& rests) noexcept;
} // namespace quav
