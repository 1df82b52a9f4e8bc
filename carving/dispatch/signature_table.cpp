#include "carving/dispatch/signature_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "carving/dispatch/slot_checkers.h"

namespace orvicel {

// The 65,536 slots as one byte each, naming a checker; 0 is the empty slot.
// A byte per slot keeps the table within 64 KiB, where it stays cached while
// the walk looks up noise.
struct RawSignatureTable::SlotIndex {
  std::array<std::uint8_t, 65536> slots{};
  std::array<RawSlotChecker, 256> checkers{};
  std::array<std::uint16_t, 256> typeWords{};
  std::size_t typeWordCount = 0;
  std::uint8_t bootSlot = 0;

  SlotIndex() {
    const auto rows = rawSlotRows();
    if (rows.size() >= checkers.size()) throw std::logic_error("more slot checkers than slot numbers");
    std::uint8_t next = 1;
    for (const RawSlotRow& row : rows) {
      if (slots[row.word] != 0) throw std::logic_error("a slot is registered twice");
      slots[row.word] = next;
      checkers[next] = row.checker;
      if (row.word == bootSectorWord) {
        bootSlot = next;
      } else {
        typeWords[typeWordCount++] = row.word;
      }
      ++next;
    }
    std::sort(typeWords.begin(), typeWords.begin() + static_cast<std::ptrdiff_t>(typeWordCount));
  }
};

const RawSignatureTable::SlotIndex& RawSignatureTable::slotIndex() {
  static const SlotIndex index;
  return index;
}

RawSignatureTable::RawSignatureTable(bool rawAnalysis) : index_(&slotIndex()), rawAnalysis_(rawAnalysis) {}

RawTypeIndex RawSignatureTable::check(RawUnitHead head) const {
  const std::uint8_t slot = index_->slots[firstWordOf(head[0], head[1])];
  if (slot == 0 || (!rawAnalysis_ && slot != index_->bootSlot)) return noRawType;
  return index_->checkers[slot](head);
}

bool RawSignatureTable::registered(std::uint16_t word) { return slotIndex().slots[word] != 0; }

std::span<const std::uint16_t> RawSignatureTable::typeSlotWords() {
  const SlotIndex& index = slotIndex();
  return std::span<const std::uint16_t>(index.typeWords).first(index.typeWordCount);
}

}  // namespace orvicel
