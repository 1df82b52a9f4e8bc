/*
 * Turns numbers and drive names into the read-error dialog's texts. It also decides what Exit
 * does, and whether it is enabled, from the visible windows and the scan state.
 */
#include "app/read_errors/read_error_rules.h"

namespace orvicel {

std::u16string decimalText(std::uint64_t value) {
  // The digits are ASCII, so widening each char one by one gives the UTF-16 text.
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

namespace {

std::u16string driveLabel(int driveNumber, std::u16string_view driveName) {
  // A negative drive number is shown as 0, so -1 gives "HDD0: name".
  std::u16string label = u"HDD" + decimalText(static_cast<std::uint64_t>(driveNumber < 0 ? 0 : driveNumber));
  label += u": ";
  label += driveName;
  return label;
}

}  // namespace

std::u16string sectorClusterText(std::uint64_t sector, std::uint64_t cluster) {
  // For example, sector 2048 with cluster 256 gives "2048/256", while 100 with 100 gives "100".
  if (sector == cluster) return decimalText(sector);
  return decimalText(sector) + u"/" + decimalText(cluster);
}

std::u16string driveLine(int driveNumber, std::u16string_view driveName, std::u16string_view sizeText) {
  std::u16string line = driveLabel(driveNumber, driveName);
  line += u" - ";
  line += sizeText;
  return line;
}

std::u16string exploredVolumeLine(std::u16string_view volumeName, int driveNumber, std::u16string_view driveName) {
  std::u16string line(volumeName);
  line += u" [";
  line += driveLabel(driveNumber, driveName);
  line += u"]";
  return line;
}

ReadErrorExit readErrorExit(const ReadErrorSituation& situation) {
  // The checks run in priority order: a visible partition search wins over the start window, which
  // wins over a running scan; a scan already pausing falls through to next.
  if (situation.partitionSearchVisible) {
    return situation.readerWaitingForDevice ? ReadErrorExit::askDeviceWaitQuestion : ReadErrorExit::stopPartitionSearch;
  }
  if (situation.startWindowVisible) return ReadErrorExit::stopReading;
  if (situation.scanRunning && !situation.scanPauseRequested) return ReadErrorExit::pauseScan;
  return ReadErrorExit::next;
}

bool readErrorExitEnabled(ReadErrorWindow window, bool scanRunning, bool scanPauseRequested) {
  switch (window) {
    case ReadErrorWindow::startWindow:
    case ReadErrorWindow::partitionSearch:
      return true;
    case ReadErrorWindow::explorer:
      return scanRunning || scanPauseRequested;
  }
  // This is reached only for a value outside the listed enumerators.
  return false;
}

}  // namespace orvicel
