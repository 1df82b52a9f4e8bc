// What the partition search's window decides and shows, apart from the
// window: which buttons are live in each phase of the search, the lines of
// its event log, its caption and status line, and the file a
// Save writes. Pure, so that the window's rules run tested.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/volume_record.h"
#include "platform/clock.h"

namespace orvicel {

enum class SearchPhase : std::uint8_t {
  starting,    // the tail pass and the first reads: nothing to save or pause yet
  sectorPass,  // the search walks the sectors
  ended,       // the search thread has finished
};

struct PartitionSearchButtons {
  bool save = false;
  bool pause = false;
  bool next = false;
  bool close = true;
};

// Next goes to the results once something was found or the search ended,
// and only once; Save needs a position to continue from.
PartitionSearchButtons partitionSearchButtons(SearchPhase phase, bool anythingFound, bool nextPressed);

// "NTFS detected at sector: 2048 - DATA (1.00 GB)", with " [DAMAGED]" after
// a find whose structures failed their check, then " - " and what it is to
// the disk's table ("Lost") when given.
std::u16string foundPartitionLogText(const VolumeRecord& record, std::u16string_view detectedAtSector,
                                     std::u16string_view status = {});

// The time a partition was found, as the record keeps it.
platform::DateTime foundTimeOf(const VolumeRecord& record);

// "Searching partitions on: disk.img (1.00 GB)".
std::u16string partitionSearchCaption(std::u16string_view searchingOn, std::u16string_view diskName,
                                      std::uint64_t sizeBytes);

// "Sector: 1 234 / 5 678".
std::u16string partitionSearchStatusLine(std::u16string_view sectorLabel, std::uint64_t position,
                                         std::uint64_t sectorBound);

// The save dialog's first filter: partition sessions, "*.ovsp".
inline constexpr std::uint32_t partitionSessionFilterIndex = 1;

// The chosen path with ".ovsp" appended when its file name has no
// extension and the partition-session filter was chosen.
std::u16string partitionSessionSavePath(std::u16string_view chosen, std::uint32_t filterIndex);

// The name the save dialog proposes: the image's file name or the disk's
// name, then ".ovsp"; characters a file name cannot hold become "_".
std::u16string proposedPartitionSessionName(std::u16string_view diskName);

}  // namespace orvicel
