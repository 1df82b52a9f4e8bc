// Where the numbering of each taken output name goes on in one recovery.
// Recovering a flat folder (NTFS "Lost files", a recovery without its
// folders) meets the same name thousands of times; trying every number from
// [001] again for each copy makes n copies cost n²/2 failed creations.
// Remembering the next number per output path makes them cost about n.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvicel {

class NextNumbers {
 public:
  // The first number to try for `path` (1 for a path not numbered before).
  // Paths that differ only in case are one name, as Windows treats them.
  std::uint32_t firstToTry(std::u16string_view path) const;
  // `number` was made for `path`; the next copy tries the one after it.
  void used(std::u16string_view path, std::uint32_t number);

 private:
  static std::u16string keyOf(std::u16string_view path);

  std::unordered_map<std::u16string, std::uint32_t> next_;
};

}  // namespace orvicel
