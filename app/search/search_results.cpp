/*
 * Keeps up to maxHits hits in fixed-size blocks, their names and folder paths copied into shared
 * character blocks, and the folders the walk entered as numbered entries pointing to their parent.
 * Each change and placeOf take searchResultsLock_; placeOf rebuilds a hit's folder chain from
 * those numbers, and listing turns the hits into a Listing through a Reader. Stored text pointers
 * last until clear, since blocks are separate heap arrays whose owning vectors move only the
 * pointers.
 */
#include "app/search/search_results.h"

#include <algorithm>
#include <new>

namespace orvicel {

SearchResults::SearchResults() = default;
SearchResults::~SearchResults() = default;

SearchHit SearchResults::hitAt(std::size_t index) const {
  // index / hitsPerBlock picks the block and the remainder the slot; append and placeOf call this
  // under searchResultsLock_.
  const StoredHit& stored = (*hitBlocks_[index / hitsPerBlock])[index % hitsPerBlock];
  return SearchHit{stored.record, std::u16string_view(stored.name, stored.nameLength),
                   std::u16string_view(stored.folderPath, stored.folderPathLength), stored.folder};
}

const char16_t* SearchResults::storeText(std::u16string_view text) {
  // A text longer than a block gets a block of its own, kept before the
  // block being filled.
  if (text.size() > unitsPerNameBlock) {
    auto block = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), block.get());
    const char16_t* stored = block.get();
    nameBlocks_.insert(nameBlocks_.empty() ? nameBlocks_.end() : nameBlocks_.end() - 1, std::move(block));
    return stored;
  }
  // A short text that no longer fits in the last block starts a new one; the units left in the old
  // block stay unused.
  if (nameBlocks_.empty() || unitsPerNameBlock - nameBlockUsed_ < text.size()) {
    nameBlocks_.push_back(std::make_unique<char16_t[]>(unitsPerNameBlock));
    nameBlockUsed_ = 0;
  }
  char16_t* stored = nameBlocks_.back().get() + nameBlockUsed_;
  std::copy(text.begin(), text.end(), stored);
  nameBlockUsed_ += text.size();
  return stored;
}

std::optional<std::uint32_t> SearchResults::addFolder(std::uint32_t parent, std::uint32_t reference,
                                                      std::u16string_view name) {
  const std::lock_guard guard(searchResultsLock_);
  // The numbers stay below noFolder: the walk ends for lack of memory long
  // before.
  if (folders_.size() >= noFolder) return std::nullopt;
  try {
    // Reserving first makes push_back below unable to throw, so a failed allocation leaves
    // folders_ unchanged.
    folders_.reserve(folders_.size() + 1);
    const char16_t* storedName = storeText(name);
    folders_.push_back({parent, reference, storedName, static_cast<std::uint32_t>(name.size())});
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // The folder's number is its index; hits and child folders refer to it by this number.
  return static_cast<std::uint32_t>(folders_.size() - 1);
}

std::optional<FolderPlace> SearchResults::placeOf(std::size_t index, const ListingRules& rules) const {
  const std::lock_guard guard(searchResultsLock_);
  if (index >= count_) return std::nullopt;
  FolderPlace place;
  // Parents are added before the folders found in them: every step up
  // goes to a smaller number, so the walk up ends.
  std::uint32_t folder = hitAt(index).folder;
  // A number past folders_, such as noFolder, ends at once with an empty chain.
  while (folder < folders_.size()) {
    const WalkedFolder& walked = folders_[folder];
    // A parent that is not smaller marks the top folder, which gives `under` but is not in the
    // chain. Example: hit in folder 3, parent 1, parent 0: chain [1, 3] after the reverse.
    if (walked.parent >= folder) {
      place.under = rules.virtualFolderOf(walked.reference);
      break;
    }
    place.folders.push_back({walked.reference, std::u16string(walked.name, walked.nameLength)});
    folder = walked.parent;
  }
  std::reverse(place.folders.begin(), place.folders.end());
  return place;
}

SearchResults::Appended SearchResults::append(const ScanEntry& record, std::u16string_view name,
                                              std::u16string_view folderPath, std::uint32_t folder) {
  const std::lock_guard guard(searchResultsLock_);
  if (count_ >= maxHits) return Appended::full;
  try {
    // A new block is added when every slot is taken; reserve first, so push_back cannot throw
    // after the block is made.
    if (count_ == hitBlocks_.size() * hitsPerBlock) {
      hitBlocks_.reserve(hitBlocks_.size() + 1);
      hitBlocks_.push_back(std::make_unique<HitBlock>());
    }
    // The hits of one folder share its path: it is stored once for them.
    const bool samePath = count_ > 0 && hitAt(count_ - 1).folderPath == folderPath;
    // Equal path text reuses the previous hit's pointer, so a folder's many hits store its path
    // once.
    const char16_t* storedPath = samePath ? hitAt(count_ - 1).folderPath.data() : storeText(folderPath);
    const char16_t* storedName = storeText(name);
    StoredHit& stored = (*hitBlocks_[count_ / hitsPerBlock])[count_ % hitsPerBlock];
    stored.record = record;
    stored.name = storedName;
    stored.nameLength = static_cast<std::uint32_t>(name.size());
    stored.folderPath = storedPath;
    stored.folderPathLength = static_cast<std::uint32_t>(folderPath.size());
    stored.folder = folder;
  } catch (const std::bad_alloc&) {
    return Appended::noMemory;
  }
  // count_ grows only once every store succeeded, so after a bad_alloc the half-written slot stays
  // unseen.
  ++count_;
  return Appended::stored;
}

void SearchResults::clear() {
  const std::lock_guard guard(searchResultsLock_);
  hitBlocks_.clear();
  nameBlocks_.clear();
  folders_.clear();
  nameBlockUsed_ = 0;
  count_ = 0;
}

std::shared_ptr<const Listing> SearchResults::listing(const FileSystem& fileSystem) const {
  ListingBuilder builder(fileSystem);
  const Reader reader(*this);
  builder.reserve(reader.size());
  for (std::size_t index = 0; index < reader.size(); ++index) {
    const SearchHit hit = reader.hit(index);
    // Stops at the first record the builder refuses; each entry is passed its hit number.
    if (!builder.append(hit.record, hit.name, static_cast<std::uint32_t>(index))) break;
  }
  return builder.finish();
}

}  // namespace orvicel
