// A folder of a FakeFileSystem (its root, or a folder right below it)
// listed the way the explorer lists it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "app/explorer/folder_listing.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/support/fake_file_system.h"

namespace orvicel::test {

inline ListingOutcome listFakeFolder(const ExploredVolume& explored, std::uint32_t reference) {
  static const std::atomic<bool> notCancelled{false};
  ListingRequest request;
  request.folder = {reference, std::nullopt};
  request.chain = FolderChain::rootOnly(FakeFileSystem::rootReference);
  if (reference != FakeFileSystem::rootReference) request.chain.push(reference);
  RecordedProgress progress;
  return listFolder(explored, request, notCancelled, progress);
}

}  // namespace orvicel::test
