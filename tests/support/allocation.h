// Heap blocks for the result lists and listing arrays, and the warning the
// user gets when the system refuses one (core/allocation_failure.h).
//
// A failed allocation is not shown where it happens: the caller may hold a
// list lock, and a message box there would stall every thread waiting for
// that lock until the user clicks. reallocOrWarn hands the warning back; the
// caller raises it with reportAllocationFailure once its locks are released.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/allocation_failure.h"

namespace orvicel {

struct [[nodiscard]] Reallocation {
  void* block = nullptr;  // null on failure
  AllocationFailure failure = AllocationFailure::none;
};

// keepContent: the block is resized with its content kept (growing a list);
// on failure the old block stays valid and the caller's. Otherwise the old
// block is freed first and a new one allocated (a list's creation, listing
// arrays). Size 0 frees the block and succeeds with a null block.
Reallocation reallocOrWarn(void* block, std::size_t size, bool keepContent);

// A heap copy of the text with a terminator, for names kept in the result
// lists; null when memory runs out. Release it with freeString.
char16_t* dupCountedString(std::u16string_view text);
void freeString(void* block);

}  // namespace orvicel
