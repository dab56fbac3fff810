#pragma once

namespace quav
{
// Whether a track reaches the mix under the mute and solo switches: a muted track never
// does; while any track is soloed only soloed tracks do. The render and the export's stem
// passes both decide by this.
constexpr bool isTrackHeard (bool muted, bool soloed, bool anySoloed) noexcept
{
    return ! muted && (soloed || ! anySoloed);
}
} // namespace quav
