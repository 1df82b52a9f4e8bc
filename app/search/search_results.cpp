#include "app/search/search_results.h"

#include <algorithm>
#include <new>

namespace orvicel {

SearchResults::SearchResults() = default;
SearchResults::~SearchResults() = default;

SearchHit SearchResults::hitAt(std::size_t index) const {
  const StoredHit& stored = (*hitBlocks_[index / hitsPerBlock])[index % hitsPerBlock];
  return SearchHit{stored.record, std::u16string_view(stored.name, stored.nameLength),
                   std::u16string_view(stored.folderPath, stored.folderPathLength)};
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
  if (nameBlocks_.empty() || unitsPerNameBlock - nameBlockUsed_ < text.size()) {
    nameBlocks_.push_back(std::make_unique<char16_t[]>(unitsPerNameBlock));
    nameBlockUsed_ = 0;
  }
  char16_t* stored = nameBlocks_.back().get() + nameBlockUsed_;
  std::copy(text.begin(), text.end(), stored);
  nameBlockUsed_ += text.size();
  return stored;
}

SearchResults::Appended SearchResults::append(const ScanEntry& record, std::u16string_view name,
                                              std::u16string_view folderPath) {
  const std::lock_guard guard(searchResultsLock_);
  if (count_ >= maxHits) return Appended::full;
  try {
    if (count_ == hitBlocks_.size() * hitsPerBlock) {
      hitBlocks_.reserve(hitBlocks_.size() + 1);
      hitBlocks_.push_back(std::make_unique<HitBlock>());
    }
    // The hits of one folder share its path: it is stored once for them.
    const bool samePath = count_ > 0 && hitAt(count_ - 1).folderPath == folderPath;
    const char16_t* storedPath = samePath ? hitAt(count_ - 1).folderPath.data() : storeText(folderPath);
    const char16_t* storedName = storeText(name);
    StoredHit& stored = (*hitBlocks_[count_ / hitsPerBlock])[count_ % hitsPerBlock];
    stored.record = record;
    stored.name = storedName;
    stored.nameLength = static_cast<std::uint32_t>(name.size());
    stored.folderPath = storedPath;
    stored.folderPathLength = static_cast<std::uint32_t>(folderPath.size());
  } catch (const std::bad_alloc&) {
    return Appended::noMemory;
  }
  ++count_;
  return Appended::stored;
}

void SearchResults::clear() {
  const std::lock_guard guard(searchResultsLock_);
  hitBlocks_.clear();
  nameBlocks_.clear();
  nameBlockUsed_ = 0;
  count_ = 0;
}

std::shared_ptr<const Listing> SearchResults::listing(const FileSystem& fileSystem) const {
  ListingBuilder builder(fileSystem);
  const Reader reader(*this);
  builder.reserve(reader.size());
  for (std::size_t index = 0; index < reader.size(); ++index) {
    const SearchHit hit = reader.hit(index);
    if (!builder.append(hit.record, hit.name)) break;
  }
  return builder.finish();
}

}  // namespace orvicel
