/*
 * Keeps rebuilt MBR rows in a vector of at most 128, found by their start sector: addVolume and
 * extendContainer both look a start up before appending, so one start never gets two rows. Every
 * extent is stored through setExtent, which writes the 32-bit start and count and their CHS bytes
 * together, and canWrite then counts the extended containers.
 */
#include "disk/partitions/rebuilt_table.h"

#include <algorithm>
#include <limits>

namespace orvicel {
namespace {

constexpr std::uint8_t extendedLbaType = 0x0F;
// The largest value a 32-bit entry field holds: starts above it are refused, counts are cut to it.
constexpr std::uint64_t entryLimit = std::numeric_limits<std::uint32_t>::max();

void setExtent(MbrEntry& entry, std::uint64_t start, std::uint64_t count) {
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 8, static_cast<std::uint32_t>(start));
  storeLittleEndian<std::uint32_t>(entry.bytes.data() + 12, static_cast<std::uint32_t>(count));
  encodeChs(entry, start, count);
}

}  // namespace

RebuiltPartitionEntry* RebuiltTable::rowAt(std::uint64_t start) {
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const RebuiltPartitionEntry& row) { return row.entry.start() == start; });
  return found == rows_.end() ? nullptr : &*found;
}

RebuiltPartitionEntry* RebuiltTable::append(std::uint8_t type, std::uint64_t start, std::uint64_t count) {
  if (rows_.size() >= capacity || start == 0 || start > entryLimit) return nullptr;
  RebuiltPartitionEntry row;
  row.entry.bytes[4] = type;
  setExtent(row.entry, start, std::min(count, entryLimit));
  // The first four rows appended are marked primary.
  row.primary.set(rows_.size() <= 3 ? 1 : 0);
  rows_.push_back(row);
  return &rows_.back();
}

bool RebuiltTable::addVolume(std::uint8_t type, std::uint64_t start, std::uint64_t count) {
  // An existing row at this start counts as success and keeps its type and count.
  if (rowAt(start) != nullptr) return true;
  return append(type, start, count) != nullptr;
}

bool RebuiltTable::extendContainer(std::uint64_t extendedStart, std::uint64_t end) {
  if (end <= extendedStart) return false;
  RebuiltPartitionEntry* row = rowAt(extendedStart);
  if (row == nullptr) row = append(extendedLbaType, extendedStart, end - extendedStart);
  if (row == nullptr) return false;
  // The row takes its extent from this call's end, whether it was just made or already there:
  // start 2,048 and end 10,240 give a count of 8,192.
  setExtent(row->entry, extendedStart, std::min(end - extendedStart, entryLimit));
  return true;
}

bool RebuiltTable::canWrite(bool diskHasExtended) const {
  const auto containers = std::count_if(rows_.begin(), rows_.end(), [](const RebuiltPartitionEntry& row) {
    // Only extended-type rows with a nonzero start and count are counted as containers.
    return isExtendedType(row.entry.type()) && row.entry.start() != 0 && row.entry.count() != 0;
  });
  return containers == 0 || (containers == 1 && !diskHasExtended);
}

}  // namespace orvicel
