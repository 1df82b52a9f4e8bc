// Heap blocks for the result lists and listing arrays, and the warning the
// user gets when the system refuses one.
//
// A failed allocation is not shown where it happens: the caller may hold a
// list lock, and a message box there would stall every thread waiting for
// that lock until the user clicks. reallocOrWarn hands the warning back; the
// caller raises it with reportAllocationFailure once its locks are released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvicel {

enum class AllocationFailure : std::uint8_t {
  none,
  resizing,    // growing a block whose content was to be kept
  allocating,  // a fresh block
};

struct [[nodiscard]] Reallocation {
  void* block = nullptr;  // null on failure
  AllocationFailure failure = AllocationFailure::none;
};

// keepContent: the block is resized with its content kept (growing a list);
// on failure the old block stays valid and the caller's. Otherwise the old
// block is freed first and a new one allocated (a list's creation, listing
// arrays). Size 0 frees the block and succeeds with a null block.
Reallocation reallocOrWarn(void* block, std::size_t size, bool keepContent);

// The warning's text and caption, as the user sees them.
std::u16string_view allocationFailureText(AllocationFailure failure);
inline constexpr std::u16string_view allocationFailureCaption = u"Orvicel";

// Who shows the warning: the Windows start-up installs a message box; tests
// install recorders. Without a handler the warning goes nowhere.
using AllocationFailureHandler = void (*)(AllocationFailure failure);
void setAllocationFailureHandler(AllocationFailureHandler handler);

// Raises a warning that reallocOrWarn handed back; call it holding no lock.
// AllocationFailure::none does nothing.
void reportAllocationFailure(AllocationFailure failure);

// A heap copy of the text with a terminator, for names kept in the result
// lists; null when memory runs out. Release it with freeString.
char16_t* dupCountedString(std::u16string_view text);
void freeString(void* block);

}  // namespace orvicel
