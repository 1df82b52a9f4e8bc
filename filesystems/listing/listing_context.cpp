#include "filesystems/listing/listing_context.h"

#include <atomic>

namespace orvicel {
namespace {

std::atomic<bool> heldOn{false};
std::atomic<int> listingsRunning{0};

}  // namespace

void setExplorerListing(bool on) { heldOn.store(on); }
bool explorerListing() { return heldOn.load() || listingsRunning.load() > 0; }

ExplorerListingRun::ExplorerListingRun() { listingsRunning.fetch_add(1); }
ExplorerListingRun::~ExplorerListingRun() { listingsRunning.fetch_sub(1); }

}  // namespace orvicel
