/*
 * Records names in a flat open-addressing table with linear probing: each slot holds a name's hash
 * and a pointer to a copy of its characters in a monotonic arena. take probes from the hash masked
 * to the table size until it finds a free slot, comparing text only when the hashes match. Past
 * half full it grows by doubling, placing the old slots again by their kept hashes.
 */
#include "tests/driver/taken_names.h"

#include <algorithm>
#include <functional>

namespace orvicel::test {
namespace {

// A power of two, so masking the hash gives a slot index.
constexpr std::size_t firstSlotCount = 1 << 12;

}  // namespace

TakenNames::TakenNames() : slots_(firstSlotCount) {}

bool TakenNames::take(std::u16string_view name) {
  const std::uint64_t hash = std::hash<std::u16string_view>{}(name);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at].text != nullptr; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && std::u16string_view(slot.text, slot.length) == name) return false;
  }
  // At least one character is allocated, so even the empty name gets a non-null pointer, since
  // null marks a free slot.
  auto* text = static_cast<char16_t*>(characters_.allocate(std::max<std::size_t>(name.size(), 1) * sizeof(char16_t),
                                                           alignof(char16_t)));
  std::copy(name.begin(), name.end(), text);
  slots_[at] = {.hash = hash, .text = text, .length = name.size()};
  // Grows once the count exceeds half the slots: the 2049th name in 4096 slots moves the table to
  // 8192.
  if (++count_ * 2 > slots_.size()) grow();
  return true;
}

// Into a table twice the size; the hashes are kept, so no name is read.
void TakenNames::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.text != nullptr) place(slot);
  }
}

void TakenNames::place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots_[at].text != nullptr) at = (at + 1) & mask;
  slots_[at] = slot;
}

}  // namespace orvicel::test
