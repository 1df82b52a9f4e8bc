/*
 * Reads the label of a FAT volume from its root folder's bytes, scanning no more than the first 16
 * whole slots and returning the first label slot with its trailing spaces cut.
 */
#include "filesystems/fat/fat_volume_label.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/activity_table.h"
#include "core/text_copy.h"
#include "filesystems/fat/fat_dir_slot.h"

namespace orvicel {
namespace {

constexpr std::size_t slotsLooked = 16;

}  // namespace

std::u16string fatReadVolumeLabel(std::span<const std::uint8_t> folder) {
  const ActivityScope activity{ActivityId::fatReadVolumeLabel};
  const std::size_t slots = std::min(folder.size() / fatSlotBytes, slotsLooked);
  for (std::size_t i = 0; i < slots; ++i) {
    const std::uint8_t* slot = folder.data() + i * fatSlotBytes;
    // The long-name attribute includes the 0x08 bit, so long-name slots have to be skipped before
    // the label bit is tested.
    if (slot[11] == fatAttributeLongName || (slot[11] & 0x08) == 0) continue;
    std::array<char16_t, 12> label{};
    const std::size_t length =
        narrowToWideUntilDoubleSpace(std::string_view(reinterpret_cast<const char*>(slot), 11), label);
    std::u16string text(label.data(), length);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
  }
  return {};
}

}  // namespace orvicel
