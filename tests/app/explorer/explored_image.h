// A fixture image mounted and explored the way the program does it: its
// volume, its exploration (on NTFS filled by the MFT pass) and the checks
// the program wires, for the tests of the explorer's listings.
#pragma once

#include <memory>
#include <string>

#include "app/explorer/folder_listing.h"
#include "app/startup/program_wiring.h"
#include "disk/source_with_volume.h"
#include "scan/exploration.h"

namespace orvicel::test {

class ExploredImage {
 public:
  // Mounts tests/fixtures/<fixture>.img; mounted() says whether it worked.
  explicit ExploredImage(const std::string& fixture);

  bool mounted() const { return mounted_; }
  ExploredVolume explored() { return {disk_.volume, exploration_, *checks_}; }
  MountedVolume& volume() { return disk_.volume; }
  Exploration& exploration() { return exploration_; }

 private:
  static ProgramWiring& wiring();

  SourceWithVolume disk_;
  Exploration exploration_;
  std::unique_ptr<EntryChecks> checks_;
  bool mounted_ = false;
};

// A listing request as the explorer makes it for the folder at `path`.
ListingRequest requestFor(FolderToList folder, FolderChain chain, std::u16string path);
// The root as the explorer first lists it (NTFS by its record).
ListingRequest rootRequest(ExploredImage& image);

// A progress sink that keeps what it was told.
class RecordedProgress final : public ListingProgress {
 public:
  void percentDone(std::uint32_t percent) override { percents.push_back(percent); }
  std::vector<std::uint32_t> percents;
};

}  // namespace orvicel::test
