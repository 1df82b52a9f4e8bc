// The folders from the root down to the current folder, as the explorer
// keeps them for the current folder, each history entry and each
// favourite. The size is fixed (a session stores chains with it); going
// deeper than it is refused, not written past.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

inline constexpr std::size_t folderChainCapacity = 128;

class FolderChain {
 public:
  FolderChain() = default;
  // A chain of the root alone.
  static FolderChain rootOnly(std::uint32_t root);
  // The first `capacity` references of `references`.
  static FolderChain fromReferences(std::span<const std::uint32_t> references);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::span<const std::uint32_t> references() const { return {references_.data(), count_}; }
  std::optional<std::uint32_t> last() const;
  // The folder above the last one: the element before it, or the root for
  // a chain of one; none for an empty chain.
  std::optional<std::uint32_t> parentOfLast() const;

  // False (and no change) when the chain is full.
  bool push(std::uint32_t reference);
  // Drops the last element; nothing on an empty chain.
  void pop();
  void clear() { count_ = 0; }

  friend bool operator==(const FolderChain& a, const FolderChain& b);

 private:
  std::uint32_t count_ = 0;
  std::array<std::uint32_t, folderChainCapacity> references_{};
};

}  // namespace orvicel
