/*
 * Holds up to 128 folder references in a fixed array with a count. push refuses to go past the
 * end, fromReferences truncates, and parentOfLast falls back to the root element. Equality
 * compares only the used prefix.
 */
#include "app/explorer/folder_chain.h"

#include <algorithm>

namespace orvicel {

FolderChain FolderChain::rootOnly(std::uint32_t root) {
  FolderChain chain;
  chain.push(root);
  return chain;
}

FolderChain FolderChain::fromReferences(std::span<const std::uint32_t> references) {
  FolderChain chain;
  // Example: 200 references keep only the first 128.
  chain.count_ = static_cast<std::uint32_t>(std::min(references.size(), folderChainCapacity));
  std::copy_n(references.begin(), chain.count_, chain.references_.begin());
  return chain;
}

std::optional<std::uint32_t> FolderChain::last() const {
  if (count_ == 0) return std::nullopt;
  return references_[count_ - 1];
}

std::optional<std::uint32_t> FolderChain::parentOfLast() const {
  if (count_ == 0) return std::nullopt;
  // For a chain of one, index 0 is the root itself.
  return references_[count_ >= 2 ? count_ - 2 : 0];
}

bool FolderChain::push(std::uint32_t reference) {
  if (count_ >= folderChainCapacity) return false;
  references_[count_++] = reference;
  return true;
}

void FolderChain::pop() {
  if (count_ > 0) --count_;
}

bool operator==(const FolderChain& a, const FolderChain& b) {
  // Values left in the array past the count do not affect equality.
  return std::ranges::equal(a.references(), b.references());
}

}  // namespace orvicel
