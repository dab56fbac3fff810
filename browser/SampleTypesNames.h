#pragma once

// The element and attribute texts of the sample type database, shared by its reader and its
// text writer so that what one writes the other reads.
namespace quav::sampletypes
{
inline constexpr const char* kRootTag = "QUAVSAMPLETYPES";
inline constexpr const char* kEntryTag = "S";
inline constexpr const char* kBySound = "sound";
inline constexpr const char* kByUser = "you";
} // namespace quav::sampletypes
