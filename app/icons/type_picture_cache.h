// The thumbnail view's cache of 128-pixel file-type pictures, one slot per
// system icon index: a picture is drawn once per index and then only
// copied. Slots are claimed and filled from the painting thread (or the
// tiles' generator, ahead of a switch to the tiles) and read by
// any thread; an index beyond the slots (the system image list grew after
// start-up) is simply not cached. Portable: a picture is an opaque handle.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvicel {

// The slot count for a system image list of `imageCount` images: room for
// growth beyond what the list held at start-up.
std::size_t typePictureCacheSlots(std::size_t imageCount);

class TypePictureCache {
 public:
  using Picture = std::uintptr_t;  // a bitmap handle; 0 is none

  explicit TypePictureCache(std::size_t slots);

  std::size_t size() const { return slotCount_; }

  // The cached picture of an icon index, when one is ready.
  std::optional<Picture> ready(std::size_t index) const;

  // Claims an empty slot for the caller, who then makes its picture and
  // publishes it. False when the slot is taken or out of range: only one
  // caller ever makes a slot's picture.
  bool claim(std::size_t index);

  // Stores the picture of a claimed slot; from now on it is ready.
  void publish(std::size_t index, Picture picture);

  // Empties every slot and hands each picture to `release` (at shutdown).
  template <typename Release>
  void clear(Release release) {
    for (std::size_t i = 0; i < slotCount_; ++i) {
      if (slots_[i].state.exchange(empty) == readyState) release(slots_[i].picture.exchange(0));
    }
  }

 private:
  static constexpr std::uint8_t empty = 0;
  static constexpr std::uint8_t making = 1;
  static constexpr std::uint8_t readyState = 2;

  struct Slot {
    std::atomic<std::uint8_t> state{empty};
    std::atomic<Picture> picture{0};
  };

  std::size_t slotCount_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace orvicel
