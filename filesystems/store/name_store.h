// NameStore: the names of the entries of one holder (a result list, a
// folder listing, the search results). A ScanEntry stores a 32-bit handle to
// its name, never a pointer, so records have one layout on every build and
// may be copied freely; the handle is resolved through the store that owns
// the name.
//
// Names are UTF-16 texts packed into chunks that never move once allocated,
// so a name found through a handle stays valid until the store is released,
// and readers may resolve handles while a writer adds names (one writer at a
// time: the holder's lock serialises them).
//
// A handle is (chunk slot << 20) | offset of the text in the chunk. Slot 0 is
// never used, so no handle is 0 (no name) or 1 (generated name). Releasing the
// store frees every chunk and the slots it used are not handed out again
// until all others have been: a handle kept past the release of its names
// (a borrowed copy in a listing, a record whose list was freed) resolves to
// nothing rather than to someone else's name. A handle read from a damaged
// session resolves to nothing unless it names the start of a stored text.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvicel {

class NameStore {
 public:
  static constexpr unsigned offsetBits = 20;
  static constexpr std::size_t slotCount = std::size_t{1} << (32 - offsetBits);
  // Longer names are refused; no file system stores names this long.
  static constexpr std::size_t maxNameUnits = 32767;

  NameStore() = default;
  ~NameStore();
  NameStore(const NameStore&) = delete;
  NameStore& operator=(const NameStore&) = delete;

  // Stores a copy of the text; returns its handle, or 0 (noName) when the
  // text is too long or no chunk could be allocated (warning allocating).
  std::uint32_t add(std::u16string_view text);

  // The text of a handle of this store, or nothing for 0, 1, a released
  // name or a handle this store did not hand out.
  std::optional<std::u16string_view> find(std::uint32_t handle) const;

  // Frees every name. No reader may use the store meanwhile.
  void release();

 private:
  struct Chunk;
  static constexpr std::size_t firstChunkUnits = 4096;
  static constexpr std::size_t maxChunkUnits = std::size_t{1} << offsetBits;

  bool openChunk(std::size_t units);

  std::array<std::atomic<Chunk*>, slotCount> slots_{};
  Chunk* current_ = nullptr;
  std::uint32_t currentSlot_ = 0;
  std::uint32_t nextSlot_ = 1;
  std::size_t nextChunkUnits_ = firstChunkUnits;
};

}  // namespace orvicel
