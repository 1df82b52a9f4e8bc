/*
 * Combines a process-wide atomic flag with a per-thread nesting count; explorerListing is true
 * when the flag is on or this thread's count is positive.
 */
#include "filesystems/listing/listing_context.h"

#include <atomic>

namespace orvicel {
namespace {

std::atomic<bool> heldOn{false};
thread_local int listingsRunning = 0;

}  // namespace

void setExplorerListing(bool on) { heldOn.store(on); }
bool explorerListing() { return heldOn.load() || listingsRunning > 0; }

ExplorerListingRun::ExplorerListingRun() { ++listingsRunning; }
ExplorerListingRun::~ExplorerListingRun() { --listingsRunning; }

}  // namespace orvicel
