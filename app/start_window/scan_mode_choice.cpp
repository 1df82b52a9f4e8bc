/*
 * Holds the scan mode and start sector that the dialog edits, and converts between that one stored
 * sector and its slider and unit-field views. Each edit path (slider, typed field, spin step)
 * clamps to the disk's last sector and ends in setStart. setStart writes the current mode's start:
 * the backward raw scan keeps its own, and the other modes share forwardStart_. The slider and
 * fields are derived from start() on every read, so they never disagree.
 */
#include "app/start_window/scan_mode_choice.h"

#include <algorithm>

namespace orvicel {

namespace {

constexpr std::uint64_t mebibyte = 1 << 20;
constexpr std::uint64_t mebibytesPerGibibyte = 1024;

// Sector sizes that divide a mebibyte; anything else a device claims is
// taken as the usual 512 bytes.
std::uint64_t sectorsPerMebibyteOf(std::uint32_t bytesPerSector) {
  // Example: 4096-byte sectors give 256 per MiB; a 520-byte sector does not divide a MiB and falls
  // back to 2048.
  if (bytesPerSector < 512 || bytesPerSector > mebibyte || mebibyte % bytesPerSector != 0) return mebibyte / 512;
  return mebibyte / bytesPerSector;
}

}  // namespace

// diskSectors_ is declared before backwardStart_, so it is raised to at least 1 before
// backwardStart_ takes the last sector from it; that keeps diskSectors_ - 1 from wrapping here and
// in the methods below.
ScanModeChoice::ScanModeChoice(std::uint64_t diskSectors, std::uint32_t bytesPerSector)
    : diskSectors_(std::max<std::uint64_t>(diskSectors, 1)),
      sectorsPerMebibyte_(sectorsPerMebibyteOf(bytesPerSector)),
      backwardStart_(diskSectors_ - 1) {}

void ScanModeChoice::chooseMode(PartitionSearchMode mode) {
  // none is not a mode the dialog can hold, so the current mode stays.
  if (mode == PartitionSearchMode::none) return;
  mode_ = mode;
}

std::uint64_t ScanModeChoice::sectorsPer(ScanStartField which) const {
  switch (which) {
    case ScanStartField::sectorNumber:
      return 1;
    case ScanStartField::mebibyteCount:
      return sectorsPerMebibyte_;
    case ScanStartField::gibibyteCount:
      // With 512-byte sectors a GiB is 2048 x 1024 = 2097152 sectors.
      return sectorsPerMebibyte_ * mebibytesPerGibibyte;
  }
  return 1;
}

int ScanModeChoice::sliderPosition() const {
  const std::uint64_t last = diskSectors_ - 1;
  // A one-sector disk has only start 0, and this also avoids dividing by zero.
  if (last == 0) return 0;
  // Only a position on the screen: the double's rounding does not matter,
  // and it cannot overflow as start x steps would for a huge claimed size.
  const double position = static_cast<double>(start()) * scanStartSliderSteps / static_cast<double>(last);
  return std::clamp(static_cast<int>(position), 0, scanStartSliderSteps);
}

std::uint64_t ScanModeChoice::field(ScanStartField which) const { return start() / sectorsPer(which); }

std::uint64_t ScanModeChoice::fieldMaximum(ScanStartField which) const { return (diskSectors_ - 1) / sectorsPer(which); }

void ScanModeChoice::moveSlider(int position) {
  const auto steps = static_cast<std::uint64_t>(std::clamp(position, 0, scanStartSliderSteps));
  // disk x position / steps, without the product that could overflow.
  const std::uint64_t sector =
      diskSectors_ / scanStartSliderSteps * steps + diskSectors_ % scanStartSliderSteps * steps / scanStartSliderSteps;
  setStart(std::min(sector, diskSectors_ - 1));
}

void ScanModeChoice::editField(ScanStartField which, std::uint64_t value) {
  // Clamping before multiplying keeps the product at most the last sector, so it cannot overflow;
  // a MiB field of 3 on 512-byte sectors sets sector 6144.
  setStart(std::min(value, fieldMaximum(which)) * sectorsPer(which));
}

bool ScanModeChoice::stepField(ScanStartField which, bool up) {
  const std::uint64_t value = field(which);
  // Steps from the truncated field value, so a start of 3000 sectors shows 1 MiB, and one step up
  // lands exactly on sector 4096.
  if (up ? value >= fieldMaximum(which) : value == 0) return false;
  editField(which, up ? value + 1 : value - 1);
  return true;
}

void ScanModeChoice::setStart(std::uint64_t sector) { (backward() ? backwardStart_ : forwardStart_) = sector; }

void ScanModeChoice::record(OuterLoopState& state) const {
  state.searchMode = mode_;
  state.searchStartSector = start();
}

std::uint64_t scanStartFieldValue(std::u16string_view text) {
  constexpr std::uint64_t largest = ~std::uint64_t{0};
  std::uint64_t value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') break;
    const auto digit = static_cast<std::uint64_t>(unit - u'0');
    // The test comes before the multiplication, so a digit that would pass 2^64 - 1 saturates
    // instead of wrapping.
    if (value > (largest - digit) / 10) return largest;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace orvicel
