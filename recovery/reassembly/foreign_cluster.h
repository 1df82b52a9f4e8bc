// Whether a cluster's bytes plainly belong to something else than the
// file being put together: another file's first bytes (a signature the
// common formats begin with) or the entries of a FAT or exFAT folder. A
// file goes on around such clusters as it goes around claimed ones.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

bool looksForeign(std::span<const std::uint8_t> cluster);

// Whether the bytes begin with a signature the common formats begin with.
bool startsAFile(std::span<const std::uint8_t> bytes);

}  // namespace orvicel
