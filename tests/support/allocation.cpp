/*
 * Heap helpers: reallocOrWarn resizes or replaces a block and returns the failure for the caller
 * to report, and dupCountedString makes a terminated UTF-16 copy that freeString releases.
 */
#include "tests/support/allocation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/activity_table.h"

namespace orvicel {

Reallocation reallocOrWarn(void* block, std::size_t size, bool keepContent) {
  if (size == 0) {
    std::free(block);
    return {};
  }
  if (keepContent) {
    // On failure realloc leaves the old block allocated, so the caller still owns it.
    void* resized = std::realloc(block, size);
    if (resized == nullptr) return {nullptr, AllocationFailure::resizing};
    return {resized, AllocationFailure::none};
  }
  // The old content is not kept, so the old block is freed before the new one is taken.
  std::free(block);
  void* fresh = std::malloc(size);
  if (fresh == nullptr) return {nullptr, AllocationFailure::allocating};
  return {fresh, AllocationFailure::none};
}

char16_t* dupCountedString(std::u16string_view text) {
  const ActivityScope activity{ActivityId::dupCountedString};
  // Keeps (size + 1) * 2 from wrapping past SIZE_MAX.
  if (text.size() >= SIZE_MAX / sizeof(char16_t)) return nullptr;
  auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  copy[text.size()] = u'\0';
  return copy;
}

void freeString(void* block) { std::free(block); }

}  // namespace orvicel
