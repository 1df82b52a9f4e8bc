/*
 * Stores the free-byte double as its bit pattern and attaches a drive letter to the display label.
 */
#include "disk/volume_record.h"

#include <bit>

namespace orvicel {
namespace {

constexpr std::u16string_view noName = u"NO NAME";

}  // namespace

double VolumeRecord::freeBytes() const { return std::bit_cast<double>(freeBytesBits.get()); }

void VolumeRecord::setFreeBytes(double bytes) { freeBytesBits.set(std::bit_cast<std::uint64_t>(bytes)); }

void attachDriveLetter(VolumeRecord& record, char letter, double freeBytes) {
  record.driveLetter = letter;
  record.setFreeBytes(freeBytes);
  // The letter widens through unsigned char, so a byte above 0x7F does not sign-extend.
  const std::u16string suffix{u'(', static_cast<char16_t>(static_cast<unsigned char>(letter)), u':', u')'};
  std::u16string label = record.displayLabel.get();
  if (label == noName) label.clear();
  if (label.empty()) {
    record.displayLabel.set(suffix);
    return;
  }
  // room is 127 - 4 - 1 = 122 units: a 130-unit label is cut to 122, so label, space and "(E:)"
  // fill the field exactly.
  const std::size_t room = decltype(record.displayLabel)::capacity() - suffix.size() - 1;
  if (label.size() > room) label.resize(room);
  record.displayLabel.set(label + u' ' + suffix);
}

}  // namespace orvicel
