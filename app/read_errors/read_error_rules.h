// What the read-error dialog shows and what its Exit button does, decided
// from the state of the windows around it. Portable, so that the choices
// are tested natively; the dialog only carries them out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/read_errors/read_error_routing.h"

namespace orvicel {

// A count or sector number as the dialog shows it.
std::u16string decimalText(std::uint64_t value);

// "sector" alone when no cluster size applies (the cluster equals the
// sector), else "sector/cluster".
std::u16string sectorClusterText(std::uint64_t sector, std::uint64_t cluster);

// The drive line: "HDD<n>: <name> - <size>", or, while a partition of that
// drive is being explored, "<volume> [HDD<n>: <name>]".
std::u16string driveLine(int driveNumber, std::u16string_view driveName, std::u16string_view sizeText);
std::u16string exploredVolumeLine(std::u16string_view volumeName, int driveNumber, std::u16string_view driveName);

struct ReadErrorSituation {
  bool partitionSearchVisible = false;
  bool readerWaitingForDevice = false;
  bool startWindowVisible = false;
  bool scanRunning = false;
  bool scanPauseRequested = false;
};

enum class ReadErrorExit : std::uint8_t {
  // A reader also waits for a vanished device: its dialog asks whether to
  // stop everything, and nothing else happens here.
  askDeviceWaitQuestion,
  stopPartitionSearch,  // stop all reads, end any wait, stop the search, hide
  stopReading,          // the drive enumeration: stop all reads, hide
  pauseScan,            // pause the running scan, hide, then as Next
  next,                 // as Next: the skip choice, then hide
};

ReadErrorExit readErrorExit(const ReadErrorSituation& situation);

// Whether Exit can be pressed when the dialog of this window appears: the
// drive enumeration and the partition search can always be stopped, the
// explorer only while a scan runs or is pausing.
bool readErrorExitEnabled(ReadErrorWindow window, bool scanRunning, bool scanPauseRequested);

}  // namespace orvicel
