// What the scan-mode dialog edits for a whole disk: the mode (a partition
// search, deep or fast, or a scan for files forward or backward) and the
// sector it starts from, which the dialog shows as a slider and as three
// fields, in sectors, MiB and GiB. The forward modes share one start and
// the backward scan keeps its own, at first the disk's last sector.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/startup/outer_loop.h"

namespace orvicel {

inline constexpr int scanStartSliderSteps = 250;

enum class ScanStartField { sectorNumber, mebibyteCount, gibibyteCount };

class ScanModeChoice {
 public:
  // A disk of no sectors is taken as one of one sector.
  ScanModeChoice(std::uint64_t diskSectors, std::uint32_t bytesPerSector);

  PartitionSearchMode mode() const { return mode_; }
  // The start shown becomes the chosen mode's own.
  void chooseMode(PartitionSearchMode mode);

  std::uint64_t start() const { return backward() ? backwardStart_ : forwardStart_; }
  int sliderPosition() const;
  std::uint64_t field(ScanStartField which) const;
  std::uint64_t fieldMaximum(ScanStartField which) const;

  void moveSlider(int position);
  // A value typed into a field, clamped to the field's maximum.
  void editField(ScanStartField which, std::uint64_t value);
  // A spin click, one up or down; false, changing nothing, when it would
  // leave the field's range.
  bool stepField(ScanStartField which, bool up);

  // What OK records in the loop: the mode and its start.
  void record(OuterLoopState& state) const;

 private:
  bool backward() const { return mode_ == PartitionSearchMode::rawScanFromStart; }
  std::uint64_t sectorsPer(ScanStartField which) const;
  void setStart(std::uint64_t sector);

  std::uint64_t diskSectors_;
  std::uint64_t sectorsPerMebibyte_;
  PartitionSearchMode mode_ = PartitionSearchMode::deepDetect;
  std::uint64_t forwardStart_ = 0;
  std::uint64_t backwardStart_;
};

// A field's text as a number: its leading digits, a value too large for 64
// bits as the largest; no digits: 0.
std::uint64_t scanStartFieldValue(std::u16string_view text);

}  // namespace orvicel
