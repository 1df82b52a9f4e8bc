/*
 * Keeps the favourites packed at the front of a fixed array, in the order they were added. add
 * checks for a duplicate path, ignoring case, before it checks for room, so a duplicate is
 * reported even when the list is full. A menu command picks a slot by its offset from 700.
 */
#include "app/explorer/favorites.h"

namespace orvicel {

AddFavoriteResult Favorites::add(const FavoriteEntry& entry) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (samePath(slots_[i].path.text(), entry.path.text())) return AddFavoriteResult::alreadyThere;
  }
  if (count_ >= maxFavorites) return AddFavoriteResult::full;
  slots_[count_++] = entry;
  return AddFavoriteResult::added;
}

void Favorites::clear() {
  slots_ = {};
  count_ = 0;
}

std::optional<FavoriteEntry> Favorites::forCommand(std::uint32_t command) const {
  // Commands 700-715 cover all 16 slots. add never fills slots past the tenth, so those come back
  // empty unless they are set some other way.
  if (command < firstFavoriteCommand || command >= firstFavoriteCommand + favoriteSlots) return std::nullopt;
  const FavoriteEntry& entry = slots_[command - firstFavoriteCommand];
  if (entry.path.empty()) return std::nullopt;
  return entry;
}

// Example: index 9 gives 10 % 10 = 0, the tenth item's digit.
int favoriteMenuDigit(std::size_t index) { return static_cast<int>((index + 1) % 10); }

std::u16string favoriteMenuText(std::size_t index, std::u16string_view path) {
  std::u16string text = u"&";
  text.push_back(static_cast<char16_t>(u'0' + favoriteMenuDigit(index)));
  text.append(u"  ");
  text.append(path);
  return text;
}

// Only the references are compared, not the paths.
bool favoriteOpensFolder(const FavoriteEntry& favorite, std::uint32_t currentReference) {
  return favorite.reference != currentReference;
}

}  // namespace orvicel
