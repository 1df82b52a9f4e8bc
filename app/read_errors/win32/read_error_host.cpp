/*
 * Holds the process-wide state that the read-error dialogs and the reading threads consult: the
 * installed host, the served disk source, one on-screen flag per window and the partition search's
 * stopping flag. Each value sits in an atomic, so any thread can read it without a lock. A
 * fallback host with no scan and no search is installed from the start and whenever null is given,
 * so readErrorHost() always has a host to return. In the same way, readErrorSource() hands out a
 * source that never opened when none is served.
 */
#include "app/read_errors/win32/read_error_host.h"

#include <array>
#include <atomic>

#include "app/read_errors/read_error_rules.h"
#include "core/number_text.h"
#include "disk/disk_source.h"

namespace orvicel::win32 {

namespace {

// Without the program's windows: the opened source's number and size.
class SourceOnlyHost final : public ReadErrorHost {
 public:
  bool scanRunning() override { return false; }
  bool scanPauseRequested() override { return false; }
  void pauseScan() override {}
  void stopPartitionSearch() override {}
  void abortAll() override {}
  std::u16string driveLine() override { return servedSourceDriveLine({}); }
  std::u16string driveName() override { return {}; }
};

// The fallback host's only real answer is the drive line, built from the served source with an
// empty drive name.
SourceOnlyHost sourceOnly;
std::atomic<ReadErrorHost*> installed{&sourceOnly};
std::atomic<DiskSource*> servedSource{nullptr};
// Indexed by the ReadErrorWindow value through slot(), one flag for each window.
std::array<std::atomic<bool>, 3> visible{};
std::atomic<bool> searchStopping{false};

std::size_t slot(ReadErrorWindow window) { return static_cast<std::size_t>(window); }

}  // namespace

std::u16string servedSourceDriveLine(std::u16string_view driveName) {
  const DiskSourceInfo source = readErrorSource().diskSourceInfo();
  std::array<char16_t, 32> size{};
  const std::uint64_t sectors = readErrorSource().sourceSectorCount();
  const double bytes = sectors == noSector ? 0.0 : static_cast<double>(sectors) * source.bytesPerSector;
  const std::size_t length = formatByteSize(bytes, size);
  // Clamping to size-1 keeps the view inside the 32-unit buffer whatever length formatByteSize
  // reports.
  return orvicel::driveLine(source.diskIndex, driveName,
                            std::u16string_view(size.data(), std::min(length, size.size() - 1)));
}

void setReadErrorSource(DiskSource* source) { servedSource.store(source); }
DiskSource& readErrorSource() {
  // Made on first use; it is used whenever no source has been set or the served one was set back
  // to null.
  static DiskSource neverOpened;
  DiskSource* served = servedSource.load();
  return served ? *served : neverOpened;
}

DiskSource* servedReadErrorSource() { return servedSource.load(); }

void setReadErrorHost(ReadErrorHost* host) { installed.store(host != nullptr ? host : &sourceOnly); }
ReadErrorHost& readErrorHost() { return *installed.load(); }

void setReadErrorWindowVisible(ReadErrorWindow window, bool isVisible) { visible[slot(window)].store(isVisible); }
bool readErrorWindowVisible(ReadErrorWindow window) { return visible[slot(window)].load(); }
void setPartitionSearchStopping(bool stopping) { searchStopping.store(stopping); }
bool partitionSearchStopping() { return searchStopping.load(); }

}  // namespace orvicel::win32
