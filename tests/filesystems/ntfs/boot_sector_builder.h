// Hand-made NTFS boot sectors for tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvicel::test {

// A 512-byte NTFS boot sector of `total` sectors (8 sectors a cluster,
// 55 AA at its end) followed by the sector after it, zeros.
std::vector<std::uint8_t> ntfsBootSectorAndNext(std::uint64_t total);

// Writes "BOOTMGR" in UTF-16 into a sector, as the sector after a volume's
// first boot sector holds it (a backup copy has no loader behind it).
void putBootLoaderName(std::span<std::uint8_t> sector);

}  // namespace orvicel::test
