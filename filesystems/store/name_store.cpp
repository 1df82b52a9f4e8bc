#include "filesystems/store/name_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/list_allocation_failures.h"
#include "core/store_memory.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

// A chunk is one allocation: this header, then its UTF-16 units. Unit 0 is a
// zero, so every text in the chunk follows a zero unit; that is how find()
// tells the start of a text from a position inside one.
struct NameStore::Chunk {
  explicit Chunk(std::size_t capacityUnits) : capacity(capacityUnits) {}

  char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
  const char16_t* units() const { return reinterpret_cast<const char16_t*>(this + 1); }

  const std::size_t capacity;
  // Units written and visible to readers.
  std::atomic<std::size_t> used{1};
};

// The longest name with its terminator fits in a new chunk behind the leading zero.
static_assert(NameStore::maxNameUnits + 2 <= (std::size_t{1} << NameStore::offsetBits));

NameStore::~NameStore() { release(); }

std::uint32_t NameStore::add(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  if (text.size() > maxNameUnits) return noName;
  const std::size_t needed = text.size() + 1;
  const bool fits =
      current_ != nullptr && current_->capacity - current_->used.load(std::memory_order_relaxed) >= needed;
  if (!fits && !openChunk(std::max(nextChunkUnits_, needed + 1))) return noName;

  const std::size_t offset = current_->used.load(std::memory_order_relaxed);
  char16_t* at = current_->units() + offset;
  std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  at[text.size()] = 0;
  current_->used.store(offset + needed, std::memory_order_release);
  return (currentSlot_ << offsetBits) | static_cast<std::uint32_t>(offset);
}

bool NameStore::openChunk(std::size_t units) {
  const std::uint32_t slot = nextSlot_;
  // Every slot holding live names: the store is as full as handles allow.
  void* block = slots_[slot].load(std::memory_order_relaxed) == nullptr
                    ? storeReallocate(nullptr, sizeof(Chunk) + std::uint64_t{units} * sizeof(char16_t))
                    : nullptr;
  if (block == nullptr) {
    reportListAllocationFailure(AllocationFailure::allocating);
    return false;
  }
  auto* chunk = new (block) Chunk(units);
  chunk->units()[0] = 0;
  slots_[slot].store(chunk, std::memory_order_release);
  current_ = chunk;
  currentSlot_ = slot;
  nextSlot_ = slot + 1 == slotCount ? 1 : slot + 1;
  nextChunkUnits_ = std::min(units * 2, maxChunkUnits);
  return true;
}

std::optional<std::u16string_view> NameStore::find(std::uint32_t handle) const {
  const std::uint32_t slot = handle >> offsetBits;
  const std::size_t offset = handle & ((std::uint32_t{1} << offsetBits) - 1);
  if (slot == 0 || offset == 0) return std::nullopt;
  const Chunk* chunk = slots_[slot].load(std::memory_order_acquire);
  if (chunk == nullptr || offset >= chunk->used.load(std::memory_order_acquire)) return std::nullopt;
  const char16_t* text = chunk->units() + offset;
  if (text[-1] != 0) return std::nullopt;
  return std::u16string_view(text);
}

void NameStore::release() {
  for (std::atomic<Chunk*>& slot : slots_) {
    // No reader runs meanwhile, so a plain load tells the empty slots (all
    // but a few of the 4,096) without the locked exchange that each would
    // cost: stores are made and released by the thousand in a scan.
    if (slot.load(std::memory_order_relaxed) == nullptr) continue;
    if (Chunk* chunk = slot.exchange(nullptr, std::memory_order_acq_rel)) {
      chunk->~Chunk();
      storeRelease(chunk);
    }
  }
  current_ = nullptr;
  nextChunkUnits_ = firstChunkUnits;
}

}  // namespace orvicel
