/*
 * Maps each allocation failure to the text and caption the user sees. A raised failure goes to a
 * single handler, kept in an atomic pointer, so a handler can be installed on one thread while
 * another reports. A failure of kind none, or a report made while no handler is set, ends there
 * silently.
 */
#include "core/allocation_failure.h"

#include <atomic>

namespace orvicel {
namespace {

// Stays null until start-up installs a handler.
std::atomic<AllocationFailureHandler> failureHandler{nullptr};

}  // namespace

std::u16string_view allocationFailureText(AllocationFailure failure) {
  switch (failure) {
    case AllocationFailure::none:
      break;
    case AllocationFailure::resizing:
      return u"Memory allocation problem - cannot allocate memory by operating system (P1)";
    case AllocationFailure::allocating:
      return u"Memory allocation problem - cannot allocate memory by operating system (P2)";
    case AllocationFailure::appendWithoutBuffer:
      return u"!-dynListAppendBytes";
  }
  // The switch breaks out only for none, which gives an empty view.
  return {};
}

std::u16string_view allocationFailureCaption(AllocationFailure failure) {
  switch (failure) {
    case AllocationFailure::none:
    case AllocationFailure::appendWithoutBuffer:
      break;
    case AllocationFailure::resizing:
    case AllocationFailure::allocating:
      return u"Orvicel";
  }
  return {};
}

AllocationFailureHandler setAllocationFailureHandler(AllocationFailureHandler handler) {
  return failureHandler.exchange(handler);
}

void reportAllocationFailure(AllocationFailure failure) {
  if (failure == AllocationFailure::none) return;
  if (const AllocationFailureHandler handler = failureHandler.load()) handler(failure);
}

}  // namespace orvicel
