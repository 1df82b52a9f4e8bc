#include "filesystems/listing/raw_entry_name.h"

#include <atomic>
#include <string>

#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

std::u16string plainRawEntryName(const ScanEntry& entry) {
  const std::string digits = std::to_string(carvedFileNumber(entry));
  std::u16string name = u"FILE";
  name.append(digits.begin(), digits.end());
  return name;
}

std::atomic<RawEntryNameFormatter> installed{nullptr};

}  // namespace

RawEntryNameFormatter setRawEntryNameFormatter(RawEntryNameFormatter formatter) {
  return installed.exchange(formatter);
}

std::u16string formatRawEntryName(const ScanEntry& entry) {
  const RawEntryNameFormatter formatter = installed.load();
  return formatter != nullptr ? formatter(entry) : plainRawEntryName(entry);
}

}  // namespace orvicel
