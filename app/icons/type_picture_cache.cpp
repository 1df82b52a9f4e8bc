/*
 * Holds one atomic slot per icon index. A slot moves from empty to making in claim and from making
 * to ready in publish, and clear returns it to empty. The picture is stored before ready is
 * released, so a reader that acquires ready also sees the picture.
 */
#include "app/icons/type_picture_cache.h"

namespace orvicel {

std::size_t typePictureCacheSlots(std::size_t imageCount) {
  constexpr std::size_t usualImageCount = 750;
  constexpr std::size_t usualSlots = 814;
  constexpr std::size_t growthRoom = 64;
  // For 700 images this gives 814 slots; for 900 it gives 964.
  return imageCount <= usualImageCount ? usualSlots : imageCount + growthRoom;
}

TypePictureCache::TypePictureCache(std::size_t slots) : slotCount_(slots), slots_(std::make_unique<Slot[]>(slots)) {}

std::optional<TypePictureCache::Picture> TypePictureCache::ready(std::size_t index) const {
  if (index >= slotCount_ || slots_[index].state.load(std::memory_order_acquire) != readyState) return std::nullopt;
  return slots_[index].picture.load(std::memory_order_relaxed);
}

bool TypePictureCache::claim(std::size_t index) {
  if (index >= slotCount_) return false;
  std::uint8_t expected = empty;
  // The compare-exchange succeeds for one caller only; any other caller finds the slot no longer
  // empty.
  return slots_[index].state.compare_exchange_strong(expected, making, std::memory_order_acq_rel);
}

void TypePictureCache::publish(std::size_t index, Picture picture) {
  // A slot that is not being made (unclaimed or already ready) keeps what it holds.
  if (index >= slotCount_ || slots_[index].state.load(std::memory_order_acquire) != making) return;
  slots_[index].picture.store(picture, std::memory_order_relaxed);
  slots_[index].state.store(readyState, std::memory_order_release);
}

}  // namespace orvicel
