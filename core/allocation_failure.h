// The warning the user gets when the system refuses memory, in one
// vocabulary for every layer: the store raises it, the heap helpers of the
// windows hand it back, and the Windows start-up installs the one handler
// that shows it. This layer has no windows, so the handler is a plain
// function pointer that the Win32 side fills.
//
// Whoever raises a warning holds no lock: a message box behind a lock would
// stall every thread that waits for it until the user clicks. Code that may
// hold a lock hands the warning back or defers it (the store's list locks
// defer theirs until the last one is released).
#pragma once

#include <cstdint>
#include <string_view>

namespace orvicel {

enum class AllocationFailure : std::uint8_t {
  none,
  resizing,             // growing a block whose content was to be kept; the block stays valid
  allocating,           // a fresh block
  appendWithoutBuffer,  // an append found a list without a buffer: its allocation failed earlier
};

// The warning's text and caption, as the user sees them; empty for none.
// The buffer-less append keeps its terse text and an empty caption: it
// follows a failure the user has already been told about.
std::u16string_view allocationFailureText(AllocationFailure failure);
std::u16string_view allocationFailureCaption(AllocationFailure failure);

// Who shows the warning: the Windows start-up installs a message box; tests
// install recorders. Without a handler the warning goes nowhere. Returns the
// handler it replaces.
using AllocationFailureHandler = void (*)(AllocationFailure failure);
AllocationFailureHandler setAllocationFailureHandler(AllocationFailureHandler handler);

// Hands the warning to the handler at once; call it holding no lock.
// AllocationFailure::none does nothing.
void reportAllocationFailure(AllocationFailure failure);

}  // namespace orvicel
