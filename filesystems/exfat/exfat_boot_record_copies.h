// Where an exFAT volume keeps the copy of its boot record: the second boot
// region of twelve sectors (boot sector, extended boot sectors, OEM
// parameters, a reserved sector and the checksum sector over them all).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/file_system_opener.h"

namespace orvicel {

inline constexpr std::uint32_t exfatBootRegionSectors = 12;

// The checksum a boot region's last sector repeats, over its first eleven
// sectors (`region` holds them), skipping the boot sector's volume flags
// and percent-in-use bytes.
std::uint32_t exfatBootRegionChecksum(std::span<const std::uint8_t> region, std::uint32_t sectorBytes);

std::vector<BootRecordCopy> exfatBootRecordCopies(DiskSectors& disk, std::uint64_t start);

}  // namespace orvicel
