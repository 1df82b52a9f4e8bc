#include "filesystems/listing/listing_context.h"

#include <atomic>

namespace orvicel {
namespace {

std::atomic<bool> listing{false};
std::atomic<std::uint32_t> volumeText{0};
std::atomic<RebuildProgress*> progress{nullptr};

}  // namespace

void setExplorerListing(bool on) { listing.store(on); }
bool explorerListing() { return listing.load(); }

void setVolumeTextHandle(std::uint32_t handle) { volumeText.store(handle); }
std::uint32_t volumeTextHandle() { return volumeText.load(); }

void setRebuildProgress(RebuildProgress* replacement) { progress.store(replacement); }
RebuildProgress* rebuildProgress() { return progress.load(); }

}  // namespace orvicel
