// Partition session files (".ovsp"): a partition search saved to be
// continued later. A fixed header (magic "OVSP", the disk's name or the
// image's path, its size in sectors, the search mode, the position reached,
// the number of partitions found and, for an image, the image's record and
// the start window's image list) followed by the found partitions' records.
// The loader takes nothing on trust: every count and text is checked
// against the file before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/volume_record.h"
#include "scan/partition_search/partition_search.h"

namespace orvicel {

inline constexpr std::size_t partitionSessionHeaderBytes = 35'539;
inline constexpr std::size_t partitionSessionImagePaths = 32;
inline constexpr std::size_t partitionSessionPathUnits = 512;

struct PartitionSession {
  std::u16string source;  // the disk's name, or the image file's path
  std::uint64_t totalSectors = 0;
  PartitionSearchDepth depth = PartitionSearchDepth::deep;
  std::uint64_t position = 0;
  std::vector<VolumeRecord> found;
  // For an image: its record and the image list it was chosen from.
  std::optional<VolumeRecord> image;
  std::vector<std::u16string> imagePaths;
};

enum class PartitionSessionFault : std::uint8_t {
  none,
  notASession,    // too short for the header, or no "OVSP"
  badHeader,      // a mode, text, count or position the header cannot hold
  sizeMismatch,   // the records the header counts are not what the file holds
  unreadable,     // the file cannot be opened or read
};

struct PartitionSessionLoad {
  std::optional<PartitionSession> session;
  PartitionSessionFault fault = PartitionSessionFault::none;
};

std::vector<std::uint8_t> encodePartitionSession(const PartitionSession& session);
PartitionSessionLoad decodePartitionSession(std::span<const std::uint8_t> bytes);

// False when the file could not be written whole (what was written is removed).
bool savePartitionSession(std::u16string_view path, const PartitionSession& session);
PartitionSessionLoad loadPartitionSession(std::u16string_view path);

// The search state a loaded session continues with.
PartitionSearchState searchStateOf(const PartitionSession& session);

}  // namespace orvicel
