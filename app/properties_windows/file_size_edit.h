// The file-size dialog's decisions: the size it proposes and the size a
// text and unit give. The new size is the one a recovery of the listed row
// uses; it is bounded by the field the file system keeps sizes in, and it
// never reaches the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The units of the dialog's list, in its order.
enum class SizeUnit : std::uint8_t { bytes, kilobytes, megabytes, gigabytes };

enum class SizeEditFault : std::uint8_t {
  none,
  notANumber,  // a character other than a digit (the edit takes digits only, but text can be pasted)
  tooLarge,    // more than the entry's size field keeps, or past 64 bits
};

struct SizeEdit {
  SizeEditFault fault = SizeEditFault::none;
  std::uint64_t size = 0;
};

// The size a text of decimal digits in `unit` stands for, read as a whole
// number (an empty text is 0); at most `largest` bytes.
SizeEdit parseEditedSize(std::u16string_view text, SizeUnit unit, std::uint64_t largest);

// The largest size the row's record keeps: the size field of its file
// system, a carved file's volume.
std::uint64_t largestEditableSize(const FileSystem& fileSystem, const ScanEntry& record, std::uint64_t volumeBytes);

// The size the dialog opens with, in bytes: the one a recovery would use.
std::u16string editedSizeText(const FileSystem& fileSystem, const ScanEntry& record);

// The record with its size set to `size` (which parseEditedSize bounded).
ScanEntry withEditedSize(const ScanEntry& record, std::uint64_t size);

}  // namespace orvicel
