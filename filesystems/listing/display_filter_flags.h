// The bits of the display filter the user sets (which entries a listing,
// a search or a recovery shows), as stored with the settings. -1 means no
// filter at all.
#pragma once

#include <cstdint>

namespace orvicel {

inline constexpr std::int32_t noDisplayFilter = -1;

namespace displayFilter {
inline constexpr std::int32_t nameMask = 0x1;           // files must match the name mask
inline constexpr std::int32_t overwritten = 0x2;        // kind 2 entries
inline constexpr std::int32_t likelyOverwritten = 0x4;  // kind 3 entries
inline constexpr std::int32_t encrypted = 0x8;          // NTFS
inline constexpr std::int32_t compressed = 0x10;        // NTFS
inline constexpr std::int32_t deleted = 0x20;
inline constexpr std::int32_t existing = 0x40;
inline constexpr std::int32_t files = 0x80;
inline constexpr std::int32_t folders = 0x100;
inline constexpr std::int32_t ntfsMetafiles = 0x200;
}  // namespace displayFilter

}  // namespace orvicel
