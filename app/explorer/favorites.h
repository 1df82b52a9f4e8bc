// The favourite folders: 16 slots of which at most 10 are used, each a
// path, a folder reference and a folder chain, in the order added. The
// Favorites menu shows them as "&d  path" with the digits 1-9 and 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/explorer/explorer_path.h"
#include "app/explorer/folder_chain.h"

namespace orvicel {

inline constexpr std::size_t favoriteSlots = 16;
inline constexpr std::size_t maxFavorites = 10;
inline constexpr std::uint32_t firstFavoriteCommand = 700;

struct FavoriteEntry {
  ExplorerPath path;  // empty: a free slot
  std::uint32_t reference = 0;
  FolderChain chain;
};

enum class AddFavoriteResult : std::uint8_t {
  added,
  alreadyThere,  // a favourite has this path (case-insensitive)
  full,
};

class Favorites {
 public:
  AddFavoriteResult add(const FavoriteEntry& entry);
  void clear();

  std::size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  const FavoriteEntry& slot(std::size_t index) const { return slots_[index]; }

  // The favourite a menu command (700-715) opens; none for a command
  // outside that range or a free slot.
  std::optional<FavoriteEntry> forCommand(std::uint32_t command) const;

 private:
  std::array<FavoriteEntry, favoriteSlots> slots_{};
  std::size_t count_ = 0;
};

// The menu digit of the favourite at `index`: 1-9, then 0 for the tenth.
int favoriteMenuDigit(std::size_t index);
// The menu item's text: "&d  path".
std::u16string favoriteMenuText(std::size_t index, std::u16string_view path);

// Whether opening a favourite lists anything: not when it is the folder
// shown already.
bool favoriteOpensFolder(const FavoriteEntry& favorite, std::uint32_t currentReference);

}  // namespace orvicel
