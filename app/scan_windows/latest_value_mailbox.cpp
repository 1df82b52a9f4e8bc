#include "app/scan_windows/latest_value_mailbox.h"

namespace orvicel {

bool LatestValueMailbox::put(std::uint64_t value) {
  value_.store(value);
  return !pending_.exchange(true);
}

// Cleared before the read: a put that comes between them posts again, so
// no value is left unshown (at worst one is shown twice).
std::uint64_t LatestValueMailbox::take() {
  pending_.store(false);
  return value_.load();
}

}  // namespace orvicel
