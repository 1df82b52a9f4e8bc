#include "filesystems/listing/listing_context.h"

#include <atomic>

namespace orvicel {
namespace {

std::atomic<bool> listing{false};

}  // namespace

void setExplorerListing(bool on) { listing.store(on); }
bool explorerListing() { return listing.load(); }

}  // namespace orvicel
